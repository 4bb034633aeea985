/*
 * Builds table widgets in fixed states for the gallery: selections with and without focus, drop
 * highlights, pop-up cells and rows drawn out of place. Each builder creates a table, passes it
 * through prepare for its model, look and selection, adds what is special to its kind, and ends in
 * inWindow, which wraps it in a window and can make that window active. One data source and one
 * delegate are shared by the tables and live as long as the program. The entries hold functions,
 * so a table is made only when its state is asked for. Rows are counted from 0.
 */
#include "TableGallery.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "foundation/VLFont.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLDynamicSortableTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLStandardTableView.h"
#include "widgets/VLTableColumn.h"
#include "widgets/VLTableViewDataSource.h"
#include "widgets/VLTableViewDelegate.h"
#include "widgets/VLTextFieldCell.h"

namespace {

// A book library's colours.
const VLGradientColors bookColors {
    QColor(61, 123, 218), QColor(31, 92, 207), QColor(89, 153, 209), QColor(33, 94, 208)};
// The sidebar's background in the light appearance; the dark one is set beside it in sidebar.
const QColor bookBackground(229, 237, 248);

// The owner of the rows: a book library's colours, a pop-up in every second row of a pop-up column.
class GalleryOwner : public VLTableViewDataSource, public VLGradientColorProvider
{
public:
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return bookColors; }
    // Rows 1, 3 and 5 answer true, rows 0, 2 and 4 false.
    std::optional<bool> shouldShowPopUpForRow(int row) override { return row % 2 == 1; }
};

// Made on first use and kept until the program ends, so the pointer given to the tables by prepare
// does not dangle.
GalleryOwner &owner()
{
    static GalleryOwner galleryOwner;
    return galleryOwner;
}

// A window holding one table and answering the library's colours, as a library window does.
class TableWindow : public QWidget, public VLGradientColorProvider
{
public:
    // The layout makes the table a child of this window, so deleting the window deletes the table
    // too. Without margins the table fills the whole picture.
    explicit TableWindow(VLTableView *table)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
    }
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return bookColors; }
};

// A pop-up cell drawn as a combo box showing the row's value.
class ComboBoxCell : public QStyledItemDelegate
{
public:
    // Paints a picture of a combo box through the style, without creating a widget for each cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionComboBox combo;
        // One pixel is left free on every side, so that the frames of neighbouring cells do not
        // touch.
        combo.rect = option.rect.adjusted(1, 1, -1, -1);
        combo.state = option.state | QStyle::State_Enabled;
        combo.palette = option.palette;
        combo.currentText = index.data().toString();
        combo.editable = false;
        const QWidget *widget = option.widget;
        // The table's own style is preferred; the application's is used when the option names no
        // widget.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, widget);
        // The complex control draws the frame and the arrow but not the current text, so the label
        // needs this second call.
        style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, widget);
    }
};

// Draws rows 1 and 2 at each other's places, as at the end of a re-sort that swaps them.
class GlidingDelegate : public VLTableViewDelegate
{
public:
    // Moves only the drawing; the model keeps its order. With rows 18 pixels high, row 1 goes from
    // top 18 to 36 and row 2 from 36 to 18. This is an exact swap only because the rows are
    // neighbours of equal height. No value is returned for the other rows.
    std::optional<QRect> tableViewRectOfRow(const VLTableView *, int row, const QRect &defaultRect) override
    {
        if (row == 1)
            return defaultRect.translated(0, defaultRect.height());
        if (row == 2)
            return defaultRect.translated(0, -defaultRect.height());
        return std::nullopt;
    }
};

// Static because the table is given only a pointer to it and the window outlives the function that
// builds the table.
GlidingDelegate &glidingDelegate()
{
    static GlidingDelegate delegate;
    return delegate;
}

// Eight rows, 0 to 7, so a drop above row 8 means after the last one. The drop state further down
// depends on this count.
const QStringList sidebarRows {QStringLiteral("Library"), QStringLiteral("Favourites"), QStringLiteral("To Read"),
    QStringLiteral("Lent Out"), QStringLiteral("Wish List"), QStringLiteral("Unread Classics"),
    QStringLiteral("Signed"), QStringLiteral("Gifts")};

// Name and role for six rows. The pop-up rows 1, 3 and 5 hold an illustrator and two translators,
// while the authors stand in the even rows.
const QList<QStringList> authorRows {{QStringLiteral("Ursula K. Le Guin"), QStringLiteral("Author")},
    {QStringLiteral("Alan Lee"), QStringLiteral("Illustrator")},
    {QStringLiteral("Jorge Luis Borges"), QStringLiteral("Author")},
    {QStringLiteral("Andrew Hurley"), QStringLiteral("Translator")},
    {QStringLiteral("Italo Calvino"), QStringLiteral("Author")},
    {QStringLiteral("William Weaver"), QStringLiteral("Translator")}};

// Builds a model owned by the given parent; the model in turn owns the items once their row is
// appended. Each inner list becomes one row with a column for each text.
QStandardItemModel *modelOf(const QList<QStringList> &rows, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items.append(new QStandardItem(text));
        model->appendRow(items);
    }
    return model;
}

// Gives every table the same bare look, so that the pictures differ only in what each builder
// adds. The selected rows must exist in the given rows.
void prepare(VLTableView *table, const QList<QStringList> &rows, const QList<int> &selected)
{
    // Comes before the selection below, because a view gets a new selection model along with its
    // model and would lose rows selected earlier.
    table->setModel(modelOf(rows, table));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setFont(VLFont::systemFontOfSize(12));
    // The header keeps sections at or above its minimum, so the minimum is lowered before the row
    // height is set. At 18 pixels, eight sidebar rows take 144 of the picture's 150 pixels and six
    // author rows 108 of 110.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setDataSource(&owner());
    // Select adds to what is already selected, so a list such as {1, 2, 4} builds up row by row,
    // and Rows extends each index in column 0 to the full width.
    for (int row : selected)
        table->selectionModel()->select(
            table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Shows the table's window as the active one with the keyboard focus in the table, as while the
// user works in it; otherwise the table stays as a table the user does not work in.
QWidget *inWindow(VLTableView *table, bool focused)
{
    // Takes over the table as its child; the caller gets the window and with it the ownership of
    // both.
    auto *window = new TableWindow(table);
    // An unfocused table is returned in a window that has been neither shown nor activated.
    if (!focused)
        return window;
    // Told directly: a virtual X server without a window manager does not hand out the focus.
    window->show();
    QApplication::setActiveWindow(window);
    table->setFocus();
    // Ends the program instead of letting a picture labelled as focused show the unfocused look.
    if (!table->isKey()) {
        std::fprintf(stderr, "vellumo_gallery: a table's window did not become active\n");
        std::exit(1);
    }
    return window;
}

// What varies between the sidebar pictures. The entries fill it by position, so adding or
// reordering fields changes the meaning of their lists: {{2, 3, 5}, true, true, true} is three
// rows, focused, contiguous, with a break.
struct SidebarState
{
    QList<int> selected;
    bool focused = false;
    bool contiguous = true;
    bool hasBreak = false;
    // Row to be marked as a drop target, or -1 for none.
    int dropOn = -1;
    // Row above which the drop mark goes, or -1 for none. The number of rows, here 8, puts it
    // after the last row.
    int dropAbove = -1;
};

// Builds the list sidebar in the given state. The rows are in place before a drop highlight is
// set, since the highlight refers to them by number.
QWidget *sidebar(const SidebarState &state)
{
    auto *table = new VLGradientTableView;
    QList<QStringList> rows;
    for (const QString &name : sidebarRows)
        rows.append({name});
    prepare(table, rows, state.selected);
    table->setUsesGradientSelection(true);
    table->setSelectionGradientIsContiguous(state.contiguous);
    table->setHasBreakBetweenGradientSelectedRows(state.hasBreak);
    table->setLightAppearanceBackgroundColor(bookBackground);
    table->setDarkAppearanceBackgroundColor(QColor::fromRgbF(0.196f, 0.196f, 0.196f));
    // Row 0 is a valid target, so the test is against negative numbers and not against zero.
    if (state.dropOn >= 0)
        table->setOn(state.dropOn);
    if (state.dropAbove >= 0)
        table->setAbove(state.dropAbove);
    return inWindow(table, state.focused);
}

// Rows 1 and 2 are neighbours and row 4 stands alone, so the picture shows both a run and a single
// row. The break is asked for exactly when the gradient is not contiguous.
QWidget *roleTable(bool focused, bool contiguous)
{
    auto *table = new VLStandardGradientTableView;
    prepare(table, authorRows, {1, 2, 4});
    table->setUsesGradientSelection(true);
    table->setSelectionGradientIsContiguous(contiguous);
    table->setHasBreakBetweenGradientSelectedRows(!contiguous);
    return inWindow(table, focused);
}

QWidget *itemTable(bool focused)
{
    auto *table = new VLTableView;
    prepare(table, authorRows, {1, 2, 4});
    // A view does not take ownership of its delegate, so the cell gets the table as its parent to
    // be deleted with it.
    table->setItemDelegate(new VLTextFieldCell(table));
    return inWindow(table, focused);
}

// Only column 1, the roles, is drawn through the table column; column 0 keeps the table's ordinary
// delegate. The shared owner's answer for odd rows decides where the pop-up cell appears.
QWidget *mappingTable(bool focused)
{
    auto *table = new VLStandardTableView;
    prepare(table, authorRows, {2});
    auto *column = new VLTableColumn(table);
    column->setPopUpButtonCell(new ComboBoxCell);
    table->setItemDelegateForColumn(1, column);
    return inWindow(table, focused);
}

// The selected row 2 is one of the two that change places, so the picture shows how the selection
// looks on a row drawn away from its own position.
QWidget *glidingTable(bool focused)
{
    auto *table = new VLDynamicSortableTableView;
    prepare(table, authorRows, {2});
    table->setDelegate(&glidingDelegate());
    return inWindow(table, focused);
}

} // namespace

// Each state's label is written by hand and must be kept in step with the arguments beside it. The
// entry sizes leave room for the 18-pixel rows set in prepare.
QList<GalleryEntry> tableGalleryEntries()
{
    return {
        {QStringLiteral("gradient-table"),
            QStringLiteral("VLGradientTableView (the list sidebar) in a book library's colours: gradient selections"),
            QSize(170, 150),
            {
                {QStringLiteral("row 2, focused"),
                    [] {
                        return sidebar({{2}, true});
                    }},
                {QStringLiteral("row 2, not focused"),
                    [] {
                        return sidebar({{2}, false});
                    }},
                {QStringLiteral("rows 2, 3, 5, focused"),
                    [] {
                        return sidebar({{2, 3, 5}, true});
                    }},
                {QStringLiteral("rows 2, 3, 5, break"),
                    [] {
                        // The same rows as in the state before, differing only in the break, so
                        // the two pictures can be compared directly.
                        return sidebar({{2, 3, 5}, true, true, true});
                    }},
            },
            2},
        {QStringLiteral("gradient-table-drop"),
            QStringLiteral("VLGradientTableView: drop highlights (setOn, setAbove), row 1 or 4 selected"),
            QSize(170, 150),
            {
                {QStringLiteral("on row 3"),
                    [] {
                        // The fourth value turns the break off, and the 3 is the row dropped on.
                        return sidebar({{1}, true, true, false, 3});
                    }},
                {QStringLiteral("above row 4"),
                    [] {
                        // The -1 skips the drop-on field to reach the drop-above field.
                        return sidebar({{1}, true, true, false, -1, 4});
                    }},
                {QStringLiteral("above the selected row"),
                    [] {
                        // The selected row and the drop position are both 4, so the mark meets the
                        // edge of the selection gradient.
                        return sidebar({{4}, true, true, false, -1, 4});
                    }},
                {QStringLiteral("after the last row"),
                    [] {
                        // Nothing is selected or focused here, so the drop mark stands alone below
                        // row 7.
                        return sidebar({{}, false, true, false, -1, 8});
                    }},
            },
            2},
        {QStringLiteral("standard-gradient-table"),
            QStringLiteral("VLStandardGradientTableView (role tables), rows 1, 2 and 4 selected"), QSize(240, 110),
            {
                {QStringLiteral("contiguous, focused"), [] { return roleTable(true, true); }},
                {QStringLiteral("contiguous, not focused"), [] { return roleTable(false, true); }},
                {QStringLiteral("each row, with break, focused"), [] { return roleTable(true, false); }},
            }},
        {QStringLiteral("table-views"),
            QStringLiteral("VLTableView with VLTextFieldCell cells; VLStandardTableView with a VLTableColumn; "
                           "VLDynamicSortableTableView while a re-sort swaps rows 1 and 2"),
            QSize(240, 110),
            {
                {QStringLiteral("rows 1, 2, 4, focused"), [] { return itemTable(true); }},
                {QStringLiteral("rows 1, 2, 4, not focused"), [] { return itemTable(false); }},
                {QStringLiteral("pop-up in odd rows"), [] { return mappingTable(true); }},
                {QStringLiteral("rows moving, row 2 selected"), [] { return glidingTable(true); }},
            }},
    };
}
