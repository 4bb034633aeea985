/*
 * Tests the sheet that maps the columns of a delimited file to a library's attributes, mostly by
 * clicking and typing in it as a user would. Loading a file puts one row per source column into
 * the table's model; clicks and cell editors change that mapping, and the save button turns the
 * rows into items of the document. The file button takes its path, or a cancel, from
 * shown.answers, which must be set before the press. A parameterized suite covers files that
 * cannot be read, and two tests at the end look at the file filters and the model without a sheet.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ImportWindow.h"
#include "import/VLImportMappingModel.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLStandardTableView.h"

namespace {

using Column = VLImportMappingModel::Column;

// A book file whose columns map, in a book library, to a plain target (Title, checked), one the
// library does not have (Year: "ISBN", unchecked), a list (Authors), a date (Date Read) and a
// price.
const QByteArray books = "Title,Year,Authors,Date Read,Price\n"
                         "Dune,1965,Frank Herbert,31/12/2020,12.50\n"
                         "\"Emma, a novel\",1815,Jane Austen;Ann Other,01/02/2021,7\n";
// Follows the header line of books, since the model keeps one row per column in file order; a
// column added in the middle shifts the numbers after it.
enum Row { TitleRow, YearRow, AuthorsRow, DateReadRow, PriceRow };

class ItemImportSheet : public ::testing::Test
{
protected:
    ImportWindow shown;
    QDialog *sheet = nullptr;
    VLStandardTableView *table = nullptr;
    VLImportMappingModel *model = nullptr;
    QString path;

    void SetUp() override
    {
        path = shown.writeFile("books.csv", books);
        open();
    }

    // Looks up the sheet, its table and its model anew at each opening. The ASSERTs leave only
    // this method, but gtest skips the test body after a fatal failure in SetUp, so tests can
    // start using the three pointers unchecked.
    void open()
    {
        shown.window->importItemsFromFile();
        sheet = shown.shownSheet(VLSheetRegistry::itemImportControllerName);
        ASSERT_NE(sheet, nullptr);
        table = sheet->findChild<VLStandardTableView *>("importTable");
        ASSERT_NE(table, nullptr);
        model = qobject_cast<VLImportMappingModel *>(table->model());
        ASSERT_NE(model, nullptr);
    }

    void press(const char *button) { QTest::mouseClick(sheet->findChild<QPushButton *>(button), Qt::LeftButton); }
    void load(const QString &file)
    {
        // The answer must be in place before the press, which asks for the path and loads the file
        // at once.
        shown.answers->path = file;
        press("filePathButton");
    }
    QLineEdit *pathField() const { return sheet->findChild<QLineEdit *>("filePathField"); }
    const VLTextImportConversion::Mapping &mapping(int row) const { return model->keyDicts().at(row); }

    // A click in the middle of a cell, as a person makes it: the row is selected and the cell's
    // editor, if it has one, opens.
    void clickCell(int row, int column)
    {
        const QRect cell = table->visualRect(model->index(row, column));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table, where the headers would shift it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Gives null when the cell has no open editor and also when the editor is of another type.
    // Asking for a plain QWidget, as the test of the Price row does, makes null mean that there is
    // no editor at all.
    template <typename Editor> Editor *editorOf(int row, int column) const
    {
        return qobject_cast<Editor *>(table->indexWidget(model->index(row, column)));
    }
    // Picks an item of the pop-up that a click on the cell opened.
    void choose(int row, int column, const QString &item)
    {
        clickCell(row, column);
        auto *popUp = editorOf<QComboBox>(row, column);
        ASSERT_NE(popUp, nullptr);
        const int index = popUp->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        popUp->setCurrentIndex(index);
        // QComboBox emits activated only for a pick by the user and not for setCurrentIndex, so
        // the signal is sent by hand.
        Q_EMIT popUp->activated(index);
    }
};

TEST_F(ItemImportSheet, LoadFileFillsTheTableAndThePathField)
{
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(pathField()->text().isEmpty());
    load(path);
    EXPECT_EQ(pathField()->text(), path);
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->index(TitleRow, Column::FromColumn).data().toString(), "Title");
    EXPECT_EQ(mapping(TitleRow).toColumn, "Title");
    EXPECT_TRUE(mapping(TitleRow).state);
    EXPECT_EQ(mapping(YearRow).toColumn, "ISBN");
    EXPECT_FALSE(mapping(YearRow).state);
    EXPECT_EQ(model->index(AuthorsRow, Column::OptionColumn).data().toString(), "Delimiter:");
    EXPECT_EQ(model->index(DateReadRow, Column::OptionColumn).data().toString(), "Date Format:");
    // A date column shows this format until another one is chosen.
    EXPECT_EQ(model->index(DateReadRow, Column::ValueColumn).data().toString(), "MM/DD/YYYY");
    EXPECT_TRUE(model->index(PriceRow, Column::OptionColumn).data().toString().isEmpty());
}

TEST_F(ItemImportSheet, ClickingACheckBoxTurnsTheRowOnAndOff)
{
    load(path);
    clickCell(YearRow, Column::CheckboxColumn);
    EXPECT_TRUE(mapping(YearRow).state);
    clickCell(YearRow, Column::CheckboxColumn);
    EXPECT_FALSE(mapping(YearRow).state);
    // Unchecking keeps the target.
    EXPECT_EQ(mapping(YearRow).toColumn, "ISBN");
}

TEST_F(ItemImportSheet, ChoosingATargetChecksTheRowAndEmptiesItsValue)
{
    load(path);
    clickCell(AuthorsRow, Column::ValueColumn);
    auto *delimiter = editorOf<QLineEdit>(AuthorsRow, Column::ValueColumn);
    ASSERT_NE(delimiter, nullptr);
    QTest::keyClicks(delimiter, ";");
    QTest::keyClick(delimiter, Qt::Key_Return);
    // The view takes the text once the key has gone through.
    QCoreApplication::processEvents();
    ASSERT_EQ(mapping(AuthorsRow).value.toString(), ";");
    // The row is on after loading. Without switching it off here, choosing Pages could not be seen
    // to check it again.
    clickCell(AuthorsRow, Column::CheckboxColumn);
    ASSERT_FALSE(mapping(AuthorsRow).state);

    choose(AuthorsRow, Column::ToColumn, "Pages");
    EXPECT_EQ(mapping(AuthorsRow).toColumn, "Pages");
    EXPECT_TRUE(mapping(AuthorsRow).state);
    // Pages takes no delimiter, so the one typed for the Authors target must not stay behind.
    EXPECT_TRUE(mapping(AuthorsRow).value.toString().isEmpty());
    EXPECT_TRUE(model->index(AuthorsRow, Column::OptionColumn).data().toString().isEmpty());
}

TEST_F(ItemImportSheet, OnlyListAndDateRowsTakeAValue)
{
    load(path);
    clickCell(AuthorsRow, Column::ValueColumn);
    auto *delimiter = editorOf<QLineEdit>(AuthorsRow, Column::ValueColumn);
    ASSERT_NE(delimiter, nullptr);
    // The space after the comma is part of the delimiter and must not be trimmed.
    QTest::keyClicks(delimiter, ", ");
    QTest::keyClick(delimiter, Qt::Key_Return);
    // The view takes the text once the key has gone through.
    QCoreApplication::processEvents();
    EXPECT_EQ(mapping(AuthorsRow).value.toString(), ", ");

    choose(DateReadRow, Column::ValueColumn, "DD/MM/YYYY");
    // The mapping holds a number and not the text of the format; 1 is shown as DD/MM/YYYY.
    EXPECT_EQ(mapping(DateReadRow).value.toInt(), 1);
    EXPECT_EQ(model->index(DateReadRow, Column::ValueColumn).data().toString(), "DD/MM/YYYY");

    clickCell(PriceRow, Column::ValueColumn);
    EXPECT_EQ(editorOf<QWidget>(PriceRow, Column::ValueColumn), nullptr);
    // A plain row is tried in three ways: by a click, by typing on the table and by setData. None
    // of them may leave a value.
    QTest::keyClicks(table, "12");
    EXPECT_FALSE(model->setData(model->index(PriceRow, Column::ValueColumn), "12", Qt::EditRole));
    EXPECT_FALSE(mapping(PriceRow).value.isValid());
}

TEST_F(ItemImportSheet, SaveWithNothingCheckedSaysSoAndKeepsTheSheetOpen)
{
    // With no file, then with every column of a file unchecked.
    for (const bool loaded : {false, true}) {
        if (loaded) {
            load(path);
            for (int row = 0; row < model->rowCount(); ++row)
                model->setData(model->index(row, Column::CheckboxColumn), Qt::Unchecked, Qt::CheckStateRole);
        }
        press("saveButton");
        QMessageBox *alert = ImportWindow::alertOver(sheet);
        ASSERT_NE(alert, nullptr) << loaded;
        EXPECT_EQ(alert->text(), "No Columns Selected.");
        EXPECT_EQ(alert->informativeText(), "You must select at least one column to import, otherwise press Cancel.");
        // Both rounds share one open sheet, so the alert has to go before the next press of the
        // button.
        alert->close();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(shown.library.document->isDocumentEdited());
    }
}

// Dune is read before Emma and the later item ends up in front, so Emma comes out first. The date
// format has to be chosen before saving: under MM/DD/YYYY the text 31/12/2020 would name a month
// 31.
TEST_F(ItemImportSheet, SaveLandsTheItemsNewestFirstAndTheWindowShowsThem)
{
    const qsizetype before = shown.library.document->mainList()->itemOids().size();
    load(path);
    choose(DateReadRow, Column::ValueColumn, "DD/MM/YYYY");
    press("saveButton");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ImportWindow::alertOver(sheet), nullptr);

    VLDocument *document = shown.library.document;
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->mainList()->itemOids().size(), before + 2);
    const QStringList titles = shown.library.shownTitles();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles.mid(0, 2), QStringList({"Emma, a novel", "Dune"}));
    EXPECT_TRUE(shown.window->statisticsTextField()->text().startsWith(QStringLiteral("%1 books").arg(before + 2)))
        << shown.window->statisticsTextField()->text().toStdString();
    // Position 1, because Emma takes position 0.
    VLItem *dune = document->itemForOid(shown.window->displayedOids().at(1));
    EXPECT_EQ(dune->value(QStringLiteral("dateUsed")).toDateTime().date(), QDate(2020, 12, 31));

    // The next opening starts empty.
    open();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(pathField()->text().isEmpty());
    sheet->reject();
}

// A UTF-8 file with one slipped Latin-1 byte, and codes as spreadsheets export them.
TEST_F(ItemImportSheet, TheSummarySaysWhatDoesNotComeInAsWritten)
{
    // The line with Caf\xe9 is the only one that is not valid UTF-8, which gives a count of 1.
    // Among the codes, the one written as a formula and the one in brackets still yield their
    // digits, while "unknown" and "n/a" hold none, which gives 2. Persuasion has no second field
    // at all and is not counted.
    load(shown.writeFile("codes.csv",
        "Title,ISBN\n"
        "Mi\xc3\xa9ville,=\"9780061724602\"\n"
        "Caf\xe9,unknown\n"
        "Na\xc3\xafve,[0345497503]\n"
        "Emma,n/a\n"
        "Persuasion\n"));
    auto *summary = sheet->findChild<QLabel *>("summaryField");
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_TRUE(
        summary->text().contains(QStringLiteral("Lines holding bytes that are not text, each shown as \ufffd: 1.")))
        << summary->text().toStdString();
    EXPECT_TRUE(
        summary->text().contains(QStringLiteral("Fields of the code columns that hold no code, left empty: 2.")))
        << summary->text().toStdString();
    // The count follows the checked columns.
    clickCell(1, Column::CheckboxColumn);
    EXPECT_FALSE(summary->text().contains(QStringLiteral("no code"))) << summary->text().toStdString();
    clickCell(1, Column::CheckboxColumn);
    EXPECT_TRUE(summary->text().contains(QStringLiteral("left empty: 2.")));

    press("saveButton");
    EXPECT_FALSE(sheet->isVisible());
    QMap<QString, QString> codes;
    VLDocument *document = shown.library.document;
    for (const QString &oid : document->mainList()->itemOids()) {
        const VLItem *item = document->itemForOid(oid);
        codes.insert(item->value(VLAttributeKey::title).toString(), item->value(VLAttributeKey::isbn).toString());
    }
    EXPECT_EQ(codes.value(QStringLiteral("Mi\u00e9ville")), QStringLiteral("9780061724602"));
    EXPECT_EQ(codes.value(QStringLiteral("Na\u00efve")), QStringLiteral("0345497503"));
    // QMap::value gives an empty string for a missing title as well, so the title's presence is
    // checked before its empty code.
    EXPECT_TRUE(codes.contains(QStringLiteral("Caf\ufffd")));
    EXPECT_TRUE(codes.value(QStringLiteral("Caf\ufffd")).isEmpty());
    EXPECT_TRUE(codes.value(QStringLiteral("Emma")).isEmpty());

    // A file with nothing to say leaves the summary hidden.
    open();
    load(path);
    // Looked up again, since open() may have found another sheet than the first time.
    summary = sheet->findChild<QLabel *>("summaryField");
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->isVisible());
    sheet->reject();
}

TEST_F(ItemImportSheet, CancelForgetsTheFileAndTheNextOpeningStartsEmpty)
{
    load(path);
    press("cancelButton");
    EXPECT_FALSE(sheet->isVisible());
    // The sheet and its model are read after the close, so cancelling has to hide the dialog
    // without deleting it.
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(pathField()->text().isEmpty());
    EXPECT_FALSE(shown.library.document->isDocumentEdited());
    open();
    EXPECT_EQ(model->rowCount(), 0);
    sheet->reject();
}

TEST_F(ItemImportSheet, CancellingTheOpenPanelKeepsTheFileAndTheMapping)
{
    load(path);
    // Makes the mapping differ from what a fresh load gives; otherwise a silent reload of the same
    // file would pass for an untouched table.
    clickCell(YearRow, Column::CheckboxColumn);
    const QList<VLTextImportConversion::Mapping> mapped = model->keyDicts();
    shown.answers->cancels = true;
    press("filePathButton");
    // One question came from the load and one from the cancelled press.
    EXPECT_EQ(shown.answers->asked, 2);
    EXPECT_EQ(model->keyDicts(), mapped);
    EXPECT_EQ(pathField()->text(), path);
}

// One unreadable file: name is what it is called on disk, and both name and reason must appear in
// the alert's text.
struct BrokenFile
{
    const char *name;
    QByteArray bytes;
    const char *reason;
};

// gtest finds this overload through the namespace of BrokenFile; without it, the parameter would
// be printed as raw bytes.
void PrintTo(const BrokenFile &file, std::ostream *stream)
{
    *stream << file.name;
}

class ItemImportBrokenFile : public ::testing::TestWithParam<BrokenFile>
{
};

// Loads a good file, the broken one, then the good one again. The first load gives the table rows
// that the failure has to clear. The last shows that the sheet recovers: five rows come back, and
// saving adds the two books.
TEST_P(ItemImportBrokenFile, IsNamedWithItsReasonAndLeavesTheTableEmptyAndTheLibraryAsItWas)
{
    ImportWindow shown;
    const QString good = shown.writeFile("good.csv", books);
    const QString broken = shown.writeFile(QString::fromLatin1(GetParam().name), GetParam().bytes);
    VLDocument *document = shown.library.document;
    const QStringList oids = document->mainList()->itemOids();
    shown.window->importItemsFromFile();
    QDialog *sheet = shown.shownSheet(VLSheetRegistry::itemImportControllerName);
    ASSERT_NE(sheet, nullptr);
    auto *model = sheet->findChild<VLStandardTableView *>("importTable")->model();
    auto *load = sheet->findChild<QPushButton *>("filePathButton");

    // A file loaded before is not shown for the broken one.
    shown.answers->path = good;
    load->click();
    ASSERT_GT(model->rowCount(), 0);
    shown.answers->path = broken;
    load->click();
    QMessageBox *alert = ImportWindow::alertOver(sheet);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains(GetParam().name)) << alert->informativeText().toStdString();
    EXPECT_TRUE(alert->informativeText().contains(GetParam().reason)) << alert->informativeText().toStdString();
    alert->close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(sheet->findChild<QLineEdit *>("filePathField")->text().isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(document->mainList()->itemOids(), oids);
    EXPECT_FALSE(document->isDocumentEdited());

    // The sheet still works.
    shown.answers->path = good;
    load->click();
    EXPECT_EQ(model->rowCount(), 5);
    sheet->findChild<QPushButton *>("saveButton")->click();
    EXPECT_EQ(document->mainList()->itemOids().size(), oids.size() + 2);
}

// In the first file the quote before Dune never ends, so its field runs to the end of the file.
// The second contains zero bytes, so its length is given: 8 bytes of PNG signature, 4 of chunk
// length and 4 of chunk type make 16. Built from the pointer alone, the array would stop at the
// first zero, after 8 bytes.
INSTANTIATE_TEST_SUITE_P(Files, ItemImportBrokenFile,
    ::testing::Values(BrokenFile {"unclosed.csv", "Title,Year\n\"Dune,1965\nEmma,1815\n", "never closed"},
        BrokenFile {"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a text file"}),
    [](const ::testing::TestParamInfo<BrokenFile> &info) {
        // Cuts the name at the dot, giving "unclosed" and "picture", because gtest allows no dots
        // in test names.
        return std::string(info.param.name).substr(0, std::string(info.param.name).find('.'));
    });

TEST_F(ItemImportSheet, DrawsItsColumnsAndCellsAsTheMappingSays)
{
    QStringList titles;
    QHeaderView *header = table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        titles << model
                      ->headerData(header->logicalIndexAt(header->sectionViewportPosition(visual) + 1), Qt::Horizontal,
                          Qt::DisplayRole)
                      .toString();
    EXPECT_EQ(titles, QStringList({"Import", "Source Column", "Into Column", "Option", "Value"}));
    EXPECT_EQ(
        VLImportMappingModel::identifiers(), QStringList({"checkbox", "fromColumn", "toColumn", "option", "value"}));

    // Fixed colours make the expected pixels independent of the desktop's theme; the palette must
    // be set before the picture is taken.
    QPalette palette = table->palette();
    const QColor even(255, 255, 255);
    const QColor odd(220, 228, 250);
    palette.setColor(QPalette::Base, even);
    palette.setColor(QPalette::AlternateBase, odd);
    table->setPalette(palette);
    load(path);
    // A selected or current cell could be painted in other colours than its background.
    table->clearSelection();
    table->setCurrentIndex({});
    const QImage picture = table->viewport()->grab().toImage();

    // Where only the cell's background shows: the right end of an option cell (its text sits at the
    // left) and the top line of a value cell (a pop-up leaves it free).
    const auto optionColor = [&](int row) {
        // The rectangle and the picture both start at the viewport's corner, so cell positions
        // serve as pixel positions.
        const QRect cell = table->visualRect(model->index(row, Column::OptionColumn));
        return picture.pixelColor(cell.right() - 3, cell.center().y());
    };
    const auto valueColor = [&](int row) {
        const QRect cell = table->visualRect(model->index(row, Column::ValueColumn));
        return picture.pixelColor(cell.center().x(), cell.top());
    };
    // The shade does not simply follow the row number: Year in row 1 takes the alternate colour,
    // but Date Read in row 3, also odd, keeps the base colour.
    const struct
    {
        int row;
        QColor color;
    } cells[] = {{TitleRow, even}, {YearRow, odd}, {AuthorsRow, even}, {DateReadRow, even}, {PriceRow, even}};
    for (const auto &cell : cells) {
        EXPECT_EQ(optionColor(cell.row), cell.color) << cell.row;
        EXPECT_EQ(valueColor(cell.row), cell.color) << cell.row;
    }
}

} // namespace

namespace {

TEST(ImportFileChooser, OffersDelimitedTextExportsAndAnyFile)
{
    const QStringList filters = VLImportFileChooser::nameFilters();
    ASSERT_EQ(filters.size(), 2);
    for (const char *pattern : {"*.csv", "*.tsv", "*.txt", "*.text"})
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;
    // The parentheses matter, since a bare asterisk would also be found in a pattern such as
    // *.csv.
    EXPECT_TRUE(filters.last().contains("(*)"));
}

TEST(ImportMappingModel, ATargetTheLibraryLacksSelectsNothingAndMakesAPlainRow)
{
    // A music library has no "ISBN", the title a column matching nothing is given.
    const VLTextImportConversion::Attributes &attributes
        = VLTransferAttributes::importableAttributes(&VLDocumentKind::album());
    // The first row below relies on this: were ISBN a target here, it would be selected and the
    // row would prove nothing.
    ASSERT_FALSE(attributes.contains("ISBN"));
    VLImportMappingModel model;
    model.setTargets(attributes, VLTextImportConversion::toColumns(attributes));
    model.setKeyDicts({{false, "Year", "ISBN", {}}, {true, "Name", "", {}}});
    // In a QComboBox, index -1 means that nothing is selected, so the unknown title is not passed
    // off as some other target.
    EXPECT_EQ(model.index(0, Column::ToColumn).data(Qt::EditRole).toInt(), -1);
    EXPECT_EQ(model.rowKind(0), VLImportMappingModel::RowKind::Plain);
    EXPECT_FALSE(model.flags(model.index(0, Column::ValueColumn)) & Qt::ItemIsEditable);
    // An empty target shows the first.
    EXPECT_EQ(model.index(1, Column::ToColumn).data(Qt::EditRole).toInt(), 0);
}

} // namespace
