/*
 * Shows the progress of a look-up as a grid of small squares, with columns standing for fetchers
 * and rows for attributes. handleAttributeArray() and handleFetchers() fill the lists that give
 * rows and columns their meaning, handleFetchDictionary() marks one column from one result, and
 * finish() settles what is still open. The cell states lie in one flat row-by-row array beside the
 * column states, and paintEvent() draws the squares only once the grid has started.
 */
#include "widgets/VLFetchGridView.h"

#include <QCollator>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLFetchGridViewDelegate.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal startedAlpha = 1.0;
constexpr qreal waitingAlpha = 0.3;
constexpr qreal notFoundAlpha = 0.25;
constexpr qreal cornerRadius = 7;
constexpr qreal borderWidth = 2;
// Dashes of 5 drawn and 3 left out, in units of the line width as QPen counts them.
constexpr qreal borderDash = 5 / borderWidth;
constexpr qreal borderGap = 3 / borderWidth;
const QColor backgroundBottom(198, 220, 188);
const QColor backgroundTop(255, 255, 231);

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The drawing rectangle's inner part that holds the background and the squares.
QRectF backgroundRect(const QRect &drawingRect)
{
    return QRectF(drawingRect).adjusted(3, 1, -3, -1);
}

} // namespace

VLFetchGridView::VLFetchGridView(QWidget *parent)
    : QWidget(parent)
{
    reset();
}

// Outside the grid the answer is Pending. With 4 columns, row 2 and column 1 are found at index 9.
VLFetchGridView::State VLFetchGridView::cellState(quint64 row, quint64 column) const
{
    if (row >= m_rows || column >= m_cols)
        return Pending;
    return State(m_cellStates[row * m_cols + column]);
}

VLFetchGridView::State VLFetchGridView::headerState(quint64 column) const
{
    return column < m_cols ? State(m_headerStates[column]) : Pending;
}

void VLFetchGridView::setRows(quint64 rows)
{
    resizeStates(std::min(rows, maximumSize), m_cols);
    update();
}

void VLFetchGridView::setCols(quint64 cols)
{
    resizeStates(m_rows, std::min(cols, maximumSize));
    update();
}

void VLFetchGridView::setHasStarted(bool hasStarted)
{
    m_hasStarted = hasStarted;
    update();
}

void VLFetchGridView::reset()
{
    std::fill(m_headerStates.begin(), m_headerStates.end(), Pending);
    std::fill(m_cellStates.begin(), m_cellStates.end(), Pending);
    setHasStarted(false);
}

void VLFetchGridView::start()
{
    setHasStarted(true);
}

// Cells already found stay, column states are settled by the same rule, and the started flag is
// left alone.
void VLFetchGridView::finish()
{
    for (std::vector<qint64> *states : {&m_headerStates, &m_cellStates}) {
        for (qint64 &state : *states) {
            if (state != Found)
                state = NotFound;
        }
    }
    update();
}

// Builds the row order from the labels. The number of rows is not changed here but through
// setRows().
void VLFetchGridView::handleAttributeArray(const QStringList &keys, VLFetchGridViewDelegate *delegate)
{
    QHash<QString, QString> keyForDisplayName;
    QHash<QString, QString> displayNameForKey;
    for (const QString &key : keys) {
        // Only the question uses "cover"; the row keeps the key "image", which a result is matched
        // against.
        const QString asked = key == QLatin1String("image") ? QStringLiteral("cover") : key;
        const std::optional<QString> displayKey = delegate ? delegate->displayAttributeKeyForKey(asked) : std::nullopt;
        // Without a label the key gets no row, so a null delegate leaves the list empty.
        if (!displayKey)
            continue;
        const QString displayName = VLLocalizedString(*displayKey, QStringLiteral("Display"));
        // A later key with the same label takes the row.
        keyForDisplayName.insert(displayName, key);
        displayNameForKey.insert(key, displayName);
    }
    // A hash has no useful order, so the labels are sorted, and the keys then follow them.
    QStringList displayNames = keyForDisplayName.keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(displayNames.begin(), displayNames.end(),
        [&collator](const QString &left, const QString &right) { return collator.compare(left, right) < 0; });
    m_attributeArray.clear();
    for (const QString &displayName : std::as_const(displayNames))
        m_attributeArray.append(keyForDisplayName.value(displayName));
    m_attributeToDisplayName = displayNameForKey;
}

void VLFetchGridView::handleFetchers(const QStringList &names)
{
    m_fetcherArray = names;
    setCols(quint64(names.size()));
}

void VLFetchGridView::handleFetchDictionary(const QVariantMap &result)
{
    bool isNumber = false;
    const qlonglong order = result.value(QStringLiteral("order")).toLongLong(&isNumber);
    // A result whose order is missing or not a number counts for column 0.
    const qlonglong column = isNumber ? order : 0;
    if (column < 0 || quint64(column) >= m_cols)
        return;
    const quint64 c = quint64(column);
    bool markedAny = false;
    for (auto entry = result.constBegin(); entry != result.constEnd(); ++entry) {
        const qsizetype row = m_attributeArray.indexOf(entry.key());
        // The presence of a key is enough; its value is not looked at here. Keys that name no row
        // are skipped.
        if (row < 0 || quint64(row) >= m_rows)
            continue;
        cell(quint64(row), c) = Found;
        markedAny = true;
    }
    // Only Pending cells change, so a cell found by an earlier result for this column stays found,
    // while the column state follows this result alone. With attributes author and title, a result
    // holding order 1 and title marks row 1 of column 1 Found and row 0 NotFound.
    for (quint64 row = 0; row < m_rows; ++row) {
        if (cell(row, c) == Pending)
            cell(row, c) = NotFound;
    }
    m_headerStates[c] = markedAny ? Found : NotFound;
    update();
}

void VLFetchGridView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect drawingRect = rect();
    const qreal alpha = m_hasStarted ? startedAlpha : waitingAlpha;

    // The view is not flipped: its first colour belongs at the bottom, where the shared fill starts.
    VLCategory::linearGradientFillWithStartColor(
        VLCategory::bezierPathWithRoundedRect(backgroundRect(drawingRect), cornerRadius), painter,
        withAlpha(backgroundBottom, alpha), withAlpha(backgroundTop, alpha));

    if (m_hasStarted) {
        const QColor pending = VLNamedColors::color(VLNamedColors::Name::LightGray);
        const QColor found = withAlpha(VLNamedColors::color(VLNamedColors::Name::DarkGray), alpha);
        const QColor notFound = withAlpha(pending, notFoundAlpha);
        for (quint64 row = 0; row < m_rows; ++row) {
            for (quint64 column = 0; column < m_cols; ++column) {
                const QRect square = squareRect(drawingRect, row, column);
                if (square.isEmpty())
                    continue;
                const State state = cellState(row, column);
                painter.fillRect(square, state == Found ? found : state == NotFound ? notFound : pending);
            }
        }
    }

    QPen border(withAlpha(VLNamedColors::color(VLNamedColors::Name::Gray), alpha), borderWidth);
    border.setJoinStyle(Qt::RoundJoin);
    border.setCapStyle(Qt::RoundCap);
    if (!m_hasStarted) {
        border.setDashPattern({borderDash, borderGap});
        border.setDashOffset(0);
    }
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Half of the 2 pixel line falls on each side of the path, so the inset of 1 keeps the border
    // within the widget.
    painter.drawPath(VLCategory::bezierPathWithRoundedRect(QRectF(drawingRect).adjusted(1, 1, -1, -1), cornerRadius));
}

QRect VLFetchGridView::squareRect(const QRect &drawingRect, quint64 row, quint64 column) const
{
    if (m_rows == 0 || m_cols == 0 || row >= m_rows || column >= m_cols)
        return {};
    // A 106 by 62 rectangle at 0, 0 leaves an area of 100 by 60 at 3, 1. With 4 columns and 3 rows
    // the squares are 23 by 18, both margins are 2 (2.5 rounds to the even 2), and row 0, column 1
    // starts at 29, 4.
    const QRectF area = backgroundRect(drawingRect);
    const qreal rows = qreal(m_rows);
    const qreal cols = qreal(m_cols);
    const qreal width = std::floor((area.width() - 2 - (cols - 1)) / cols);
    const qreal height = std::floor((area.height() - 2 - (rows - 1)) / rows);
    if (width < 1 || height < 1)
        return {};
    const qreal marginX = std::nearbyint((area.width() - cols * width - (cols - 1)) / 2);
    const qreal marginY = std::nearbyint((area.height() - rows * height - (rows - 1)) / 2);
    // Row 0 is the top one as the user sees it; counted from the bottom, as the grid is laid out,
    // each row's top edge lies one pixel lower than the margin alone would put it.
    const qreal left = area.x() + marginX + qreal(column) * (width + 1);
    const qreal top = area.y() + marginY + 1 + qreal(row) * (height + 1);
    return QRect(int(left), int(top), int(width), int(height));
}

void VLFetchGridView::resizeStates(quint64 rows, quint64 cols)
{
    std::vector<qint64> cells(rows * cols, Pending);
    // The index depends on the column count, so each kept cell is moved: growing from 3 to 4
    // columns takes row 1, column 2 from index 5 to 6. New cells are Pending.
    for (quint64 row = 0; row < std::min(rows, m_rows); ++row) {
        for (quint64 column = 0; column < std::min(cols, m_cols); ++column)
            cells[row * cols + column] = m_cellStates[row * m_cols + column];
    }
    m_cellStates = std::move(cells);
    m_headerStates.resize(cols, Pending);
    // Replaced last, as the copy above still needs the old size.
    m_rows = rows;
    m_cols = cols;
}
