/*
 * Takes the scan window into its full-screen mode over a book library and checks that the mode
 * follows the window's work. openOn shows the window on its code or video panel and hands it the
 * library; the mode is then entered by the button or startFullScreen. A code added in either place
 * runs through the window's fetch cycle, which feeds the mode's grid, detail view, history and
 * status line. Camera tests write a picture and name it in an environment variable, which has to
 * happen before the video panel opens.
 */
#include "FullScreenTestSupport.h"
#include "ScanTestSupport.h"
#include "ScanWindowLibrary.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "scan/VLScanCodeViewController.h"
#include "scan/camera/VLImageFileFrameSource.h"
#include "scan/camera/VLScanVideoMirrorView.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/fullscreen/VLFullScreenDetailView.h"
#include "scan/fullscreen/VLFullScreenFetchGridView.h"
#include "scan/fullscreen/VLFullScreenHistoryView.h"

namespace {

namespace Key = VLAttributeKey;

// A book library with a scan window following it, and the window's full-screen mode.
class ScanWindowFullScreen : public ScanWindowTest
{
protected:
    void SetUp() override
    {
        ScanWindowTest::SetUp();
        books = open(bookPackage);
        books->setDocumentWindow(&bookWindow);
    }
    void TearDown() override
    {
        // The mode has no window in a test that never entered it, and a test that stopped early
        // can leave one on the screen.
        if (fullScreen().window())
            fullScreen().window()->hide();
        books->setDocumentWindow(nullptr);
        // The variable belongs to the whole process, so it would reach the tests that run after
        // this one.
        qunsetenv("VELLUMO_CAMERA_FRAMES");
        ScanWindowTest::TearDown();
    }

    // Opens the scan window on a panel, with the book library as its target.
    void openOn(void (VLScanWindowController::*toggle)())
    {
        (window.get()->*toggle)();
        // The library becomes the target here and not in SetUp, so a code added before openOn
        // would have none.
        window->handleDocumentChange(books);
        ASSERT_TRUE(waitFor([this] { return window->isVisible(); }));
    }
    // The camera plays a white picture of the size from a file.
    void playWhiteFrames(const QSize &size)
    {
        const QString path = frames.filePath(QStringLiteral("frame.png"));
        // A new QImage of a given size holds undefined pixels, so it is filled before it is saved.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // A failed assertion leaves this function but not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(picture.save(path));
        qputenv("VELLUMO_CAMERA_FRAMES", path.toUtf8());
    }
    VLFullScreenWindowController &fullScreen() { return *window->fullScreenWindowController(); }
    VLFullScreenFetchGridView &grid() { return *fullScreen().fetchGridView(); }
    qsizetype itemCount() const { return books->mainList()->itemOids().size(); }

    ShortFullScreenTimes times;
    QTemporaryDir frames;
    LibraryPackage bookPackage {VLDocumentKind::book()};
    VLDocument *books = nullptr;
    CountingDocumentWindow bookWindow;
};

} // namespace

TEST_F(ScanWindowFullScreen, ACodeTypedInTheModeIsLookedUpAndShown)
{
    // The shop lists the title among the keys it can fetch but answers with a publisher alone.
    // That is what leaves one cell of its column not found further down.
    useSites(VLDocumentKind::book(),
        {{congressSource, congress, "Catalogue",
             {{Key::title, "Found Title"}, {Key::image, FetchTest::picture(30, 40)}}, {Key::title, Key::image}},
            {shopSource, shop, "Shop", {{Key::publisher, "Shop Press"}}, {Key::title, Key::publisher}}});
    openOn(&VLScanWindowController::toggleCodePanel);
    // A click on a disabled button does nothing, so this tells a button that is off from a mode
    // that fails to open.
    ASSERT_TRUE(window->fullScreenButton()->isEnabled());
    QTest::mouseClick(window->fullScreenButton(), Qt::LeftButton);
    ASSERT_TRUE(FullScreenTest::waitForShown(fullScreen()));
    VLFullScreenWindow &mode = *fullScreen().window();
    EXPECT_EQ(mode.tabView()->currentIndex(), VLFullScreenWindow::codePane);
    // The grid shows the library's sites and the attributes they fill, not yet looked up.
    EXPECT_EQ(grid().fetcherArray().size(), 2);
    // Rows are looked up by key, so the test does not rest on the order of the attributes. indexOf
    // gives -1 for a missing key, and the assertions below stop that from being cast to a huge row
    // number.
    const qsizetype titleRow = grid().attributeArray().indexOf(Key::title);
    const qsizetype publisherRow = grid().attributeArray().indexOf(Key::publisher);
    ASSERT_GE(titleRow, 0);
    ASSERT_GE(publisherRow, 0);
    EXPECT_EQ(grid().rows(), quint64(books->fetcherAttributeArray().size()));
    EXPECT_TRUE(grid().hasStarted());

    mode.codeTextField()->setText(QStringLiteral("0306406152"));
    QTest::keyClick(mode.codeTextField(), Qt::Key_Return);
    EXPECT_EQ(window->codes().keys(), QStringList {"0306406152_____"});
    // The code was typed in the mode's field, yet the row is in the scan window's list and the
    // window's own field shows the text: both fields serve one intake.
    EXPECT_EQ(window->scanCodeViewController()->codeTextField()->text(), "0306406152");

    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_TRUE(waitFor([this] { return itemCount() == 1; }));
    // Each site's finds are marked in its column, and the end marks the rest not found.
    EXPECT_EQ(grid().cellState(quint64(titleRow), 0), VLFetchGridView::Found);
    EXPECT_EQ(grid().cellState(quint64(publisherRow), 1), VLFetchGridView::Found);
    EXPECT_EQ(grid().cellState(quint64(titleRow), 1), VLFetchGridView::NotFound);
    EXPECT_EQ(grid().headerState(0), VLFetchGridView::Found);
    // One find is enough for a column's header: the shop's says found although its title cell does
    // not.
    EXPECT_EQ(grid().headerState(1), VLFetchGridView::Found);
    // This covers the attributes the catalogue gave no answer for, which must not be left pending
    // either.
    for (quint64 row = 0; row < grid().rows(); ++row)
        EXPECT_NE(grid().cellState(row, 0), VLFetchGridView::Pending) << row;
    EXPECT_EQ(fullScreen().detailView()->text(), "Found Title");
    EXPECT_FALSE(fullScreen().detailView()->image().isNull());
    ASSERT_EQ(fullScreen().historyView()->images().size(), 1);
    EXPECT_FALSE(fullScreen().historyView()->images().constFirst().isNull());
    EXPECT_TRUE(fullScreen().statusString().isEmpty()) << "the status line empties after the cycle";

    // A second code without a cover adds a placeholder, newest last in the list.
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Bare"}}, {Key::title}}});
    mode.codeTextField()->setText(QStringLiteral("0201379627"));
    QTest::keyClick(mode.codeTextField(), Qt::Key_Return);
    // The item can be there before the cycle is over, so both are waited for before the views are
    // read.
    ASSERT_TRUE(waitFor([this] { return itemCount() == 2 && !window->isFetching(); }));
    EXPECT_EQ(grid().fetcherArray().size(), 1) << "each cycle feeds the grid again";
    EXPECT_EQ(fullScreen().detailView()->text(), "Bare");
    ASSERT_EQ(fullScreen().historyView()->images().size(), 2);
    // The history runs the other way from the library's list, where the newest item comes first.
    EXPECT_TRUE(fullScreen().historyView()->images().constLast().isNull());

    // Leaving the mode hides it; the scan window stays.
    mode.closeFullScreenButton()->click();
    ASSERT_TRUE(FullScreenTest::waitForHidden(fullScreen()));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ScanWindowFullScreen, LaterMakesItemsWithoutFeedingTheMode)
{
    openOn(&VLScanWindowController::toggleCodePanel);
    // Later is chosen before the code is added, so the row becomes an item without a lookup. The
    // mode shows lookups, so its detail view and history stay empty.
    window->addNowLaterPopUpButton()->setCurrentIndex(VLScanWindowController::searchLater);
    window->startFullScreen();
    ASSERT_TRUE(FullScreenTest::waitForShown(fullScreen()));
    window->addCode(QStringLiteral("0306406152"));
    // Waiting for the item alone could end too early: anything the cycle still fed to the mode
    // would then be missed by the two checks below.
    ASSERT_TRUE(waitFor([this] { return itemCount() == 1 && !window->isFetching(); }));
    EXPECT_TRUE(fullScreen().detailView()->text().isEmpty());
    EXPECT_TRUE(fullScreen().historyView()->images().isEmpty());
}

TEST_F(ScanWindowFullScreen, CameraModeMirrorsTheScanWindowsFramesWithoutASecondSource)
{
    ASSERT_NO_FATAL_FAILURE(playWhiteFrames(QSize(640, 480)));
    openOn(&VLScanWindowController::toggleVideoPanel);
    VLScanVideoViewController *panel = window->scanVideoViewController();
    // The first frame proves that the panel's own source is running before the factory is
    // replaced, so that source is not in the count.
    ASSERT_TRUE(waitFor([panel] { return panel->frameSlot().frame() != nullptr; }));
    // Every source started from now on is counted.
    int started = 0;
    const VLScanVideoViewController::FrameSourceFactory files = VLScanVideoViewController::defaultFrameSourceFactory();
    // The new factory passes on to the default one, so a source started by mistake would still
    // work and show up as a count of 1.
    panel->setFrameSourceFactory([&started, files] {
        ++started;
        return files();
    });
    ASSERT_TRUE(window->fullScreenButton()->isEnabled());
    window->startFullScreen();
    ASSERT_TRUE(FullScreenTest::waitForShown(fullScreen()));
    EXPECT_EQ(fullScreen().window()->tabView()->currentIndex(), VLFullScreenWindow::videoPane);

    QWidget *container = fullScreen().window()->videoMirrorView();
    VLScanVideoMirrorView *mirror = fullScreen().scanVideoViewController();
    ASSERT_NE(mirror, nullptr);
    // The mirror is placed in the mode's container and shown there; its size and position mean
    // nothing until both have happened.
    ASSERT_TRUE(waitFor([&] { return mirror->parentWidget() == container && mirror->isVisible(); }));
    EXPECT_EQ(mirror->source(), panel);
    // The mirror keeps the panel's size and is centred in the container instead of being stretched
    // to fill it.
    EXPECT_EQ(mirror->size(), panel->size());
    EXPECT_EQ(mirror->geometry().center(), container->rect().center());
    // The picture played is plain white, so a white pixel in the middle shows that the panel's
    // frame reached the mirror.
    const QImage shown = mirror->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
    EXPECT_EQ(started, 0);

    // Leaving the mode restarts the window's own capture where it had stopped; it had not.
    fullScreen().stopFullScreen();
    ASSERT_TRUE(FullScreenTest::waitForHidden(fullScreen()));
    EXPECT_TRUE(panel->isVideoRunning());
    EXPECT_EQ(started, 0);
}

TEST_F(ScanWindowFullScreen, LeavingTheModeRestartsAStoppedCamera)
{
    ASSERT_NO_FATAL_FAILURE(playWhiteFrames(QSize(64, 48)));
    openOn(&VLScanWindowController::toggleVideoPanel);
    window->startFullScreen();
    ASSERT_TRUE(FullScreenTest::waitForShown(fullScreen()));
    window->scanVideoViewController()->stopVideo();
    // The restart is checked with no wait in between, so it has to happen within this call.
    fullScreen().stopFullScreen();
    EXPECT_TRUE(window->scanVideoViewController()->isVideoRunning());
}

TEST_F(ScanWindowFullScreen, ButtonIsOnWithTheCameraAndTheCodePanels)
{
    // The picture is prepared before any panel opens, so that the later switch to the video panel
    // has frames to play.
    ASSERT_NO_FATAL_FAILURE(playWhiteFrames(QSize(64, 48)));
    openOn(&VLScanWindowController::toggleCodePanel);
    EXPECT_TRUE(window->isFullScreenEnabled());
    window->toggleVideoPanel();
    EXPECT_TRUE(window->isFullScreenEnabled());
    EXPECT_TRUE(window->fullScreenButton()->isEnabled());
}

TEST_F(ScanWindowFullScreen, StatusLinesReachTheMode)
{
    useSites(
        VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Slow"}}, {Key::title}, true}});
    openOn(&VLScanWindowController::toggleCodePanel);
    QStringList lines;
    QObject scope; // ends the connection before the locals it writes to
    // The connection is to the mode's controller and not to the scan window, so a line collected
    // here has been passed on to the mode.
    QObject::connect(&fullScreen(), &VLFullScreenWindowController::statusStringChanged,
        &scope, [&lines](const QString &line) { lines << line; });
    window->startFullScreen();
    // The code is added without waiting for the mode to be shown, so lines have to reach it from
    // the moment it starts.
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    EXPECT_TRUE(lines.contains(QStringLiteral("0306406152 - ok"))) << lines.join('|').toStdString();
    EXPECT_EQ(lines.constLast(), QString());
    EXPECT_EQ(fullScreen().window()->statusField()->text(), QString());
}
