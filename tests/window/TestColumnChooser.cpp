/*
 * Drives the column chooser of a library window and checks the item table and the filtered item
 * table together, since a change has to reach both. The fixture writes a display file with two
 * columns before the window opens, so the tests start from title and price. Each test then clicks
 * columns by tag or changes font and row sizes, and compares the tables' columns, widths,
 * delegates and fonts with what the display file or the document's dictionary now holds.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "document/VLDocumentColumns.h"
#include "foundation/VLFont.h"
#include "platform/VLPropertyList.h"
#include "window/VLItemImageCell.h"

namespace {

// Lists the identifiers in the order of the window's table columns, so comparing the result checks
// order as well as presence.
QStringList identifiers(VLLibraryWindow *window, VLColoredRowTableView *table)
{
    QStringList result;
    for (const VLLayout::TableColumn &shown : window->tableColumns(table))
        result.append(shown.identifier);
    return result;
}

QVariantMap column(const QString &identifier, double width)
{
    return {{"identifier", identifier}, {"width", width}};
}

struct ColumnChooser : ::testing::Test
{
    // The display file must exist before open(), which is when the window takes its columns from
    // it. EXPECT is used because the ASSERT macros return from the function, which a constructor
    // does not allow; the tests therefore check window for null themselves.
    ColumnChooser()
    {
        EXPECT_TRUE(VLPropertyList::writeToFile(display(),
            QVariantMap {{"columns", QVariantList {column("title", 240), column("price", 90)}}},
            VLPropertyList::Format::Binary));
        window = library.open();
        columns = library.document->columnTables();
    }

    QString display() const { return library.package.filePath(VLDocument::displayFileName); }
    QVariantMap storedDisplay() const { return VLPropertyList::fromFile(display()).toMap(); }
    // A column's tag is its index in columnKeys(), and -1 for an unknown identifier.
    int tagOf(const QString &identifier) const { return int(columns->columnKeys().indexOf(identifier)); }
    QList<VLColoredRowTableView *> tables() const
    {
        return {window->itemsTableView(), window->filteredItemsTableView()};
    }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    const VLDocumentColumns *columns = nullptr;
};

TEST_F(ColumnChooser, TickingAddsTheColumnOnceAtTheRightAtItsDefaultWidth)
{
    ASSERT_NE(window, nullptr);
    ASSERT_GE(tagOf("genre"), 0);
    // The second pass ticks a column that is already shown, which must neither add it twice nor
    // move it.
    for (int time = 0; time < 2; ++time) {
        window->clickColumnMatrix(tagOf("genre"), true);
        for (VLColoredRowTableView *table : tables()) {
            EXPECT_EQ(identifiers(window, table), (QStringList {"title", "price", "genre"}));
            EXPECT_EQ(table->columnWidth(2), int(columns->column("genre")->width));
        }
    }
    EXPECT_EQ(storedDisplay().value("columns").toList().size(), 3);

    // A column hidden and shown again comes back at the right, at the default width.
    window->itemsTableView()->setColumnWidth(0, 300);
    // The title column was just widened to 300, so the width check after it returns tells the
    // default width from a remembered one.
    window->clickColumnMatrix(tagOf("title"), false);
    for (VLColoredRowTableView *table : tables())
        EXPECT_EQ(identifiers(window, table), (QStringList {"price", "genre"}));
    window->clickColumnMatrix(tagOf("title"), true);
    for (VLColoredRowTableView *table : tables()) {
        EXPECT_EQ(identifiers(window, table), (QStringList {"price", "genre", "title"}));
        EXPECT_EQ(table->columnWidth(2), int(columns->column("title")->width));
    }

    // Unticking a column not shown still writes the settings.
    QFile::remove(display());
    // The display file was removed just before, so its existence afterwards proves that this click
    // wrote it.
    window->clickColumnMatrix(tagOf("isbn"), false);
    EXPECT_TRUE(QFile::exists(display()));
    EXPECT_EQ(storedDisplay().value("columns").toList().size(), 3);
}

TEST_F(ColumnChooser, RemovingAColumnKeepsTheCellsOfTheOthers)
{
    ASSERT_NE(window, nullptr);
    window->selectNoCheckboxes();
    for (const char *identifier : {"cover", "title", "rating"})
        window->clickColumnMatrix(tagOf(identifier), true);
    // Delegates are set by column index. With title gone from index 1, rating moves from 2 to 1
    // and must bring its image cell along, while index 2 must not keep a leftover delegate.
    window->clickColumnMatrix(tagOf("title"), false);
    for (VLColoredRowTableView *table : tables()) {
        ASSERT_EQ(identifiers(window, table), (QStringList {"cover", "rating"}));
        EXPECT_NE(dynamic_cast<VLItemImageCell *>(table->itemDelegateForColumn(0)), nullptr);
        EXPECT_NE(dynamic_cast<VLItemImageCell *>(table->itemDelegateForColumn(1)), nullptr);
        EXPECT_EQ(table->itemDelegateForColumn(2), nullptr);
    }
}

TEST_F(ColumnChooser, SelectAllKeepsTheShownColumnsAndAppendsTheRestInTitleOrder)
{
    ASSERT_NE(window, nullptr);
    // The width is changed in the item table only, yet the loop below expects 130 in both tables
    // once all columns are selected.
    window->itemsTableView()->setColumnWidth(1, 130);
    window->selectAllCheckboxes();
    // Shown columns keep their places at the front; the others follow in the order of
    // columnKeys().
    QStringList expected {"title", "price"};
    for (const QString &identifier : columns->columnKeys()) {
        if (!expected.contains(identifier))
            expected.append(identifier);
    }
    for (VLColoredRowTableView *table : tables()) {
        EXPECT_EQ(identifiers(window, table), expected);
        EXPECT_EQ(table->columnWidth(0), 240);
        EXPECT_EQ(table->columnWidth(1), 130);
        EXPECT_EQ(table->columnWidth(2), int(columns->column(expected.at(2))->width));
    }
    EXPECT_EQ(storedDisplay().value("columns").toList().size(), expected.size());

    window->selectNoCheckboxes();
    for (VLColoredRowTableView *table : tables())
        EXPECT_EQ(window->modelOfTable(table)->columnCount(), 0);
    // toList() gives an empty list for an absent key too, so contains() is needed to show that an
    // empty column list was really stored.
    EXPECT_TRUE(storedDisplay().contains("columns"));
    EXPECT_TRUE(storedDisplay().value("columns").toList().isEmpty());
}

TEST_F(ColumnChooser, AFontSizeGivesShownCellsHelveticaAndLaterColumnsTheApplicationFont)
{
    ASSERT_NE(window, nullptr);
    window->updateFontSize(14, true);
    for (VLColoredRowTableView *table : tables()) {
        for (const VLItemTableModel::Column &shown : window->modelOfTable(table)->columns())
            EXPECT_EQ(shown.font, VLFont::fontWithName("Helvetica", 14)) << shown.identifier.toStdString();
    }
    // This column is added after the size change. It takes the system font at 14, while the
    // columns shown earlier keep Helvetica.
    window->clickColumnMatrix(tagOf("genre"), true);
    for (VLColoredRowTableView *table : tables()) {
        const VLItemTableModel *model = window->modelOfTable(table);
        EXPECT_EQ(model->columns().at(0).font, VLFont::fontWithName("Helvetica", 14));
        EXPECT_EQ(model->columns().last().font, VLFont::systemFontOfSize(14));
    }
    EXPECT_EQ(storedDisplay().value("fontSize").toDouble(), 14.0);
}

TEST_F(ColumnChooser, WithoutSavingNothingIsWritten)
{
    ASSERT_NE(window, nullptr);
    // This click saves, which gives the file a known content to compare with after the unsaved
    // changes.
    window->clickColumnMatrix(tagOf("genre"), true);
    QFile file(display());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // With false as the second argument the new values reach the tables and the document's
    // dictionary, but the file keeps its bytes.
    window->updateFontSize(17, false);
    window->updateRowHeight(33, false);
    EXPECT_EQ(window->itemsTableView()->verticalHeader()->defaultSectionSize(), 33);
    EXPECT_EQ(library.document->windowDisplayDictionary().value("fontSize").toDouble(), 17.0);
    EXPECT_EQ(library.document->windowDisplayDictionary().value("rowHeight").toDouble(), 33.0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Saving the row height writes the whole dictionary, so the font size of 17 set earlier
    // without saving reaches the file as well.
    window->updateRowHeight(33, true);
    EXPECT_EQ(storedDisplay().value("fontSize").toDouble(), 17.0);
    EXPECT_EQ(storedDisplay().value("rowHeight").toDouble(), 33.0);
}

} // namespace
