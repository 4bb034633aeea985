/*
 * Drives the full-screen controller through its public calls and reads the outcome from the
 * window, the grid, the history strip, the detail view and a delegate that records what it hears.
 * Feed given before the first opening waits in a startup dictionary, which opening empties into
 * the grid; from then on the same calls reach the grid directly, even while the window is hidden.
 * Opening and closing are fades, so the tests wait for the shown or hidden state before they check
 * what follows it. The camera test adds a video panel with a fake source, whose picture the
 * full-screen window mirrors.
 */
#include "FakeFrameSource.h"
#include "FullScreenTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

#include "scan/camera/VLScanVideoMirrorView.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/fullscreen/VLFullScreenDetailView.h"
#include "scan/fullscreen/VLFullScreenFetchGridView.h"
#include "scan/fullscreen/VLFullScreenHistoryView.h"

namespace {

using FullScreenTest::waitFor;
using FullScreenTest::waitForHidden;
using FullScreenTest::waitForShown;

// A CueCat reader's output for the book barcode 9781843549161.
const QString readerOutput = QStringLiteral(".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.");

// Members are destroyed in reverse order of declaration, so the controller goes first, while the
// delegate and the namer it was given are still alive.
class FullScreenWindowController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller.setDelegate(&delegate);
        // The two point at each other, which lets the delegate look at the controller's window at
        // the moment it is told something.
        delegate.controller = &controller;
    }

    // Opens the mode and waits for the end of its fade-in.
    void open()
    {
        controller.startFullScreen();
        // A failed ASSERT in a helper leaves the helper alone; the calling test runs on with its
        // next line.
        ASSERT_TRUE(waitForShown(controller));
    }
    void close()
    {
        controller.stopFullScreen();
        ASSERT_TRUE(waitForHidden(controller));
    }
    // This and grid() dereference without a check. The controller has no window until
    // startFullScreen has run once, so call them after the first opening; they stay usable after
    // close(), which hides the window and keeps it.
    VLFullScreenWindow &window() { return *controller.window(); }
    VLFullScreenFetchGridView &grid() { return *controller.fetchGridView(); }
    void typeAndReturn(const QString &text)
    {
        QLineEdit *field = window().codeTextField();
        field->setText(text);
        // Return is what submits the text. setText replaces the field's content, so nothing typed
        // earlier can end up in front of the code.
        QTest::keyClick(field, Qt::Key_Return);
    }

    ShortFullScreenTimes times;
    KeyNamer namer;
    HeardFromFullScreen delegate;
    VLFullScreenWindowController controller;
};

} // namespace

TEST_F(FullScreenWindowController, FeedBeforeTheWindowIsKeptLatestFirstAndHandedToTheGridOnce)
{
    controller.handleAttributeArray({"title", "author"}, &namer);
    // A later feed replaces the keys; without a namer the one given before stays.
    controller.handleAttributeArray({"title", "publisher"}, nullptr);
    // A later list replaces the earlier one instead of adding to it: "Old site" is gone from the
    // kept fetchers and from the grid below.
    controller.handleFetchers({"Old site"});
    controller.handleFetchers({"Catalogue", "Shop"});
    controller.setRows(1);
    controller.setRows(2);
    // Nothing to go to yet: dropped, not kept.
    controller.finish();
    controller.handleFetchDictionary({{"order", 0}, {"title", "Found"}});
    controller.handleCoverImage(QImage(10, 10, QImage::Format_RGB32));
    controller.handleTitle(QStringLiteral("Dropped"));
    controller.handleCode();
    EXPECT_EQ(controller.window(), nullptr);

    const VLFullScreenWindowController::StartupDict &kept = controller.startupDict();
    // The entries are optional. The fallbacks differ from the expected values, so an entry that
    // was not kept fails the comparison instead of being read while empty.
    EXPECT_EQ(kept.attributeArray.value_or(QStringList()), (QStringList {"title", "publisher"}));
    EXPECT_EQ(kept.attributeArrayDelegate, &namer);
    EXPECT_EQ(kept.fetchers.value_or(QStringList()), (QStringList {"Catalogue", "Shop"}));
    EXPECT_EQ(kept.rows.value_or(0), 2u);

    open();
    // Opening consumes the kept feed, so a later opening has nothing left to hand over a second
    // time.
    EXPECT_TRUE(controller.startupDict().isEmpty());
    // The grid has its own order of keys, not the feed's: title, publisher reads back as
    // publisher, title. Row numbers in these tests follow the grid's order.
    EXPECT_EQ(grid().attributeArray(), (QStringList {"publisher", "title"}));
    EXPECT_EQ(grid().fetcherArray(), (QStringList {"Catalogue", "Shop"}));
    EXPECT_EQ(grid().rows(), 2u);
    // Two fetchers make two columns, while the rows come from setRows.
    EXPECT_EQ(grid().cols(), 2u);
    EXPECT_TRUE(grid().hasStarted());
    for (quint64 column = 0; column < 2; ++column) {
        // Pending throughout proves that the early result and the early finish left no trace; they
        // would have shown as Found and NotFound.
        EXPECT_EQ(grid().headerState(column), VLFetchGridView::Pending);
        for (quint64 row = 0; row < 2; ++row)
            EXPECT_EQ(grid().cellState(row, column), VLFetchGridView::Pending);
    }
    // The cover and the title sent before the opening are gone as well.
    EXPECT_TRUE(controller.historyView()->images().isEmpty());
    EXPECT_TRUE(controller.detailView()->text().isEmpty());
    EXPECT_TRUE(controller.detailView()->image().isNull());
}

TEST_F(FullScreenWindowController, MissingRowCountReadsAsNoRows)
{
    controller.handleAttributeArray({"title"}, &namer);
    controller.handleFetchers({"Catalogue"});
    open();
    // One key was given but no row count. The count is not derived from the keys, and the keys
    // still arrive.
    EXPECT_EQ(grid().rows(), 0u);
    EXPECT_EQ(grid().attributeArray(), QStringList {"title"});
}

TEST_F(FullScreenWindowController, StatusFlagChoosesThePaneAndAnyOtherValueTheCamera)
{
    struct Case
    {
        int statusFlag;
        int pane;
    };
    // The values 0, 1 and 2 each have a pane; 5 and -1 stand for numbers above and below that
    // range and fall back to the camera.
    const Case cases[] = {{0, VLFullScreenWindow::videoPane}, {1, VLFullScreenWindow::bluetoothPane},
        {2, VLFullScreenWindow::codePane}, {5, VLFullScreenWindow::videoPane}, {-1, VLFullScreenWindow::videoPane}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.statusFlag);
        // A new controller per case, with the flag set before the window exists, so the pane seen
        // is the one chosen on first opening.
        VLFullScreenWindowController fresh;
        fresh.setStatusFlag(test.statusFlag);
        fresh.startFullScreen();
        ASSERT_NE(fresh.window(), nullptr);
        EXPECT_EQ(fresh.window()->tabView()->currentIndex(), test.pane);
    }
}

TEST_F(FullScreenWindowController, PaneWidthIsHalfTheScreenUpTo640)
{
    struct Case
    {
        int screenWidth;
        int paneWidth;
    };
    // Half the width in whole numbers, then the cap: 1279 gives 639 with the remainder dropped,
    // 1280 gives exactly 640, and 1282 would give 641 but stays at 640.
    const Case cases[] = {{1000, 500}, {2560, 640}, {1280, 640}, {1282, 640}, {800, 400}, {1279, 639}};
    for (const Case &test : cases)
        EXPECT_EQ(VLFullScreenWindowController::tabViewWidth(test.screenWidth), test.paneWidth) << test.screenWidth;

    open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window takes the full screen geometry, not the smaller area that a desktop leaves free
    // beside its own bars.
    EXPECT_EQ(window().geometry(), screen);
    EXPECT_EQ(window().tabViewWidth(), VLFullScreenWindowController::tabViewWidth(screen.width()));
    EXPECT_EQ(window().tabView()->width(), window().tabViewWidth());
}

TEST_F(FullScreenWindowController, SecondOpeningFeedsTheGridDirectly)
{
    controller.handleAttributeArray({"title"}, &namer);
    controller.handleFetchers({"Catalogue"});
    controller.setRows(1);
    open();
    close();

    controller.handleAttributeArray({"title", "author"}, &namer);
    controller.handleFetchers({"Catalogue", "Shop"});
    controller.setRows(2);
    // With a window in existence nothing is kept for later, although the window is hidden at this
    // point.
    EXPECT_TRUE(controller.startupDict().isEmpty());
    EXPECT_EQ(grid().attributeArray(), (QStringList {"author", "title"}));
    EXPECT_EQ(grid().cols(), 2u);
    // Reset takes the grid out of its started state; start() has to follow before results are
    // handed in for the new lookup.
    controller.reset();
    EXPECT_FALSE(grid().hasStarted());
    controller.start();
    controller.handleFetchDictionary({{"order", 1}, {"title", "Found"}});
    // "order" picks the column and the key picks the row. The grid's rows are author, title, so a
    // title with order 1 lands in row 1, column 1.
    EXPECT_EQ(grid().cellState(1, 1), VLFetchGridView::Found);
    EXPECT_EQ(grid().headerState(1), VLFetchGridView::Found);
    EXPECT_EQ(grid().headerState(0), VLFetchGridView::Pending);
    controller.finish();
    // Finishing settles the columns that are still pending: column 0 had no result and turns to
    // NotFound.
    EXPECT_EQ(grid().headerState(0), VLFetchGridView::NotFound);

    open();
    EXPECT_EQ(grid().attributeArray(), (QStringList {"author", "title"})) << "the window is reused, not fed again";
}

TEST_F(FullScreenWindowController, TypedCodesGoToTheDelegateDecodedWhenTheyAreReaderOutput)
{
    struct Case
    {
        const char *why;
        QString typed;
        QString sent;
    };
    // Reader output is sent decoded. Text that decodes to nothing goes out as typed, and so does
    // an empty field, which still produces both messages.
    const Case cases[] = {
        {"a plain code", "0306406152", "0306406152"},
        {"reader output", readerOutput, "9781843549161"},
        {"reader output that decodes to nothing", "...", "..."},
        {"an empty field", "", ""},
    };
    controller.setStatusFlag(VLFullScreenWindow::codePane);
    open();
    EXPECT_EQ(window().codeLabel()->text(), "Code");
    for (const Case &test : cases) {
        SCOPED_TRACE(test.why);
        // The delegate's record is emptied per case, so the comparison below covers one Return.
        delegate.heard.clear();
        typeAndReturn(test.typed);
        // The order counts: the code is shown first and added second.
        EXPECT_EQ(delegate.heard, (QStringList {"show " + test.sent, "add " + test.sent}));
        EXPECT_TRUE(window().codeTextField()->text().isEmpty());
    }
}

TEST_F(FullScreenWindowController, EndingIsToldBeforeTheFadeAndTheWindowHidesAfterIt)
{
    struct Case
    {
        const char *why;
        std::function<void(VLFullScreenWindow &)> leave;
    };
    // In the last case the key goes to the text field, which has to let Escape through to the
    // window.
    const Case cases[] = {
        {"the close button", [](VLFullScreenWindow &window) { window.closeFullScreenButton()->click(); }},
        {"Escape", [](VLFullScreenWindow &window) { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"Escape in the code field",
            [](VLFullScreenWindow &window) { QTest::keyClick(window.codeTextField(), Qt::Key_Escape); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.why);
        delegate.heard.clear();
        open();
        // Made anew for each way out, so that the count of 1 below belongs to this closing.
        QSignalSpy hidden(&controller, &VLFullScreenWindowController::hidden);
        test.leave(window());
        EXPECT_EQ(delegate.heard, QStringList {"ending"});
        // The delegate noted the window's visibility and opacity while it was being told, which is
        // how the order of news and fade can be checked afterwards.
        EXPECT_TRUE(delegate.visibleAtEnding);
        EXPECT_EQ(delegate.opacityAtEnding, 1.0) << "the fade-out starts after the news";
        EXPECT_TRUE(window().isVisible()) << "the window fades before it goes";
        // isShown() turns false as soon as leaving begins, while the window itself stays visible
        // until the fade is over. The two must not be used for one another.
        EXPECT_FALSE(controller.isShown());
        ASSERT_TRUE(waitFor([&hidden] { return hidden.size() == 1; }));
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(window().windowOpacity(), 0.0);
    }
}

TEST_F(FullScreenWindowController, CoverAndTitleOfTheItemJustAdded)
{
    open();
    QImage cover(60, 80, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels until it is filled.
    cover.fill(Qt::red);
    controller.handleCoverImage(cover);
    controller.handleTitle(QStringLiteral("A Title"));
    EXPECT_EQ(controller.detailView()->image(), cover);
    EXPECT_EQ(controller.detailView()->text(), "A Title");
    // An item without a cover leaves the detail view without one and the strip with a placeholder.
    controller.handleCoverImage(QImage());
    EXPECT_TRUE(controller.detailView()->image().isNull());
    // The strip adds at the end: index 0 is the red cover and index 1 the null image of the item
    // without one. The size is asserted first because at() must not go past the end.
    const QList<QImage> kept = controller.historyView()->images();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_FALSE(kept.at(0).isNull());
    EXPECT_TRUE(kept.at(1).isNull());
}

TEST_F(FullScreenWindowController, StatusFieldFollowsTheStatusString)
{
    // Set before there is a window, the text must be remembered and put in the field on opening;
    // the second call below updates the open window directly.
    controller.setStatusString(QStringLiteral("before"));
    open();
    EXPECT_EQ(window().statusField()->text(), "before");
    controller.setStatusString(QStringLiteral("0306406152 - ok"));
    EXPECT_EQ(controller.statusString(), "0306406152 - ok");
    EXPECT_EQ(window().statusField()->text(), "0306406152 - ok");
}

TEST_F(FullScreenWindowController, CameraPaneShowsThePanelsFramesCentredAfterTheDelayWithoutASecondSource)
{
    VLScanVideoViewController panel;
    panel.resize(320, 240);
    int sourcesMade = 0;
    FakeFrameSource *source = nullptr;
    panel.setFrameSourceFactory([&] {
        ++sourcesMade;
        auto made = std::make_unique<FakeFrameSource>();
        // The panel owns the source; this pointer is borrowed for delivering frames.
        source = made.get();
        return made;
    });
    // Starting the video is what calls the factory, so no frame can be delivered before this line.
    panel.startVideo();
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(0, 200, 0));
    source->deliver(frame);

    controller.setVideoSource(&panel);
    controller.handleVideo();
    open();
    VLScanVideoMirrorView *mirror = controller.scanVideoViewController();
    ASSERT_NE(mirror, nullptr);
    QWidget *container = window().videoMirrorView();
    // The picture is put in after a delay, so both its parent and its visibility are waited for.
    ASSERT_TRUE(waitFor([&] { return mirror->parentWidget() == container && mirror->isVisible(); }));
    // The mirror keeps the panel's 320 by 240 and is centred: in a container 640 wide it would
    // start at x = (640 - 320) / 2 = 160.
    EXPECT_EQ(mirror->geometry(), QRect((container->width() - 320) / 2, (container->height() - 240) / 2, 320, 240));
    const QImage shown = mirror->grab().toImage();
    EXPECT_EQ(shown.pixelColor(160, 120), QColor(0, 200, 0));
    // The mirror shows the panel's frames; opening a source of its own would have raised this to
    // 2.
    EXPECT_EQ(sourcesMade, 1);

    // A second camera pane takes the picture out and puts it back.
    controller.handleVideo();
    // Taken out at once, put back after the delay. It is the same mirror object both times.
    EXPECT_EQ(mirror->parentWidget(), nullptr);
    ASSERT_TRUE(waitFor([&] { return mirror->parentWidget() == container; }));
    EXPECT_EQ(controller.scanVideoViewController(), mirror);
    EXPECT_EQ(sourcesMade, 1);
}

TEST_F(FullScreenWindowController, FadesInFromTransparentAndAWindowCaughtFadingOutComesBackFromWhereItIs)
{
    controller.startFullScreen();
    // Read before the event loop runs again, so the fade has had no chance to advance.
    EXPECT_LT(window().windowOpacity(), 1.0) << "the fade starts from transparent";
    ASSERT_TRUE(waitForShown(controller));

    // A slow fade-out, caught on its way.
    VLFullScreenWindowController::setFadeDuration(std::chrono::seconds(20));
    controller.stopFullScreen();
    // Twenty seconds leave ample time to catch the window just after it begins to fade.
    ASSERT_TRUE(waitFor([this] { return window().windowOpacity() < 1.0; }));
    controller.startFullScreen();
    // A fade-in restarted from transparent would read close to 0 here.
    EXPECT_GT(window().windowOpacity(), 0.5);
    EXPECT_TRUE(controller.isShown());
    // Back to a short fade before the next start; otherwise the wait below could take up to twenty
    // seconds.
    VLFullScreenWindowController::setFadeDuration(std::chrono::milliseconds(20));
    controller.startFullScreen();
    ASSERT_TRUE(waitForShown(controller));
    // One stop, one message: coming back neither repeats nor adds news.
    EXPECT_EQ(delegate.heard, QStringList {"ending"});
}
