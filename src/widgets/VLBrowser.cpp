/*
 * Runs a browser of two columns in which the title strip above the second doubles as a clickable
 * histogram. Rows come from the delegate through the column models: a selection change in column 0
 * reloads column 1, and column 0 falls back to its first row when nothing is selected there. Keys
 * go to the delegate, to the type-ahead buffer shared by all browsers, or move between the
 * columns. The histogram's outline is cached by selected column and row, so whatever changes it
 * under the same selection must call resetStoredValues().
 */
#include "widgets/VLBrowser.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLLook.h"
#include "foundation/VLNumberFormatter.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLBrowserColumnModel.h"
#include "widgets/VLBrowserDelegate.h"
#include "widgets/VLBrowserMatrix.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLTypeAheadBuffer.h"

namespace {

const QString booleanType = QStringLiteral("boolean");

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

QColor grayAt(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

} // namespace

const QString VLBrowser::pathSeparator = QStringLiteral("[VELLUMO BROWSER SEPARATOR]");

VLBrowser::VLBrowser(QWidget *parent)
    : QWidget(parent)
{
    for (int column = 0; column < 2; ++column) {
        m_models[column] = new VLBrowserColumnModel(this, column);
        m_matrices[column] = new VLBrowserMatrix(this);
        m_matrices[column]->setModel(m_models[column]);
    }
    // Connected after setModel(), because a Qt item view gets a new selection model with each
    // model and a connection to the former one would be lost.
    connect(m_matrices[0]->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &VLBrowser::columnZeroSelectionChanged);
    connect(m_matrices[1]->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { update(); });
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLLookChangedNotification), this, [this](const VLNotification &) {
            resetStoredValues();
            update();
        });
}

VLBrowser::~VLBrowser()
{
    // The observer's callback captures this, so it must not outlive the browser.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

VLBrowserMatrix *VLBrowser::matrix(int column) const
{
    return column >= 0 && column < 2 ? m_matrices[column] : nullptr;
}

int VLBrowser::columnOfMatrix(const VLBrowserMatrix *matrix) const
{
    for (int column = 0; column < 2; ++column)
        if (m_matrices[column] == matrix)
            return column;
    return -1;
}

int VLBrowser::selectedColumn() const
{
    // Goes from right to left: column 0 keeps its selection while a row of column 1 is chosen, and
    // the deeper one counts.
    for (int column = 1; column >= 0; --column)
        if (selectedRowInColumn(column) >= 0)
            return column;
    return -1;
}

int VLBrowser::selectedRowInColumn(int column) const
{
    const VLBrowserMatrix *view = matrix(column);
    // matrix() gives null outside 0 and 1, so the -1 of selectedColumn() can be passed in and
    // comes back as -1.
    if (!view)
        return -1;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString VLBrowser::path() const
{
    if (!m_delegate)
        return {};
    QString path;
    for (int column = 0; column < 2; ++column) {
        const int row = selectedRowInColumn(column);
        if (row < 0)
            break;
        // The separator goes before each title, so a path starts with one, and it ends at the
        // first column without a selection.
        path += pathSeparator + m_delegate->contentsOfCell(const_cast<VLBrowser *>(this), column, row).title;
    }
    return path;
}

QString VLBrowser::displayTitle() const
{
    if (!m_delegate)
        return {};
    auto *self = const_cast<VLBrowser *>(this);
    const QString title = m_delegate->titleOfColumn(self, 1);
    const QStringList components = path().split(pathSeparator);
    // Component 0 is the empty text before the leading separator, so 1 is the title selected in
    // column 0. With no selection it is empty.
    const QString attribute = components.value(1);
    const QVariant entry = m_delegate->filterDictionary().value(attribute);
    if (entry.isValid() && entry.toMap().value(QStringLiteral("type")).toString() == booleanType)
        return title;
    const int rows = m_delegate->numberOfRowsInColumn(self, 1);
    return QStringLiteral("%1 (%2)").arg(title, countFormatter().stringFromNumber(rows));
}

bool VLBrowser::allowsDragOfRow(qint64 row) const
{
    const int column = selectedColumn();
    // Rows of column 0 can't be dragged, even when the number matches.
    return column >= 1 && selectedRowInColumn(column) >= 0 && selectedRowInColumn(column) == row;
}

QRect VLBrowser::titleFrameOfColumn(int column) const
{
    const int columnWidth = width() / 2;
    // Column 1 takes the odd pixel: a width of 301 splits into 150 and 151.
    return QRect(column * columnWidth, 0, column == 1 ? width() - columnWidth : columnWidth, titleHeight);
}

VLTypeAheadBuffer &VLBrowser::typeAheadBuffer()
{
    // One for every browser, apart from the tables' buffer.
    static VLTypeAheadBuffer buffer;
    return buffer;
}

const VLNumberFormatter &VLBrowser::countFormatter()
{
    static const VLNumberFormatter formatter = [] {
        VLNumberFormatter made(QStringLiteral("#,##0;0;#,##0"));
        made.setMinimum(0);
        return made;
    }();
    return formatter;
}

void VLBrowser::setDelegate(VLBrowserDelegate *delegate)
{
    m_delegate = delegate;
}

void VLBrowser::loadColumnZero()
{
    m_models[0]->reload();
    m_models[1]->reload();
    // New data can come under the same row numbers, which the cache could not tell apart, so it is
    // dropped by hand.
    resetStoredValues();
    selectDefaultRow();
    update();
}

void VLBrowser::selectRow(int row, int column)
{
    VLBrowserMatrix *view = matrix(column);
    if (!view)
        return;
    // Passing -1 is how keyDown() clears column 1. Clearing column 0 does not last while it has
    // rows, as its selection handler picks the first row again.
    if (row < 0 || row >= m_models[column]->rowCount()) {
        view->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_models[column]->index(row);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(index);
}

void VLBrowser::resetStoredValues()
{
    // No selected row matches -1, so the next histogramOutline() with a selection builds the
    // outline anew; without a selection there is none to draw.
    m_storedSelectedColumn = -1;
    m_storedSelectedRow = -1;
    m_outline.reset();
}

void VLBrowser::setTypeAheadDate(const QDateTime &date)
{
    typeAheadBuffer().setTypeAheadDate(date);
}

void VLBrowser::keyDown(QKeyEvent *event)
{
    // The first match ends the handling, so the order matters: Left in column 0 leaves the browser
    // through the delegate, and arrows with the Control modifier go there before the plain ones
    // are looked at. These early exits keep the type-ahead text; a key that reaches the end clears
    // it.
    const int key = event->key();
    const bool command = event->modifiers() & Qt::ControlModifier;
    if (key == Qt::Key_Tab) {
        if (m_delegate)
            m_delegate->tabFromView(this);
        return;
    }
    if (key == Qt::Key_Left && selectedColumn() == 0 && !command) {
        if (m_delegate)
            m_delegate->moveInDirection(QStringLiteral("left"), this);
        return;
    }
    if (isArrow(key) && command) {
        if (m_delegate)
            m_delegate->arrowFromView(this, Qt::Key(key));
        return;
    }
    // Converted to whole code points, so that a character outside the basic plane is not split
    // into two surrogates.
    const QList<uint> typed = event->text().toUcs4();
    if (!typed.isEmpty() && VLTypeAheadBuffer::isAlphanumeric(typed.first())) {
        const QString text = typeAheadBuffer().append(typed.first());
        if (m_delegate)
            m_delegate->processTypeAheadString(text, this);
        return;
    }
    typeAheadBuffer().clear();
    // Left and Right move between the columns, as in any column browser.
    if (key == Qt::Key_Left && selectedColumn() == 1) {
        // With column 1 cleared, column 0 is the selected column again. Selection and focus both
        // change before sendAction(), so receivers see the final state.
        selectRow(-1, 1);
        m_matrices[0]->setFocus(Qt::OtherFocusReason);
        sendAction();
    } else if (key == Qt::Key_Right && selectedColumn() == 0 && m_models[1]->rowCount() > 0) {
        selectRow(0, 1);
        m_matrices[1]->setFocus(Qt::OtherFocusReason);
        sendAction();
    } else {
        // Lets the key travel on to the parent widget.
        event->ignore();
    }
}

void VLBrowser::sendAction()
{
    Q_EMIT action();
}

void VLBrowser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect firstStrip = titleFrameOfColumn(0);
    if (m_delegate) {
        painter.setPen(VLNamedColors::color(VLNamedColors::Name::Label));
        painter.drawText(firstStrip, Qt::AlignCenter, m_delegate->titleOfColumn(this, 0));
    }
    drawHistogram(painter, titleFrameOfColumn(1));
}

void VLBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int column = 0; column < 2; ++column) {
        const QRect strip = titleFrameOfColumn(column);
        // The lower bound keeps the height from going negative when the browser is shorter than
        // its title strip.
        m_matrices[column]->setGeometry(strip.x(), titleHeight, strip.width(), std::max(0, height() - titleHeight));
    }
    // The outline's points were computed for the old strip.
    resetStoredValues();
}

void VLBrowser::mousePressEvent(QMouseEvent *event)
{
    chooseValueAt(event->position());
}

void VLBrowser::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging goes on choosing rows as the pointer moves; outside the strip chooseValueAt() does
    // nothing and the last row stays.
    resetStoredValues();
    chooseValueAt(event->position());
}

void VLBrowser::keyPressEvent(QKeyEvent *event)
{
    keyDown(event);
}

void VLBrowser::columnZeroSelectionChanged()
{
    // The rows of column 1 depend on the selection in column 0, so they are reloaded before
    // anything reads them.
    m_models[1]->reload();
    update();
    if (!m_selectingDefault)
        selectDefaultRow();
}

void VLBrowser::selectDefaultRow()
{
    if (selectedRowInColumn(0) >= 0 || m_models[0]->rowCount() == 0)
        return;
    // selectRow() runs columnZeroSelectionChanged() before it returns. The flag keeps that inner
    // run from coming back here, and column 1 is already reloaded when the delegate hears of the
    // change.
    m_selectingDefault = true;
    selectRow(0, 0);
    m_selectingDefault = false;
    if (m_delegate)
        m_delegate->itemBrowserChanged(this);
}

void VLBrowser::chooseValueAt(const QPointF &position)
{
    const QRect frame = titleFrameOfColumn(1);
    if (!m_delegate || !frame.contains(position.toPoint()))
        return;
    const int rows = m_delegate->numberOfRowsInColumn(this, 1);
    if (rows <= 0)
        return;
    // Maps the position across the strip to a row. In a strip 200 wide with 10 rows, 60 pixels in
    // gives 0.3 * 10 = row 3; 199 pixels in gives 9.95, rounds to 10 and is held at the last row,
    // 9.
    const double share = (position.x() - frame.x()) / frame.width();
    const double nearest = std::nearbyint(share * rows);
    const int row = int(std::clamp(nearest, 0.0, double(rows - 1)));
    selectRow(row, 1);
    // selectRow() does not tell the delegate itself, so a choice made in the strip is reported
    // here.
    m_delegate->itemBrowserChanged(this);
    update();
}

const VLBrowserHistogram::Outline *VLBrowser::histogramOutline()
{
    const qint64 column = selectedColumn();
    const qint64 row = selectedRowInColumn(int(column));
    // The delegate is asked for counts only when the selection has moved since the last call. The
    // new position is stored even if no counts come back, so a missing histogram is not asked for
    // at every repaint. The returned pointer leads into the cache and holds only until the next
    // reset or rebuild.
    if (column != m_storedSelectedColumn || row != m_storedSelectedRow) {
        m_storedSelectedColumn = column;
        m_storedSelectedRow = row;
        m_outline.reset();
        const std::optional<VLBrowserCounts> counts = m_delegate ? m_delegate->filterCountDictionary() : std::nullopt;
        if (counts)
            m_outline = VLBrowserHistogram::outline(counts->counts, counts->max, counts->type == booleanType,
                selectedRowInColumn(1), titleFrameOfColumn(1));
    }
    return m_outline ? &*m_outline : nullptr;
}

void VLBrowser::drawHistogram(QPainter &painter, const QRect &strip)
{
    const VLBrowserHistogram::Outline *outline = histogramOutline();
    if (!outline)
        return;
    const bool light = VLCategory::isLightAppearance();
    painter.save();
    // Whatever the counts, nothing is drawn outside the strip.
    painter.setClipRect(strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addPolygon(QPolygonF(outline->points));
    path.closeSubpath();
    const QColor gray = VLNamedColors::color(VLNamedColors::Name::Gray);
    VLCategory::linearGradientFillWithStartColor(path, painter, gray, light ? QColor(Qt::black) : QColor(Qt::white));

    if (outline->marker) {
        const QPointF marker = *outline->marker;
        // The base lies just below the last pixel row and the top one pixel under the strip's
        // upper edge: a strip at 0 with height 20 gives 20 and 1.
        const qreal base = strip.y() + strip.height();
        const qreal top = base - (strip.height() - 1);
        const QColor below = light ? grayAt(1, 0.9) : grayAt(0, 0.9);
        const QColor above = light ? grayAt(0, 0.9) : grayAt(1, 0.9);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Pixel columns are centred half a pixel in, so that a one-pixel line covers exactly one.
        const qreal x = std::floor(marker.x()) + 0.5;
        // The line changes colour at the marker to stand out on both sides: in the light look it
        // is near white over the gray-to-black fill and near black above it, and the dark look
        // swaps the two.
        painter.setPen(QPen(below, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, base), QPointF(x, marker.y()));
        painter.setPen(QPen(above, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, marker.y()), QPointF(x, top));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(light ? QColor(Qt::black) : QColor(Qt::white), 1));
        painter.setBrush(light ? QColor(Qt::white) : QColor(Qt::black));
        // Drawn last, over the joint of both lines. The 4 by 4 box starts 3 above the marker, so
        // the dot's centre sits one pixel higher than the marker itself.
        painter.drawEllipse(QRectF(marker.x() - 2, marker.y() - 3, 4, 4));
    }
    painter.restore();
}
