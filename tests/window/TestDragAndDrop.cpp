/*
 * Plays drags and drops on the library window by sending Qt drag events straight to the viewports
 * of the sidebar and the item table. A drag starts with the source table's own data writer, and
 * VLPrivateDrag keeps the source widget until the drag ends, because whether a drop is taken
 * depends on where it came from as well as on its data. The tests check the offered action and the
 * highlighted row, then what a drop does to the lists, the library's order and the document's
 * edited state. Links and typed codes arrive as plain data without a source and open a fake editor
 * or multiple add.
 */
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "WindowLibrary.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOidArray.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserMatrix.h"
#include "widgets/VLPrivateDrag.h"
#include "window/VLFilterBrowserController.h"

namespace {

// An item editor or multiple add that also notes the code a drop hands it.
template <typename Fake> class CodeTakingSheet : public Fake
{
public:
    using Fake::Fake;
    // The code is only noted in the fake's log, where its position also shows whether it came
    // before or after the calls that prepare the sheet.
    void handleDraggedInCode(const QString &type, const QString &code) override
    {
        this->log(QStringLiteral("handleDraggedInCode:%1:%2").arg(type, code));
    }
};

// The source offers all three actions, so the action in an answer is the table's own choice and
// not the only one open to it.
constexpr Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// Where over a row a drag is: through its middle, at its top edge, or below all rows.
enum class Where { On, Above, BelowRows };

// Gives a viewport point 10 pixels from the left. For a row starting at y 40 with a height of 20,
// On gives 50 and Above gives 41. BelowRows ignores the row argument and lands 4 pixels under the
// last row.
QPoint pointAt(QAbstractItemView *table, int row, Where where)
{
    auto *view = static_cast<QTableView *>(table);
    // The rows are laid out once the events of the last change are through.
    QCoreApplication::processEvents();
    if (where == Where::BelowRows) {
        const int last = table->model()->rowCount() - 1;
        return QPoint(10, view->rowViewportPosition(last) + view->rowHeight(last) + 4);
    }
    const int top = view->rowViewportPosition(row);
    return QPoint(10, where == Where::On ? top + view->rowHeight(row) / 2 : top + 1);
}

// As a table starts a drag of the rows: its owner writes the data, and the program keeps the
// drag's source until the drag ends.
std::unique_ptr<QMimeData> beginDrag(VLTableView *table, const QList<int> &rows)
{
    const std::optional<QMimeData *> written = table->dataSource()->writeRowsWithIndexes(table, rows);
    // The owner can refuse a drag with no value or with a null pointer. Both end here, before a
    // source is set or the session begins, so a refused drag leaves no state behind.
    if (!written || !*written)
        return nullptr;
    VLPrivateDrag::setSource(table);
    table->dataSource()->draggingSessionWillBegin(table);
    // The caller owns the data from here on and must keep it as long as events refer to it.
    return std::unique_ptr<QMimeData>(*written);
}

// Ends the session but does not touch the data. Call it after the last drop of a drag, as it
// clears the source that drops look at and lets the table's owner tidy up.
void endDrag(VLTableView *table)
{
    VLPrivateDrag::setSource(nullptr);
    table->dataSource()->draggingSessionEnded(table, Qt::CopyAction);
}

// The defaults describe a refusal: not accepted, with no action.
struct Answer
{
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag entering the table and moving to the point, as the platform sends it.
Answer dragOver(QAbstractItemView *table, const QMimeData &data, const QPoint &point)
{
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    // A move event can carry a proposed action even when nobody accepts it, so a refusal is
    // reported as IgnoreAction whatever the event holds.
    return {move.isAccepted(), move.isAccepted() ? move.dropAction() : Qt::IgnoreAction};
}

// The drag passes over the point first, since a drop is preceded by an enter and a move and the
// highlight is set during those. The answer is that of the drop event alone.
bool dropAt(QAbstractItemView *table, const QMimeData &data, const QPoint &point)
{
    dragOver(table, data, point);
    QDropEvent drop(QPointF(point), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    return drop.isAccepted();
}

class DragAndDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->setGeometry(QRect(100, 100, 1400, 900));
        sidebar = window->itemListsTableView();
        items = window->itemsTableView();
        browser = window->filterBrowserController()->itemBrowser();
        // This is a copy of the order at the start. After lists are moved or added, lists.at(2) is
        // still the smart list "With The"; use listNames() or itemLists() for the current order.
        // In the same way main keeps the library's first item order.
        lists = library.document->itemLists();
        ASSERT_EQ(lists.size(), 3);
        main = library.document->mainList()->itemOids();
    }
    // A test that stops at a failed ASSERT, or that uses a value drag, which has no endDrag here,
    // would otherwise leave its source set for the next test.
    void TearDown() override { VLPrivateDrag::setSource(nullptr); }

    // Another library window, of the kind.
    VLLibraryWindow *openOther(const VLDocumentKind &kind = VLDocumentKind::book())
    {
        other = std::make_unique<WindowLibrary>(kind);
        VLLibraryWindow *otherWindow = other->open();
        // Opening the second library may take the activation, so the window under test is made
        // active again.
        QApplication::setActiveWindow(window);
        return otherWindow;
    }
    // The filter view with "Locked : No" chosen; answers the drag of that value.
    std::unique_ptr<QMimeData> beginValueDrag()
    {
        window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
        // Column 0 holds the filter keys and column 1 the values of the chosen key.
        // itemBrowserChanged is then called by hand so that the filtered items match the selection
        // before the value is dragged.
        browser->selectRow(int(library.document->filterKeys().indexOf("Locked")), 0);
        browser->selectRow(1, 1);
        window->filterBrowserController()->itemBrowserChanged(browser);
        std::unique_ptr<QMimeData> data = browser->matrix(1)->mimeDataForDrag(1);
        // The source of a value drag is the matrix of the value column, not the browser or a
        // table.
        VLPrivateDrag::setSource(browser->matrix(1));
        return data;
    }
    QStringList listNames() const
    {
        QStringList names;
        for (VLList *list : library.document->itemLists())
            names.append(list->value(VLList::nameKey).toString());
        return names;
    }
    QStringList titles(const QStringList &oids) const
    {
        QStringList result;
        for (const QString &oid : oids)
            result.append(library.title(oid));
        return result;
    }
    // No value means that no row is highlighted for a drop on it; aboveRow() tells the same for
    // the gap above a row.
    std::optional<int> onRow() const { return sidebar->draggedRow(); }
    std::optional<int> aboveRow() const { return sidebar->draggedRowAbove(); }

    WindowLibrary library;
    std::unique_ptr<WindowLibrary> other;
    VLLibraryWindow *window = nullptr;
    VLGradientTableView *sidebar = nullptr;
    VLColoredRowTableView *items = nullptr;
    VLBrowser *browser = nullptr;
    QList<VLList *> lists;
    QStringList main;
};

TEST_F(DragAndDrop, TheItemTablePlacesItsRowsFromTheStart)
{
    // Drops and clicks find rows by their places, which exist only once the table has taken them in.
    EXPECT_EQ(items->verticalHeader()->count(), main.size());
    // The point is one pixel inside row 3, so a table that had not yet laid out its rows would not
    // find it.
    EXPECT_EQ(items->rowAt(items->rowViewportPosition(3) + 1), 3);
}

TEST_F(DragAndDrop, WhatEachDropOffersAndHighlights)
{
    enum class From { Items, FilteredItems, OtherWindowItems, List, Value, LinkWithCode, CodeAsText, LinkWithoutCode };
    enum class To { Sidebar, Items };
    // A case names the drag's source, the target point and the expected answer. Both highlights
    // default to no value, so a refused case leaves them out and thereby demands that nothing is
    // highlighted. The -1 expected for links and codes is a value of its own and differs from
    // that.
    struct Case
    {
        const char *name;
        From from;
        To to;
        int row;
        Where where;
        Qt::DropAction action;
        std::optional<int> on = std::nullopt;
        std::optional<int> above = std::nullopt;
    };
    // Sidebar rows: 0 the library, 1 Favourites, 2 To Read, 3 the smart list With The.
    const Case cases[] = {
        {"items on the library", From::Items, To::Sidebar, 0, Where::On, Qt::CopyAction, 0},
        {"items on a list", From::Items, To::Sidebar, 1, Where::On, Qt::CopyAction, 1},
        {"items between lists go on the lower", From::Items, To::Sidebar, 2, Where::Above, Qt::CopyAction, 2},
        {"items on a smart list", From::Items, To::Sidebar, 3, Where::On, Qt::IgnoreAction},
        {"items below the lists", From::Items, To::Sidebar, 3, Where::BelowRows, Qt::IgnoreAction},
        {"another window's items on a list", From::OtherWindowItems, To::Sidebar, 2, Where::On, Qt::CopyAction, 2},
        {"filtered items on a list", From::FilteredItems, To::Sidebar, 1, Where::On, Qt::CopyAction, 1},
        {"a list between lists", From::List, To::Sidebar, 1, Where::Above, Qt::MoveAction, {}, 1},
        {"a list on a list goes above it", From::List, To::Sidebar, 3, Where::On, Qt::MoveAction, {}, 3},
        {"a list below the lists", From::List, To::Sidebar, 3, Where::BelowRows, Qt::MoveAction, {}, 4},
        {"a list above the library", From::List, To::Sidebar, 0, Where::Above, Qt::IgnoreAction},
        {"a value on a list", From::Value, To::Sidebar, 1, Where::On, Qt::CopyAction, 1},
        {"a value between lists", From::Value, To::Sidebar, 2, Where::Above, Qt::CopyAction, {}, 2},
        {"a value on a smart list", From::Value, To::Sidebar, 3, Where::On, Qt::IgnoreAction},
        {"a value on the library", From::Value, To::Sidebar, 0, Where::On, Qt::IgnoreAction},
        {"a link with a code", From::LinkWithCode, To::Sidebar, 2, Where::On, Qt::CopyAction, -1},
        {"a code as text", From::CodeAsText, To::Sidebar, 1, Where::Above, Qt::CopyAction, -1},
        {"a link without a code", From::LinkWithoutCode, To::Sidebar, 1, Where::On, Qt::IgnoreAction},
        {"items within their table", From::Items, To::Items, 3, Where::On, Qt::CopyAction},
        {"items below their table's rows", From::Items, To::Items, 11, Where::BelowRows, Qt::CopyAction},
        {"filtered items on the item table", From::FilteredItems, To::Items, 3, Where::On, Qt::IgnoreAction},
        {"another window's items on the item table", From::OtherWindowItems, To::Items, 3, Where::On, Qt::IgnoreAction},
        {"a list on the item table", From::List, To::Items, 3, Where::On, Qt::IgnoreAction},
        {"a link on the item table", From::LinkWithCode, To::Items, 3, Where::On, Qt::IgnoreAction},
    };
    VLLibraryWindow *otherWindow = openOther();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Value and filtered cases switch to the filter view, so each case starts again from the
        // list view with the library selected.
        window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
        sidebar->selectRow(0);
        std::unique_ptr<QMimeData> data;
        VLTableView *source = nullptr;
        switch (c.from) {
        case From::Items:
            source = items;
            data = beginDrag(items, {1, 2});
            break;
        case From::OtherWindowItems:
            source = otherWindow->itemsTableView();
            data = beginDrag(source, {0});
            break;
        case From::FilteredItems:
            // The value drag is made only to fill the filtered table. Its data is replaced, and
            // beginDrag then puts the filtered table in place of the matrix as the source.
            data = beginValueDrag();
            source = window->filteredItemsTableView();
            data = beginDrag(source, {0});
            break;
        case From::List:
            // Only the selected list can be dragged, so row 2 is selected before its drag begins.
            sidebar->selectRow(2);
            source = sidebar;
            data = beginDrag(sidebar, {2});
            break;
        // No table began a session here, so source stays null and endDrag is skipped. The drag's
        // own source is cleared after the switch cases are checked.
        case From::Value:
            data = beginValueDrag();
            break;
        case From::LinkWithCode:
        case From::CodeAsText:
        case From::LinkWithoutCode:
            data = std::make_unique<QMimeData>();
            if (c.from == From::CodeAsText)
                data->setText(QStringLiteral("0306406152"));
            else
                data->setUrls(
                    {QUrl(c.from == From::LinkWithCode ? QStringLiteral("https://www.amazon.com/dp/0306406152")
                                                       : QStringLiteral("https://example.org/nothing"))});
            break;
        }
        ASSERT_NE(data, nullptr);
        QAbstractItemView *target = c.to == To::Sidebar ? static_cast<QAbstractItemView *>(sidebar) : items;
        const Answer answer = dragOver(target, *data, pointAt(target, c.row, c.where));
        // Acceptance and action have to agree: an accepted drag with IgnoreAction, or the reverse,
        // would fail one of the two checks.
        EXPECT_EQ(answer.accepted, c.action != Qt::IgnoreAction);
        EXPECT_EQ(answer.action, c.action);
        // Only the sidebar's highlights are read. For the item table the action alone is compared.
        if (c.to == To::Sidebar) {
            EXPECT_EQ(onRow(), c.on);
            EXPECT_EQ(aboveRow(), c.above);
        }
        if (source)
            endDrag(source);
        VLPrivateDrag::setSource(nullptr);
    }
    // Looking changed nothing.
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, AnItemDragCarriesItsOidsAndTheFirstItemsLink)
{
    // The link is made from the item's code, so row 1 is given one. It is the first of the two
    // dragged rows, and the single link must be its own even though both items are carried.
    library.document->itemForOid(main.at(1))->setValue(QStringLiteral("isbn"), QStringLiteral("0306406152"));
    std::unique_ptr<QMimeData> data = beginDrag(items, {1, 4});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(VLPrivateDrag::items(*data), (VLPrivateDrag::Items {"VELLUMO_BOOK", {main.at(1), main.at(4)}}));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_TRUE(data->urls().first().toString().contains("0306406152"));
    EXPECT_EQ(data->text(), data->urls().first().toString());
    endDrag(items);

    // Without a link only the program's own form.
    data = beginDrag(items, {0});
    // Row 0 offers neither link nor text, so other programs find nothing to take, while the
    // library's private form is still written.
    EXPECT_FALSE(data->hasUrls());
    EXPECT_FALSE(data->hasText());
    endDrag(items);
}

TEST_F(DragAndDrop, TwoApartItemsDroppedAboveARowEndTogetherInDragOrder)
{
    // Items 2 and 5 are taken out and put back together before item 8, which stood at the drop
    // row. The target counts rows as they were before the removal, so the result is 0 1 3 4 6 7 2
    // 5 8 and onward.
    std::unique_ptr<QMimeData> data = beginDrag(items, {2, 5});
    EXPECT_TRUE(dropAt(items, *data, pointAt(items, 8, Where::Above)));
    endDrag(items);
    const QStringList expected = {
        main[0], main[1], main[3], main[4], main[6], main[7], main[2], main[5], main[8], main[9], main[10], main[11]};
    EXPECT_EQ(titles(window->displayedOids()), titles(expected));
    // The order shown and the order stored in the main list's data must both change, or the new
    // order would be lost on saving.
    EXPECT_EQ(
        titles(VLOidArray::fromData(library.document->mainList()->value(VLList::toItemDataKey))), titles(expected));
    EXPECT_TRUE(library.document->isDocumentEdited());

    // Upwards, above the first row.
    data = beginDrag(items, {6, 9});
    // Rows are counted in the new order: row 6 is now main[2] and row 9 is main[9]. A drop on the
    // middle of a row counts as above it here, so both land before main[0].
    EXPECT_TRUE(dropAt(items, *data, pointAt(items, 0, Where::On)));
    endDrag(items);
    EXPECT_EQ(titles(window->displayedOids().mid(0, 3)), titles({main[2], main[9], main[0]}));
}

TEST_F(DragAndDrop, ReorderingIsRefusedWhileSearchingAndFromTheFilteredTable)
{
    // A search shows only part of the items, so a row's place in the table no longer tells its
    // place in the library.
    window->controlTextDidChange(QStringLiteral("e"));
    std::unique_ptr<QMimeData> data = beginDrag(items, {0, 1});
    EXPECT_FALSE(dropAt(items, *data, pointAt(items, 2, Where::Above)));
    endDrag(items);
    window->clearSearch();
    window->controlTextDidChange(QString());

    data = beginValueDrag();
    // The value drag only brings up the filtered table; the drag tested is the second one, from
    // that table to the item table.
    data = beginDrag(window->filteredItemsTableView(), {0});
    EXPECT_FALSE(dropAt(items, *data, pointAt(items, 2, Where::Above)));
    endDrag(window->filteredItemsTableView());
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, OwnItemsGoOnAPlainListAndChangeNothingOnTheLibrary)
{
    std::unique_ptr<QMimeData> data = beginDrag(items, {0, 6, 3});
    // The library holds these items already. The drop is accepted all the same, but it must not
    // change the order or mark the document as edited.
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 0, Where::On)));
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
    EXPECT_FALSE(dropAt(sidebar, *data, pointAt(sidebar, 3, Where::On)));
    EXPECT_FALSE(library.document->isDocumentEdited());

    // To Read holds Dune (row 6) already; the others follow it in drag order.
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 2, Where::On)));
    endDrag(items);
    // An item already in the list keeps its place and is not added twice. The others are appended
    // as dragged, 0 before 3, and not in the order of the rows in the selection 0, 6, 3 alone.
    EXPECT_EQ(lists.at(1)->itemOids(), (QStringList {main[6], main[0], main[3]}));
    EXPECT_EQ(VLOidArray::fromData(lists.at(1)->value(VLList::toItemDataKey)), lists.at(1)->itemOids());
    EXPECT_TRUE(library.document->isDocumentEdited());
    // A finished drop takes the highlight away again.
    EXPECT_FALSE(sidebar->draggedRow());
}

TEST_F(DragAndDrop, ItemsOfAnotherLibraryOfTheKindAreCopied)
{
    VLLibraryWindow *otherWindow = openOther();
    const QStringList otherOids = other->document->mainList()->itemOids();
    // One second of slack lets a dateAdded cut down to whole seconds still count as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The copies find and make their authors and keywords through the indexes, which are built
    // once here and kept exact as the copies come in.
    VLManagedObjectContext &context = *library.document->managedObjectContext();
    // The names looked up exist in neither index, and that is enough: each lookup needs its index,
    // so a stale one would have to be rebuilt and would raise the build count.
    const auto lookUp = [&context] {
        context.namedEntityWithName(QStringLiteral("VLAuthor"), QStringLiteral("No One"));
        context.namedEntityWithName(QStringLiteral("VLKeyword"), QStringLiteral("nothing"));
        context.roleRecordWithNameAndRole(QStringLiteral("VLAuthorRole"), QStringLiteral("No One"), QString());
    };
    lookUp();
    // Taken after the first lookups, so that building the indexes once is not counted against the
    // copies.
    const qsizetype builds = context.indexBuilds();
    std::unique_ptr<QMimeData> data = beginDrag(otherWindow->itemsTableView(), {0, 1});
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 2, Where::On)));
    lookUp();
    EXPECT_EQ(context.indexBuilds(), builds) << "the copies were registered the indexed way";

    const QStringList now = library.document->mainList()->itemOids();
    // The copies are appended to the library and the items already there keep their order, which
    // makes the part behind main.size() exactly the new ones.
    ASSERT_EQ(now.size(), main.size() + 2);
    EXPECT_EQ(now.mid(0, main.size()), main);
    const QStringList copies = now.mid(main.size());
    EXPECT_EQ(titles(copies), (QStringList {"The Hobbit", "an Apple a Day"}));
    for (const QString &oid : copies) {
        // A copy gets an oid of its own, the present time as its adding date and an entry among
        // the inserted objects, so that saving treats it as a new item.
        EXPECT_FALSE(otherOids.contains(oid));
        EXPECT_GE(library.document->itemForOid(oid)->value("dateAdded").toDateTime(), before);
        EXPECT_TRUE(library.document->oidsInserted().contains(oid));
    }
    // Each copy goes to the front of the list: the last one copied comes first.
    EXPECT_EQ(lists.at(1)->itemOids(), (QStringList {copies[1], copies[0], main[6]}));
    EXPECT_TRUE(library.document->isDocumentEdited());
    // The source library keeps its items.
    EXPECT_EQ(other->document->mainList()->itemOids(), otherOids);

    // Again, on the library row: further copies, at the main list's end only.
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 0, Where::On)));
    endDrag(otherWindow->itemsTableView());
    const QStringList again = library.document->mainList()->itemOids();
    ASSERT_EQ(again.size(), main.size() + 4);
    EXPECT_EQ(titles(again.mid(main.size() + 2)), (QStringList {"The Hobbit", "an Apple a Day"}));
    EXPECT_EQ(lists.at(1)->itemOids().size(), 3);
    lookUp();
    EXPECT_EQ(context.indexBuilds(), builds) << "copying in again";
    // The smart list takes in the copies whose titles hold "the".
    EXPECT_TRUE(lists.at(2)->itemOids().contains(copies[0]));
}

TEST_F(DragAndDrop, ItemsOfAnotherKindAreRefused)
{
    // The other library holds albums, so its payload names another kind than the book library
    // accepts.
    VLLibraryWindow *otherWindow = openOther(VLDocumentKind::album());
    std::unique_ptr<QMimeData> data = beginDrag(otherWindow->itemsTableView(), {0});
    EXPECT_FALSE(dropAt(sidebar, *data, pointAt(sidebar, 1, Where::On)));
    endDrag(otherWindow->itemsTableView());
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, AFilterValueOnAListAddsTheMissingItemsFirst)
{
    std::unique_ptr<QMimeData> data = beginValueDrag();
    const QStringList filtered = window->subItemOids();
    // Eleven of the twelve items have the value. The fixed number makes sure that the filter
    // really left something out.
    ASSERT_EQ(filtered.size(), 11);
    const QStringList before = lists.at(0)->itemOids();
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 1, Where::On)));
    // Missing items go in front in the filtered order, and the list's own items follow unchanged,
    // those that match the value included.
    QStringList expected;
    for (const QString &oid : filtered) {
        if (!before.contains(oid))
            expected.append(oid);
    }
    EXPECT_EQ(lists.at(0)->itemOids(), expected + before);
    EXPECT_TRUE(library.document->isDocumentEdited());

    // Nothing missing any more: nothing changes.
    library.document->clearChangeCount();
    // The drop is still accepted when the list has all the items, but the document must stay
    // unedited. The change count was cleared just before to make that visible.
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 1, Where::On)));
    EXPECT_EQ(lists.at(0)->itemOids(), expected + before);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, AFilterValueBetweenListsMakesANamedListThatSurvivesReopening)
{
    std::unique_ptr<QMimeData> data = beginValueDrag();
    const QStringList filtered = window->subItemOids();
    // Sidebar row 2 is the second list because row 0 is the library, so a list dropped above it
    // becomes index 1 and the others move down.
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 2, Where::Above)));
    EXPECT_EQ(listNames(), (QStringList {"Favourites", "Locked : No", "To Read", "With The"}));
    EXPECT_EQ(library.document->itemLists().at(1)->itemOids(), filtered);
    // One row for the library and four for the lists.
    EXPECT_EQ(sidebar->model()->rowCount(), 5);
    ASSERT_TRUE(library.document->isDocumentEdited());

    QString error;
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    // Reads the package afresh, so the check rests on what was saved and not on objects still in
    // memory.
    const auto stored = library.package.read();
    QList<std::pair<qint64, QString>> byOrder;
    for (VLStoredObject *object : stored->fetch({VLList::entityName})) {
        auto *list = dynamic_cast<VLList *>(object);
        // The library's own list is stored under the same entity and does not belong to the
        // sidebar's order.
        if (list && !list->value(VLList::libraryFlagKey).toBool())
            byOrder.append({list->value(VLList::orderKey).toLongLong(), list->value(VLList::nameKey).toString()});
    }
    for (VLStoredObject *object : stored->fetch({VLSmartList::entityName})) {
        if (auto *list = dynamic_cast<VLList *>(object))
            byOrder.append({list->value(VLList::orderKey).toLongLong(), list->value(VLList::nameKey).toString()});
    }
    // Pairs sort by the order number first, which brings the plain and the smart lists from the
    // two fetches into one sequence.
    std::sort(byOrder.begin(), byOrder.end());
    QStringList names;
    for (const auto &entry : byOrder) {
        // A list that both fetches return would appear twice; only its first entry is kept.
        if (!names.contains(entry.second))
            names.append(entry.second);
    }
    EXPECT_EQ(names, (QStringList {"Favourites", "Locked : No", "To Read", "With The"}));
}

TEST_F(DragAndDrop, AMovedListStaysSelected)
{
    sidebar->selectRow(3);
    std::unique_ptr<QMimeData> data = beginDrag(sidebar, {3});
    ASSERT_NE(data, nullptr);
    // Onto its own place: nothing.
    EXPECT_FALSE(dropAt(sidebar, *data, pointAt(sidebar, 3, Where::Above)));
    // The list moves from row 3 to row 1. The selection has to follow the list itself, since
    // keeping row 3 selected would now show "To Read".
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 1, Where::Above)));
    endDrag(sidebar);
    EXPECT_EQ(listNames(), (QStringList {"With The", "Favourites", "To Read"}));
    EXPECT_EQ(window->selectedListRow(), 1);
    EXPECT_EQ(window->selectedList(), lists.at(2));
    // Order numbers start at 0 with the first list below the library.
    EXPECT_EQ(lists.at(2)->value(VLList::orderKey).toLongLong(), 0);

    // The list now sits in row 1, so the drag back starts there. Below the last row means the end
    // of the lists.
    data = beginDrag(sidebar, {1});
    EXPECT_TRUE(dropAt(sidebar, *data, pointAt(sidebar, 3, Where::BelowRows)));
    endDrag(sidebar);
    EXPECT_EQ(listNames(), (QStringList {"Favourites", "To Read", "With The"}));
    EXPECT_EQ(window->selectedListRow(), 3);
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, OnlyTheSelectedListIsDraggedAndASmartListOffersItsSavedSearch)
{
    sidebar->selectRow(1);
    // Row 2 is not the selected one, so no data is written and no drag begins, which isDragging()
    // confirms.
    EXPECT_EQ(beginDrag(sidebar, {2}), nullptr);
    EXPECT_FALSE(window->isDragging());
    std::unique_ptr<QMimeData> data = beginDrag(sidebar, {1});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(VLPrivateDrag::listRow(*data), 1);
    EXPECT_FALSE(data->hasUrls());
    endDrag(sidebar);
    sidebar->selectRow(0);
    // The library's row can't be dragged even when it is selected.
    EXPECT_EQ(beginDrag(sidebar, {0}), nullptr);

    sidebar->selectRow(3);
    data = beginDrag(sidebar, {3});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(VLPrivateDrag::listRow(*data), 3);
    // A smart list carries two forms: its row for the program itself and the address of a saved
    // search file for others. A plain list has only the row.
    ASSERT_EQ(data->urls().size(), 1);
    const QString path = data->urls().first().toLocalFile();
    EXPECT_TRUE(path.endsWith("With The.savedSearch")) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(text,
        static_cast<VLSmartList *>(lists.at(2))
            ->spotlightXMLWithMediaType(library.document->spotlightMediaType())
            .toUtf8());
    // The folder is noted while the drag runs, because the window forgets it at the end. Ending
    // the drag must delete the folder together with the file in it.
    const QString folder = window->draggedSavedSearchFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(window->isDragging());
    endDrag(sidebar);
    EXPECT_FALSE(window->isDragging());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(window->draggedSavedSearchFolder().isEmpty());
}

TEST_F(DragAndDrop, BrokenPayloadsAreRefusedAndChangeNothing)
{
    // Builds a payload in the program's own form, with the kind of contents as the first argument
    // and the data as the second, so that a case can spoil just one of them.
    const auto pb = [](const QVariant &contents, const QVariant &root) {
        return VLPropertyList::toData(
            QVariantMap {{"RootArray", root}, {"DRAG_CONTENTS_KEY", contents}}, VLPropertyList::Format::Xml);
    };
    struct Case
    {
        const char *name;
        bool fromSidebar;
        QByteArray bytes;
    };
    // The rows run from 0 to 3, so 9 is past the end and 0 is the library. The text "2" names a
    // real row but has the wrong type, and the last case has a valid row but comes from the wrong
    // table.
    const Case cases[] = {
        {"not a property list", false, "VELLUMO_BOOK"},
        {"unknown contents", false, pb("VELLUMO_BOOKS", QVariantList {main[1]})},
        {"another kind's items", false, pb("VELLUMO_MUSIC", QVariantList {main[1]})},
        {"oids of the wrong shape", false, pb("VELLUMO_BOOK", main[1])},
        {"a list row that is no list", true, pb("DRAG_LIST_TYPE", qlonglong(9))},
        {"the library's row as a list", true, pb("DRAG_LIST_TYPE", qlonglong(0))},
        {"a list row as text", true, pb("DRAG_LIST_TYPE", QStringLiteral("2"))},
        {"a list from the item table", false, pb("DRAG_LIST_TYPE", qlonglong(2))},
    };
    const QStringList names = listNames();
    const QStringList favourites = lists.at(0)->itemOids();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(VLPrivateDrag::pbType, c.bytes);
        VLPrivateDrag::setSource(c.fromSidebar ? static_cast<QWidget *>(sidebar) : items);
        // The sidebar point is one that takes a proper payload of that sort: between lists for a
        // list, on a list for items. A refusal therefore comes from the payload or its source and
        // not from the place.
        EXPECT_FALSE(dropAt(sidebar, data, pointAt(sidebar, 1, c.fromSidebar ? Where::Above : Where::On)));
        EXPECT_FALSE(dropAt(items, data, pointAt(items, 2, Where::Above)));
    }
    EXPECT_EQ(listNames(), names);
    EXPECT_EQ(lists.at(0)->itemOids(), favourites);
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, ADroppedLinkWithACodeOpensTheEditorToAddIt)
{
    // The fake must be registered before the drop, which is when the window asks for an editor.
    RegisteredFake<CodeTakingSheet<FakeItemEditor>> editor {VLSheetRegistry::itemControllerName("Book")};
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://www.amazon.com/dp/0306406152"))});
    EXPECT_TRUE(dropAt(sidebar, data, pointAt(sidebar, 2, Where::On)));
    ASSERT_NE(editor.made, nullptr);
    EXPECT_TRUE(editor.made->dialog()->isVisible());
    // The code has to come last. It is handed over after the editor was cleared and prepared,
    // which would otherwise wipe it out.
    EXPECT_EQ(editor.log,
        (QStringList {"setVlDocument", "clear", "handleCacheDictionary", "handleIsAdding:1", "prepareToOpen",
            "handleDraggedInCode:isbn:0306406152"}));
    // The editor adds the item itself; nothing else changed.
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    EXPECT_EQ(listNames(), (QStringList {"Favourites", "To Read", "With The"}));
    editor.made->finish(0);

    // A code typed as text does the same.
    QMimeData text;
    text.setText(QStringLiteral("0306406152"));
    // Emptied so that the same entry from the first drop can't satisfy the check for the second.
    editor.log.clear();
    EXPECT_TRUE(dropAt(sidebar, text, pointAt(sidebar, 0, Where::On)));
    EXPECT_TRUE(editor.log.contains("handleDraggedInCode:isbn:0306406152"));
    editor.made->finish(0);
}

// A book shop's link is taken at once; the editor opens with the ISBN its product page tells once
// the page is read.
TEST_F(DragAndDrop, ADroppedShopLinkOpensTheEditorOnceItsPageTellsTheIsbn)
{
    VLTest::LoopbackHttpServer server;
    // Sends requests for this shop to the local server, so the test needs no network. The server
    // has to exist first, as its address is used here.
    VLTest::SiteHostsOverride hosts {{QStringLiteral("Submarino")}, server.baseUrl()};
    const QString product = QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=4301");
    server.setPage(product, VLTest::fixtureData(QStringLiteral("foundation/submarino-product.html")));
    RegisteredFake<CodeTakingSheet<FakeItemEditor>> editor {VLSheetRegistry::itemControllerName("Book")};
    QMimeData data;
    // The link carries an extra "&ref=home" that the page's registered path does not have, as
    // links copied from a site often do.
    data.setUrls({QUrl(server.baseUrl().toString() + product + QStringLiteral("&ref=home"))});
    // The drag is accepted before the page has been read, as a drag can't wait for an answer from
    // the server.
    EXPECT_EQ(dragOver(sidebar, data, pointAt(sidebar, 2, Where::On)).action, Qt::CopyAction);
    EXPECT_TRUE(dropAt(sidebar, data, pointAt(sidebar, 2, Where::On)));
    EXPECT_FALSE(editor.log.join(QLatin1Char(' ')).contains("handleDraggedInCode"));
    // qWaitFor keeps the event loop running, which lets the page arrive and the ISBN in it reach
    // the editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.log.contains("handleDraggedInCode:isbn:8535902775"); }));
    EXPECT_TRUE(editor.made->dialog()->isVisible());
    EXPECT_EQ(library.document->mainList()->itemOids(), main);
    editor.made->finish(0);
}

TEST(DragAndDropOfComics, ADroppedSeriesLinkOpensMultipleAddWithItsCode)
{
    WindowLibrary library(VLDocumentKind::comic());
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    // Both sheets are faked, so the test can tell which of the two received the code: a series
    // stands for many comics and goes to multiple add.
    RegisteredFake<CodeTakingSheet<FakeBatchSheet>> multipleAdd {VLSheetRegistry::multipleItemAddControllerName};
    RegisteredFake<CodeTakingSheet<FakeItemEditor>> editor {VLSheetRegistry::itemControllerName("Comic")};
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("http://www.comicbookdb.com/title.php?ID=77"))});
    VLGradientTableView *sidebar = window->itemListsTableView();
    EXPECT_TRUE(dropAt(sidebar, data, pointAt(sidebar, 1, Where::On)));
    ASSERT_NE(multipleAdd.made, nullptr);
    EXPECT_TRUE(multipleAdd.made->dialog()->isVisible());
    EXPECT_TRUE(multipleAdd.log.contains("handleDraggedInCode:cbdbn_series:77"));
    // The item editor may never have been made, so its pointer is tested before its dialog.
    EXPECT_FALSE(editor.made && editor.made->dialog()->isVisible());
    EXPECT_FALSE(editor.log.join(' ').contains("handleDraggedInCode"));
    multipleAdd.made->finish(0);
}

TEST_F(DragAndDrop, EveryDropIsRefusedWhileTheEditorIsOpen)
{
    RegisteredFake<FakeItemEditor> editor {VLSheetRegistry::itemControllerName("Book")};
    window->addItem();
    ASSERT_TRUE(editor.made && editor.made->dialog()->isVisible());
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://www.amazon.com/dp/0306406152"))});
    EXPECT_EQ(dragOver(sidebar, link, pointAt(sidebar, 1, Where::On)).action, Qt::IgnoreAction);
    EXPECT_FALSE(dropAt(sidebar, link, pointAt(sidebar, 1, Where::On)));
    // This local variable hides the fixture's table of the same name, which is why the table is
    // written as this->items here.
    std::unique_ptr<QMimeData> items = beginDrag(this->items, {0});
    EXPECT_FALSE(dropAt(sidebar, *items, pointAt(sidebar, 1, Where::On)));
    endDrag(this->items);
    sidebar->selectRow(2);
    std::unique_ptr<QMimeData> list = beginDrag(sidebar, {2});
    EXPECT_FALSE(dropAt(sidebar, *list, pointAt(sidebar, 1, Where::Above)));
    endDrag(sidebar);
    // Each kind of drag, link, items, list and value, is tried at a place that would take it
    // without an open editor.
    std::unique_ptr<QMimeData> value = beginValueDrag();
    EXPECT_FALSE(dropAt(sidebar, *value, pointAt(sidebar, 1, Where::On)));
    EXPECT_EQ(listNames(), (QStringList {"Favourites", "To Read", "With The"}));
    EXPECT_EQ(lists.at(0)->itemOids().size(), 4);
    EXPECT_FALSE(library.document->isDocumentEdited());

    // Once it closes, drops are taken again.
    editor.made->finish(0);
    // The same value at the same point as before is now accepted, which shows that only the open
    // editor stood in the way.
    EXPECT_EQ(dragOver(sidebar, *value, pointAt(sidebar, 1, Where::On)).action, Qt::CopyAction);
}

TEST_F(DragAndDrop, ADroppedLinkWithoutACodeIsRefused)
{
    QMimeData data;
    data.setText(QStringLiteral("no code here"));
    EXPECT_FALSE(dropAt(sidebar, data, pointAt(sidebar, 1, Where::On)));
    // A refused drag must leave no highlight behind.
    EXPECT_FALSE(sidebar->draggedRow());
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(DragAndDrop, TheShrunkenFrameKeepsTheCentreAtHalfTheSize)
{
    // The size is halved and the corner moves in by a quarter, both rounded down: 800 wide at 100
    // gives 400 at 300. With 801 by 3 the width becomes 400 at 801 / 4 = 200, and the height 1 at
    // 3 / 4 = 0.
    EXPECT_EQ(VLLibraryWindow::shrunkenFrame(QRect(100, 200, 800, 600)), QRect(300, 350, 400, 300));
    EXPECT_EQ(VLLibraryWindow::shrunkenFrame(QRect(0, 0, 801, 3)), QRect(200, 0, 400, 1));
}

TEST_F(DragAndDrop, TheWindowShrinksWhileItemsAreOutsideAndComesBack)
{
    QPoint pointer;
    // The window asks this function for the pointer's place. It reads the local variable, so
    // assigning to pointer moves the mouse as far as the window can tell.
    window->setPointerPosition([&pointer] { return pointer; });
    const QRect full = window->geometry();
    EXPECT_FALSE(window->isDragging());
    std::unique_ptr<QMimeData> data = beginDrag(items, {0});
    EXPECT_TRUE(window->isDragging());
    EXPECT_TRUE(window->isDragTimerActive());
    // Both frames are fixed when the drag starts, so shrinking and growing again can't drift from
    // the first geometry.
    EXPECT_EQ(window->storedRect(), full);
    EXPECT_EQ(window->storedRectSmall(), VLLibraryWindow::shrunkenFrame(full));

    pointer = window->centralWidget()->mapToGlobal(QPoint(-300, -300));
    // checkDrag is called directly, so the test does not have to wait for the drag timer.
    window->checkDrag();
    EXPECT_EQ(window->geometry(), window->storedRectSmall());
    // Kept as a byte by the platform.
    EXPECT_NEAR(window->windowOpacity(), 0.3, 0.01);

    // The point is converted again because the window has shrunk; it must lie inside the content
    // as it is now.
    pointer = window->centralWidget()->mapToGlobal(QPoint(20, 20));
    window->checkDrag();
    EXPECT_EQ(window->geometry(), full);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    // Over the item table the window is whole again at once.
    pointer = window->centralWidget()->mapToGlobal(QPoint(-300, -300));
    window->checkDrag();
    // No checkDrag comes in between: the drag event over the table alone restores the size.
    dragOver(items, *data, pointAt(items, 1, Where::On));
    EXPECT_EQ(window->geometry(), full);

    // The pointer is still outside here. Whatever size this leaves, ending the drag must stop the
    // timer and give back the full frame and opacity.
    window->checkDrag();
    endDrag(items);
    EXPECT_FALSE(window->isDragging());
    EXPECT_FALSE(window->isDragTimerActive());
    EXPECT_EQ(window->geometry(), full);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
}

} // namespace
