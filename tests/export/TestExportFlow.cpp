/*
 * Drives an export as a user would, from the sheet through the save panel to the file, and checks
 * what is written, what is remembered and what is reported. The fixture adds one book on a list of
 * its own before the window opens, and the helpers open the sheet, choose that list, tick keys and
 * click Export, which brings up the save panel. A test then ends the panel with a path and a
 * result. Ticked keys and HTML options are expected to be kept in the document even when the panel
 * is cancelled, so several tests look at the document or its display settings file and not only at
 * the export.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "TestSupport.h"
#include "WindowLibrary.h"
#include "export/VLExportController.h"
#include "export/VLExportToHTMLController.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLTableView.h"
#include "window/VLListPickerController.h"

using namespace ExportTesting;

namespace {

// The book sample library with one more book on a list of its own, in its window, the export wing
// registered. The sheet's picker chooses that list, so that the one book goes out.
class ExportFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library.package.change([this](VLManagedObjectContext &context) {
            auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            // These characters take two or three bytes each in UTF-8, so a text written in a
            // single-byte encoding could not match.
            book->setValue("title", QStringLiteral("\u00c9mile \u2013 \u6771\u4eac \u2713"));
            book->setValue("isbn", QStringLiteral("123X"));
            VLList *list = VLList::createInManagedObjectContext(context, 3);
            list->setValue(VLList::nameKey, QStringLiteral("Chosen"));
            list->setItemOids({book->oid()});
            list->updateListData();
            chosenOids = {book->oid()};
        });
        // Opened only after the package has been changed, so that the new book and its list are
        // there when the document is read.
        window = library.open();
        ASSERT_NE(window, nullptr);
    }

    // Opens the sheet on the kind, the picker on the list "Chosen".
    VLExportConfigurationController *openSheet(int kind)
    {
        window->exportItems();
        VLExportConfigurationController *sheet = exportSheet(*window);
        EXPECT_NE(sheet, nullptr);
        // A plain return, because the ASSERT macros of GoogleTest can be used only in functions
        // that return void.
        if (!sheet)
            return nullptr;
        chooseOnlyList(*sheet, *library.document, library.list("Chosen"));
        sheet->kindButton(kind)->click();
        return sheet;
    }
    // The text kind of the open sheet with the title and the ISBN ticked, ended with Export.
    void chooseTextExport()
    {
        VLExportConfigurationController *sheet = openSheet(textTag);
        ASSERT_NE(sheet, nullptr);
        auto *text = static_cast<VLExportController *>(sheet->controllerAt(textTag));
        // Clicks toggle, so whatever the library had ticked is cleared before the two keys are
        // clicked.
        text->selectNoCheckboxes();
        for (const char *key : {"title", "isbn"})
            QTest::mouseClick(text->columnMatrix()->cell(int(text->attributes().indexOf(QLatin1String(key)))),
                Qt::LeftButton);
        // Leaves the save panel open; the test has to end it with savePanelChooses.
        QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    }
    void savePanelChooses(const QString &path, int result = QDialog::Accepted)
    {
        // The namespace has to be named, since the member of the same name hides the free
        // function.
        ExportTesting::savePanelChooses(*window, path, result);
    }
    // Reads the settings from disk and not from the open document, so a test can tell what was
    // really saved. Anything that is not a map comes back as an empty one.
    QVariantMap displayFile() const
    {
        return VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
    }

    static constexpr int textTag = 0;
    static constexpr int htmlTag = 3;
    // Stands before the library so that the export wing is registered before a window is opened
    // and lives until the library is gone.
    RegisteredExport registered;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    QStringList chosenOids;
    QTemporaryDir exports;
};

} // namespace

TEST_F(ExportFlow, DelimitedTextIsWrittenAsExactUtf8WithItsExtension)
{
    chooseTextExport();
    // The path has no extension; the file is looked for below as books.txt.
    savePanelChooses(exports.filePath("books"));

    QFile written(exports.filePath("books.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as raw bytes from a file opened without text translation, so a byte order mark or a
    // CR LF would fail. The title stands without quotes, as it holds no tab, line break or double
    // quote.
    EXPECT_EQ(written.readAll(), QStringLiteral("Title\tISBN\n\u00c9mile \u2013 \u6771\u4eac \u2713\t123X\n").toUtf8());
    EXPECT_EQ(exportSheet(*window)->controllerAt(textTag)->oids(), chosenOids);
    // The keys are kept in the order in which they were clicked.
    EXPECT_EQ(library.document->fileExportKeys(), (QStringList {"title", "isbn"}));
    EXPECT_EQ(window->exportWarning(), nullptr);
}

TEST_F(ExportFlow, AnExportThatCannotBeWrittenWarnsNamingTheFileAndWritesNothing)
{
    chooseTextExport();
    // A folder in which nobody may make files, whoever runs the test.
    const QString path = QStringLiteral("/proc/vellumo-export.txt");
    savePanelChooses(path);

    QMessageBox *warning = window->exportWarning();
    // Stops here when there is no warning, because the lines below dereference it.
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    // Window modal blocks the library window alone and not the whole application.
    EXPECT_EQ(warning->windowModality(), Qt::WindowModal);
    EXPECT_EQ(warning->text(), "Export Failed");
    EXPECT_TRUE(warning->informativeText().contains("vellumo-export.txt")) << warning->informativeText().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ExportFlow, CancellingTheSavePanelWritesNothingButKeepsChangedKeys)
{
    chooseTextExport();
    savePanelChooses(exports.filePath("books.txt"), QDialog::Rejected);
    EXPECT_TRUE(QDir(exports.path()).isEmpty());
    // The ticked keys are stored although the panel was rejected: keeping them does not depend on
    // a written file.
    EXPECT_EQ(library.document->fileExportKeys(), (QStringList {"title", "isbn"}));
    EXPECT_EQ(window->exportWarning(), nullptr);
}

TEST_F(ExportFlow, TheSameKeysInAnotherOrderLeaveTheDisplaySettingsFileAlone)
{
    library.document->setWindowDisplayValue(VLDocument::fileExportKeysKey, QVariantList {"isbn", "title"});
    // With the file gone, its mere presence at the end would prove that something saved the
    // settings again. The assertion also makes sure that there was a file to remove.
    ASSERT_TRUE(QFile::remove(library.package.filePath(VLDocument::displayFileName)));
    chooseTextExport();
    savePanelChooses(exports.filePath("books.txt"), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(library.package.filePath(VLDocument::displayFileName)));
    // The clicks gave title before isbn, yet the stored order stands: the same keys in another
    // order do not count as a change.
    EXPECT_EQ(library.document->fileExportKeys(), (QStringList {"isbn", "title"}));
}

TEST_F(ExportFlow, HtmlOptionsAreKeptEvenWhenTheSavePanelIsCancelled)
{
    VLExportConfigurationController *sheet = openSheet(htmlTag);
    ASSERT_NE(sheet, nullptr);
    auto *html = static_cast<VLExportToHTMLController *>(sheet->controllerAt(htmlTag));
    html->itemsPerPageField()->setText(QStringLiteral("7"));
    html->alternateRowColorButton()->setChecked(true);
    // Taken before Export is clicked, as the measure for what the document and its file must hold
    // afterwards.
    const QVariantMap options = html->exportToHTMLDictionary();
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(exports.filePath("site"), QDialog::Rejected);
    EXPECT_EQ(library.document->exportToHTMLDictionary(), options);
    // Checked on disk as well as in memory, since a change held only by the open document would be
    // lost on closing.
    EXPECT_EQ(displayFile().value(VLDocument::exportToHTMLDictionaryKey).toMap(), options);
    EXPECT_FALSE(QFile::exists(exports.filePath("site")));

    // The second round accepts the panel, which shows that a cancelled export does not stand in
    // the way of the next one.
    sheet = openSheet(htmlTag);
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    savePanelChooses(exports.filePath("site"));
    EXPECT_TRUE(QFile::exists(exports.filePath("site/index.html")));
    EXPECT_EQ(sheet->controllerAt(htmlTag)->oids(), chosenOids);
}

// The sheet writes only its own kinds: a command name that none of them answers opens nothing.
TEST_F(ExportFlow, CommandsRunOnlyTheSheetsOwnKinds)
{
    struct Case
    {
        const char *selector;
        bool opensSavePanel;
    };
    // "close" and "deleteLater" are real Qt slots. Were the name simply invoked on an object, they
    // would close or delete it, so they must be turned down like the empty name.
    const QList<Case> cases {{"close", false}, {"deleteLater", false}, {"", false}, {"exportItemsToXML", true},
        {"exportItemsToBibtex", true}};
    window->exportItems();
    // The sheet is opened once so that it exists, then closed; the commands are run on it
    // directly.
    exportSheet(*window)->cancelButton()->click();
    for (const Case &test : cases) {
        // Ends the panel of the case before, so that a visible panel below can only come from this
        // case. The cast is needed because done() is protected in QFileDialog but public in
        // QDialog.
        if (QFileDialog *old = window->savePanel())
            static_cast<QDialog *>(old)->done(QDialog::Rejected);
        QApplication::processEvents();
        exportSheet(*window)->exportWithCommand(QString::fromLatin1(test.selector));
        const bool opened = window->savePanel() && window->savePanel()->isVisible();
        EXPECT_EQ(opened, test.opensSavePanel) << test.selector;
        EXPECT_TRUE(window->isVisible()) << test.selector;
    }
}
