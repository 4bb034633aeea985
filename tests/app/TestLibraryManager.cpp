/*
 * Drives the library manager window, first alone with a fake search, then as part of the
 * application's launch and quit. In the first group a test decides when results arrive by calling
 * progress() and finish() on the fake, and can so check rows, count, selection and stored settings
 * at each stage. In the second group a whole AppController searches a folder prepared by the test.
 * Replacing that controller while keeping the same settings plays the part of the next launch.
 */
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeLibraryQuery.h"
#include "LibraryHome.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryManagerController.h"
#include "app/VLLibraryPreviewWindow.h"
#include "app/VLLibraryQuery.h"
#include "app/VLMainMenu.h"
#include "app/VLShellLibraryWindow.h"
#include "app/VLWorkspace.h"
#include "document/VLDocumentListColors.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLStandardGradientTableView.h"

namespace {

// Records the paths it is asked to reveal, so no file manager has to be opened.
class FakeWorkspace : public VLWorkspace
{
public:
    void revealPath(const QString &path) override { revealed.append(path); }
    QStringList revealed;
};

// Makes a result without touching the disk. "Novels" of the book kind becomes
// /libraries/Novels.vlbooklib, with no date of last use. Tests that open a library pass the folder
// of a real package instead.
VLLibraryResult library(
    const QString &name, const VLDocumentKind &kind, const QString &folder = QStringLiteral("/libraries"))
{
    return {name, folder + QLatin1Char('/') + name + QLatin1Char('.') + kind.packageExtension, kind.libraryKindText,
        QDateTime()};
}

QStringList titlesOf(const QList<VLLibraryManagerController::Row> &rows)
{
    QStringList titles;
    for (const VLLibraryManagerController::Row &row : rows)
        titles.append(row.title);
    return titles;
}

struct LibraryManagerTest : testing::Test
{
    // Before the documents, which hold locks in its libraries until they close.
    LibraryFolder folder;
    ScratchDefaults scratch;
    VLDocumentController documents {scratch.defaults};
    // The manager takes ownership of this object and of the workspace below through the unique
    // pointers in its initializer. These raw pointers are only for reaching them from a test: they
    // must be declared before the manager, and must not be deleted here.
    FakeLibraryQuery *query = new FakeLibraryQuery;
    FakeWorkspace *workspace = new FakeWorkspace;
    VLLibraryManagerController manager {
        scratch.defaults, documents, std::unique_ptr<VLLibraryQuery>(query), std::unique_ptr<VLWorkspace>(workspace)};

    QStringList shownTitles() const
    {
        QStringList titles;
        QAbstractItemModel *model = manager.tableView()->model();
        // The title is in column 1; column 0 holds the picture.
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 1).data().toString());
        return titles;
    }
    // Takes the first label found anywhere in the window, so a label added ahead of the count line
    // would be read in its place.
    QString countLine() const { return manager.findChild<QLabel *>()->text(); }
    // A real click runs the segment's action, which stores the choice; selectSegment() would not.
    void clickSegment(int segment) { QTest::mouseClick(manager.segmentButton(segment), Qt::LeftButton); }
    // Showing the panel is what starts the search, so the results are handed over only afterwards.
    void showAndGather(const QList<VLLibraryResult> &results)
    {
        manager.showPanel();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&manager));
        query->finish(results);
    }
};

TEST_F(LibraryManagerTest, CountLineFollowsTheSegment)
{
    showAndGather({library("Novels", VLDocumentKind::book()), library("Poems", VLDocumentKind::book()),
        library("Cookery", VLDocumentKind::book()), library("Strips", VLDocumentKind::comic())});
    struct Case
    {
        int segment;
        QString count;
    };
    // Segment 0 comes last so that the books are on show for the check of titles after the loop.
    for (const Case &entry :
        {Case {3, "1 library"}, Case {1, "0 libraries"}, Case {2, "0 libraries"}, Case {0, "3 libraries"}}) {
        clickSegment(entry.segment);
        EXPECT_EQ(manager.libraryCountString(), entry.count) << entry.segment;
        EXPECT_EQ(countLine(), entry.count) << entry.segment;
        // The expected number of rows is the first word of the count line: "3 libraries" gives 3.
        EXPECT_EQ(manager.tableView()->model()->rowCount(), entry.count.section(' ', 0, 0).toInt());
    }
    EXPECT_EQ(shownTitles(), (QStringList {"Novels", "Poems", "Cookery"}));
}

TEST_F(LibraryManagerTest, GatheringPutsNewRowsOnTopAndTheEndRebuildsInOrder)
{
    manager.showPanel();
    EXPECT_EQ(query->starts, 1);
    EXPECT_EQ(manager.currentTabIdentifier(), QStringLiteral("search"));
    EXPECT_TRUE(manager.progressIndicator()->isSpinning());

    const VLLibraryResult novels = library("Novels", VLDocumentKind::book());
    const VLLibraryResult poems = library("Poems", VLDocumentKind::book());
    const VLLibraryResult strips = library("Strips", VLDocumentKind::comic());
    query->progress({novels});
    // Novels is already listed and is skipped, Strips goes to the comics, which are not on show,
    // and Poems lands above Novels. That leaves two rows and a count of two.
    query->progress({poems, novels, strips});
    EXPECT_EQ(shownTitles(), (QStringList {"Poems", "Novels"}));
    EXPECT_EQ(
        titlesOf(manager.libraryDictionary().value(VLDocumentKind::comic().libraryKindText)), QStringList {"Strips"});
    EXPECT_EQ(countLine(), QStringLiteral("2 libraries"));
    EXPECT_EQ(manager.currentTabIdentifier(), QStringLiteral("search"));

    // A row the user chose stays chosen while others arrive above it.
    manager.tableView()->selectRow(1);
    query->progress({library("Atlas", VLDocumentKind::book())});
    EXPECT_EQ(shownTitles(), (QStringList {"Atlas", "Poems", "Novels"}));
    // Novels was chosen as row 1; Atlas, inserted at row 0, pushes it to row 2.
    EXPECT_EQ(manager.tableView()->selectedRow(), 2);

    // The final list replaces what was gathered instead of adding to it: its order wins, and
    // Atlas, which it lacks, disappears.
    query->finish({novels, strips, poems});
    EXPECT_EQ(shownTitles(), (QStringList {"Novels", "Poems"}));
    EXPECT_EQ(manager.currentTabIdentifier(), QStringLiteral("results"));
    EXPECT_FALSE(manager.progressIndicator()->isSpinning());
}

// Each unwanted result has a single flaw: a kind that no segment shows, a place inside the sharing
// folder, or an empty name. Kept shows that the rest of the same list still gets through.
TEST_F(LibraryManagerTest, RowsOfNoKindOrOfASharingCopyAreLeftOut)
{
    VLLibraryResult stranger = library("Stranger", VLDocumentKind::book());
    stranger.kind = QStringLiteral("Folder");
    VLLibraryResult copy = library("Copy", VLDocumentKind::book(), QStringLiteral("/tmp/VellumoTempSharingExport"));
    VLLibraryResult nameless = library("", VLDocumentKind::book());
    showAndGather({stranger, copy, nameless, library("Kept", VLDocumentKind::book())});
    EXPECT_EQ(shownTitles(), QStringList {"Kept"});
}

TEST_F(LibraryManagerTest, RowShowsTitleOverPathWithoutExtensionAndTheKindsPicture)
{
    showAndGather({library("Novels", VLDocumentKind::book())});
    const QModelIndex text = manager.tableView()->model()->index(0, 1);
    EXPECT_EQ(text.data(VLLibraryManagerTableModel::DisplayPathRole).toString(), QStringLiteral("/libraries/Novels"));
    EXPECT_FALSE(manager.tableView()->model()->index(0, 0).data(Qt::DecorationRole).value<QImage>().isNull());
    clickSegment(3);
    EXPECT_EQ(manager.tableView()->model()->rowCount(), 0);
}

TEST_F(LibraryManagerTest, SwitchingTheSegmentClearsTheSelectionAndStoresIt)
{
    showAndGather({library("Novels", VLDocumentKind::book()), library("Strips", VLDocumentKind::comic())});
    manager.tableView()->selectRow(0);
    ASSERT_EQ(manager.tableView()->selectedRow(), 0);
    clickSegment(3);
    EXPECT_EQ(manager.tableView()->selectedRow(), -1);
    EXPECT_EQ(scratch.defaults.integerForKey(VLAppDefaults::libraryManagerWindowSegmentKey), 3);
    // The same text that results carry as their kind and that libraryDictionary() uses as its key,
    // so it has to change with the segment.
    EXPECT_EQ(manager.mediaKeyName(), QStringLiteral("Vellumo 2 Comic Library"));

    // Selecting a segment in code runs no action and stores nothing; a value out of range is ignored.
    manager.selectSegment(1);
    manager.selectSegment(4);
    manager.selectSegment(-1);
    EXPECT_EQ(manager.selectedSegment(), 1);
    EXPECT_EQ(scratch.defaults.integerForKey(VLAppDefaults::libraryManagerWindowSegmentKey), 3);
}

TEST_F(LibraryManagerTest, ShowingAndClosingAreStored)
{
    manager.showPanel();
    EXPECT_TRUE(manager.isVisible());
    EXPECT_TRUE(scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));
    EXPECT_TRUE(query->isGathering());
    manager.close();
    EXPECT_FALSE(scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));
    EXPECT_FALSE(query->isGathering()) << "closing stops the search";
    EXPECT_TRUE(scratch.defaults.hasKey(VLLibraryManagerController::frameAutosaveName));

    // The menu item toggles the window.
    QAction *toggle = VLMainMenu::actionForTag(manager.menuBar(), 2013);
    ASSERT_TRUE(toggle->isEnabled());
    // The window was closed above, so it is shown again first; the menu item then has to close it
    // and store that.
    manager.showPanel();
    toggle->trigger();
    EXPECT_FALSE(manager.isVisible());
    EXPECT_FALSE(scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));
}

TEST_F(LibraryManagerTest, DoubleClickSelectsAnotherRowFirstThenOpens)
{
    qRegisterMetaType<VLDocument *>();
    // These packages are really made, since the test goes on to open them.
    folder.makeLibrary(QStringLiteral("Novels"));
    folder.makeLibrary(QStringLiteral("Poems"));
    showAndGather({library("Novels", VLDocumentKind::book(), folder.path()),
        library("Poems", VLDocumentKind::book(), folder.path())});
    QList<VLDocument *> needsWindow;
    // Stands in for the making of library windows, so that opening a document only adds to a list
    // that can be counted.
    documents.setWindowMaker([&needsWindow](VLDocument *document) { needsWindow.append(document); });
    manager.tableView()->selectRow(0);

    // Row 0 is selected, so this call only moves the selection to row 1. The same call further
    // down finds row 1 already selected and opens it.
    manager.openLibrary(1);
    EXPECT_EQ(manager.tableView()->selectedRow(), 1);
    EXPECT_TRUE(documents.documents().isEmpty());
    manager.openLibrary(-1);
    EXPECT_EQ(manager.tableView()->selectedRow(), 1) << "a double-click outside the rows does nothing";

    manager.openLibrary(1);
    ASSERT_EQ(documents.documents().size(), 1);
    EXPECT_TRUE(documents.documents().first()->packagePath().endsWith(QStringLiteral("Poems.vlbooklib")));
    EXPECT_EQ(needsWindow.size(), 1);

    // As a person does it: a double-click on the first row.
    QWidget *viewport = manager.tableView()->viewport();
    const QPoint first = manager.tableView()->visualRect(manager.tableView()->model()->index(0, 1)).center();
    // The single click selects the row, so that the double-click meets a row already chosen and
    // opens it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, first);
    EXPECT_EQ(documents.documents().size(), 2);
    EXPECT_EQ(needsWindow.size(), 2);
}

TEST_F(LibraryManagerTest, RevealAndPreviewNeedASelectedRow)
{
    const QString path = folder.makeLibrary(QStringLiteral("Novels"));
    // The name and folder have to add up to the path that makeLibrary() returned, because that
    // path is compared with the revealed one below.
    showAndGather({library("Novels", VLDocumentKind::book(), folder.path())});
    manager.tableView()->setFocus();

    EXPECT_FALSE(manager.validateMenuItem());
    manager.showInFinderAction()->trigger();
    QTest::keyClick(manager.tableView(), Qt::Key_Space);
    EXPECT_TRUE(workspace->revealed.isEmpty());
    // The preview window is made on first use, so a null pointer shows that the key press did
    // nothing.
    EXPECT_EQ(manager.previewWindow(), nullptr);

    manager.tableView()->selectRow(0);
    EXPECT_TRUE(manager.validateMenuItem());
    EXPECT_EQ(manager.showInFinderAction()->text(), QStringLiteral("Show in File Manager"));
    manager.showInFinderAction()->trigger();
    EXPECT_EQ(workspace->revealed, QStringList {path});
    QTest::keyClick(manager.tableView(), Qt::Key_Space);
    ASSERT_NE(manager.previewWindow(), nullptr);
    EXPECT_TRUE(manager.previewWindow()->isVisible());
    EXPECT_EQ(manager.previewWindow()->nameText(), QStringLiteral("Novels"));
    EXPECT_EQ(manager.previewWindow()->countText(), QStringLiteral("0 books"));
}

TEST_F(LibraryManagerTest, SegmentWidthsFollowTheWindow)
{
    struct Case
    {
        int contentWidth;
        int segmentWidth;
    };
    // rint rounds halves to even.
    for (const Case &entry : {Case {418, 100}, Case {20, 0}, Case {24, 2}, Case {28, 2}, Case {521, 126}}) {
        EXPECT_EQ(VLLibraryManagerController::segmentWidth(entry.contentWidth), entry.segmentWidth)
            << entry.contentWidth;
    }

    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    QWidget *control = manager.segmentedControl();
    for (int width : {400, 523, 640, 801}) {
        manager.resize(width, 480);
        // Lets the resize and the new layout take effect before any geometry is read.
        QCoreApplication::processEvents();
        const int contentWidth = manager.centralWidget()->width();
        const int margin = control->x();
        EXPECT_EQ(control->width(), contentWidth - 2 * margin) << width;
        // grab() draws the widget into a pixmap measured in device pixels, so these comparisons
        // expect a device pixel ratio of 1.
        EXPECT_EQ(control->grab().width(), contentWidth - 2 * margin) << width;
        const int expected = VLLibraryManagerController::segmentWidth(contentWidth);
        // Rounding up can make the segments together wider than the space they were worked out
        // from: at 521 they take 4 * 126 = 504 where the exact share is 503. The control needs
        // room for that extra pixel.
        EXPECT_LE(VLLibraryManagerController::segmentCount * expected, control->width()) << "the last one is whole";
        for (int segment = 0; segment < VLLibraryManagerController::segmentCount; ++segment) {
            QToolButton *button = manager.segmentButton(segment);
            EXPECT_EQ(button->grab().width(), expected) << width << " segment " << segment;
            EXPECT_EQ(button->x(), segment * expected) << width << " segment " << segment;
        }
    }
}

TEST_F(LibraryManagerTest, SelectionColoursAreTheShownKinds)
{
    for (int segment = 0; segment < VLLibraryManagerController::segmentCount; ++segment) {
        manager.selectSegment(segment);
        // The segment number is used as an index into the list of kinds, so both have to keep the
        // same order.
        const VLDocumentListColors &colors = VLDocumentListColors::forKind(*VLDocumentKind::all().at(segment));
        const std::optional<VLGradientColors> answer = manager.itemListsTableViewGradientColorDictionary();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->gradientStartColor, colors.gradientStartColor) << segment;
        EXPECT_EQ(answer->topLineColor, colors.topLineColor) << segment;
    }
}

// The application's launch and quit, with the manager searching an empty folder of the test's.
struct LibraryManagerLaunch : testing::Test
{
    LibraryHome home;
    LibraryFolder folder;
    ScratchDefaults scratch;
    VLDocumentController documents {scratch.defaults};
    // Declared last because makeController() uses the home folder, the settings and the documents.
    // It is also destroyed first, while those are still alive.
    std::unique_ptr<AppController> controller = makeController();

    std::unique_ptr<AppController> makeController()
    {
        auto made = std::make_unique<AppController>(scratch.defaults, documents);
        // Set before the launch, since a manager that reopens there would start searching at once.
        made->setLibrarySearchRoots({home.path()});
        made->setCachesFolder(home.filePath(QStringLiteral("cache")));
        return made;
    }
    void launch()
    {
        scratch.defaults.setObject(VLAppDefaults::firstRunKey, true);
        controller->applicationDidFinishLaunching();
    }
};

TEST_F(LibraryManagerLaunch, QuittingLeavesTheWindowToReopenOnItsSegment)
{
    launch();
    EXPECT_FALSE(controller->hasLibraryManager()) << "nothing stored: no manager at launch";
    controller->showLibraryManagerPanel();
    QTest::mouseClick(controller->libraryManager()->segmentButton(2), Qt::LeftButton);
    // The order matters: a close stores that the window is closed, unless the application has
    // already been told that it is terminating.
    controller->applicationWillTerminate();
    controller->libraryManager()->close();
    EXPECT_TRUE(scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));

    // The new controller is built before the assignment destroys the old one, so for a moment both
    // exist on the same settings and documents.
    controller = makeController();
    launch();
    ASSERT_TRUE(controller->hasLibraryManager());
    EXPECT_TRUE(controller->libraryManager()->isVisible());
    EXPECT_EQ(controller->libraryManager()->selectedSegment(), 2);
}

// Quitting closes every window, the manager among them, before the application is about to quit.
TEST_F(LibraryManagerLaunch, TheManagerOpenAtAQuitReopensAtTheNextLaunch)
{
    launch();
    controller->showLibraryManagerPanel();
    // Runs only once exec() below has started the event loop, so the quit happens inside a running
    // application.
    QTimer::singleShot(0, controller.get(), &AppController::terminate);
    // Only ends a loop that the quit wrongly left running.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // An exit code of 1 would come from the guard, which turns a quit that never ends into a
    // failure after ten seconds.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(controller->libraryManager()->isVisible());
    EXPECT_TRUE(scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));

    controller = makeController();
    launch();
    ASSERT_TRUE(controller->hasLibraryManager());
    EXPECT_TRUE(controller->libraryManager()->isVisible());
}

TEST_F(LibraryManagerLaunch, LibraryWindowsMenuItemTogglesTheManager)
{
    VLDocument *document = documents.openDocument(folder.makeLibrary(QStringLiteral("Novels")));
    ASSERT_TRUE(document);
    VLShellLibraryWindow window(*document, documents, *controller);
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QAction *showAll = VLMainMenu::actionForTag(window.menuBar(), 2013);
    ASSERT_TRUE(showAll->isEnabled());
    showAll->trigger();
    EXPECT_TRUE(controller->libraryManager()->isVisible());
    showAll->trigger();
    EXPECT_FALSE(controller->libraryManager()->isVisible());
    // The window dies at the end of this test but the documents live on in the fixture, so their
    // link to it is cleared first.
    documents.setWindowForDocument(document, nullptr);
}

} // namespace
