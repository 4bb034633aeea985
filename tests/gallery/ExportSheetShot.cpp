// Pictures of the export sheet over a sample book library, for a person to look at: the sheet as
// File > Export... opens it, "Text file" shown with Title and Authors ticked; then, in the
// subfolder "export", "Cover Images" and "HTML" with Title (linked), Authors and Cover added, and
// the first two pages of that HTML export as a browser without a window draws them; then the
// music-player sheet as File > Export to iPod classic... opens it over a folder standing for a
// player, Title and Keywords ticked. It compares nothing.
//
//   vellumo_export_shot <folder>
//
// Writes export-text-file.png into <folder> and export-cover-images.png, export-html.png,
// html-index.png, html-index2.png and export-music-player.png into <folder>/export (the two
// browser pictures only where chromium-headless-shell is installed); any failure is reported and
// ends with status 1.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "HeadlessBrowser.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocumentKind.h"
#include "export/VLExportConfigurationController.h"
#include "export/VLExportController.h"
#include "export/VLExportToHTMLController.h"
#include "export/VLIPodExportController.h"
#include "export/writers/VLMusicPlayerVolumes.h"
#include "model/VLAttributeKeys.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

using GalleryProgram::fail;

// Drives one library window through the two export sheets by triggering menu actions and clicking
// the sheets' own controls, grabbing a picture after each change of state. State carries over: the
// columns and page size set for the HTML picture are also what the HTML export then uses. A failed
// check goes through fail(), which does not return, so the pointers tested are used afterwards
// without another test. The first sheet is dismissed before the second is opened, and the window
// is deleted before its document is closed.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    // The default locale is fixed before any widget exists, so numbers and dates formatted with it
    // do not follow the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Set before the arguments are read, so that the usage message already carries this name.
    GalleryProgram::setName("vellumo_export_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    // Declared after the application object, so it is destroyed first, while the application still
    // exists.
    GalleryShell shell;
    // openSampleWindow ends the program instead of returning null. It also turns off deletion on
    // close, which is why the window is deleted by hand at the end.
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    // Kept as a pointer of its own because the document is closed after the window is gone.
    VLDocument *document = &window->document();

    const QString picture = QStringLiteral("export-text-file.png");
    // The same string goes to save() later; a different one would make save() announce a second
    // picture.
    GalleryProgram::making(picture);
    // The slots run inside trigger(), and the sheet is looked up as soon as it returns, so the
    // action has to open the sheet without waiting for it to be closed.
    VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::Export))->trigger();
    auto *sheet = window->findChild<QDialog *>(QStringLiteral("VLExportConfigurationView"));
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("File > Export... opened no export sheet"));
    auto *options = sheet->findChild<QWidget *>(QStringLiteral("VLExportToTextFileView"));
    auto *grid = options ? options->findChild<VLAttributeCheckboxGrid *>() : nullptr;
    // A missing options view leaves grid null, so this one test covers both lookups. The
    // visibility test is needed as well, since findChild also finds hidden widgets.
    if (!grid || !options->isVisible())
        fail(QStringLiteral("the sheet does not show the text file's options"));
    for (const QString &key : {VLAttributeKey::title, VLAttributeKey::authors}) {
        // Cells are addressed by the position of their key in attributes(), so both must keep the
        // same order.
        VLCheckboxButton *cell = grid->cell(int(grid->attributes().indexOf(key)));
        if (!cell)
            fail(QStringLiteral("the sheet offers no %1").arg(key));
        // click() toggles, so a cell that is already ticked must be left alone or it would be
        // unticked.
        if (!cell->isChecked())
            cell->click();
    }
    GalleryProgram::save(sheet->grab().toImage(), folder, picture);

    QDir exportFolder(folder.filePath(QStringLiteral("export")));
    // mkpath(".") makes the folder itself along with its parents, and succeeds when it already
    // exists.
    if (!exportFolder.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot make %1").arg(exportFolder.path()));
    auto *configuration
        = window->sheets().sheet<VLExportConfigurationController>(VLSheetRegistry::exportConfigurationControllerName);
    if (!configuration)
        fail(QStringLiteral("the export sheet has no controller"));
    const QString coverPicture = QStringLiteral("export-cover-images.png");
    GalleryProgram::making(coverPicture);
    // Kinds are addressed by position, 1 here and 3 for HTML below, so a change in their order has
    // to be followed here.
    configuration->kindButton(1)->click();
    // Lets posted events, such as layout requests, run before the sheet is grabbed.
    QCoreApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), exportFolder, coverPicture);

    const QString htmlPicture = QStringLiteral("export-html.png");
    GalleryProgram::making(htmlPicture);
    configuration->kindButton(3)->click();
    // The cast gives null for a missing controller as well as for one of another class, so a moved
    // HTML kind is caught here.
    auto *html = qobject_cast<VLExportToHTMLController *>(configuration->controllerAt(3));
    if (!html)
        fail(QStringLiteral("the sheet has no HTML kind"));
    for (const char *name : {"Title", "Authors", "Cover"}) {
        // The search is for the text shown in the pop-up, not an attribute key, and gives -1 when
        // no item has it.
        const int index = html->columnPopUpButton()->findText(QString::fromLatin1(name));
        if (index < 0)
            fail(QStringLiteral("the HTML kind offers no %1").arg(QString::fromLatin1(name)));
        // The add button takes no argument, so the column has to be chosen in the pop-up first.
        html->columnPopUpButton()->setCurrentIndex(index);
        html->addColumnButton()->click();
    }
    // Title was added first and is expected in row 0; the row is selected before the checkbox is
    // clicked so that the click applies to it.
    html->columnTableView()->selectRow(0);
    html->clickColumnCheckbox();
    // Small enough that the books should run over to a second page, since index2.html is
    // photographed below.
    html->itemsPerPageField()->setText(QStringLiteral("8"));
    QCoreApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), exportFolder, htmlPicture);

    QTemporaryDir pages;
    // The export is called directly on the controller instead of through the sheet's button, so
    // the items must be handed over first.
    html->setOids(configuration->oidsToExport());
    QString error;
    // Used as a folder afterwards: index.html and index2.html are looked for inside it.
    const QString site = QDir(pages.path()).filePath(QStringLiteral("Books"));
    if (!html->exportToFile(site, &error))
        fail(QStringLiteral("the HTML export failed: %1").arg(error));
    // A missing browser is not a failure: the two pictures are skipped with a message and the run
    // goes on.
    if (HeadlessBrowser::program().isEmpty()) {
        std::printf("%s; the browser pictures are left out\n", qPrintable(HeadlessBrowser::skipMessage()));
    } else {
        for (const QString &page : {QStringLiteral("index"), QStringLiteral("index2")}) {
            const QString name = QStringLiteral("html-%1.png").arg(page);
            GalleryProgram::making(name);
            const QImage shot = HeadlessBrowser::screenshot(
                QDir(site).filePath(page + QStringLiteral(".html")), pages.filePath(name), &error);
            if (shot.isNull())
                fail(error);
            GalleryProgram::save(shot, exportFolder, name);
        }
    }
    sheet->reject();
    QCoreApplication::processEvents();

    const QString playerPicture = QStringLiteral("export-music-player.png");
    GalleryProgram::making(playerPicture);
    QTemporaryDir volumes;
    const QString player = QDir(volumes.path()).filePath(QStringLiteral("Anna's iPod"));
    if (!QDir().mkpath(player + QStringLiteral("/iPod_Control")) || !QDir().mkpath(player + QStringLiteral("/Notes")))
        fail(QStringLiteral("cannot make a folder standing for a player in %1").arg(volumes.path()));
    // Set before the menu action, so that it is in place when the sheet opens; encodeName turns
    // the path into the bytes the file system uses.
    qputenv(VLMusicPlayerVolumes::environmentVariable, QFile::encodeName(player));
    VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::IPodExport))->trigger();
    auto *playerSheet = window->sheets().sheet<VLIPodExportController>(VLSheetRegistry::iPodExportControllerName);
    if (!playerSheet || !playerSheet->window()->isVisible())
        fail(QStringLiteral("File > Export to iPod classic... opened no sheet"));
    for (const QString &key : {VLAttributeKey::title, VLAttributeKey::keywords}) {
        VLCheckboxButton *cell = playerSheet->attributeMatrix()->cell(int(playerSheet->attributes().indexOf(key)));
        if (!cell)
            fail(QStringLiteral("the music-player sheet offers no %1").arg(key));
        if (!cell->isChecked())
            cell->click();
    }
    QCoreApplication::processEvents();
    GalleryProgram::save(playerSheet->window()->grab().toImage(), exportFolder, playerPicture);
    playerSheet->cancel();
    qunsetenv(VLMusicPlayerVolumes::environmentVariable);
    QCoreApplication::processEvents();

    // The window was built on a reference to the document, so it has to go before the document is
    // closed.
    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
