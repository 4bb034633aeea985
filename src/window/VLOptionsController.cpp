/*
 * Keeps the panel's controls, the window's item table and the document's stored layouts in step. A
 * change made in the panel goes to the owner first and is then written into the chosen layout and
 * saved; choosing a layout runs the other way, from the layout into the controls. Column boxes and
 * layout cells are addressed by a tag that counts down one column before moving to the next. The
 * size controls are filled with their signals blocked, so that showing a value is not taken for a
 * change. Timers fade the panel in and out.
 */
#include "window/VLOptionsController.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "document/VLDocument.h"
#include "document/VLDocumentColumns.h"
#include "document/VLDocumentKind.h"
#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLHUDCheckboxButton.h"
#include "widgets/VLHUDDrawing.h"
#include "widgets/VLHUDMatrixButtonCell.h"
#include "widgets/VLHUDRoundButton.h"
#include "widgets/VLHUDSlider.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLLibraryWindowContext.h"
#include "window/VLOptionsOwner.h"

namespace {

const QString optionsTable = QStringLiteral("Options");
// Read when a fade timer is made, so a new value leaves a fade already running as it is.
int fadeIntervalMilliseconds = 30;

constexpr int margin = 12;
constexpr int boxWidth = 118;
constexpr int boxHeight = 15;
constexpr QSize layoutCellSize(120, 24);
constexpr int fieldWidth = 52;
constexpr int roundButtonSide = 24;
constexpr qreal boxFontSize = 9;
constexpr qreal menuFontSize = 12;
constexpr qreal smallSystemFontSize = 11;

// A layout cell; a cell no layout uses is left out of the drawing.
class LayoutCell : public VLHUDMatrixButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const override
    {
        if (isEnabled())
            VLHUDMatrixButtonCell::drawWithFrame(painter, frame, matrix);
    }
};

// The column matrix is as large as the kind with the most columns needs.
int columnMatrixColumns()
{
    qsizetype most = 0;
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        most = std::max(most, VLDocumentColumns::forKind(*kind).columnKeys().size());
    // The division rounds up: if there were 10 rows, 23 keys would give (23 + 9) / 10 = 3 columns,
    // the last one partly used.
    return int((most + VLOptionsController::columnMatrixRows - 1) / VLOptionsController::columnMatrixRows);
}

// Blank text is replaced by a placeholder, so a renamed cell always has something to read; other
// text is kept as typed, outer spaces included.
QString layoutNameFromText(const QString &text)
{
    return VLCategory::containsNonWhitespace(text) ? text : VLLocalizedString(QStringLiteral("<layout>"));
}

} // namespace

VLOptionsController::VLOptionsController(VLLibraryWindowContext &window, VLOptionsOwner &owner, QWidget *parent)
    : VLHUDWindow(parent)
    , m_window(window)
    , m_owner(owner)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The widgets have to exist before the observer and the filling calls below, which use them
    // without a test.
    buildWidgets();
    VLNotificationCenter::defaultCenter().addObserver(
        VLOptionsOwner::layoutChangedNotification, this, [this](const VLNotification &notification) {
            if (notification.object.canConvert<VLLayout>())
                updateSelectedLayout(notification.object.value<VLLayout>());
        });

    setWindowTitle(VLLocalizedString(QStringLiteral("Options")));
    fillColumnMatrix();
    // showSizes() reads these two members, so they are set before it runs.
    m_fontSize = m_window.document().fontSize();
    m_rowHeight = m_window.document().rowHeight();
    showSizes();
    updateLayoutMatrix();
}

VLOptionsController::~VLOptionsController()
{
    // The observer's callback holds this object, so it is taken out before the object goes.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

int VLOptionsController::fadeInterval()
{
    return fadeIntervalMilliseconds;
}

void VLOptionsController::setFadeInterval(int milliseconds)
{
    fadeIntervalMilliseconds = milliseconds;
}

// --- Building --------------------------------------------------------------------------------------------

void VLOptionsController::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(6);

    // Builds one line of label, slider and number field and ties the two controls together. The
    // pointers come in by reference because the widgets are made here and stored in the members
    // passed in.
    const auto valueRow = [this, layout](const QString &title, double minimum, double maximum, QLabel *&label,
                              VLHUDSlider *&slider, QSpinBox *&field, void (VLOptionsController::*action)(double)) {
        auto *row = new QHBoxLayout;
        label = new QLabel(VLLocalizedString(title, optionsTable), this);
        label->setMinimumWidth(70);
        slider = new VLHUDSlider(Qt::Horizontal, this);
        slider->setRange(int(minimum), int(maximum));
        // Arrow keys and the held Alt key move by single points.
        slider->setSingleStep(1);
        field = new QSpinBox(this);
        field->setRange(int(minimum), int(maximum));
        field->setFixedWidth(fieldWidth);
        // Typed digits are reported only once the entry is finished, by Return or by leaving the
        // field, so half-typed numbers do not reach the table or the layout.
        field->setKeyboardTracking(false);
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        row->addWidget(label);
        row->addWidget(slider, 1);
        row->addWidget(field);
        layout->addLayout(row);
        QSpinBox *numbers = field;
        VLHUDSlider *bar = slider;
        connect(slider, &QSlider::valueChanged, this, [this, numbers, action](int value) {
            // The other control follows silently; without the blocker its own valueChanged would
            // run the action a second time for the same change.
            const QSignalBlocker blocker(numbers);
            numbers->setValue(value);
            (this->*action)(value);
        });
        connect(field, &QSpinBox::valueChanged, this, [this, bar, action](int value) {
            const QSignalBlocker blocker(bar);
            bar->setValue(value);
            (this->*action)(value);
        });
    };
    valueRow(QStringLiteral("Font Size"), minFontSize, maxFontSize, m_optionsFontSizeField, m_fontSizeSlider,
        m_fontSizeTextField, &VLOptionsController::updateFontSize);
    valueRow(QStringLiteral("Row Height"), minRowHeight, maxRowHeight, m_optionsRowHeightField, m_rowHeightSlider,
        m_rowHeightTextField, &VLOptionsController::updateRowHeight);

    const VLInfoHeaderView::Attributes headerAttributes {
        VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), smallSystemFontSize), VLHUDDrawing::white()};
    m_optionsColumnsHeaderView = new VLInfoHeaderView(this);
    m_optionsColumnsHeaderView->setTitle(VLLocalizedString(QStringLiteral("Columns"), optionsTable));
    m_optionsColumnsHeaderView->setAttributes(headerAttributes);
    m_optionsColumnsHeaderView->setFixedHeight(18);
    layout->addWidget(m_optionsColumnsHeaderView);

    m_columnMatrix = new QWidget(this);
    auto *grid = new QGridLayout(m_columnMatrix);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    const int columns = columnMatrixColumns();
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < columnMatrixRows; ++row) {
            auto *box = new VLHUDCheckboxButton(m_columnMatrix);
            box->setFixedSize(boxWidth, boxHeight);
            box->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), boxFontSize));
            QSizePolicy keepPlace = box->sizePolicy();
            // A hidden box keeps its space, so the grid holds its shape when a library uses fewer
            // columns than there are boxes.
            keepPlace.setRetainSizeWhenHidden(true);
            box->setSizePolicy(keepPlace);
            // The outer loop runs over the columns, so boxes are appended in tag order and a tag
            // is also the position in m_columnBoxes. If there were 10 rows, row 3 of column 2
            // would be tag 23.
            const int tag = column * columnMatrixRows + row;
            // clicked is not sent by setChecked(), so ticking boxes in code does not reach the
            // owner.
            connect(box, &QAbstractButton::clicked, this, [this, tag] { clickColumnMatrix(tag); });
            grid->addWidget(box, row, column);
            m_columnBoxes.append(box);
        }
    }
    layout->addWidget(m_columnMatrix);
    m_columnMenu = new QMenu(this);
    m_columnMenu->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), menuFontSize));
    m_columnMenu->addAction(VLLocalizedString(QStringLiteral("Select All")), this, [this] { selectAllCheckboxes(); });
    m_columnMenu->addAction(VLLocalizedString(QStringLiteral("Select None")), this, [this] { selectNoCheckboxes(); });
    m_columnMatrix->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_columnMatrix, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &point) { m_columnMenu->popup(m_columnMatrix->mapToGlobal(point)); });

    m_optionsLayoutsHeaderView = new VLInfoHeaderView(this);
    m_optionsLayoutsHeaderView->setTitle(VLLocalizedString(QStringLiteral("Layouts"), optionsTable));
    m_optionsLayoutsHeaderView->setAttributes(headerAttributes);
    m_optionsLayoutsHeaderView->setFixedHeight(18);
    layout->addWidget(m_optionsLayoutsHeaderView);

    m_layoutMatrix = new VLButtonMatrix(this);
    m_layoutMatrix->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), smallSystemFontSize));
    m_layoutMatrix->setCellSize(layoutCellSize);
    m_layoutMatrix->renewRows(layoutMatrixRows, layoutMatrixColumns);
    // Every place gets a cell, which the later loops over all tags rely on when they use
    // layoutCell() without a null test.
    for (int row = 0; row < layoutMatrixRows; ++row) {
        for (int column = 0; column < layoutMatrixColumns; ++column)
            m_layoutMatrix->putCell(row, column, std::make_unique<LayoutCell>());
    }
    // Double clicks are picked out in eventFilter(), while plain ones arrive through the action
    // signal.
    m_layoutMatrix->installEventFilter(this);
    connect(m_layoutMatrix, &VLButtonMatrix::action, this, [this] { clickLayoutMatrix(); });
    auto *layoutsRow = new QHBoxLayout;
    layoutsRow->addWidget(m_layoutMatrix, 0, Qt::AlignLeft | Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    m_addLayoutButton = new VLHUDRoundButton(this);
    m_addLayoutButton->setText(QStringLiteral("+"));
    m_removeLayoutButton = new VLHUDRoundButton(this);
    m_removeLayoutButton->setText(QStringLiteral("\u2212"));
    for (VLHUDRoundButton *button : {m_addLayoutButton, m_removeLayoutButton}) {
        button->setFixedSize(roundButtonSide, roundButtonSide);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layoutsRow->addLayout(buttons);
    layoutsRow->addStretch(1);
    layout->addLayout(layoutsRow);
    connect(m_addLayoutButton, &QPushButton::clicked, this, [this] { addLayout(); });
    connect(m_removeLayoutButton, &QPushButton::clicked, this, [this] { removeLayout(); });
    // The window takes its size from its contents and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void VLOptionsController::fillColumnMatrix()
{
    const VLDocumentColumns *columns = m_window.document().columnTables();
    // Without column tables there are no titles, and the loop below hides every box.
    const QStringList titles = columns ? columns->displayColumnKeys() : QStringList();
    for (int tag = 0; tag < m_columnBoxes.size(); ++tag) {
        VLHUDCheckboxButton *box = m_columnBoxes.at(tag);
        // A tag stands for a place in displayColumnKeys() here and in columnKeys() in
        // tickBoxesOfColumns(), so both lists must keep the same order.
        const bool used = tag < titles.size();
        box->setText(used ? titles.at(tag) : QString());
        box->setToolTip(box->text());
        box->setEnabled(used);
        box->setVisible(used);
    }
    QVariantList shown;
    // The table's present columns are put in the map form that a layout's columns() has, so one
    // method can tick the boxes from either source.
    for (const VLLayout::TableColumn &column : m_owner.tableColumns(m_owner.itemsTableView()))
        shown.append(QVariantMap {{VLLayout::identifierKey, column.identifier}});
    tickBoxesOfColumns(shown);
}

void VLOptionsController::tickBoxesOfColumns(const QVariantList &columns)
{
    // Clearing everything first leaves the columns that are not in the list unticked.
    for (VLHUDCheckboxButton *box : std::as_const(m_columnBoxes))
        box->setChecked(false);
    const VLDocumentColumns *tables = m_window.document().columnTables();
    if (!tables)
        return;
    for (const QVariant &entry : columns) {
        // An identifier this library does not have gives -1, for which columnBox() returns null,
        // and the entry is passed over.
        const qsizetype tag = tables->columnKeys().indexOf(entry.toMap().value(VLLayout::identifierKey).toString());
        if (VLHUDCheckboxButton *box = columnBox(int(tag)))
            box->setChecked(true);
    }
}

void VLOptionsController::showSizes()
{
    // The controls keep their ranges; a stored size outside them shows at the nearer end.
    const QSignalBlocker fontSlider(m_fontSizeSlider);
    const QSignalBlocker fontField(m_fontSizeTextField);
    const QSignalBlocker rowSlider(m_rowHeightSlider);
    const QSignalBlocker rowField(m_rowHeightTextField);
    // Rounding concerns the display alone: 12.5 shows as 13 while m_fontSize keeps 12.5. The
    // blockers keep the rounded number from being applied and saved in the chosen layout.
    m_fontSizeSlider->setValue(int(std::lround(m_fontSize)));
    m_fontSizeTextField->setValue(int(std::lround(m_fontSize)));
    m_rowHeightSlider->setValue(int(std::lround(m_rowHeight)));
    m_rowHeightTextField->setValue(int(std::lround(m_rowHeight)));
}

// --- Cells -----------------------------------------------------------------------------------------------

VLHUDCheckboxButton *VLOptionsController::columnBox(int tag) const
{
    return tag >= 0 && tag < m_columnBoxes.size() ? m_columnBoxes.at(tag) : nullptr;
}

VLButtonMatrixCell *VLOptionsController::layoutCell(int tag) const
{
    if (tag < 0 || tag >= layoutMatrixRows * layoutMatrixColumns)
        return nullptr;
    // Undoes the tag's formula: if there were 3 rows, tag 7 would be row 1 of column 2, and 2 * 3
    // + 1 is 7 again.
    return m_layoutMatrix->cellAt(tag % layoutMatrixRows, tag / layoutMatrixRows);
}

QLineEdit *VLOptionsController::renameField() const
{
    return m_renameField;
}

int VLOptionsController::selectedLayoutTag() const
{
    const int row = m_layoutMatrix->selectedRow();
    const int column = m_layoutMatrix->selectedColumn();
    // A missing selection becomes -1, which layoutCell() and chosenLayoutIndex() both turn into
    // nothing.
    return row < 0 || column < 0 ? -1 : column * layoutMatrixRows + row;
}

std::optional<int> VLOptionsController::chosenLayoutIndex() const
{
    const int tag = selectedLayoutTag();
    // A selected cell past the last layout counts as no choice, so a returned index can be used on
    // layouts() directly.
    if (tag < 0 || tag >= m_window.document().layouts().size())
        return std::nullopt;
    return tag;
}

// Applies a change to the chosen layout and saves. The change is made in a separate list, which
// has to be handed back with setLayouts() before saving or it would be lost. With no layout chosen
// nothing is written, and what the owner did to the window stays out of the layouts.
template <typename Change> void VLOptionsController::changeChosenLayout(Change change)
{
    const std::optional<int> index = chosenLayoutIndex();
    if (!index)
        return;
    VLDocument &library = m_window.document();
    QList<VLLayout> layouts = library.layouts();
    change(layouts[*index]);
    library.setLayouts(layouts);
    library.saveLayoutArray();
}

// --- Layouts ---------------------------------------------------------------------------------------------

void VLOptionsController::updateSelectedLayout(const std::optional<VLLayout> &layout)
{
    const QList<VLLayout> layouts = m_window.document().layouts();
    // With nothing to compare, the marks stay as they were.
    if (!layout || layouts.isEmpty())
        return;
    for (int tag = 0; tag < layouts.size(); ++tag) {
        // Each cell is judged by itself, and a layout beyond the last cell has none to mark.
        if (VLButtonMatrixCell *cell = layoutCell(tag))
            cell->setOn(layouts.at(tag).isSameLayout(*layout));
    }
    m_layoutMatrix->update();
}

void VLOptionsController::updateLayoutMatrix()
{
    const QList<VLLayout> layouts = m_window.document().layouts();
    for (int tag = 0; tag < layoutMatrixRows * layoutMatrixColumns; ++tag) {
        VLButtonMatrixCell *cell = layoutCell(tag);
        // A cell beyond the last layout is disabled, which also keeps LayoutCell from drawing it,
        // and loses its title so that a removed layout's name does not linger.
        const bool used = tag < layouts.size();
        cell->setEnabled(used);
        cell->setTitle(used ? layouts.at(tag).name() : QString());
    }
    m_layoutMatrix->update();
    updateAddRemoveButtons();
}

void VLOptionsController::clickLayoutMatrix()
{
    const int selected = selectedLayoutTag();
    if (const std::optional<int> index = chosenLayoutIndex()) {
        // The owner switches first and the layout is read afterwards, so anything the switch
        // stores in it shows in the controls.
        m_owner.setLayoutWithTag(*index);
        const VLLayout layout = m_window.document().layouts().at(*index);
        m_rowHeight = layout.rowHeight();
        m_fontSize = layout.fontSize();
        showSizes();
        tickBoxesOfColumns(layout.columns());
        // Choosing another cell ends an open rename, whereas a click on the cell being renamed
        // leaves its editor open.
        if (m_renameTag != selected)
            endRenaming();
        // Sets the marks anew for every cell, so that the chosen one is the only one on.
        for (int tag = 0; tag < layoutMatrixRows * layoutMatrixColumns; ++tag)
            layoutCell(tag)->setOn(tag == selected);
        m_layoutMatrix->update();
    }
    updateAddRemoveButtons();
}

void VLOptionsController::doubleClickLayoutMatrix()
{
    const int tag = selectedLayoutTag();
    VLButtonMatrixCell *cell = layoutCell(tag);
    if (!cell || !cell->isEnabled())
        return;
    // An editor still open is closed before the title is read below, because closing it may change
    // the title of this very cell.
    endRenaming();
    auto *field = new QLineEdit(cell->title(), m_layoutMatrix);
    field->setAlignment(Qt::AlignCenter);
    field->setFont(m_layoutMatrix->font());
    field->setFrame(true);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette white = field->palette();
    white.setColor(QPalette::Text, Qt::white);
    field->setPalette(white);
    // The field is a child of the matrix, so the cell's frame can be used as its geometry without
    // conversion.
    field->setGeometry(m_layoutMatrix->cellFrame(tag % layoutMatrixRows, tag / layoutMatrixRows));
    m_renameField = field;
    m_renameTag = tag;
    // Return and the loss of focus both end the edit through this signal.
    connect(field, &QLineEdit::editingFinished, this, [this] { cellWasEdited(); });
    field->show();
    field->setFocus();
    field->selectAll();
    updateAddRemoveButtons();
}

void VLOptionsController::endRenaming()
{
    if (!m_renameField)
        return;
    QLineEdit *field = m_renameField;
    // Hiding the field takes away its focus, which would send editingFinished and come back in
    // through cellWasEdited(); cutting the connection first prevents that.
    field->disconnect(this);
    if (VLButtonMatrixCell *cell = layoutCell(m_renameTag))
        cell->setTitle(layoutNameFromText(field->text()));
    m_renameField = nullptr;
    m_renameTag = -1;
    field->hide();
    // Deletion waits for the event loop because this can run inside the field's own
    // editingFinished signal.
    field->deleteLater();
    m_layoutMatrix->update();
}

// Closes the editor, which turns its text into the cell's title, and then stores that title as the
// chosen layout's name. A blank entry therefore reaches the layout as the placeholder. When no
// editor is open, the layout is given its cell's title again.
void VLOptionsController::cellWasEdited()
{
    if (m_renameField && m_renameTag == selectedLayoutTag())
        endRenaming();
    if (const std::optional<int> index = chosenLayoutIndex()) {
        const QString name = layoutCell(*index)->title();
        changeChosenLayout([&name](VLLayout &layout) { layout.setName(name); });
    }
    updateAddRemoveButtons();
}

void VLOptionsController::addLayout()
{
    if (m_window.document().layouts().size() >= VLOptionsOwner::layoutLimit)
        return;
    m_owner.addLayout();
    updateLayoutMatrix();
    endRenaming();
    // The new layout is taken to be the last one: after 3 layouts it has tag 3.
    const int added = int(m_window.document().layouts().size()) - 1;
    for (int tag = 0; tag < layoutMatrixRows * layoutMatrixColumns; ++tag)
        layoutCell(tag)->setOn(tag == added);
    // The new layout is the one marked, so it is the one "−" removes; the window keeps showing the
    // layout it had.
    m_layoutMatrix->selectCell(added % layoutMatrixRows, added / layoutMatrixRows);
    updateAddRemoveButtons();
}

void VLOptionsController::removeLayout()
{
    // One layout has to remain; updateAddRemoveButtons() disables the button by the same limit.
    if (m_window.document().layouts().size() < 2)
        return;
    // An open rename is stored now, while the tags still match the layouts; removal shifts those
    // behind the gap.
    cellWasEdited();
    const int removed = selectedLayoutTag();
    m_owner.removeLayoutWithTag(removed);
    updateLayoutMatrix();
    const int count = int(m_window.document().layouts().size());
    // The layout that moved into the gap is chosen next, or else the new last one: of 4 layouts,
    // removing tag 1 chooses 1 again, and removing tag 3 chooses 2.
    const int next = removed < count ? removed : count - 1;
    if (next >= 0)
        m_layoutMatrix->performClick(next % layoutMatrixRows, next / layoutMatrixRows);
    else
        clickLayoutMatrix();
    updateAddRemoveButtons();
}

void VLOptionsController::updateAddRemoveButtons()
{
    const int count = int(m_window.document().layouts().size());
    bool marked = false;
    // Removal is offered by the cells' on marks, not by the matrix's selection, so callers update
    // the marks before they come here.
    for (int tag = 0; tag < layoutMatrixRows * layoutMatrixColumns; ++tag)
        marked = marked || layoutCell(tag)->isOn();
    m_removeLayoutButton->setEnabled(marked && count >= 2);
    m_addLayoutButton->setEnabled(count < VLOptionsOwner::layoutLimit);
    m_removeLayoutButton->update();
    m_addLayoutButton->update();
}

// --- Columns and sizes -----------------------------------------------------------------------------------

void VLOptionsController::clickColumnMatrix(int tag)
{
    VLHUDCheckboxButton *box = columnBox(tag);
    if (!box)
        return;
    // The box has already toggled when its click arrives, so isChecked() is the new state. The
    // owner must change the table first, because the layout then records the columns the table
    // has.
    m_owner.clickColumnMatrix(tag, box->isChecked());
    changeChosenLayout(
        [this](VLLayout &layout) { layout.handleTableColumns(m_owner.tableColumns(m_owner.itemsTableView())); });
}

void VLOptionsController::selectAllCheckboxes()
{
    for (VLHUDCheckboxButton *box : std::as_const(m_columnBoxes)) {
        // Boxes without a column are disabled and stay unticked.
        if (box->isEnabled())
            box->setChecked(true);
    }
    // One call covers all columns, since ticking the boxes above sent no clicks to report them
    // singly.
    m_owner.selectAllCheckboxes();
    changeChosenLayout(
        [this](VLLayout &layout) { layout.handleTableColumns(m_owner.tableColumns(m_owner.itemsTableView())); });
}

void VLOptionsController::selectNoCheckboxes()
{
    for (VLHUDCheckboxButton *box : std::as_const(m_columnBoxes))
        box->setChecked(false);
    // The layout takes its columns from the table and not from the boxes, so this call has to come
    // before the change below.
    m_owner.selectNoCheckboxes();
    changeChosenLayout(
        [this](VLLayout &layout) { layout.handleTableColumns(m_owner.tableColumns(m_owner.itemsTableView())); });
}

void VLOptionsController::updateFontSize(double fontSize)
{
    m_fontSize = fontSize;
    // The slider and the number field both end up here, already showing the same value; the window
    // is changed even when no layout is chosen to record it.
    m_owner.updateFontSize(fontSize, true);
    changeChosenLayout([fontSize](VLLayout &layout) { layout.setFontSize(fontSize); });
}

void VLOptionsController::updateRowHeight(double rowHeight)
{
    m_rowHeight = rowHeight;
    m_owner.updateRowHeight(rowHeight, true);
    changeChosenLayout([rowHeight](VLLayout &layout) { layout.setRowHeight(rowHeight); });
}

// --- Showing and hiding ----------------------------------------------------------------------------------

void VLOptionsController::setAlphaSteps(int steps)
{
    // Whole steps keep the tests for 0 and for full exact. If fadeSteps were 10, step 3 would give
    // an opacity of 0.3; the clamp lets callers step past either end.
    m_alphaSteps = std::clamp(steps, 0, fadeSteps);
    setWindowOpacity(double(m_alphaSteps) / fadeSteps);
}

void VLOptionsController::showWindow()
{
    // A panel caught fading out turns round and brightens from the step it has reached; one that
    // is fully shown starts again from 0.
    if (m_fadeOutTimer) {
        m_fadeOutTimer->stop();
        m_fadeOutTimer->deleteLater();
        m_fadeOutTimer = nullptr;
    }
    if (m_alphaSteps >= fadeSteps)
        setAlphaSteps(0);
    // A second call during a fade-in replaces the timer, so that two of them do not go on raising
    // the opacity together.
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new QTimer(this);
    m_timer->setInterval(fadeInterval());
    connect(m_timer, &QTimer::timeout, this, [this] { fadeInWindow(); });
    m_timer->start();
    show();
    raise();
    // The window's layout may have changed since the panel was last shown, so the marks are
    // renewed, and before the buttons, which depend on them.
    updateSelectedLayout(m_owner.currentLayout());
    updateAddRemoveButtons();
}

void VLOptionsController::fadeInWindow()
{
    // The tick that reaches full opacity leaves the timer running; the next one finds nothing to
    // raise and removes it.
    if (m_alphaSteps < fadeSteps) {
        setAlphaSteps(m_alphaSteps + 1);
        return;
    }
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void VLOptionsController::fadeOutWindow()
{
    setAlphaSteps(m_alphaSteps - 1);
    // Once at 0 the timer goes and the panel is hidden. The step stays at 0, so the next
    // showWindow() fades in from there.
    if (m_alphaSteps > 0)
        return;
    m_fadeOutTimer->stop();
    m_fadeOutTimer->deleteLater();
    m_fadeOutTimer = nullptr;
    hide();
}

void VLOptionsController::closeEvent(QCloseEvent *event)
{
    // A fade-in still running would work against the fade-out, each timer undoing the other's
    // steps.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // An already invisible panel has nothing to fade, so the close goes through at once.
    if (m_alphaSteps <= 0) {
        event->accept();
        return;
    }
    // The panel stays up while it fades; the event loop runs on meanwhile.
    event->ignore();
    // Closing again during the fade is ignored as well and starts no second timer, which would
    // double the pace.
    if (m_fadeOutTimer)
        return;
    m_fadeOutTimer = new QTimer(this);
    m_fadeOutTimer->setInterval(fadeInterval());
    connect(m_fadeOutTimer, &QTimer::timeout, this, [this] { fadeOutWindow(); });
    m_fadeOutTimer->start();
}

bool VLOptionsController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_layoutMatrix && event->type() == QEvent::MouseButtonDblClick) {
        // The first click of the two chose the cell already, unless its release went astray.
        const QPoint point = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Finds the cell under the pointer by its frame and clicks it only if it is not the
        // selected one, so that a layout already chosen is not applied again.
        for (int tag = 0; tag < layoutMatrixRows * layoutMatrixColumns; ++tag) {
            const int row = tag % layoutMatrixRows;
            const int column = tag / layoutMatrixRows;
            if (m_layoutMatrix->cellFrame(row, column).contains(point) && tag != selectedLayoutTag())
                m_layoutMatrix->performClick(row, column);
        }
        doubleClickLayoutMatrix();
        // The double click is used up here and does not go on to the matrix.
        return true;
    }
    return VLHUDWindow::eventFilter(watched, event);
}
