/*
 * Checks which open library the scan window sends its codes to, and what becomes of rows, fetches
 * and phone servers when that library changes or closes. The pop-up shows a selection while the
 * window holds a target, and the two can differ, so the tests read both. Opening and closing other
 * libraries refreshes the pop-up, after which the kept target must still be the selected one. The
 * later tests close a library while a fetch or a server is running and look at what is left.
 */
#include "FakeServicePublisher.h"
#include "ScanWindowLibrary.h"
#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "scan/phone/VLTouchControllerRegistry.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLLibraryWindow.h"

namespace {

namespace Key = VLAttributeKey;
using Added = VLScanCodeList::Added;

// The packages only lie ready here. A test opens those it needs, and the order of opening is the
// order in the pop-up.
class ScanWindowTarget : public ScanWindowTest
{
protected:
    QStringList popUpTitles() const
    {
        QStringList titles;
        for (int index = 0; index < window->documentPopUpButton()->count(); ++index)
            titles << window->documentPopUpButton()->itemText(index);
        return titles;
    }
    int selected() const { return window->documentPopUpButton()->currentIndex(); }

    LibraryPackage bookPackage {VLDocumentKind::book()};
    LibraryPackage musicPackage {VLDocumentKind::album()};
};

TEST_F(ScanWindowTarget, WithNoLibraryOpenThePopUpIsEmptyAndCodesAreIgnored)
{
    window->populateDocumentPopupButton();
    // With an empty pop-up there is nothing to choose; the call must cope with that and leave the
    // target null.
    window->chooseSelectedDocument();
    EXPECT_TRUE(popUpTitles().isEmpty());
    EXPECT_EQ(window->targetDocument(), nullptr);
    window->addCode(QStringLiteral("0306406152"));
    EXPECT_TRUE(window->codes().isEmpty());
}

TEST_F(ScanWindowTarget, WithoutALibraryInFrontTheFirstIsShownButNoneIsTargeted)
{
    VLDocument *books = open(bookPackage);
    open(musicPackage);
    window->populateDocumentPopupButton();
    EXPECT_EQ(window->targetDocument(), books);
    // Filling the pop-up made the first library the target. This call goes by the library in front
    // instead, and as there is none it clears the target, although the pop-up still shows index 0.
    window->chooseSelectedDocument();
    EXPECT_EQ(popUpTitles(), (QStringList {"Library (Books)", "Library (Music)"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(window->targetDocument(), nullptr);
    // Codes go by the target and not by the title shown, so this one is dropped without a row.
    window->addCode(QStringLiteral("0306406152"));
    EXPECT_TRUE(window->codes().isEmpty());
    // The user's choice makes the library the target.
    window->documentPopUpButton()->setCurrentIndex(1);
    Q_EMIT window->documentPopUpButton()->activated(1);
    EXPECT_EQ(window->targetDocument()->mediaTypeDisplayName(), "Music");
}

TEST_F(ScanWindowTarget, OpeningAndClosingOtherLibrariesKeepsTheTarget)
{
    open(bookPackage);
    VLDocument *music = open(musicPackage);
    window->populateDocumentPopupButton();
    window->handleDocumentChange(music);
    window->prepareForFetching();

    LibraryPackage comicPackage(VLDocumentKind::comic());
    VLDocument *comics = open(comicPackage);
    // The library window announces a library once it shows it.
    VLNotificationCenter::defaultCenter().post(
        VLDocument::documentOpeningNotification, QVariant::fromValue<QObject *>(comics));
    // The three titles are the same here, so only the index tells whether the music library is
    // still selected.
    EXPECT_EQ(popUpTitles(), (QStringList {"Library", "Library", "Library"}));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(window->targetDocument(), music);

    // No notification is posted by hand this time: closing a document must refresh the pop-up by
    // itself.
    documents.closeDocument(comics);
    EXPECT_EQ(popUpTitles().size(), 2);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(window->targetDocument(), music);
}

TEST_F(ScanWindowTarget, ClosingTheTargetMidCycleKeepsItemsAndPutsTheRestBackToWait)
{
    VLDocument *books = open(bookPackage);
    VLDocument *music = open(musicPackage);
    window->populateDocumentPopupButton();
    window->handleDocumentChange(books);
    window->prepareForFetching();
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Found"}}}});
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(window->codes().row(QStringLiteral("0306406152_____"))->added, Added::item);

    useSites(
        VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Late"}}, {Key::title}, true}});
    // Stalled before the code is added, so its request cannot be answered before the library
    // closes.
    server.setStalled(true);
    window->addCode(QStringLiteral("0201379627"));
    // One request to /slow proves that the fetch is under way, so the closing below really falls
    // in the middle of a cycle.
    ASSERT_TRUE(waitFor([this] { return server.requestCount(QStringLiteral("/slow")) == 1; }));
    ASSERT_TRUE(window->isFetching());
    documents.closeDocument(books);
    server.setStalled(false);

    // Checked straight after the closing: the fetch has ended, music has moved up to index 0 as
    // the new target, and the finished row keeps its "ok" while the interrupted one is back to
    // "-".
    EXPECT_FALSE(window->isFetching());
    EXPECT_FALSE(window->shouldFetch());
    EXPECT_EQ(window->targetDocument(), music);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(statuses(), (QStringList {"ok", "-"}));
    // Being back to waiting means that nothing of the broken fetch remains: no count, no fetched
    // values and no item.
    const VLScanCodeList::Row *waiting = window->codes().row(QStringLiteral("0201379627_____"));
    EXPECT_FALSE(waiting->count.has_value());
    EXPECT_TRUE(waiting->dict.isEmpty());
    EXPECT_EQ(waiting->added, Added::none);

    // The book code waits for a book library rather than becoming an empty album.
    window->addCode(QStringLiteral("036000291452"));
    chooseLater();
    ASSERT_TRUE(
        waitFor([this] { return window->codes().row(QStringLiteral("__036000291452___"))->added == Added::item; }));
    FetchSessionDrain();
    EXPECT_EQ(statuses(), (QStringList {"ok", "-", "ok"}));
    // One item, the one for 036000291452. A second would mean that the waiting book code had been
    // added to the music library.
    EXPECT_EQ(music->mainList()->itemOids().size(), 1);
}

TEST_F(ScanWindowTarget, PhoneReceptionIsCountedPerLibraryAndEndsWhenTheLibraryCloses)
{
    VLWebServer::setListenAddress(QHostAddress::LocalHost);
    VLTest::FakeServicePublisher::install();
    VLDocument *books = open(bookPackage);
    VLTouchControllerRegistry &registry = VLTouchControllerRegistry::shared();
    // Ending reception that was never begun must neither create a service nor leave a negative
    // count for the begins that follow.
    registry.endReception(*books);
    EXPECT_EQ(registry.touchController(*books), nullptr) << "an end without a begin makes nothing";

    // Multiple add through the scan services, and the scan window for its target.
    window->beginPhoneReception(*books);
    VLTouchController *service = registry.touchController(*books);
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->webServer()->isStarted());
    const quint16 port = service->webServer()->port();
    registry.beginReception(*books);
    window->endPhoneReception(*books);
    // Two begins and one end leave one user. The unchanged port shows that the server kept running
    // and was not restarted.
    EXPECT_TRUE(service->webServer()->isStarted()) << "one user still wants it";
    EXPECT_EQ(service->webServer()->port(), port);
    registry.endReception(*books);
    EXPECT_FALSE(service->webServer()->isStarted());
    EXPECT_EQ(registry.touchController(*books), service) << "the service lives as long as its library";

    registry.beginReception(*books);
    ASSERT_TRUE(service->webServer()->isStarted());
    documents.closeDocument(books);
    const auto &log = VLTest::FakeServicePublisher::log();
    // Two runs of the server give four events: published and withdrawn when the count fell to
    // zero, then published again and withdrawn by the closing.
    ASSERT_EQ(log.size(), 4);
    EXPECT_FALSE(log.last().published) << "closing the library stops its server";
    VLWebServer::setListenAddress(QHostAddress::Any);
}

} // namespace
