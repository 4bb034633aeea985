// Pictures of the library window of each kind over a small sample library, for a person to look
// at: the list "Favourites" chosen in the sidebar and the items sorted by title with two clicks on
// its header, as a user would; then the filter view with the keyword "fantasy" chosen in the
// library. It compares nothing.
//
//   vellumo_window_shot <folder>
//
// Writes <folder>/library-window-<kind>.png, <folder>/library-window-filter-<kind>.png and
// <folder>/library-toolbar-<kind>.png (every toolbar item the window offers); any failure is
// reported and ends with status 1.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryToolbar.h"
#include "window/VLLibraryWindow.h"

namespace {

constexpr int windowTimeoutMilliseconds = 5000;

using GalleryProgram::fail;

void clickHeader(VLColoredRowTableView *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_window_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    auto &[scratch, defaults, documents, controller] = shell;
    for (const VLDocumentKind *kind :
        {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()}) {
        const QDir kindFolder(scratch.filePath(kind->packageExtension));
        QDir().mkpath(kindFolder.path());
        QString error;
        const QString package
            = SampleLibrary::writePackage(kindFolder, *kind, QDateTime::currentDateTime().addDays(1), &error);
        if (package.isEmpty())
            fail(QStringLiteral("cannot make a sample library: %1").arg(error));
        VLDocument *document = documents.openDocument(package, &error);
        if (!document)
            fail(QStringLiteral("cannot open the library: %1").arg(error));
        auto *window = new VLLibraryWindow(*document, documents, controller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(900, 520);
        window->move(20, 20);
        window->show();
        if (!QTest::qWaitForWindowExposed(window, windowTimeoutMilliseconds))
            fail(QStringLiteral("the library window was not shown"));
        QApplication::setActiveWindow(window);

        window->itemListsTableView()->selectRow(1);
        VLColoredRowTableView *table = window->itemsTableView();
        const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
        if (title < 0)
            fail(QStringLiteral("the %1 window shows no title column").arg(kind->packageExtension));
        clickHeader(table, title);
        clickHeader(table, title);
        if (window->currentSortedColumnDictArray().isEmpty())
            fail(QStringLiteral("two clicks on the title header did not sort"));
        table->setFocus();
        QTest::qWait(200);
        GalleryProgram::save(
            window->grab().toImage(), folder, QStringLiteral("library-window-%1.png").arg(kind->itemType.toLower()));

        window->itemListsTableView()->selectRow(0);
        window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
        VLFilterBrowserController *filters = window->filterBrowserController();
        VLBrowser *browser = filters->itemBrowser();
        browser->selectRow(int(document->filterKeys().indexOf(QStringLiteral("Keyword"))), 0);
        for (int row = 0; row < filters->numberOfRowsInColumn(browser, 1); ++row) {
            if (filters->contentsOfCell(browser, 1, row).title == QStringLiteral("fantasy"))
                browser->selectRow(row, 1);
        }
        filters->itemBrowserChanged(browser);
        if (window->displayedOids().isEmpty())
            fail(QStringLiteral("the %1 filter view shows no item for a keyword").arg(kind->packageExtension));
        QTest::qWait(200);
        GalleryProgram::save(window->grab().toImage(), folder,
            QStringLiteral("library-window-filter-%1.png").arg(kind->itemType.toLower()));

        // Every item the toolbar offers, with the kind's pictures.
        VLLibraryToolbar *toolbar = window->libraryToolbar();
        toolbar->setItemIdentifiers(toolbar->offeredItemIdentifiers());
        // Without the other parts' sheets most items are off; the picture shows their drawings.
        for (QAction *item : window->toolbar()->actions())
            item->setEnabled(true);
        window->resize(1100, 520);
        QTest::qWait(200);
        GalleryProgram::save(window->toolbar()->grab().toImage(), folder,
            QStringLiteral("library-toolbar-%1.png").arg(kind->itemType.toLower()));
        toolbar->setItemIdentifiers(VLLibraryToolbar::defaultItemIdentifiers());
        window->hide();
        delete window;
        documents.closeDocument(document);
    }
    return 0;
}
