/*
 * Tests the scan window's Bluetooth panel over a fake host that offers a headset and a scanner.
 * Choosing a scanner changes the controller alone; the window's watch notices it on its next tick,
 * then switches pages, starts the glow and connects. Codes then travel from the fake channel
 * through the controller to the window, which makes rows and writes an acknowledgement back, or to
 * a sheet while one has claimed the scanner. The last test uses the program's own connection
 * instead of the fake one.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>

#include "FakeBluetooth.h"
#include "ScanWindowPanels.h"
#include "net/VLQtBluetoothHost.h"
#include "platform/VLNotificationCenter.h"
#include "scan/bluetooth/VLBluetoothController.h"
#include "scan/bluetooth/VLBluetoothScannerChooser.h"
#include "scan/bluetooth/VLScanBluetoothViewController.h"

namespace {

// Builds one message as the scanner sends it: the byte 0x02, the code, the validation code
// straight after it, then CR and LF. With 0201379627 and WXYZ the text between is 0201379627WXYZ.
QByteArray frame(const QByteArray &code, const QByteArray &validationCode)
{
    return "\x02" + code + validationCode + "\r\n";
}

// The scan window of the panel tests over a fake Bluetooth host with a scanner in reach. The watch
// ticks when the test says (its timer waits an hour) unless a test shortens it.
class ScanWindowBluetooth : public ScanWindowPanels
{
protected:
    void SetUp() override
    {
        ScanWindowPanels::SetUp();
        // These intervals are static and shared between tests, so the old values are saved here
        // and restored in TearDown, after the base class has taken its part down.
        m_watch = VLScanWindowController::bluetoothWatchInterval();
        m_glow = VLScanBluetoothViewController::glowDuration();
        VLScanWindowController::setBluetoothWatchInterval(std::chrono::hours(1));
        // The order matters: the chooser lists the headset as item 0 and the scanner as item 1,
        // and the tests pick by index.
        host.services = {FakeBluetoothHost::headset(), FakeBluetoothHost::scanner()};
        scan->setBluetoothController(&bluetooth);
    }
    void TearDown() override
    {
        ScanWindowPanels::TearDown();
        VLScanWindowController::setBluetoothWatchInterval(m_watch);
        VLScanBluetoothViewController::setGlowDuration(m_glow);
    }

    VLScanBluetoothViewController *panel() const { return scan->scanBluetoothViewController(); }
    int page() const { return panel()->bluetoothTabView()->currentIndex(); }
    int buttonPage() const { return panel()->bluetoothButtonTabView()->currentIndex(); }
    // Chooses the scanner in the chooser that the panel's button opens.
    void chooseScannerInThePanel()
    {
        QTest::mouseClick(panel()->bluetoothSelectButton(), Qt::LeftButton);
        VLBluetoothScannerChooser *chooser = bluetooth.chooser();
        ASSERT_NE(chooser, nullptr);
        // The services appear in the list while events run, so an item can be picked only once
        // both are there.
        ASSERT_TRUE(waitFor([chooser] { return chooser->servicesView()->topLevelItemCount() == 2; }));
        chooser->servicesView()->setCurrentItem(chooser->servicesView()->topLevelItem(1));
        QTest::mouseClick(chooser->selectButton(), Qt::LeftButton);
        ASSERT_EQ(bluetooth.device(), FakeBluetoothHost::scanner());
    }
    // Takes validation codes, not book codes. The answer to ABCD is ABCD followed by the byte
    // 0x06, written as one entry per scan.
    QList<QByteArray> acknowledgements(std::initializer_list<QByteArray> codes)
    {
        QList<QByteArray> sent;
        for (const QByteArray &code : codes)
            sent << code + "\x06";
        return sent;
    }

    // Declared before the controller that is built on it, so it also outlives that controller.
    FakeBluetoothHost host;
    VLBluetoothController bluetooth {host};

private:
    std::chrono::milliseconds m_watch {};
    std::chrono::milliseconds m_glow {};
};

TEST_F(ScanWindowBluetooth, AScannerChosenInThePanelSendsItsCodesToTheLibrary)
{
    // The library may already show books, so its growth is measured from here.
    const qsizetype before = library.window->displayedOids().size();
    command(VLMenuTag::Bluetooth);
    ASSERT_TRUE(waitForOpen());
    EXPECT_EQ(scan->scanMode(), VLScanWindowController::bluetoothMode);
    EXPECT_EQ(scan->windowTitle(), "Bluetooth");
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(scan->activeSubview(), panel());
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(buttonPage(), 0);
    EXPECT_EQ(panel()->bluetoothSelectButton()->text(), "Select Bluetooth Scanner…");
    EXPECT_EQ(panel()->bluetoothStatusField()->text(), "Scanning…");
    EXPECT_FALSE(panel()->isGlowing());
    EXPECT_TRUE(host.opened.isEmpty()) << "no scanner, nothing to open";

    chooseScannerInThePanel();
    // Attached after the choice and before the tick, so it sees the glow's start.
    QSignalSpy pulses(panel()->onInGlowAnimation(), &QAbstractAnimation::stateChanged);
    // Stands in for the timer, which would not fire for an hour.
    scan->updateBluetoothSubview();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(buttonPage(), 1);
    EXPECT_TRUE(panel()->isGlowing());
    EXPECT_TRUE(scan->shouldAnimateBluetooth());
    ASSERT_TRUE(waitFor([this] { return bluetooth.isConnected(); }));

    // Later ticks start nothing again.
    for (int tick = 0; tick < 3; ++tick)
        scan->updateBluetoothSubview();
    EXPECT_EQ(host.opened.size(), 1);
    // One change of state, from stopped to running. Restarting the animation on a tick would add
    // more.
    EXPECT_EQ(pulses.size(), 1);

    chooseLater();
    // Two messages in one piece, which the receiver has to split.
    host.channel()->send(frame("9780306406157", "ABCD") + frame("0201379627", "WXYZ"));
    // 9780306406157 loses its 978 and its last digit, and 030640615 gets the ISBN-10 check digit
    // 2. Keys are padded with underscores to 15 characters and stay in scan order, not sorted.
    EXPECT_EQ(scan->codes().keys(), (QStringList {"0306406152_____", "0201379627_____"}));
    EXPECT_EQ(host.written, acknowledgements({"ABCD", "WXYZ"}));
    // A duplicate is no new row, and is acknowledged all the same.
    host.channel()->send(frame("9780306406157", "ABCE"));
    EXPECT_EQ(scan->codes().size(), 2);
    EXPECT_EQ(host.written, acknowledgements({"ABCD", "WXYZ", "ABCE"}));
    // Three scans but two books, so the library grows by two.
    ASSERT_TRUE(waitFor([&] { return library.window->displayedOids().size() == before + 2; }));

    // Leaving the panel ends the connection and the rows.
    FakeBluetoothChannel *channel = host.channel();
    command(VLMenuTag::Code);
    EXPECT_TRUE(scan->codes().isEmpty());
    EXPECT_FALSE(bluetooth.isConnected());
    // Leaving gives up the window's claim on the connection; with no user left it closes.
    EXPECT_EQ(bluetooth.users(), 0);
    EXPECT_TRUE(!channel || channel->isClosed());
    EXPECT_FALSE(panel()->isGlowing());
    EXPECT_FALSE(scan->shouldAnimateBluetooth());

    // Coming back with the scanner still chosen starts the glow and the connection again at once.
    command(VLMenuTag::Bluetooth);
    // No tick is triggered by hand here: showing the panel looks at the chosen scanner straight
    // away.
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(panel()->isGlowing());
    ASSERT_TRUE(waitFor([this] { return bluetooth.isConnected(); }));
    EXPECT_EQ(host.opened.size(), 2);
}

TEST_F(ScanWindowBluetooth, TheWatchFindsAScannerChosenWhileThePanelIsShown)
{
    // Set before the panel opens, so that the watch runs with the short interval and the test
    // needs no tick of its own.
    VLScanWindowController::setBluetoothWatchInterval(std::chrono::milliseconds(5));
    command(VLMenuTag::Bluetooth);
    ASSERT_TRUE(waitForOpen());
    EXPECT_EQ(page(), 0);
    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    ASSERT_TRUE(waitFor([this] { return page() == 1 && bluetooth.isConnected(); }));

    // A choice that fails clears the scanner: the watch goes back to the choice.
    EXPECT_FALSE(bluetooth.chooseService(FakeBluetoothHost::headset()));
    ASSERT_TRUE(waitFor([this] { return page() == 0 && buttonPage() == 0; }));
    EXPECT_FALSE(scan->shouldAnimateBluetooth());
    EXPECT_FALSE(panel()->isGlowing());
    // Chosen again, the connection follows without a second listener.
    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    ASSERT_TRUE(waitFor([this] { return page() == 1 && bluetooth.isConnected(); }));
    // The window counts as one user after losing and regaining the scanner. A second listener
    // would also show as a second acknowledgement below.
    EXPECT_EQ(bluetooth.users(), 1);
    host.channel()->send(frame("9780306406157", "ABCD"));
    EXPECT_EQ(scan->codes().size(), 1);
    EXPECT_EQ(host.written, acknowledgements({"ABCD"}));
}

TEST_F(ScanWindowBluetooth, TheGlowPulsesWhileAScannerIsKnown)
{
    VLScanBluetoothViewController::setGlowDuration(std::chrono::milliseconds(5));
    command(VLMenuTag::Bluetooth);
    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    QSignalSpy ends(panel(), &VLScanBluetoothViewController::glowEnded);
    scan->updateBluetoothSubview();
    // Three ends mean that the glow starts again by itself after each pulse.
    ASSERT_TRUE(waitFor([&ends] { return ends.size() >= 3; }));
    EXPECT_TRUE(panel()->isGlowing());

    ASSERT_FALSE(bluetooth.chooseService(FakeBluetoothHost::headset()));
    // The loss of the scanner takes effect on a tick, just as its choice does.
    scan->updateBluetoothSubview();
    EXPECT_FALSE(panel()->isGlowing()) << "a stopped glow does not come back";
}

TEST_F(ScanWindowBluetooth, FullScreenButtonIsOnExactlyWhileTheScannerPageShows)
{
    command(VLMenuTag::Bluetooth);
    ASSERT_TRUE(waitForOpen());
    EXPECT_EQ(page(), VLScanBluetoothViewController::noScannerPage);
    EXPECT_FALSE(scan->isFullScreenEnabled());
    EXPECT_FALSE(scan->fullScreenButton()->isEnabled());

    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    // The button follows the page being shown, not the controller's device, so the choice alone
    // does not enable it.
    EXPECT_FALSE(scan->isFullScreenEnabled()) << "until the watch's next tick";
    scan->updateBluetoothSubview();
    EXPECT_TRUE(scan->isFullScreenEnabled());
    EXPECT_TRUE(scan->fullScreenButton()->isEnabled());

    ASSERT_FALSE(bluetooth.chooseService(FakeBluetoothHost::headset()));
    scan->updateBluetoothSubview();
    EXPECT_FALSE(scan->isFullScreenEnabled());
}

TEST_F(ScanWindowBluetooth, WhileASheetListensTheCodesAreItsAlone)
{
    command(VLMenuTag::Bluetooth);
    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    scan->updateBluetoothSubview();
    ASSERT_TRUE(waitFor([this] { return bluetooth.isConnected(); }));

    // A sheet listens as multiple add does: it observes the codes and acknowledges each one.
    QObject sheet;
    QStringList sheetCodes;
    // The sheet is passed as the observer, and the same pointer removes the registration below.
    VLNotificationCenter::defaultCenter().addObserver(VLBluetoothController::scanCompleteNotification, &sheet,
        [this, &sheetCodes](const VLNotification &notification) {
            sheetCodes << notification.userInfo.value("code").toString();
            scan->acknowledgeScannedCode(notification.userInfo.value("validationCode").toString());
        });
    // From here until endScannerUse the window makes no rows and sends no acknowledgements; the
    // single ABCD below comes from the sheet.
    scan->beginScannerUse();
    host.channel()->send(frame("9780306406157", "ABCD"));
    // The sheet gets the code as scanned, with all 13 digits, not the padded key that the window
    // uses.
    EXPECT_EQ(sheetCodes, QStringList {"9780306406157"});
    EXPECT_TRUE(scan->codes().isEmpty());
    EXPECT_EQ(host.written, acknowledgements({"ABCD"}));

    // Removed before the next scan, or the sheet would acknowledge that one too.
    VLNotificationCenter::defaultCenter().removeObserver(&sheet);
    scan->endScannerUse();
    EXPECT_TRUE(bluetooth.isConnected()) << "the window still listens";
    host.channel()->send(frame("9780306406157", "ABCE"));
    // The same book as before now makes a row, because the scan that went to the sheet left none
    // in the window.
    EXPECT_EQ(scan->codes().size(), 1);
    EXPECT_EQ(host.written, acknowledgements({"ABCD", "ABCE"}));
}

TEST_F(ScanWindowBluetooth, ASheetAloneHoldsTheConnectionWhileItListens)
{
    ASSERT_TRUE(bluetooth.chooseService(FakeBluetoothHost::scanner()));
    // No panel is open, so this claim alone brings up the connection.
    scan->beginScannerUse();
    ASSERT_TRUE(waitFor([this] { return bluetooth.isConnected(); }));
    scan->acknowledgeScannedCode(QStringLiteral("ABCD"));
    EXPECT_EQ(host.written, acknowledgements({"ABCD"}));
    scan->endScannerUse();
    // One end too many changes nothing: the count of users stays at 0 instead of falling below it.
    scan->endScannerUse();
    EXPECT_FALSE(bluetooth.isConnected());
    EXPECT_EQ(bluetooth.users(), 0);
}

TEST_F(ScanWindowBluetooth, TheScannerChoiceNeedsAHostControllerAndWarnsWhenNothingIsTaken)
{
    host.controller = false;
    library.window->updateMenuItemStates();
    // The fallback is the opposite of what is expected, so a tag that gets no answer fails the
    // check too.
    EXPECT_FALSE(library.window->validateMenuItem(int(VLMenuTag::SelectBluetoothScanner)).value_or(true));
    // The panel can be opened without a host controller; choosing a scanner cannot.
    EXPECT_TRUE(library.window->validateMenuItem(int(VLMenuTag::Bluetooth)).value_or(false));
    host.controller = true;

    command(VLMenuTag::SelectBluetoothScanner);
    VLBluetoothScannerChooser *chooser = bluetooth.chooser();
    ASSERT_NE(chooser, nullptr);
    // Cancelling leads to the same alert as an unsuitable choice, since both end without a
    // scanner.
    QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
    QMessageBox *alert = bluetooth.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Bluetooth scanner not available.");
    EXPECT_EQ(alert->informativeText(), "The Bluetooth scanner that you selected is not available.");
    alert->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(bluetooth.device());

    command(VLMenuTag::SelectBluetoothScanner);
    chooser = bluetooth.chooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(waitFor([chooser] { return chooser->servicesView()->topLevelItemCount() == 2; }));
    // Item 0 is the headset, which is offered in the list but refused once selected.
    chooser->servicesView()->setCurrentItem(chooser->servicesView()->topLevelItem(0));
    QTest::mouseClick(chooser->selectButton(), Qt::LeftButton);
    ASSERT_NE(bluetooth.alert(), nullptr) << "a service without a serial line is no scanner";
    bluetooth.alert()->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(bluetooth.device());
}

// The program's own connection, over the machine's Bluetooth.
TEST_F(ScanWindowPanels, WithoutABluetoothControllerOnlyTheScannerChoiceStaysOff)
{
    // The expectations hold for a machine without Bluetooth, so the test is skipped where a
    // controller is found.
    if (VLQtBluetoothHost().hasHostController())
        GTEST_SKIP() << "this machine has a Bluetooth controller";
    library.window->updateMenuItemStates();
    for (const auto &[tag, enabled] : {std::pair {VLMenuTag::SelectBluetoothScanner, false},
             std::pair {VLMenuTag::Bluetooth, true}}) {
        // As the fallback is the reverse of the expected value, a missing answer cannot pass in
        // either case.
        EXPECT_EQ(library.window->validateMenuItem(int(tag)).value_or(!enabled), enabled) << int(tag);
        QAction *action = VLMainMenu::actionForTag(library.window->menuBar(), tag);
        ASSERT_NE(action, nullptr);
        // The menu entry itself must agree with the validation, because it is what the user can
        // click.
        EXPECT_EQ(action->isEnabled(), enabled) << int(tag);
    }
}

} // namespace
