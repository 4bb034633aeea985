// Pictures of the library window of each kind with the detail pane open on an item with a cover,
// and of its Options panel after a second layout was added and chosen, for a person to look at. It
// compares nothing.
//
//   vellumo_detail_options_shot <folder>
//
// Writes <folder>/library-window-detail-<kind>.png and <folder>/options-panel-<kind>.png, and
// <folder>/detail-section-chooser-<kind>.png: the detail pane's first section chooser as the screen
// shows it, magnified four times, to see its arrows. Any failure is reported and ends with status 1.

#include <QApplication>
#include <QDir>
#include <QTest>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLTwiddleView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLLibraryWindow.h"
#include "window/VLOptionsController.h"

namespace {

using GalleryProgram::fail;

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_detail_options_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    // The fade is not what the pictures show.
    VLOptionsController::setFadeInterval(1);

    GalleryShell shell;
    VLDocumentController &documents = shell.documents;
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        const QString kindName = kind->itemType.toLower();
        GalleryProgram::making(QStringLiteral("library-window-detail-%1.png").arg(kindName));
        VLLibraryWindow *window = shell.openSampleWindow(*kind, QRect(10, 10, 1000, 700));
        VLDocument *document = &window->document();

        window->toggleDetailPanel();
        window->itemsTableView()->selectRow(0);
        if (!window->detailController()->currentDetailView()
            || !window->detailController()->currentDetailView()->item())
            fail(QStringLiteral("the %1 detail pane shows no item").arg(kind->packageExtension));
        QTest::qWait(200);
        GalleryProgram::save(
            window->grab().toImage(), folder, QStringLiteral("library-window-detail-%1.png").arg(kindName));

        const QString chooserPicture = QStringLiteral("detail-section-chooser-%1.png").arg(kindName);
        GalleryProgram::making(chooserPicture);
        const auto *section = window->findChild<VLTwiddleView *>();
        const auto *chooser = section ? section->findChild<VLPopUpButton *>() : nullptr;
        if (!chooser || !chooser->isVisible())
            fail(QStringLiteral("the %1 detail pane shows no section chooser").arg(kind->packageExtension));
        GalleryProgram::save(GalleryProgram::magnifiedOnScreen(chooser, 6, 4), folder, chooserPicture);

        GalleryProgram::making(QStringLiteral("options-panel-%1.png").arg(kindName));
        window->toggleOptionsPanel();
        VLOptionsController *panel = window->optionsController();
        panel->move(window->geometry().topRight() - QPoint(panel->width() + 40, -60));
        panel->addLayout();
        panel->layoutMatrix()->performClick(1, 0);
        if (!QTest::qWaitFor([panel] { return panel->timer() == nullptr; }, GalleryShell::windowTimeoutMilliseconds))
            fail(QStringLiteral("the Options panel did not fade in"));
        QTest::qWait(200);
        GalleryProgram::save(panel->grab().toImage(), folder, QStringLiteral("options-panel-%1.png").arg(kindName));
        panel->hide();
        window->hide();
        delete window;
        documents.closeDocument(document);
    }
    return 0;
}
