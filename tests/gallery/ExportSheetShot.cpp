// A picture of the export sheet over a sample book library, for a person to look at: the sheet as
// File > Export... opens it, "Text file" shown with Title and Authors ticked. It compares nothing.
//
//   vellumo_export_shot <folder>
//
// Writes export-text-file.png into <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocumentKind.h"
#include "export/VLExportController.h"
#include "model/VLAttributeKeys.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "window/VLLibraryWindow.h"

using GalleryProgram::fail;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_export_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();

    const QString picture = QStringLiteral("export-text-file.png");
    GalleryProgram::making(picture);
    VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::Export))->trigger();
    auto *sheet = window->findChild<QDialog *>(QStringLiteral("VLExportConfigurationView"));
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("File > Export... opened no export sheet"));
    auto *options = sheet->findChild<QWidget *>(QStringLiteral("VLExportToTextFileView"));
    auto *grid = options ? options->findChild<VLAttributeCheckboxGrid *>() : nullptr;
    if (!grid || !options->isVisible())
        fail(QStringLiteral("the sheet does not show the text file's options"));
    for (const QString &key : {VLAttributeKey::title, VLAttributeKey::authors}) {
        VLCheckboxButton *cell = grid->cell(int(grid->attributes().indexOf(key)));
        if (!cell)
            fail(QStringLiteral("the sheet offers no %1").arg(key));
        if (!cell->isChecked())
            cell->click();
    }
    GalleryProgram::save(sheet->grab().toImage(), folder, picture);
    sheet->reject();
    QCoreApplication::processEvents();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
