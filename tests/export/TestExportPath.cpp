#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "TestSupport.h"
#include "WindowLibrary.h"
#include "export/VLExportController.h"
#include "model/VLList.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "window/VLListPickerController.h"

using namespace ExportTesting;

namespace {

// The sample book library in its window, the export wing registered.
class ExportPath : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(window = library.open(), nullptr); }

    // Opens the sheet and shows the kind.
    VLExportConfigurationController *openSheet(int kind)
    {
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            sheet->kindButton(kind)->click();
        return sheet;
    }
    // Chooses the path in the open save panel and ends it, as typing the name and Save do.
    void savePanelChooses(const QString &path, int result = QDialog::Accepted)
    {
        QFileDialog *panel = window->savePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        panel->selectFile(path);
        static_cast<QDialog *>(panel)->done(result);
    }

    RegisteredExport registered;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    QTemporaryDir exports;
};

} // namespace

TEST_F(ExportPath, TickedTitleAndAuthorsAreWrittenAndTickedAgainAfterReopening)
{
    VLExportConfigurationController *sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto *text = static_cast<VLExportController *>(sheet->controllerAt(0));
    VLAttributeCheckboxGrid *grid = text->columnMatrix();
    for (const char *key : {"authors", "title"})
        QTest::mouseClick(grid->cell(int(text->attributes().indexOf(QLatin1String(key)))), Qt::LeftButton);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(exports.filePath("books"));

    QString expected = QStringLiteral("Title\tAuthors1\tAuthors2\n");
    for (const SampleLibrary::Item &item : SampleLibrary::items()) {
        const QString title = QString::fromUtf8(item.title);
        expected += title == "The Hobbit" ? title + "\tJ. R. R. Tolkien\tChristopher Tolkien\n" : title + "\t\t\n";
    }
    EXPECT_EQ(QString::fromUtf8(readAll(exports.filePath("books.txt"))), expected);
    EXPECT_EQ(window->exportWarning(), nullptr);

    library.documents.closeDocument(library.document);
    delete window;
    library.window = nullptr;
    window = library.open();
    ASSERT_NE(window, nullptr);
    sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    text = static_cast<VLExportController *>(sheet->controllerAt(0));
    EXPECT_EQ(text->attributesToExport(), (QStringList {"authors", "title"}));
    QStringList ticked;
    for (int tag = 0; tag < text->attributes().size(); ++tag) {
        if (text->columnMatrix()->cell(tag)->isChecked())
            ticked.append(text->attributes().at(tag));
    }
    EXPECT_EQ(ticked, (QStringList {"authors", "title"}));
    sheet->cancelButton()->click();
}

TEST(ExportBibliographies, BibtexAndMlaThroughTheSheetGiveTheLibrarysFiles)
{
    RegisteredExport registered;
    WindowLibrary library;
    // The two books of the bibliography files, on a list of their own.
    library.package.change([](VLManagedObjectContext &context) {
        auto *first = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        first->setValue("title", QStringLiteral("Café on the Fjord"));
        first->setValue("authorRoleDicts", VLTest::authorsNamed({"Åsa Brekke"}));
        first->setValue("publisher", QStringLiteral("North & Sons"));
        first->setValue("placePublished", QStringLiteral("Tromsø"));
        first->setValue("datePublished", QDateTime(QDate(1999, 5, 1), QTime(12, 0)));
        first->setValue("isbn", QStringLiteral("9780000000002"));
        auto *second = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        second->setValue("title", QStringLiteral("Winter Notes"));
        second->setValue("authorRoleDicts", VLTest::authorsNamed({"Bea Lund", "Carl Holm"}));
        second->setValue("series", QStringLiteral("Field Guides"));
        second->setValue("editionNumber", QStringLiteral("2nd edition"));
        VLList *list = VLList::createInManagedObjectContext(context, 3);
        list->setValue(VLList::nameKey, QStringLiteral("Bibliography"));
        list->setItemOids({first->oid(), second->oid()});
        list->updateListData();
    });
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    QTemporaryDir exports;

    struct Case
    {
        int kind;
        const char *file;
        const char *fixture;
    };
    for (const Case &entry :
        {Case {5, "books.bib", "document/two-books.bib"}, Case {6, "books.rtf", "document/two-books-mla.rtf"}}) {
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        ASSERT_NE(sheet, nullptr);
        VLListPickerController *picker = sheet->listPickerController();
        picker->selectedListsButton()->click();
        picker->selectNoLists();
        auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
        const int row = int(library.document->itemLists().indexOf(library.list("Bibliography")));
        rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(Qt::Checked);
        sheet->kindButton(entry.kind)->click();
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
        QFileDialog *panel = window->savePanel();
        ASSERT_NE(panel, nullptr);
        panel->selectFile(exports.filePath(QLatin1String(entry.file)));
        static_cast<QDialog *>(panel)->done(QDialog::Accepted);
        EXPECT_EQ(
            readAll(exports.filePath(QLatin1String(entry.file))), VLTest::fixtureData(QLatin1String(entry.fixture)))
            << entry.file;
    }
}
