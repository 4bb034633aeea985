/*
 * Builds the gallery's pictures of the item table, its context menu and the list sidebar from
 * small fixed data. The entries at the end hold functions, not widgets: each one makes a new
 * widget when the gallery calls it. The tables share one data source and the sidebar rows one
 * library, both static, so they outlive the widgets that keep their addresses. Row numbers in the
 * code count from 0, while the captions count table rows from 1.
 */
#include "ItemTableGallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "widgets/VLColoredRowTableHeaderView.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLColoredRowTableViewDataSource.h"
#include "widgets/VLLibraryListTableCellView.h"
#include "widgets/VLListCell.h"
#include "widgets/VLListCellDocument.h"
#include "widgets/VLListProgressView.h"
#include "widgets/VLListTableCellView.h"
#include "widgets/VLListTableRowView.h"
#include "widgets/VLListTextField.h"
#include "widgets/VLNamedImages.h"

namespace {

// The owner of the items: every question answered yes, the selected book in two lists.
class GalleryItemOwner : public VLColoredRowTableViewDataSource
{
public:
    std::optional<bool> selectionAllowsGetInfo() override { return true; }
    std::optional<QUrl> urlOfSelectedItem() override { return QUrl(QStringLiteral("https://example.org/book")); }
    std::optional<bool> selectionAllowsShowInLists() override { return true; }
    QList<VLListMenuEntry> listsThatSelectedItemIsIn() override
    {
        return {{QStringLiteral("Favourites"), 1}, {QStringLiteral("Lent Out"), 2}};
    }
};

GalleryItemOwner &owner()
{
    static GalleryItemOwner itemOwner;
    return itemOwner;
}

const QList<QStringList> books {
    {QStringLiteral("The Left Hand of Darkness"), QStringLiteral("Ursula K. Le Guin"), QStringLiteral("1969")},
    {QStringLiteral("Ficciones"), QStringLiteral("Jorge Luis Borges"), QStringLiteral("1944")},
    {QStringLiteral("Invisible Cities"), QStringLiteral("Italo Calvino"), QStringLiteral("1972")},
    {QStringLiteral("A Wizard of Earthsea"), QStringLiteral("Ursula K. Le Guin"), QStringLiteral("1968")},
    {QStringLiteral("If on a winter's night a traveler"), QStringLiteral("Italo Calvino"), QStringLiteral("1979")},
};

// An indicator picture as large as the header draws it, twice over for a sharp edge.
QImage indicator(const QString &name)
{
    return VLNamedImages::image(name, QSize(16, 16));
}

// Makes the table that the pictures vary. A negative row leaves it without a selection. The caller
// owns the table, and the model belongs to the table and is deleted with it.
VLColoredRowTableView *itemTable(int selectedRow)
{
    auto *table = new VLColoredRowTableView;
    auto *model = new QStandardItemModel(int(books.size()), 3, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Year")});
    for (int row = 0; row < books.size(); ++row) {
        for (int column = 0; column < 3; ++column) {
            auto *item = new QStandardItem(books.at(row).at(column));
            // The raw value is stored beside the shown text under the table's own role; here both
            // are the same string.
            item->setData(books.at(row).at(column), VLColoredRowTableView::RawValueRole);
            model->setItem(row, column, item);
        }
    }
    table->setModel(model);
    table->setDataSource(&owner());
    table->verticalHeader()->hide();
    // With these heights the whole table fits its picture: 17 for the header and five rows of 18
    // make 107 of the 120 pixels. The widths of 150 and 110 leave about 70 of 330 for the year.
    table->horizontalHeader()->setFixedHeight(17);
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setColumnWidth(0, 150);
    table->setColumnWidth(1, 110);
    table->setIndicatorImage(indicator(QStringLiteral("sortAscending")), 1);
    table->setIndicatorImage(indicator(QStringLiteral("sortDescending")), 2);
    if (selectedRow >= 0)
        table->selectRow(selectedRow);
    return table;
}

QWidget *plainTable()
{
    return itemTable(1);
}

// The header with the press on its first column held down.
QWidget *pressedHeaderTable()
{
    VLColoredRowTableView *table = itemTable(-1);
    // The header is a scroll area, so its mouse events belong to its viewport; sent to the header
    // itself, the press would miss its mouse handling.
    QWidget *header = table->horizontalHeader()->viewport();
    // Inside the first column, which is 150 wide, and halfway down the header's 17 pixels. No
    // release follows, so the column stays pressed.
    const QPointF inside(20, 8);
    QMouseEvent press(
        QEvent::MouseButtonPress, inside, header->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &press);
    return table;
}

// The fitted columns after "Autoresize Columns".
QWidget *fittedTable()
{
    VLColoredRowTableView *table = itemTable(3);
    // Replaces the widths that itemTable() set.
    table->resizeAllColumnsToFit();
    return table;
}

// The context menu is a window of its own; its picture stands in the gallery in its place.
QWidget *openMenu()
{
    VLColoredRowTableView *table = itemTable(2);
    QMenu *menu = table->menuForEvent(QPoint(10, 10));
    // The menu is never shown, so its style and size have to be settled by hand before it is
    // drawn.
    menu->ensurePolished();
    menu->adjustSize();
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(menu->grab());
    // The label holds a finished pixmap, so the table can go; it must stay until the menu has been
    // drawn.
    delete table;
    return label;
}

// A book library's colours for the selected sidebar row.
class GalleryLibrary : public VLListCellDocument
{
public:
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override
    {
        return VLGradientColors {QColor(61, 123, 218), QColor(31, 92, 207), QColor(89, 153, 209), QColor(33, 94, 208)};
    }
};

GalleryLibrary &library()
{
    static GalleryLibrary galleryLibrary;
    return galleryLibrary;
}

struct SidebarList
{
    QString name;
    bool smart;
    quint64 count;
};

// The lists' counts are shares of this number and cover the bar's range: 312 is about 25 percent,
// 1 is under a tenth of a percent, 0 is empty and 1234 is full. The text "1,234 books" is written
// out separately in two places and must be changed with it.
constexpr quint64 libraryCount = 1234;
const QList<SidebarList> sidebarLists {{QStringLiteral("Favourites"), false, 312},
    {QStringLiteral("Unread Classics"), true, 1}, {QStringLiteral("Lent Out"), false, 0},
    {QStringLiteral("Everything Signed"), true, 1234}};

// A sidebar row behind which the selection painter draws, as the sidebar's table does.
class SidebarRow : public QWidget
{
public:
    SidebarRow(QWidget *content, bool selected, bool emphasized)
        : m_selected(selected)
        , m_emphasized(emphasized)
    {
        m_painter.setDocument(&library());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        setFixedHeight(38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An unselected row paints nothing and lets the column's background show. Qt paints a
        // widget before its children, so the selection lies behind the content.
        if (!m_selected)
            return;
        QPainter painter(this);
        m_painter.drawSelectionInRect(painter, rect(), m_emphasized);
    }

private:
    VLListTableRowView m_painter;
    bool m_selected;
    bool m_emphasized;
};

// The sidebar: the library's row, then plain and smart lists; one row selected, one being renamed.
QWidget *sidebar(int selectedRow, bool emphasized, int renamedRow)
{
    // Both row arguments count the library as 0 and the lists from 1; -1 means none. So renaming
    // row 3 is the list at index 2, "Lent Out".
    auto *column = new QWidget;
    column->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *libraryRow = new VLLibraryListTableCellView;
    libraryRow->injectSubtitle(QStringLiteral("1,234 books"));
    layout->addWidget(new SidebarRow(libraryRow, selectedRow == 0, emphasized));
    for (int index = 0; index < sidebarLists.size(); ++index) {
        const SidebarList &list = sidebarLists.at(index);
        auto *row = new VLListTableCellView;
        const QImage icon = VLNamedImages::image(
            list.smart ? QStringLiteral("iconSmartList") : QStringLiteral("iconList"), QSize(27, 27));
        row->injectDocument(&library(), QStringLiteral("list-%1").arg(index), icon, list.name,
            VLListProgressView::percentOfLibrary(list.count, libraryCount), list.count, index);
        if (index + 1 == renamedRow) {
            row->nameTextField()->setFrame(true);
            // Changes a copy of the field's palette, so only this field gets the ordinary
            // background of a text field and the other rows keep theirs.
            QPalette editing = row->nameTextField()->palette();
            editing.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
            row->nameTextField()->setPalette(editing);
            row->nameTextField()->setText(QStringLiteral("Lent to Sam"));
        } else {
            row->nameTextField()->setReadOnly(true);
        }
        layout->addWidget(new SidebarRow(row, selectedRow == index + 1, emphasized));
    }
    // Takes up the height left over, so the rows stay together at the top: five rows of 38 fill
    // 190 of the picture's 200 pixels.
    layout->addStretch(1);
    return column;
}

// The cell form of the rows, drawn one under another.
class ListCellColumn : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // One cell draws all the rows and keeps what was set last, so the main-list mark must be
        // cleared before the lists and the amount set anew for each.
        VLListCell cell;
        cell.setImage(VLNamedImages::image(QStringLiteral("iconLibrary"), QSize(27, 27)));
        cell.setIsMainList(true);
        cell.setMediaCountString(QStringLiteral("1,234 books"));
        const QColor text = palette().color(QPalette::Text);
        cell.drawWithFrame(painter, QRectF(0, 0, width(), 38), QStringLiteral("Library"), false, text);
        cell.setIsMainList(false);
        cell.setTotal(libraryCount);
        for (int index = 0; index < sidebarLists.size(); ++index) {
            cell.setAmount(sidebarLists.at(index).count);
            // The library fills the first 38 pixels, so list 0 starts at 38 and list 3 at 152, in
            // line with the widget rows of sidebar().
            cell.drawWithFrame(
                painter, QRectF(0, 38 * (index + 1), width(), 38), sidebarLists.at(index).name, false, text);
        }
    }
};

QWidget *listCells()
{
    return new ListCellColumn;
}

} // namespace

// Each entry gives a file name, a caption, the size of a picture and its variants. The sidebar
// variants need lambdas without captures to fix their arguments; the others name their function
// directly.
QList<GalleryEntry> itemTableGalleryEntries()
{
    return {
        {QStringLiteral("item-table"),
            QStringLiteral("VLColoredRowTableView with its header: Author and Year sort indicators, a book selected"),
            QSize(330, 120),
            {
                {QStringLiteral("row 2 selected"), plainTable},
                {QStringLiteral("Title pressed"), pressedHeaderTable},
                {QStringLiteral("Autoresize Columns, row 4 selected"), fittedTable},
            }},
        {QStringLiteral("item-table-menu"), QStringLiteral("VLColoredRowTableView: the context menu of one book"),
            QSize(260, 420),
            {
                {QStringLiteral("one row, with a web address and lists"), openMenu},
            }},
        {QStringLiteral("list-sidebar"),
            QStringLiteral("The list sidebar's rows: library, plain and smart lists, share bars and counts"),
            QSize(220, 200),
            {
                {QStringLiteral("\"Favourites\" selected, focused"), [] { return sidebar(1, true, -1); }},
                {QStringLiteral("library selected, not focused"), [] { return sidebar(0, false, -1); }},
                {QStringLiteral("\"Lent Out\" being renamed"), [] { return sidebar(-1, false, 3); }},
                {QStringLiteral("VLListCell, the cell form"), listCells},
            }},
    };
}
