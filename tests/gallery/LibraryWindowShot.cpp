// Pictures of the library window of each kind over a small sample library, for a person to look
// at: the list "Favourites" chosen in the sidebar and the items sorted by title with two clicks on
// its header, as a user would; then the filter view with the keyword "fantasy" chosen in the
// library; then the tag view of the keywords, which the program first spreads over the items in
// differing numbers, with two of them chosen; and the list view with the pointer resting over the
// smart list's row, its tool tip drawn over the window where it opens; for books also the item
// table's Rating submenu and the question closing a changed library asks. It compares nothing.
//
//   vellumo_window_shot <folder>
//
// Writes <folder>/library-window-<kind>.png, <folder>/library-window-filter-<kind>.png,
// <folder>/library-toolbar-<kind>.png (every toolbar item the window offers),
// <folder>/library-window-tags-<kind>.png, <folder>/library-window-tooltip-<kind>.png,
// <folder>/library-window-rating-menu.png, <folder>/library-window-save-alert.png and
// <folder>/library-window-opening.png (the window a large library shows while it opens); any
// failure is reported and ends with status 1.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryOpeningWindow.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryToolbar.h"
#include "window/VLLibraryWindow.h"
#include "window/VLListToolTipTracker.h"
#include "window/VLSortAnimation.h"
#include "window/VLTagCloudView.h"
#include "window/VLTagController.h"
#include "window/VLToolTipController.h"

namespace {

using GalleryProgram::fail;

void clickHeader(VLColoredRowTableView *table, int column)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Keywords carried by few items to all of them, so that the cloud shows several sizes.
void spreadKeywords(VLDocument &document)
{
    const QList<std::pair<QString, QList<int>>> carriers {
        {QStringLiteral("classic"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {QStringLiteral("fantasy"), {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {QStringLiteral("adventure"), {0, 2, 4, 6, 8, 10}},
        {QStringLiteral("romance"), {1, 3, 5, 7}},
        {QStringLiteral("history"), {2, 5, 9}},
        {QStringLiteral("war"), {4, 11}},
        {QStringLiteral("sea"), {10}},
        {QStringLiteral("dragons"), {0}},
    };
    const QStringList oids = document.mainList()->itemOids();
    QList<QVariantList> keywords(oids.size());
    for (const auto &[keyword, items] : carriers) {
        for (int index : items) {
            if (index < keywords.size())
                keywords[index].append(keyword);
        }
    }
    for (int index = 0; index < oids.size(); ++index) {
        if (VLItem *item = document.itemForOid(oids.at(index)))
            item->setKeywords(keywords.at(index));
    }
    document.updateMainCaches();
}

void chooseTagType(VLTagController &tags, const QString &title)
{
    const int index = int(tags.tagArray().indexOf(title));
    const int rows = tags.tagMatrix()->numberOfRows();
    tags.tagMatrix()->performClick(index % rows, index / rows);
    if (tags.selectedTag() != title)
        fail(QStringLiteral("the tag cloud did not show the type %1").arg(title));
}

void clickTag(VLTagController &tags, const QString &title)
{
    const QList<VLTagCloudView::Tag> &values = tags.mainView()->tags();
    for (int index = 0; index < values.size(); ++index) {
        if (values.at(index).title == title) {
            QTest::mouseClick(
                tags.mainView(), Qt::LeftButton, Qt::NoModifier, values.at(index).frame.center().toPoint());
            return;
        }
    }
    fail(QStringLiteral("the tag cloud shows no value %1").arg(title));
}

// The window with the tool tip of a sidebar row, which is a window of its own, drawn over it where
// it stands on the screen.
QImage windowWithListToolTip(VLLibraryWindow &window, int row)
{
    VLGradientTableView *sidebar = window.itemListsTableView();
    const QPoint pointer
        = sidebar->viewport()->mapToGlobal(sidebar->visualRect(sidebar->model()->index(row, 0)).center());
    VLListToolTipTracker *tracker = window.listToolTipTracker();
    tracker->setPointerLocation([pointer] { return pointer; });
    tracker->mouseEntered();
    tracker->checkListTableToolTips();
    VLToolTipController *tip = tracker->toolTipController();
    if (!tip || !tip->isVisible())
        fail(QStringLiteral("no tool tip opened over a sidebar row"));
    while (tip->fadeInTimer()->isActive())
        tip->fadeInWindow();
    QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.drawImage(
        tip->window()->geometry().topLeft() - window.mapToGlobal(QPoint(0, 0)), tip->window()->grab().toImage());
    painter.end();
    tracker->mouseExited();
    while (tip->fadeOutTimer()->isActive())
        tip->fadeOutWindow();
    return picture;
}

// The item table's context menu open on a row, with its Rating submenu open beside it.
void saveRatingMenu(VLLibraryWindow &window, const QDir &folder)
{
    VLColoredRowTableView *table = window.itemsTableView();
    table->selectRow(0);
    QMenu *menu = table->menuForEvent(QPoint(5, 5));
    if (!menu)
        fail(QStringLiteral("the item table offered no context menu"));
    QMenu *rating = nullptr;
    for (QAction *item : menu->actions()) {
        if (item->menu() && item->text() == QStringLiteral("Rating"))
            rating = item->menu();
    }
    if (!rating)
        fail(QStringLiteral("the item table's context menu has no Rating submenu"));
    menu->popup(table->viewport()->mapToGlobal(QPoint(40, 40)));
    rating->popup(menu->geometry().topRight());
    QTest::qWait(200);
    GalleryProgram::save(rating->grab().toImage(), folder, QStringLiteral("library-window-rating-menu.png"));
    rating->hide();
    menu->hide();
}

// The question closing a changed library asks, as it stands over the window.
void saveSaveAlert(VLLibraryWindow &window, const QDir &folder)
{
    window.document().updateChangeCount();
    window.close();
    QMessageBox *question = nullptr;
    const bool asked = QTest::qWaitFor([&] {
        question = window.findChild<QMessageBox *>();
        return question && question->isVisible();
    });
    if (!asked)
        fail(QStringLiteral("closing a changed library asked nothing"));
    QTest::qWait(200);
    GalleryProgram::save(question->grab().toImage(), folder, QStringLiteral("library-window-save-alert.png"));
    question->button(QMessageBox::Cancel)->click();
    window.document().clearChangeCount();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_window_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    // What stands on the screen while a large library is read, a third of the way through.
    {
        GalleryProgram::making(QStringLiteral("library-window-opening.png"));
        VLLibraryOpeningWindow opening(QStringLiteral("Library of 100,000 Books.vlbooklib"));
        opening.setAttribute(Qt::WA_DeleteOnClose, false);
        opening.move(20, 20);
        opening.showNow();
        opening.showProgress(5, 15);
        QTest::qWait(200);
        GalleryProgram::save(opening.grab().toImage(), folder, QStringLiteral("library-window-opening.png"));
    }

    GalleryShell shell;
    VLDocumentController &documents = shell.documents;
    for (const VLDocumentKind *kind :
        {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()}) {
        const QString kindName = kind->itemType.toLower();
        GalleryProgram::making(QStringLiteral("library-window-%1.png").arg(kindName));
        VLLibraryWindow *window = shell.openSampleWindow(*kind, QRect(20, 20, 900, 520));
        VLDocument *document = &window->document();

        window->itemListsTableView()->selectRow(1);
        VLColoredRowTableView *table = window->itemsTableView();
        const int title = window->modelOfTable(table)->columnForIdentifier(QStringLiteral("title"));
        if (title < 0)
            fail(QStringLiteral("the %1 window shows no title column").arg(kind->packageExtension));
        clickHeader(table, title);
        clickHeader(table, title);
        if (window->currentSortedColumnDictArray().isEmpty())
            fail(QStringLiteral("two clicks on the title header did not sort"));
        // The picture shows the sorted rows, not the slide towards them.
        window->sortAnimation(table)->stop();
        table->viewport()->update();
        table->setFocus();
        QTest::qWait(200);
        GalleryProgram::save(window->grab().toImage(), folder, QStringLiteral("library-window-%1.png").arg(kindName));
        GalleryProgram::making(QStringLiteral("library-window-tooltip-%1.png").arg(kindName));
        GalleryProgram::save(
            windowWithListToolTip(*window, 3), folder, QStringLiteral("library-window-tooltip-%1.png").arg(kindName));
        if (kind == &VLDocumentKind::book()) {
            GalleryProgram::making(QStringLiteral("library-window-rating-menu.png"));
            saveRatingMenu(*window, folder);
            GalleryProgram::making(QStringLiteral("library-window-save-alert.png"));
            saveSaveAlert(*window, folder);
        }

        GalleryProgram::making(QStringLiteral("library-window-filter-%1.png").arg(kindName));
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
        GalleryProgram::save(
            window->grab().toImage(), folder, QStringLiteral("library-window-filter-%1.png").arg(kindName));

        // Every item the toolbar offers, with the kind's pictures.
        GalleryProgram::making(QStringLiteral("library-toolbar-%1.png").arg(kindName));
        VLLibraryToolbar *toolbar = window->libraryToolbar();
        toolbar->setItemIdentifiers(toolbar->offeredItemIdentifiers());
        // Without the other parts' sheets most items are off; the picture shows their drawings.
        for (QAction *item : window->toolbar()->actions())
            item->setEnabled(true);
        window->resize(1100, 520);
        QTest::qWait(200);
        GalleryProgram::save(
            window->toolbar()->grab().toImage(), folder, QStringLiteral("library-toolbar-%1.png").arg(kindName));
        toolbar->setItemIdentifiers(VLLibraryToolbar::defaultItemIdentifiers());

        GalleryProgram::making(QStringLiteral("library-window-tags-%1.png").arg(kindName));
        spreadKeywords(*document);
        window->toggleViewToSegment(VLLibraryWindow::TagViewMode);
        VLTagController *tags = window->tagController();
        chooseTagType(*tags, QStringLiteral("Keyword"));
        clickTag(*tags, QStringLiteral("romance"));
        clickTag(*tags, QStringLiteral("sea"));
        if (window->displayedOids().isEmpty())
            fail(QStringLiteral("the %1 tag view shows no item for two keywords").arg(kind->packageExtension));
        QTest::qWait(200);
        GalleryProgram::save(
            window->grab().toImage(), folder, QStringLiteral("library-window-tags-%1.png").arg(kindName));
        window->hide();
        delete window;
        documents.closeDocument(document);
    }
    return 0;
}
