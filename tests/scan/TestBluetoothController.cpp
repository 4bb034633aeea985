/*
 * Drives VLBluetoothController over a fake host, so that opens, losses, failed writes and incoming
 * bytes come when the test says, then runs the Qt host on machines without Bluetooth. One fixture
 * covers the connection: choose a service, begin use, wait for the open, then send frames, which
 * come out as notifications and are acknowledged through the channel. A second, built on it,
 * covers the chooser and its alert. Opens that the fake answers by itself are waited for in the
 * event loop, while closes, frames and writes are checked straight after the call.
 */
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <iostream>

#include "FakeBluetooth.h"
#include "net/VLQtBluetoothHost.h"
#include "net/VLRfcommChannel.h"
#include "platform/VLNotificationCenter.h"
#include "scan/bluetooth/VLBluetoothController.h"
#include "scan/bluetooth/VLBluetoothScannerChooser.h"

namespace {

using State = VLBluetoothController::State;

// One frame: a 02 byte, the code, a four-character validation code, then CR LF. Here the 17
// characters split into 9780306406157 and ABCD. The literal is broken after \x02 because a hex
// escape takes in every hex digit that follows it, and the code begins with digits.
const QByteArray frame = "\x02"
                         "9780306406157ABCD\r\n";

// A controller over a fake host, with a short reconnection, and the codes it posts.
class BluetoothController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interval is shared by all controllers, so it is saved here and put back in
        // TearDown(). At 5 ms, several retries fit easily into one wait.
        m_interval = VLBluetoothController::reconnectInterval();
        VLBluetoothController::setReconnectInterval(std::chrono::milliseconds(5));
        VLNotificationCenter::defaultCenter().addObserver(
            VLBluetoothController::scanCompleteNotification, &observer, [this](const VLNotification &notification) {
                posted << notification.userInfo;
                EXPECT_EQ(notification.object.value<QObject *>(), &controller);
            });
    }
    void TearDown() override
    {
        // The center outlives the fixture, and the callback captures this, so the observer must go
        // before the members do.
        VLNotificationCenter::defaultCenter().removeObserver(&observer);
        VLBluetoothController::setReconnectInterval(m_interval);
    }

    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }
    // Leaves the controller connected with one use counted and reconnection on, since beginUse()
    // turns it on. The assertions return from this helper only, not from the test.
    void connectScanner()
    {
        ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
        controller.beginUse();
        ASSERT_TRUE(waitFor([this] { return controller.isConnected(); }));
    }
    static QVariantMap code(const QString &code, const QString &validationCode)
    {
        return {{QStringLiteral("code"), code}, {QStringLiteral("validationCode"), validationCode}};
    }

    FakeBluetoothHost host;
    // Built over host, so it is declared after it: host is then constructed first and destroyed
    // last.
    VLBluetoothController controller {host};
    QObject observer;
    QList<QVariantMap> posted;

private:
    std::chrono::milliseconds m_interval {};
};

TEST_F(BluetoothController, GoesThroughItsStates)
{
    EXPECT_EQ(controller.state(), State::noScanner);
    controller.startConnection();
    EXPECT_TRUE(host.opened.isEmpty()) << "nothing to open without a scanner";

    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    EXPECT_EQ(controller.state(), State::chosen);
    EXPECT_EQ(controller.device(), FakeBluetoothHost::scanner());

    controller.setShouldReconnect(true);
    controller.startConnection();
    ASSERT_TRUE(waitFor([this] { return controller.state() == State::connected; }));
    EXPECT_EQ(host.opened, QList<VLBluetoothService> {FakeBluetoothHost::scanner()});

    // The scanner goes away; the controller tries again until it is back.
    host.openAnswer = FakeBluetoothHost::OpenAnswer::fail;
    host.channel()->closeFromScanner();
    EXPECT_EQ(controller.state(), State::reconnecting);
    // The first, successful open is already in the list, so a size of 4 means at least three
    // retries have been made.
    ASSERT_TRUE(waitFor([this] { return host.opened.size() >= 4; }));
    EXPECT_EQ(controller.state(), State::reconnecting);
    host.openAnswer = FakeBluetoothHost::OpenAnswer::succeed;
    ASSERT_TRUE(waitFor([this] { return controller.state() == State::connected; }));
    EXPECT_FALSE(controller.isReconnecting()) << "an open channel stops the retries";

    controller.endConnection();
    // Ending the connection keeps the chosen scanner, so the state is chosen and not noScanner.
    EXPECT_EQ(controller.state(), State::chosen);
    // The channel may be gone already or merely closed; either will do. The list is tested first,
    // so that no channel is asked for when there is none.
    EXPECT_TRUE(host.channels.isEmpty() || !host.channel() || host.channel()->isClosed());
}

TEST_F(BluetoothController, EndingTheConnectionStopsTheRetries)
{
    connectScanner();
    host.openAnswer = FakeBluetoothHost::OpenAnswer::fail;
    host.channel()->closeFromScanner();
    ASSERT_EQ(controller.state(), State::reconnecting);
    // Ended while no channel is open and a retry is due: the retries must stop too, not just the
    // line.
    controller.endConnection();
    EXPECT_EQ(controller.state(), State::chosen);
    EXPECT_FALSE(controller.isReconnecting());
}

TEST_F(BluetoothController, AChannelClosedWithoutReconnectionStaysClosed)
{
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    // Started without beginUse() or setShouldReconnect(true), so reconnection is off and a lost
    // line leads back to chosen instead of reconnecting.
    controller.startConnection();
    ASSERT_TRUE(waitFor([this] { return controller.isConnected(); }));
    host.channel()->closeFromScanner();
    EXPECT_EQ(controller.state(), State::chosen);
    EXPECT_FALSE(controller.isReconnecting());
    EXPECT_EQ(host.opened.size(), 1);
}

TEST_F(BluetoothController, AFailedFirstOpenIsSilent)
{
    host.openAnswer = FakeBluetoothHost::OpenAnswer::fail;
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    controller.beginUse();
    ASSERT_TRUE(waitFor([this] { return !controller.isOpening(); }));
    // Although beginUse() has turned reconnection on, a first open that fails starts no retries;
    // only losing an open line does. A later startConnection() may still succeed.
    EXPECT_EQ(controller.state(), State::chosen);
    host.openAnswer = FakeBluetoothHost::OpenAnswer::succeed;
    controller.startConnection();
    ASSERT_TRUE(waitFor([this] { return controller.isConnected(); }));
}

TEST_F(BluetoothController, APendingOpenNeverHoldsUpTheEventLoop)
{
    host.openAnswer = FakeBluetoothHost::OpenAnswer::wait;
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    bool otherWorkRan = false;
    // A zero timer fires only when the event loop turns, so it shows that the loop still runs
    // while the open has no answer.
    QTimer::singleShot(0, [&otherWorkRan] { otherWorkRan = true; });
    controller.beginUse();
    EXPECT_TRUE(controller.isOpening());
    ASSERT_TRUE(waitFor([&otherWorkRan] { return otherWorkRan; }));
    // Asking again while the open is on its way opens nothing more.
    controller.startConnection();
    controller.beginUse();
    EXPECT_EQ(host.opened.size(), 1);
    // The answer takes effect within this call, so the state is checked without a wait.
    host.channel()->answerOpen(true);
    EXPECT_TRUE(controller.isConnected());
}

TEST_F(BluetoothController, UseIsCountedAndTheLastEndCloses)
{
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    controller.beginUse();
    controller.beginUse();
    ASSERT_TRUE(waitFor([this] { return controller.isConnected(); }));
    EXPECT_TRUE(controller.shouldReconnect());
    // The count goes 2, 1, 0: the first end leaves the line open, and the second closes it and
    // turns reconnection off. The extra end below leaves the count at 0 instead of taking it to
    // -1.
    controller.endUse();
    EXPECT_TRUE(controller.isConnected());
    controller.endUse();
    EXPECT_FALSE(controller.isConnected());
    EXPECT_FALSE(controller.shouldReconnect());
    controller.endUse();
    EXPECT_EQ(controller.users(), 0);
    EXPECT_EQ(host.opened.size(), 1);
}

TEST_F(BluetoothController, EachFrameIsPostedAndAcknowledgedOnce)
{
    connectScanner();
    QObject acknowledger;
    // Answers from inside the notification, as a receiver of codes would, with the validation code
    // that came with the frame.
    VLNotificationCenter::defaultCenter().addObserver(
        VLBluetoothController::scanCompleteNotification, &acknowledger, [](const VLNotification &notification) {
            auto *sender = qobject_cast<VLBluetoothController *>(notification.object.value<QObject *>());
            sender->codeWasReceivedSuccessfully(notification.userInfo.value("validationCode").toString());
        });
    // Two frames in one delivery must give two posts. The third comes in two pieces and ends with
    // a 03 byte instead of CR LF; it holds just the four characters of the validation code, so its
    // code is empty.
    host.channel()->send(frame
        + "\x02"
          "0306406152WXYZ\r\n");
    host.channel()->send("\x02"
                         "ABCD");
    host.channel()->send("\x03");
    // The acknowledger is a local object, so it is taken off before it goes out of scope.
    VLNotificationCenter::defaultCenter().removeObserver(&acknowledger);
    EXPECT_EQ(
        posted, QList<QVariantMap>({code("9780306406157", "ABCD"), code("0306406152", "WXYZ"), code("", "ABCD")}));
    EXPECT_EQ(host.written, QList<QByteArray>({"ABCD\x06", "WXYZ\x06", "ABCD\x06"}));
    EXPECT_EQ(controller.validationCode(), "ABCD");
}

TEST_F(BluetoothController, AcknowledgementsGoOutAsLatinOneAndFailuresAreSilent)
{
    // No channel: nothing to write to.
    EXPECT_FALSE(controller.sendThisBuffer("ABCD\x06"));
    // Nothing is written and nothing is kept for later: the list below holds only the answer sent
    // after connecting.
    controller.codeWasReceivedSuccessfully(QStringLiteral("ABCD"));
    connectScanner();
    // U+00B5 and U+00B6 become the bytes b5 and b6, U+20AC has no Latin-1 byte and is dropped, and
    // Z stays. With the closing 06, four characters give four bytes.
    controller.codeWasReceivedSuccessfully(QStringLiteral("\u00b5\u20ac\u00b6Z"));
    EXPECT_EQ(host.written, QList<QByteArray> {"\xb5\xb6Z\x06"}) << "a character without a byte is left out";
    host.writesFail = true;
    EXPECT_FALSE(controller.sendThisBuffer("ABCD\x06"));
    controller.codeWasReceivedSuccessfully(QStringLiteral("ABCD"));
    EXPECT_EQ(host.written.size(), 1);
    EXPECT_TRUE(controller.isConnected()) << "a failed write changes nothing";
}

TEST_F(BluetoothController, ChoosingAnotherScannerMovesTheConnection)
{
    connectScanner();
    FakeBluetoothChannel *first = host.channel();
    VLBluetoothService other = FakeBluetoothHost::scanner(5);
    other.deviceAddress = QStringLiteral("00:11:22:33:44:77");
    ASSERT_TRUE(controller.chooseService(other));
    EXPECT_TRUE(!first || first->isClosed());
    // No new start is asked for: choosing another scanner while the line is in use opens the new
    // one by itself.
    ASSERT_TRUE(waitFor([this] { return controller.isConnected(); }));
    EXPECT_EQ(host.opened.last(), other);

    // A service without a serial line clears the choice and closes the line.
    EXPECT_FALSE(controller.chooseService(FakeBluetoothHost::headset()));
    // The refused service does not leave the earlier scanner in place; the choice is now empty.
    EXPECT_EQ(controller.state(), State::noScanner);
    EXPECT_FALSE(controller.device());
}

// The chooser as the person uses it, and the alert that follows a choice that came to nothing.
class BluetoothChoice : public BluetoothController
{
protected:
    VLBluetoothScannerChooser *openChooser()
    {
        // The scanner is offered twice so that the chooser has a duplicate to drop. The rows are
        // then 0 for the headset and 1 for the scanner.
        host.services = {FakeBluetoothHost::headset(), FakeBluetoothHost::scanner(), FakeBluetoothHost::scanner()};
        controller.selectBluetoothDevice(&window);
        VLBluetoothScannerChooser *chooser = controller.chooser();
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null returned for the caller to assert on.
        EXPECT_NE(chooser, nullptr);
        if (!chooser)
            return nullptr;
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_EQ(chooser->windowTitle(), "Select Bluetooth Scanner");
        // The rows are complete only once the search has ended, so callers can pick by row number.
        EXPECT_TRUE(waitFor([chooser] { return !chooser->isSearching(); }));
        return chooser;
    }
    // Chooses by row as a person does; the button must have become enabled by the selection before
    // it is clicked.
    void pick(VLBluetoothScannerChooser *chooser, int row)
    {
        chooser->servicesView()->setCurrentItem(chooser->servicesView()->topLevelItem(row));
        ASSERT_TRUE(chooser->selectButton()->isEnabled());
        QTest::mouseClick(chooser->selectButton(), Qt::LeftButton);
    }
    void expectAlert()
    {
        // The alert is already up when the click in the chooser returns, and it does not block, so
        // the test can read it and press its button. Its removal is waited for.
        QMessageBox *alert = controller.alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), "Bluetooth scanner not available.");
        EXPECT_EQ(alert->informativeText(), "The Bluetooth scanner that you selected is not available.");
        alert->button(QMessageBox::Ok)->click();
        EXPECT_TRUE(waitFor([this] { return !controller.alert(); }));
    }

    QWidget window;
};

TEST_F(BluetoothChoice, ListsEachServiceOnceAndTakesTheChosenScanner)
{
    window.show();
    VLBluetoothScannerChooser *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    QTreeWidget *services = chooser->servicesView();
    ASSERT_EQ(services->topLevelItemCount(), 2);
    EXPECT_EQ(services->topLevelItem(0)->text(0), "Headset");
    EXPECT_EQ(services->topLevelItem(1)->text(0), "Barcode Scanner");
    EXPECT_EQ(services->topLevelItem(1)->text(1), "Serial Port");
    EXPECT_FALSE(chooser->selectButton()->isEnabled()) << "nothing chosen yet";
    pick(chooser, 1);
    EXPECT_EQ(controller.device(), FakeBluetoothHost::scanner());
    EXPECT_FALSE(controller.alert());
    // The chooser may outlast the click that accepted it, so its end is waited for.
    EXPECT_TRUE(waitFor([this] { return !controller.chooser(); }));
}

TEST_F(BluetoothChoice, CancellingKeepsTheChoiceAndWarns)
{
    window.show();
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    VLBluetoothScannerChooser *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->cancelButton(), Qt::LeftButton);
    // The warning comes even though a scanner is still chosen from before.
    expectAlert();
    EXPECT_EQ(controller.device(), FakeBluetoothHost::scanner());
}

TEST_F(BluetoothChoice, AServiceWithoutASerialLineClearsTheChoiceAndWarns)
{
    window.show();
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    VLBluetoothScannerChooser *chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Row 0 is the headset, which has no serial line. Unlike cancelling, picking it loses the
    // scanner chosen before.
    pick(chooser, 0);
    expectAlert();
    EXPECT_FALSE(controller.device());
}

// The machine's own Bluetooth: where there is none, as on build machines, everything answers at
// once and quietly.
TEST(QtBluetooth, WithoutAControllerNothingBlocksOrBreaks)
{
    // With a real controller, the outcome and the time taken would depend on the devices around.
    if (VLQtBluetoothHost().hasHostController())
        GTEST_SKIP() << "this machine has a Bluetooth controller";
    VLQtBluetoothHost host;
    VLBluetoothController controller(host);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(controller.isBluetoothScanningAllowed());

    // A line to a device that is not there fails, after open() returned.
    VLRfcommChannel channel;
    QSignalSpy failed(&channel, &VLBluetoothChannel::failed);
    QSignalSpy opened(&channel, &VLBluetoothChannel::opened);
    channel.open(FakeBluetoothHost::scanner());
    // open() must not report the failure before it returns, so the spy is still empty here and
    // fills only in the event loop.
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(failed.wait(20000));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(channel.write("ABCD\x06"));

    // The controller over it stays chosen and quiet; the search ends with nothing found.
    ASSERT_TRUE(controller.chooseService(FakeBluetoothHost::scanner()));
    controller.beginUse();
    EXPECT_TRUE(QTest::qWaitFor([&controller] { return !controller.isOpening(); }, 20000));
    // Here too, a first open that fails leads to no retries, although beginUse() asked for
    // reconnection.
    EXPECT_EQ(controller.state(), State::chosen);
    controller.endUse();
    std::unique_ptr<VLBluetoothServiceDiscovery> discovery = host.makeServiceDiscovery();
    QSignalSpy finished(discovery.get(), &VLBluetoothServiceDiscovery::finished);
    discovery->start();
    // wait() counts only signals that come while it runs, so a search that finished inside start()
    // would fail here.
    EXPECT_TRUE(finished.wait(20000));
    // The time is printed for the log only; no limit is checked beyond those of the waits.
    std::cout << "[          ] without a controller everything answered within " << clock.elapsed() << " ms\n";
}

} // namespace
