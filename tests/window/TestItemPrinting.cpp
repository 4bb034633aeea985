/*
 * Checks what a library window hands over for printing: which oids, which column descriptions and
 * which name for the header. The first tests call the static functions of VLItemPrinting with
 * plain values, so they need no window. The tests on the fixture then ask an opened window for the
 * same three things and change its view, selection or layout in between. The fixture writes genres
 * into the package first and opens the window afterwards, because the filter test looks for one of
 * those genres in the browser.
 */
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "document/VLDocumentCellRules.h"
#include "document/VLDocumentColumns.h"
#include "widgets/VLBrowser.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemPrinting.h"

namespace {

TEST(ItemPrinting, MenuItemsWithATagPrintTheSelectedRowsOthersEveryShownItem)
{
    const QStringList shown {"a", "b", "c", "d", "e"};
    // The rows arrive as 4, 1 but the oids leave in shown order: row 1 is "b" and row 4 is "e".
    EXPECT_EQ(VLItemPrinting::printableOids(2015, {4, 1}, shown), (QStringList {"b", "e"}));
    EXPECT_EQ(VLItemPrinting::printableOids(1, {3}, shown), (QStringList {"d"}));
    // A sender of 0 ignores the selected rows and takes the whole shown list.
    EXPECT_EQ(VLItemPrinting::printableOids(0, {4, 1}, shown), shown);
    // With a tag and no selected rows the result is empty; it does not fall back to the shown
    // items.
    EXPECT_TRUE(VLItemPrinting::printableOids(2015, {}, shown).isEmpty());
}

TEST(ItemPrinting, ColumnDescriptionsFollowTheCellRulesAndColumnTitles)
{
    const VLDocumentKind &kind = VLDocumentKind::book();
    const VLDocumentCellRules &rules = VLDocumentCellRules::forKind(kind);
    const VLDocumentColumns &columns = VLDocumentColumns::forKind(kind);
    // The identifier and width go in as a table column; the other fields are what must come out
    // for it.
    struct Row
    {
        QString identifier;
        double width;
        QString keypath;
        int isToMany, isImage, isBoolean;
    };
    // An identifier that the tables do not know keeps its place in the result: its keypath is the
    // identifier itself and its three flags are 0.
    const QList<Row> rows {
        {"cover", 60, "largestImageAvailable", 0, 1, 0},
        {"title", 180.5, "title", 0, 0, 0},
        {"authors", 120, "authorsWithTypes", 1, 0, 0},
        {"signedFlag", 40, "isSigned", 0, 0, 1},
        {"noSuchColumn", 50, "noSuchColumn", 0, 0, 0},
    };
    QList<VLLayout::TableColumn> tableColumns;
    for (const Row &row : rows)
        tableColumns.append({row.identifier, row.width});

    const QVariantList descriptions = VLItemPrinting::columnDescriptions(tableColumns, &rules, &columns);

    ASSERT_EQ(descriptions.size(), rows.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row &row = rows.at(index);
        const QVariantMap description = descriptions.at(index).toMap();
        // Null for an unknown identifier, in which case the expected title below is an empty
        // string.
        const VLColumnDescription *shown = columns.column(row.identifier);
        EXPECT_EQ(description.value("keypath").toString(), row.keypath) << row.identifier.toStdString();
        EXPECT_EQ(description.value("isToMany").toInt(), row.isToMany) << row.identifier.toStdString();
        EXPECT_EQ(description.value("isImage").toInt(), row.isImage) << row.identifier.toStdString();
        EXPECT_EQ(description.value("isBoolean").toInt(), row.isBoolean) << row.identifier.toStdString();
        EXPECT_EQ(description.value("title").toString(), shown ? shown->title : QString())
            << row.identifier.toStdString();
        EXPECT_DOUBLE_EQ(description.value("width").toDouble(), row.width) << row.identifier.toStdString();
    }
    // The loop takes its expected titles from the same column table, so one title is also checked
    // against a literal.
    EXPECT_EQ(descriptions.at(1).toMap().value("title").toString(), "Title");
}

TEST(ItemPrinting, HeaderNamesTheFilterOnlyInTheBrowseViewWithAttributeAndValue)
{
    const QString separator = VLBrowser::pathSeparator;
    // The path starts with a separator, then the attribute, another separator and the value.
    const QString path = separator + "Genre" + separator + "Fiction";
    // With true as the first argument the path is ignored, although it holds both an attribute and
    // a value.
    EXPECT_EQ(VLItemPrinting::headerListName(true, "Favourites", path, separator), "Favourites");
    EXPECT_EQ(VLItemPrinting::headerListName(false, "Library", path, separator), "Library > Genre > Fiction");
    // An attribute without a value adds nothing to the name, just as an empty path does.
    EXPECT_EQ(VLItemPrinting::headerListName(false, "Library", separator + "Genre", separator), "Library");
    EXPECT_EQ(VLItemPrinting::headerListName(false, "Library", QString(), separator), "Library");
}

class ItemPrintingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two of the items are fiction.
        library.package.change([](VLManagedObjectContext &context) {
            for (VLStoredObject *object : context.fetch({VLDocumentKind::book().itemEntityName()})) {
                const QString title = object->value(QStringLiteral("title")).toString();
                if (title == "Dune" || title == "The Hobbit")
                    object->setValue(QStringLiteral("genre"), QStringLiteral("Fiction"));
            }
        });
        window = library.open();
        // A fatal failure here keeps the test body from running, so the tests may use window
        // without checking it.
        ASSERT_NE(window, nullptr);
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
};

TEST_F(ItemPrintingWindow, HeaderInTheFilterViewNamesTheLibraryTheFilterAndItsValue)
{
    EXPECT_EQ(window->printHeaderListName(), "Library");
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    VLFilterBrowserController *controller = window->filterBrowserController();
    VLBrowser *browser = controller->itemBrowser();
    // Column 0 holds the filter attributes in the order of filterKeys(), so the index of "Genre"
    // there is its row. Sending the action makes the choice known before the values in column 1
    // are read.
    browser->selectRow(int(library.document->filterKeys().indexOf("Genre")), 0);
    browser->sendAction();
    bool chosen = false;
    // The row of "Fiction" depends on the other values present, so it is searched for by title,
    // and the loop ends at the first match.
    for (int row = 0; row < controller->numberOfRowsInColumn(browser, 1) && !chosen; ++row) {
        if (controller->contentsOfCell(browser, 1, row).title == "Fiction") {
            browser->selectRow(row, 1);
            controller->itemBrowserChanged(browser);
            chosen = true;
        }
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(window->printHeaderListName(), "Library > Genre > Fiction");

    // After the return to the list view the name is that of the chosen list alone, with no trace
    // of the filter.
    window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
    library.window->itemListsTableView()->selectRow(1);
    EXPECT_EQ(window->printHeaderListName(), "Favourites");
}

TEST_F(ItemPrintingWindow, PrintableOidsFollowTheSenderAndTheShownRows)
{
    VLColoredRowTableView *table = window->itemsTableView();
    table->clearSelection();
    // Row 5 is selected before row 2, to show that the oids follow the order of the rows and not
    // the order of selection.
    table->selectionModel()->select(
        table->model()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(
        table->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList shown = window->displayedOids();

    window->choosePrintableOids(2015);
    EXPECT_EQ(window->printableOids(), (QStringList {shown.at(2), shown.at(5)}));
    window->choosePrintableOids(0);
    EXPECT_EQ(window->printableOids(), shown);
}

TEST_F(ItemPrintingWindow, ColumnsComeFromTheChosenLayoutElseFromTheMainTable)
{
    // A null layout stands for the columns of the main table, which are compared with it one by
    // one.
    const QVariantList shownColumns = window->printColumnDescriptions(nullptr);
    const QList<VLLayout::TableColumn> tableColumns = window->tableColumns(window->itemsTableView());
    ASSERT_EQ(shownColumns.size(), tableColumns.size());
    for (qsizetype index = 0; index < tableColumns.size(); ++index)
        EXPECT_DOUBLE_EQ(shownColumns.at(index).toMap().value("width").toDouble(), tableColumns.at(index).width);

    // The layout has two columns with widths unlike each other, so its descriptions cannot be
    // mistaken for those of the table.
    const VLLayout layout(QStringLiteral("Narrow"), 11, 20, {{"title", 77}, {"rating", 33}});
    const QVariantList layoutColumns = window->printColumnDescriptions(&layout);
    ASSERT_EQ(layoutColumns.size(), 2);
    EXPECT_EQ(layoutColumns.at(0).toMap().value("keypath").toString(), "title");
    EXPECT_DOUBLE_EQ(layoutColumns.at(1).toMap().value("width").toDouble(), 33);
}

} // namespace
