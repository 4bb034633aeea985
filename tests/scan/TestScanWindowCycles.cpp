/*
 * Drives a scan window through whole fetch cycles against an open book library and checks what
 * comes out at the far end. Codes go in through addCode, scripted sites answer them or Later skips
 * the lookup, and the results are read from the library's items, the row statuses, the status line
 * and the spoken titles. The fixture makes the library the window's target before each test, so a
 * test has to set its sites or choose Later before it adds a code. Results are read after a wait,
 * because the cycle runs on while the test holds.
 */
#include "ScanWindowLibrary.h"
#include "model/VLItem.h"

namespace {

namespace Key = VLAttributeKey;
using Added = VLScanCodeList::Added;

class ScanWindowCycles : public ScanWindowTest
{
protected:
    // The base goes first because the scan window and the opening of libraries come from it. The
    // counting window is attached before the scan window follows the library, so that the first
    // cycle's calls are counted too.
    void SetUp() override
    {
        ScanWindowTest::SetUp();
        books = open(bookPackage);
        books->setDocumentWindow(&bookWindow);
        window->handleDocumentChange(books);
        window->prepareForFetching();
    }
    // The library points at bookWindow, a member of this fixture, so it lets go of it before the
    // base takes its own parts down.
    void TearDown() override
    {
        books->setDocumentWindow(nullptr);
        ScanWindowTest::TearDown();
    }

    qsizetype itemCount() const { return books->mainList()->itemOids().size(); }
    // New items go to the front of the list, so the first oid is the item made last. The list must
    // not be empty, which is why the tests assert the item count before they call this.
    VLItem *newest() const { return books->itemForOid(books->mainList()->itemOids().constFirst()); }

    LibraryPackage bookPackage {VLDocumentKind::book()};
    VLDocument *books = nullptr;
    CountingDocumentWindow bookWindow;
};

TEST_F(ScanWindowCycles, LaterMakesEveryWaitingCodeAnItemInOneTickWithOneRefresh)
{
    chooseLater();
    const QStringList isbns = {"0306406152", "0201379627", "0131103628", "0262510871", "0596007124", "0132350882",
        "0201633612", "0321125215", "0134685997", "1491950358"};
    for (const QString &isbn : isbns)
        window->addCode(isbn);
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(itemCount(), 10);
    // Ten items arrive as one batch. A refresh for each row would count 10 here.
    EXPECT_EQ(bookWindow.refreshes, 1);
    EXPECT_EQ(bookWindow.scannedItems, 1);
    // The list runs from newest to oldest, so prepending turns it back into scan order: items
    // listed C, B, A build up as C, then B C, then A B C.
    QStringList frontFirst;
    for (const QString &oid : books->mainList()->itemOids())
        frontFirst.prepend(books->itemForOid(oid)->value(Key::isbn).toString());
    EXPECT_EQ(frontFirst, isbns);
    EXPECT_TRUE(newest()->value(Key::title).toString().isEmpty());
    EXPECT_EQ(statuses(), QStringList(10, QStringLiteral("ok")));
    EXPECT_TRUE(books->isDocumentEdited());
    EXPECT_TRUE(spoken.isEmpty());
    EXPECT_TRUE(window->statusString().isEmpty());
}

TEST_F(ScanWindowCycles, SiteOrderWinsWhateverAnswersFirst)
{
    // The first site holds its answer back (the last field, true) while the second does not, and
    // both offer a title. The catalogue's title must win because its site is listed first, and the
    // publisher, which the shop alone has, fills the gap.
    useSites(VLDocumentKind::book(),
        {{congressSource, congress, "Catalogue", {{Key::title, "From the catalogue"}}, {Key::title}, true},
            {shopSource, shop, "Shop", {{Key::title, "From the shop"}, {Key::publisher, "Shop Press"}},
                {Key::title, Key::publisher}}});
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    // The item is waited for apart from the cycle's end, so the checks below do not depend on
    // which of the two comes first.
    ASSERT_TRUE(waitFor([this] { return itemCount() == 1; }));
    EXPECT_EQ(newest()->value(Key::title).toString(), "From the catalogue");
    EXPECT_EQ(newest()->value(Key::publisher).toString(), "Shop Press");
    EXPECT_EQ(newest()->value(Key::isbn).toString(), "0306406152");
    // A row's key is its six codes joined by underscores, with the ISBN in first place. Five empty
    // codes after it leave the five trailing underscores.
    const VLScanCodeList::Row *row = window->codes().row(QStringLiteral("0306406152_____"));
    EXPECT_EQ(row->status, "ok");
    EXPECT_EQ(row->added, Added::item);
    // The -1 stands for a row without a count, so a missing count fails here instead of passing as
    // zero.
    EXPECT_EQ(row->count.value_or(-1), 0);
    EXPECT_EQ(bookWindow.scannedItems, 1);
    // After the cycle the status line is empty.
    EXPECT_TRUE(window->statusString().isEmpty());
}

TEST_F(ScanWindowCycles, SitesAreAskedOnlyAboutTheCodesTheRowHas)
{
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Asked"}}}});
    // The record is static and outlives a test, so it is emptied to make sure that what is read
    // below comes from this cycle.
    ScriptedFetcher::lastStartedWith.clear();
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    // The row keeps all six code types; the site hears of the one it has.
    EXPECT_EQ(window->codes().row(QStringLiteral("0306406152_____"))->codes.size(), 6);
    // The whole map is compared, so one of the five empty codes handed over as an empty entry
    // would fail this too.
    EXPECT_EQ(ScriptedFetcher::lastStartedWith, (QVariantMap {{QStringLiteral("originalIsbn"), "0306406152"}}));
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(newest()->value(Key::isbn).toString(), "0306406152");
    EXPECT_EQ(newest()->value(Key::title).toString(), "Asked");
}

TEST_F(ScanWindowCycles, RowWhoseSitesFoundNothingStillBecomesAnItemOfItsCode)
{
    // The empty answer means the site is asked and finds nothing, unlike a target that has no
    // site, whose rows keep waiting.
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {}}});
    QStringList lines;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(
        window.get(), &VLScanWindowController::statusStringChanged, &scope, [&lines](const QString &line) { lines << line; });
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(newest()->value(Key::isbn).toString(), "0306406152");
    EXPECT_EQ(window->codes().row(QStringLiteral("0306406152_____"))->status, "no data");
    EXPECT_TRUE(lines.contains(QStringLiteral("0306406152 - no data"))) << lines.join('|').toStdString();
    // The report shows up along the way, but the last line sent is the empty one that clears the
    // status.
    EXPECT_EQ(lines.constLast(), QString());
}

TEST_F(ScanWindowCycles, FetchedLocaleGivesThePriceCurrencyAndTheCoverIsTakenIn)
{
    useSites(VLDocumentKind::book(),
        {{congressSource, congress, "Catalogue",
            {{Key::title, "Priced"}, {Key::locale, "DE"}, {Key::image, FetchTest::picture(30, 40)}},
            {Key::title, Key::locale, Key::image}}});
    window->addCode(QStringLiteral("0306406152"));
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(itemCount(), 1);
    // The site gave the country DE, and the item ends up with its currency, EUR.
    EXPECT_EQ(newest()->priceLocale(), "EUR");
    EXPECT_FALSE(newest()->image().isNull());
}

TEST_F(ScanWindowCycles, TitlesAreSpokenOnlyWithTheSettingAndWhenNotBlank)
{
    struct Case
    {
        const char *why;
        bool speak;
        QString title;
        QStringList heard;
    };
    const QList<Case> cases = {
        {"setting off", false, "Quiet", {}},
        {"blank title", true, "  ", {}},
        {"setting on", true, "Spoken", {"Spoken"}},
    };
    // All cases share one scan window, where a code already in the list is dropped, so each case
    // scans an ISBN of its own.
    const QStringList isbns = {"0306406152", "0201379627", "0131103628"};
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const Case &test = cases.at(index);
        SCOPED_TRACE(test.why);
        defaults().setObject(VLDocumentSettings::speakTitlesStateKey, test.speak);
        useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, test.title}}}});
        spoken.clear();
        window->addCode(isbns.at(index));
        ASSERT_TRUE(waitForCycleEnd());
        EXPECT_EQ(spoken, test.heard);
    }
}

TEST_F(ScanWindowCycles, CoversOffAsksNoManagerForAnImageKey)
{
    const QStringList imageKeys = {"image", "imageSmall", "imageMedium", "imageLarge", "imageUrl", "imageUrlSmall",
        "imageUrlMedium", "imageUrlLarge"};
    for (const bool covers : {false, true}) {
        SCOPED_TRACE(covers ? "covers on" : "covers off");
        // The site waits for its page, so that its fetcher can be looked at while it works.
        useSites(VLDocumentKind::book(),
            {{congressSource, congress, "Catalogue", {{Key::title, "Any"}}, {Key::title, Key::imageUrl, Key::image},
                true}},
            covers);
        // The stall goes on before the code is added and comes off after the checks. Without it
        // the fetcher could finish before its keys are read, and without the release the cycle
        // could not end.
        server.setStalled(true);
        window->cancelFetches();
        made.clear();
        // Both rounds scan the same code, so it has to be taken again after cancelFetches. The
        // request count is a running total: 1 after the round without covers, 2 after the one with
        // them.
        window->addCode(QStringLiteral("0306406152"));
        ASSERT_TRUE(
            waitFor([this, covers] { return server.requestCount(QStringLiteral("/slow")) == (covers ? 2 : 1); }));
        QStringList requested;
        for (const QPointer<ScriptedFetcher> &fetcher : std::as_const(made)) {
            // A fetcher that is gone reads as null here, and one that was made but not started
            // tells nothing about the request, so both are passed over.
            if (fetcher && fetcher->starts > 0)
                requested = fetcher->requestedFetchKeys();
        }
        // Nothing requested means each fetcher asks for all its own keys, the cover among them.
        bool asksImage = requested.isEmpty();
        for (const QString &key : imageKeys)
            asksImage = asksImage || requested.contains(key);
        // With covers off an empty list fails as well as one that names an image key, since empty
        // stands for every key.
        EXPECT_EQ(asksImage, covers) << requested.join(',').toStdString();
        server.setStalled(false);
        ASSERT_TRUE(waitForCycleEnd());
    }
}

TEST_F(ScanWindowCycles, RowsWaitWhileTheTargetHasNoSite)
{
    useSites(VLDocumentKind::book(), {});
    window->addCode(QStringLiteral("0306406152"));
    // Ticks of the timer, whenever they come, start nothing.
    for (int tick = 0; tick < 3; ++tick)
        window->startFetching();
    EXPECT_EQ(statuses(), QStringList {"-"});
    EXPECT_FALSE(window->isFetching());
    EXPECT_EQ(itemCount(), 0);
    // No call to startFetching follows: the row that has been waiting is picked up once its target
    // has a site.
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Now"}}}});
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(newest()->value(Key::title).toString(), "Now");
}

TEST_F(ScanWindowCycles, CodeScannedDuringACycleWaitsForTheNext)
{
    useSites(
        VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Slow"}}, {Key::title}, true}});
    window->addCode(QStringLiteral("0306406152"));
    // Without this wait the second code could arrive before the cycle starts and be taken into it.
    ASSERT_TRUE(waitFor([this] { return window->isFetching(); }));
    window->addCode(QStringLiteral("0201379627"));
    EXPECT_EQ(window->codes().row(QStringLiteral("0201379627_____"))->status, "-");
    // A row that has not been looked up has no count at all, whereas a finished one can hold zero.
    EXPECT_FALSE(window->codes().row(QStringLiteral("0201379627_____"))->count.has_value());
    ASSERT_TRUE(waitForCycleEnd());
    EXPECT_EQ(itemCount(), 2);
}

TEST_F(ScanWindowCycles, StatusLineNamesTheCodesAndTheReport)
{
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Reported"}}}});
    QStringList lines;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(
        window.get(), &VLScanWindowController::statusStringChanged, &scope, [&lines](const QString &line) { lines << line; });
    window->addCode(QStringLiteral("85000002"));
    ASSERT_TRUE(waitForCycleEnd());
    ASSERT_FALSE(lines.isEmpty());
    // The last line is the empty one, so the report stands just before it.
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("85000002 - ok"));
    EXPECT_EQ(lines.constLast(), QString());
}

TEST_F(ScanWindowCycles, StatusLineNamesTheLastRowReportedBeforeItEmpties)
{
    useSites(VLDocumentKind::book(), {{congressSource, congress, "Catalogue", {{Key::title, "Reported"}}}});
    QStringList lines;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(
        window.get(), &VLScanWindowController::statusStringChanged, &scope, [&lines](const QString &line) { lines << line; });
    for (const QString &isbn :
        {QStringLiteral("0306406152"), QStringLiteral("0201379627"), QStringLiteral("0131103628")})
        window->addCode(isbn);
    ASSERT_TRUE(waitForCycleEnd());
    // The line before the last is read by index, which needs at least two lines.
    ASSERT_GE(lines.size(), 2);
    // Three rows are reported in one cycle, and the line left standing before the clear names the
    // third code scanned.
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("0131103628 - ok")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.constLast(), QString());
    EXPECT_EQ(window->statusString(), QString());
}

} // namespace
