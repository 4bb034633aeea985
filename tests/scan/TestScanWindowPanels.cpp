/*
 * Exercises the scan window as a user or the phone would: menu commands toggle its panels, while
 * typed text, camera pictures and HTTP requests bring in codes. The tests follow a code to its row
 * in the window and on to an item of the target library. Rows, items and the fade come about while
 * events run, so those results are waited for. Listen address, service publisher, site hosts,
 * request pause and defaults are set for the whole process, so a test sets them before the step
 * that uses them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>

#include <QFile>
#include <QJsonDocument>

#include "../window/WindowLibrary.h"
#include "BookProductPage.h"
#include "FakeServicePublisher.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ProductPageRows.h"
#include "RawHttpClient.h"
#include "ScanTestSupport.h"
#include "ScanWindowPanels.h"
#include "ScopedTranslation.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcher.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "net/VLQtBluetoothHost.h"
#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "scan/VLScanCodeViewController.h"
#include "scan/VLScanSheets.h"
#include "scan/VLScanWindowController.h"
#include "scan/VLTitleSpeaker.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/phone/VLTouchControllerRegistry.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSheetRegistry.h"

namespace {

// The typed-code panel alone: what goes on to the scan window for what was typed.
TEST(ScanCodePanel, SendsTypedTextOnDecodingReaderOutput)
{
    struct Case
    {
        const char *why;
        QString typed;
        QString sent;
    };
    // Only reader output is replaced by what it decodes to; the other texts go on as typed. Hence
    // "..." arrives as "..." and an empty field still sends one empty string.
    const QList<Case> cases = {
        {"reader output", ".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG.", "9781843549161"},
        {"reader output that decodes to nothing", "...", "..."},
        {"a dot elsewhere", "0306.406152", "0306.406152"},
        {"an empty field", "", ""},
    };
    VLScanCodeViewController panel;
    EXPECT_EQ(panel.codeLabel()->text(), "Code:");
    EXPECT_EQ(panel.addCodeButton()->text(), "Add");
    QStringList sent;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(&panel, &VLScanCodeViewController::codeEntered, &scope, [&sent](const QString &code) { sent << code; });
    for (const Case &test : cases) {
        SCOPED_TRACE(test.why);
        sent.clear();
        panel.codeTextField()->setText(test.typed);
        QTest::mouseClick(panel.addCodeButton(), Qt::LeftButton);
        // The whole list is compared, so a second signal for one click fails just as a missing one
        // does.
        EXPECT_EQ(sent, QStringList {test.sent});
        EXPECT_TRUE(panel.codeTextField()->text().isEmpty());
    }
    sent.clear();
    // A code from this path only fills the field and sends nothing, so it still waits there for
    // Add.
    panel.handleFullScreenCode(QStringLiteral("0306406152"));
    EXPECT_EQ(panel.codeTextField()->text(), "0306406152");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ScanWindowPanels, RegistrationInstallsTheProgramsScanWindow)
{
    // The menu answers below are optionals. With value_or(false) a command that gets no answer
    // counts as disabled, so Bluetooth and Code must be both known and enabled.
    VLScanSheets::registerSheets(VLSheetRegistry::shared(), library.documents);
    EXPECT_EQ(VLSheetRegistry::shared().scanServices(), &VLScanWindowController::sharedInstance());
    // The Bluetooth panel opens with or without a controller; choosing a scanner needs one.
    EXPECT_TRUE(library.window->validateMenuItem(int(VLMenuTag::Bluetooth)).value_or(false));
    // Compared with what the host reports on the machine running the test, so it holds with and
    // without a Bluetooth controller.
    EXPECT_EQ(library.window->validateMenuItem(int(VLMenuTag::SelectBluetoothScanner)).value_or(true),
        VLQtBluetoothHost().hasHostController());
    EXPECT_TRUE(library.window->validateMenuItem(int(VLMenuTag::Code)).value_or(false));
}

// Return and the Add button each send one code. The reader output stands for 9781843549161, whose
// row and item carry the ISBN-10 form 1843549166: the 978 goes and the check digit is worked out
// anew (weighted sum 236, 236 mod 11 = 5, 11 - 5 = 6).
TEST_F(ScanWindowPanels, TypedAndReaderCodesBecomeItemsOfTheLibraryInFront)
{
    // New items are counted from here, so it does not matter what the library starts with.
    const qsizetype before = library.window->displayedOids().size();
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    EXPECT_EQ(scan->scanMode(), VLScanWindowController::codeMode);
    EXPECT_EQ(scan->windowTitle(), "Code");
    EXPECT_EQ(scan->targetDocument(), library.document);
    EXPECT_EQ(scan->documentPopUpButton()->currentText(), "Library (Books)");
    chooseLater();

    type(QStringLiteral("0306406152"));
    QTest::keyClick(scan->scanCodeViewController()->codeTextField(), Qt::Key_Return);
    scan->scanCodeViewController()->codeTextField()->setText(
        QStringLiteral(".C3nZC3nZC3nYD3b6ENnZCNnY.cGen.ENr7CNT3Chz3ENj1CG."));
    QTest::mouseClick(scan->scanCodeViewController()->addCodeButton(), Qt::LeftButton);
    EXPECT_EQ(scan->codes().keys(), (QStringList {"0306406152_____", "1843549166_____"}));
    EXPECT_EQ(sounds, QStringList(2, VLNamedSounds::scanBeep));

    ASSERT_TRUE(waitFor([&] { return library.window->displayedOids().size() == before + 2; }));
    // The window lists the newest item first, so constFirst() belongs to the code entered second.
    EXPECT_EQ(library.document->itemForOid(library.window->displayedOids().constFirst())->value("isbn").toString(),
        "1843549166");
}

TEST_F(ScanWindowPanels, CameraPanelAddsTheCodeOfItsFrames)
{
    QTemporaryDir frames;
    const QString path = frames.filePath(QStringLiteral("frame.png"));
    // Weights 1 and 3 in turn give 93 for these twelve digits, so the check digit is 7 and the
    // picture shows 9780306406157. The row below carries the same book as ISBN-10 0306406152.
    ASSERT_TRUE(barcodeFrame(SyntheticBarcode::withCheckDigit("978030640615")).save(path));
    // The camera panel takes its frames from the file named here, so the picture is saved and
    // named before the Video command opens the panel.
    qputenv("VELLUMO_CAMERA_FRAMES", path.toUtf8());
    command(VLMenuTag::Video);
    ASSERT_TRUE(waitForOpen());
    EXPECT_EQ(scan->windowTitle(), "Video");
    ASSERT_TRUE(waitFor([this] { return scan->codes().size() == 1; }));
    EXPECT_EQ(scan->codes().keys(), QStringList {"0306406152_____"});
    EXPECT_EQ(sounds, QStringList {VLNamedSounds::scanBeep});
}

TEST_F(ScanWindowPanels, SwitchingPanelsKeepsTheTopEdgeAndEmptiesRowsOnlyWhenLeavingTheCamera)
{
    QTemporaryDir frames;
    const QString path = frames.filePath(QStringLiteral("frame.png"));
    // A picture without a bar code keeps the camera from adding rows, so the row counts below
    // depend on the added code alone.
    ASSERT_TRUE(frameWithoutSymbol().save(path));
    qputenv("VELLUMO_CAMERA_FRAMES", path.toUtf8());

    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    // Top edge and height are noted while the code panel shows, because both must be the same
    // again after the trip through the camera panel.
    const int top = scan->geometry().top();
    scan->addCode(QStringLiteral("0306406152"));
    const int codeHeight = scan->height();

    command(VLMenuTag::Video);
    EXPECT_EQ(scan->scanMode(), VLScanWindowController::videoMode);
    EXPECT_TRUE(scan->isOpen());
    EXPECT_EQ(scan->codes().size(), 1) << "leaving the code panel keeps the rows";
    // The camera panel is taller, and the window takes the extra height at its bottom: the top
    // edge must not move.
    EXPECT_EQ(scan->geometry().top(), top);
    EXPECT_GT(scan->height(), codeHeight);
    // The panel stands on the row of choices.
    EXPECT_EQ(scan->activeSubview()->geometry().bottom() + 1, scan->height() - VLScanWindowController::choicesHeight);

    command(VLMenuTag::Code);
    // Nothing is waited for here: rows, height and camera must have changed by the time the
    // command returns.
    EXPECT_TRUE(scan->codes().isEmpty()) << "leaving the camera empties the rows";
    EXPECT_EQ(scan->geometry().top(), top);
    EXPECT_EQ(scan->height(), codeHeight);
    EXPECT_FALSE(scan->scanVideoViewController()->isVideoRunning());
}

TEST_F(ScanWindowPanels, TheSameToggleClosesAndACodeArrivingDuringTheFadeIsTaken)
{
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    // Set up before the closing command, so that a closed signal sent twice would be counted.
    QSignalSpy closed(scan.get(), &VLScanWindowController::closed);
    command(VLMenuTag::Code);
    // During the fade the two states differ: isOpen() already says no while isVisible() still says
    // yes.
    EXPECT_FALSE(scan->isOpen());
    EXPECT_TRUE(scan->isVisible()) << "the window fades before it goes";
    // Arrives between the closing command and the end of the fade. The window already counts as
    // closed, yet it must keep the row.
    scan->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForClosed());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(scan->codes().keys(), QStringList {"0306406152_____"});
    // Closed from the code panel, the rows still go on to the library.
    chooseLater();
    // The keys checked above prove that this row exists, so the pointer is used without a null
    // check.
    ASSERT_TRUE(waitFor([this] { return scan->codes().row("0306406152_____")->status == "ok"; }));

    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    // Reopening after a fade must give a fully opaque window, not one left at the opacity where
    // the fade ended.
    EXPECT_EQ(scan->windowOpacity(), 1.0);
}

// The phone's request for a code, as the companion app sends it.
QByteArray phoneRequest(const QByteArray &code)
{
    // The Base64 holds "code=" and the code together. Thirteen digits make 5 + 13 = 18 bytes,
    // which become 24 characters without "=" padding. The empty line at the end completes the
    // request.
    return "GET /scan=" + ("code=" + code).toBase64() + " HTTP/1.1\r\nHost: here\r\n\r\n";
}

TEST_F(ScanWindowPanels, ThePhoneScansIntoTheTargetWhileTheWindowIsOpen)
{
    // Address and publisher must be in place before the window opens, because opening it starts
    // and publishes the target's server. The address is a static setting, so the test ends by
    // putting Any back.
    VLWebServer::setListenAddress(QHostAddress::LocalHost);
    VLTest::FakeServicePublisher::install();
    const qsizetype before = library.window->displayedOids().size();
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    chooseLater();
    VLTouchController *books = VLTouchControllerRegistry::shared().touchController(*library.document);
    ASSERT_NE(books, nullptr);
    ASSERT_TRUE(books->webServer()->isStarted());
    const quint16 booksPort = books->webServer()->port();
    // Held by reference, so that log.last() near the end sees the events added after this line.
    const auto &log = VLTest::FakeServicePublisher::log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().type, "_vellumo2scan._tcp.");
    EXPECT_EQ(log.first().port, booksPort);

    VLTest::RawHttpClient phone;
    ASSERT_TRUE(phone.connectTo(booksPort));
    ASSERT_TRUE(phone.send(phoneRequest("9780201379624")));
    const auto answer = phone.readReply();
    ASSERT_TRUE(answer);
    // The service answers 404 even to a scan it accepts; success shows only in the row and the
    // item that follow.
    EXPECT_EQ(answer->status, 404);
    ASSERT_TRUE(waitFor([this] { return scan->codes().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return library.window->displayedOids().size() == before + 1; }));
    // The phone sent 9780201379624, which the library keeps as ISBN-10: the weighted sum is 136,
    // 136 mod 11 = 4, and 11 - 4 = 7 is the new check digit.
    EXPECT_EQ(library.document->itemForOid(library.window->displayedOids().constFirst())->value("isbn").toString(),
        "0201379627");

    // Another library becomes the target: its server takes over from the first one's.
    LibraryPackage musicPackage(VLDocumentKind::album());
    QString error;
    VLDocument *music = library.documents.openDocument(musicPackage.path(), &error);
    ASSERT_NE(music, nullptr) << error.toStdString();
    // No library window shows the music library here, so the test posts the announcement itself
    // before choosing index 1.
    VLNotificationCenter::defaultCenter().post(
        VLDocument::documentOpeningNotification, QVariant::fromValue<QObject *>(music));
    scan->documentPopUpButton()->setCurrentIndex(1);
    // A Qt combo box does not emit activated when its index is set from code, so the user's choice
    // is completed by hand.
    Q_EMIT scan->documentPopUpButton()->activated(1);
    ASSERT_EQ(scan->targetDocument(), music);
    EXPECT_FALSE(books->webServer()->isStarted());
    VLTouchController *musicService = VLTouchControllerRegistry::shared().touchController(*music);
    ASSERT_NE(musicService, nullptr);
    EXPECT_TRUE(musicService->webServer()->isStarted());
    VLTest::RawHttpClient late;
    // A failed connection shows that the old port is really closed, beyond what isStarted()
    // reports.
    EXPECT_FALSE(late.connectTo(booksPort));

    // Closing the window stops the target's server.
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForClosed());
    EXPECT_FALSE(musicService->webServer()->isStarted());
    EXPECT_FALSE(log.last().published);
    // The document list belongs to the fixture and outlives musicPackage, so the library is closed
    // before its package goes out of scope.
    library.documents.closeDocument(music);
    EXPECT_EQ(VLTouchControllerRegistry::shared().touchController(*library.document), books);
    VLWebServer::setListenAddress(QHostAddress::Any);
}

TEST_F(ScanWindowPanels, RowOfChoicesStandsAtTheRightMarginInEnglishAndGerman)
{
    struct Case
    {
        const char *language;
        QHash<QString, QString> translations;
    };
    // English has no entries, which is why the expectations below use each key as its own
    // fallback.
    const QList<Case> cases = {
        {"English", {}},
        {"German", {{"Add to", "Hinzufügen zu"}, {"Search", "Suchen"}, {"now", "jetzt"}, {"later", "später"}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.language);
        // Declared before the window, so the translations are in force when its texts are made and
        // remain so until it is destroyed.
        ScopedTranslation translation(test.translations);
        VLScanWindowController window(&library.documents);
        window.toggleCodePanel();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int R = VLScanWindowController::choicesMargin;
        const int G = VLScanWindowController::choicesGap;
        QLabel *documentLabel = window.documentLabel();
        QLabel *searchLabel = window.addNowLaterLabel();
        VLPopUpButton *search = window.addNowLaterPopUpButton();
        VLPopUpButton *libraries = window.documentPopUpButton();
        EXPECT_EQ(documentLabel->text(), test.translations.value("Add to", "Add to"));
        EXPECT_EQ(searchLabel->text(), test.translations.value("Search", "Search"));
        EXPECT_EQ(search->itemText(0), test.translations.value("now", "now"));
        EXPECT_EQ(search->currentIndex(), 0);
        EXPECT_EQ(documentLabel->x(), R);
        // QRect::right() is x + width - 1, so 1 is added to get the true edge before measuring a
        // distance.
        EXPECT_EQ(window.width() - (search->geometry().right() + 1), R);
        EXPECT_EQ(search->x() - (searchLabel->geometry().right() + 1), G);
        EXPECT_EQ(libraries->x(), R + documentLabel->width() + G);
        EXPECT_EQ(searchLabel->x() - (libraries->geometry().right() + 1), G);
        // Wide enough for the longer title, so the row stays put whichever is chosen.
        const QString longer
            = search->itemText(1).size() >= search->itemText(0).size() ? search->itemText(1) : search->itemText(0);
        // Length is counted in characters: "later" against "now" in English and "später" against
        // "jetzt" in German, so index 1 sets the width in both cases.
        EXPECT_EQ(search->width(), search->sizeForTitle(longer).width() + 5);
        window.toggleCodePanel();
        // Closing fades the window, which is a local of this round, so the round waits until it is
        // hidden before destroying it and changing the language.
        ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 20000));
    }
}

// Names a site hosts file in the environment for the life of this object.
class SiteHostsFile
{
public:
    // Uses EXPECT because ASSERT returns from the function and so cannot stand in a constructor.
    // The local QFile closes when the constructor ends, so the text is fully written before the
    // object can be used.
    explicit SiteHostsFile(const QVariantMap &hosts)
    {
        QFile file(m_folder.filePath(QStringLiteral("hosts.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument::fromVariant(hosts).toJson());
        qputenv(VLSiteHosts::environmentVariable, file.fileName().toUtf8());
    }
    // A destructor's body runs before its members are destroyed, so the variable is gone before
    // the folder it points into.
    ~SiteHostsFile() { qunsetenv(VLSiteHosts::environmentVariable); }

private:
    QTemporaryDir m_folder;
};

TEST_F(ScanWindowPanels, ShopsProductPageTurnsATypedIsbnIntoAnItemWithItsTitleAndCover)
{
    VLTest::LoopbackHttpServer server;
    const QString base = server.baseUrl().toString();
    const VLProductPageMember &site = ProductPageRows::bookMember(QStringLiteral("US")).site;
    // Sends both the shop's page host and its picture host to the loopback server. Pictures get
    // the prefix /images, which keeps the two request targets apart.
    const SiteHostsFile hostsFile({{site.site, base}, {VLFetcherAmazon::imageSite, base + "/images"}});
    const QString productTarget = FetchTest::targetOf(site.productUrl(QStringLiteral("0306406152")));
    const QString coverTarget = QStringLiteral("/images/I/41book._SL500_.jpg");
    server.setPage(productTarget, ProductPageRows::usBookPage(base + "/images"), "text/html");
    server.setPage(coverTarget, FetchTest::picture(40, 60), "image/png");
    const std::chrono::milliseconds pause = VLFetcher::requestPause();
    VLFetcher::setRequestPause(std::chrono::milliseconds(0));
    // The list names one active source, the US book one. The library is already open, so it takes
    // the change only through reloadDefaults().
    VLUserDefaults::standardUserDefaults().setObject(VLDocumentKind::book().localeArrayKey,
        QVariantList {QVariantMap {{VLFetcherRegistry::localeKey, QStringLiteral("Books_US_Amazon")},
            {VLFetcherRegistry::activeFlagKey, true}}});
    library.document->reloadDefaults();
    const qsizetype before = library.window->displayedOids().size();

    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    // The page is served under the ISBN-10, so the thirteen typed digits must have become
    // 0306406152 before the site is asked. chooseLater() is left out because this test needs the
    // search.
    type(QStringLiteral("9780306406157"));
    QTest::keyClick(scan->scanCodeViewController()->codeTextField(), Qt::Key_Return);
    const bool made = waitFor([&] { return library.window->displayedOids().size() == before + 1; });
    // The pause is static, so it is put back before the ASSERT that may leave the test early.
    VLFetcher::setRequestPause(pause);
    ASSERT_TRUE(made);

    const VLItem *item = library.document->itemForOid(library.window->displayedOids().constFirst());
    EXPECT_EQ(item->value(VLAttributeKey::isbn).toString(), "0306406152");
    EXPECT_EQ(item->value(VLAttributeKey::title).toString(), "Harbour Tales");
    EXPECT_FALSE(item->image().isNull());
    // Exactly one request each: neither the page nor the cover may be fetched twice for one code.
    EXPECT_EQ(server.requestCount(productTarget), 1);
    EXPECT_EQ(server.requestCount(coverTarget), 1);
}

// --- Where the window stands and what its table shows ------------------------------------------------------

TEST(ScanWindowPlacement, TheFrameGoesBesideTheLibraryWithinTheArea)
{
    // Spans x from 0 to 999 and y from 30 to 799, so the sums for the cases use 1000 as the right
    // edge and 800 as the bottom.
    const QRect area(0, 30, 1000, 770);
    const QSize frame(480, 400);
    struct Case
    {
        const char *what;
        QRect library;
        QPoint topLeft;
    };
    // The gap to the library is 8. Right: 10 + 400 + 8 = 418, and 418 + 480 stays below 1000.
    // Left: 900 + 8 + 480 is too far, so 500 - 8 - 480 = 12. Neither: 100 - 488 is below 0 too, so
    // 1000 - 480 = 520, overlapping the library. Low: 600 + 400 passes 800, so y is 800 - 400 =
    // 400. Above: -50 becomes 30.
    const Case cases[] = {
        {"room at the right", {10, 40, 400, 500}, {418, 40}},
        {"room only at the left", {500, 60, 400, 500}, {12, 60}},
        {"room at neither side: at the area's right edge", {100, 50, 800, 500}, {520, 50}},
        {"low on the area: raised until its bottom is on it", {10, 600, 300, 150}, {318, 400}},
        {"above the area: lowered to its top", {10, -50, 300, 150}, {318, 30}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLScanWindowController::frameBeside(c.library, frame, area), QRect(c.topLeft, frame)) << c.what;
    // Taller than the area: the title bar stays on it.
    EXPECT_EQ(VLScanWindowController::frameBeside({10, 40, 400, 500}, QSize(480, 900), area).topLeft(), QPoint(418, 30));
}

TEST_F(ScanWindowPanels, OpensBesideItsLibraryOnTheScreenAndStaysWhereItIsLeft)
{
    const QRect available = library.window->screen()->availableGeometry();
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    const QRect opened = scan->frameGeometry();
    EXPECT_TRUE(available.contains(opened));
    EXPECT_EQ(opened, VLScanWindowController::frameBeside(library.window->frameGeometry(), opened.size(), available));

    const QPoint left = available.topLeft() + QPoint(30, 40);
    // Beyond the right edge and above the top at once. The window must return to the screen, but
    // where exactly it lands is not checked.
    const QPoint offScreen(available.right() - 50, available.top() - 100);
    for (const QPoint &place : {left, offScreen}) {
        // Closes the open window first, so the move happens while it is hidden and the next
        // opening has to decide whether to keep the place.
        command(VLMenuTag::Code);
        ASSERT_TRUE(waitForClosed());
        scan->move(place);
        command(VLMenuTag::Code);
        ASSERT_TRUE(waitForOpen());
        EXPECT_TRUE(available.contains(scan->frameGeometry()));
        if (place == left) {
            EXPECT_EQ(scan->frameGeometry().topLeft(), left);
        }
    }
}

// An ISBN-10 with its check character, made from a serial number.
QString isbnOfSerial(int serial)
{
    // Padding to three digits gives the nine digits the sum needs, so the serial must lie between
    // 0 and 999.
    const QString digits = QStringLiteral("030640%1").arg(serial, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int place = 0; place < 9; ++place)
        sum += (10 - place) * digits.at(place).digitValue();
    // The outer remainder turns 11 into 0. Serial 100 has the sum 97, 97 mod 11 = 9, so the check
    // is 2 and the result 0306401002. Serial 101 has the sum 99 and check 0; serial 107 has 111,
    // remainder 1, and check 10, written X.
    const int check = (11 - sum % 11) % 11;
    return digits + (check == 10 ? QStringLiteral("X") : QString::number(check));
}

TEST_F(ScanWindowPanels, TheCodeTableScrollsToEachNewRow)
{
    command(VLMenuTag::Code);
    ASSERT_TRUE(waitForOpen());
    auto *table = scan->findChild<QTableView *>(QStringLiteral("codeTable"));
    ASSERT_NE(table, nullptr);
    int added = 0;
    // Serials ending in X are passed over without counting. That happens at 107 and 110, so ten
    // rows use the serials from 100 to 111.
    for (int serial = 100; added < 10; ++serial) {
        const QString code = isbnOfSerial(serial);
        if (code.endsWith(QLatin1Char('X')))
            continue;
        scan->addCode(code);
        ++added;
        ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() == added; })) << added;
        // New rows go to the end, so added - 1 is the latest. Its whole rectangle must lie inside
        // the viewport, and as scrolling may follow the new row later, it gets a wait of its own.
        EXPECT_TRUE(waitFor([&] {
            return table->viewport()->rect().contains(table->visualRect(table->model()->index(added - 1, 0)));
        })) << added;
    }
}

} // namespace
