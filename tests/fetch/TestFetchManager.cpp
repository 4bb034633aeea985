/*
 * Checks how VLFetchManager takes a list of codes through its fetchers: for each code it asks them
 * in turn until one answers, then posts one done notification and goes on to the next code.
 * Scripted fetchers play the sites, a loopback server serves or holds back their pages, and the
 * recorder keeps what was posted. The tests start a run with fetchCodes and let the event loop
 * turn while they wait. Before checking that nothing more happened, many of them run a sentinel
 * fetch, which gives stray work the time to show itself.
 */
#include <gtest/gtest.h>

#include "FetchTestSupport.h"

using namespace FetchTest;

namespace {

const QString mainPage = QStringLiteral("main");
const QString titleKey = QStringLiteral("title");

// The manager hands this code back as originalIsbn, which is how the tests tell which input a
// result belongs to.
QVariantMap isbnInput(const QString &isbn)
{
    return {{QStringLiteral("isbn"), isbn}};
}

// A notification without an item dictionary gives an empty map here, not an error.
QVariantMap itemDictOf(const QVariantMap &done)
{
    return done.value(VLFetchManager::itemDictKey).toMap();
}

class FetchManagerTest : public LoopbackFetchTest
{
protected:
    // As a member of the fixture it outlives the managers and fetchers that a test body creates.
    NotificationRecorder recorder;
};

// A gives up, B answers and C stays unasked, which covers the three things that can happen to a
// fetcher in one pass.
TEST_F(FetchManagerTest, FirstResultWinsAndLaterFetchersAreNotAsked)
{
    server.setPage(QStringLiteral("/b"), "b");
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.giveUpAtStart = true;
    ScriptedFetcher b(QStringLiteral("FetcherB"), 4);
    b.pages = {{mainPage, pageUrl(QStringLiteral("/b"))}};
    b.attributes = {{titleKey, QStringLiteral("From B")}};
    ScriptedFetcher c(QStringLiteral("FetcherC"), 7);
    const auto manager = managerFor({&a, &b, &c});
    manager->fetchCodes({isbnInput(QStringLiteral("111"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    runSentinelFetch();

    const QList<QVariantMap> done = recorder.done(manager.get());
    ASSERT_EQ(done.size(), 1);
    // A QVariantMap returns its keys sorted, so the constants are listed in the order of their
    // texts. Comparing the whole list also rules out a fourth entry.
    EXPECT_EQ(done.constFirst().keys(),
        QStringList({VLFetchManager::countKey, VLFetchManager::fetcherKey, VLFetchManager::itemDictKey}));
    EXPECT_EQ(done.constFirst().value(VLFetchManager::fetcherKey), QStringLiteral("FetcherB"));
    // The count covers all three fetchers of the manager, although C was spared: it tells how many
    // are dealt with, not how many were started.
    EXPECT_EQ(done.constFirst().value(VLFetchManager::countKey).toLongLong(), 3);
    // The order is the number B was made with, 4, and not its place in the manager's list. The
    // locale comes from the fetcher that answered.
    const QVariantMap expected
        = {{QStringLiteral("originalIsbn"), QStringLiteral("111")}, {VLFetcher::localeKey, QStringLiteral("US")},
            {titleKey, QStringLiteral("From B")}, {VLFetchManager::orderKey, qint64(4)}};
    EXPECT_EQ(itemDictOf(done.constFirst()), expected);
    EXPECT_EQ(a.starts, 1);
    EXPECT_EQ(b.starts, 1);
    EXPECT_EQ(c.starts, 0);
    EXPECT_FALSE(manager->isFetching());
}

// With no answer, the dictionary holds just the input code, without locale or order, and the
// notification names the last fetcher asked.
TEST_F(FetchManagerTest, WhenEveryFetcherGivesUpTheInputIsAnnounced)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    ScriptedFetcher b(QStringLiteral("FetcherB"), 1);
    a.giveUpAtStart = b.giveUpAtStart = true;
    const auto manager = managerFor({&a, &b});
    manager->fetchCodes({isbnInput(QStringLiteral("222"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    const QVariantMap done = recorder.done(manager.get()).constFirst();
    EXPECT_EQ(itemDictOf(done), QVariantMap({{QStringLiteral("originalIsbn"), QStringLiteral("222")}}));
    EXPECT_EQ(done.value(VLFetchManager::fetcherKey), QStringLiteral("FetcherB"));
    EXPECT_EQ(b.lastFailure(), QStringLiteral("scripted to give up"));
}

// Finding nothing differs from giving up. A has no pages and no attributes, yet it finishes
// normally, so its locale and order are set and B is not asked.
TEST_F(FetchManagerTest, AResultWithoutAttributesStillWins)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 2);
    ScriptedFetcher b(QStringLiteral("FetcherB"), 3);
    const auto manager = managerFor({&a, &b});
    manager->fetchCodes({isbnInput(QStringLiteral("333"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    const QVariantMap expected = {{QStringLiteral("originalIsbn"), QStringLiteral("333")},
        {VLFetcher::localeKey, QStringLiteral("US")}, {VLFetchManager::orderKey, qint64(2)}};
    EXPECT_EQ(itemDictOf(recorder.done(manager.get()).constFirst()), expected);
    EXPECT_EQ(b.starts, 0);
}

// One fetcher object serves both codes, so its dictionary must be emptied in between. Otherwise
// the title "First" would turn up in the second result.
TEST_F(FetchManagerTest, CodesAreFetchedInOrderWithoutCarryingResultsOver)
{
    server.setPage(QStringLiteral("/item"), "item");
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.pages = {{mainPage, pageUrl(QStringLiteral("/item"))}};
    a.onPage = [](ScriptedFetcher &fetcher) {
        // Only the first item has a title on the site.
        if (fetcher.dict().value(QStringLiteral("originalUpc")) == QStringLiteral("1"))
            fetcher.dict().insert(titleKey, QStringLiteral("First"));
        // The only page has been read, so moving on from it ends the fetch for this code.
        fetcher.advanceToNextFetchKey();
    };
    const auto manager = managerFor({&a});
    manager->fetchCodes(
        {{{QStringLiteral("upc"), QStringLiteral("1")}}, {{QStringLiteral("upc"), QStringLiteral("2")}}});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 2));
    const QList<QVariantMap> done = recorder.done(manager.get());
    EXPECT_EQ(itemDictOf(done.at(0)).value(titleKey), QStringLiteral("First"));
    const QVariantMap second = {{QStringLiteral("originalUpc"), QStringLiteral("2")},
        {VLFetcher::localeKey, QStringLiteral("US")}, {VLFetchManager::orderKey, qint64(0)}};
    EXPECT_EQ(itemDictOf(done.at(1)), second);
    // The index has moved past both codes, so it equals their number.
    EXPECT_EQ(manager->idIndex(), 2);
}

// Without requested keys each fetcher gets its own fetchable list, so A and B are asked for
// different things.
TEST_F(FetchManagerTest, FetchersAreAskedForTheRequestedKeysOrTheirOwn)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.giveUpAtStart = true;
    a.fetchable = {QStringLiteral("title"), QStringLiteral("imageUrl")};
    ScriptedFetcher b(QStringLiteral("FetcherB"), 1);
    b.fetchable = {QStringLiteral("authors")};
    const auto manager = managerFor({&a, &b});
    manager->fetchCodes({isbnInput(QStringLiteral("1"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    EXPECT_EQ(a.requestedFetchKeys(), a.fetchable);
    EXPECT_EQ(b.requestedFetchKeys(), b.fetchable);

    // The setting takes effect with the next run. It is passed on unfiltered: neither fetcher
    // lists genre among its own keys, and both are still asked for it.
    manager->setRequestedFetchKeys({QStringLiteral("genre")});
    manager->fetchCodes({isbnInput(QStringLiteral("2"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 2));
    EXPECT_EQ(a.requestedFetchKeys(), QStringList({QStringLiteral("genre")}));
    EXPECT_EQ(b.requestedFetchKeys(), QStringList({QStringLiteral("genre")}));
}

// The first letter of a key is raised and "original" put before it, so upc becomes originalUpc. An
// empty key has no letter to raise and leaves the bare word.
TEST_F(FetchManagerTest, CodeKeysBecomeOriginalKeys)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.giveUpAtStart = true;
    const auto manager = managerFor({&a});
    manager->fetchCodes({{{QStringLiteral("upc"), QStringLiteral("0123")},
        {QStringLiteral("cbdbn"), QStringLiteral("9")}, {QString(), QStringLiteral("x")}}});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    const QVariantMap expected = {{QStringLiteral("originalUpc"), QStringLiteral("0123")},
        {QStringLiteral("originalCbdbn"), QStringLiteral("9")}, {QStringLiteral("original"), QStringLiteral("x")}};
    EXPECT_EQ(itemDictOf(recorder.done(manager.get()).constFirst()), expected);
}

// An empty list must not leave the manager marked as fetching, since no later answer would clear
// that.
TEST_F(FetchManagerTest, NothingToFetchPostsNothing)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    const auto manager = managerFor({&a});
    manager->fetchCodes({});
    runSentinelFetch();
    EXPECT_TRUE(recorder.done(manager.get()).isEmpty());
    EXPECT_EQ(a.starts, 0);
    EXPECT_FALSE(manager->isFetching());
}

TEST_F(FetchManagerTest, HandOversTheManagerDoesNotWaitForAreIgnored)
{
    server.setPage(QStringLiteral("/page"), "x");
    // The stalled server keeps A in the middle of its fetch, so the hand-overs below reach a
    // manager that really is waiting for an answer.
    server.setStalled(true);
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
    ScriptedFetcher stranger(QStringLiteral("Stranger"), 5);
    const auto manager = managerFor({&a});
    manager->fetchCodes({isbnInput(QStringLiteral("1"))});
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/page")) == 1; }));

    const QVariantMap result = {{titleKey, QStringLiteral("stale")}};
    // Three ways to be the wrong answer: a fetcher the manager does not have, the right fetcher
    // with the number of another fetch, and no fetcher at all. None may end the wait or leave its
    // title in the result.
    manager->handleFetchDictionary(result, &stranger, 1);
    manager->handleFetchDictionary(result, &a, 987654);
    manager->handleFetchDictionary(result, nullptr, 1);
    EXPECT_TRUE(recorder.done(manager.get()).isEmpty());

    // Now A's own answer arrives and has to be the only one posted.
    server.setStalled(false);
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    runSentinelFetch();
    ASSERT_EQ(recorder.done(manager.get()).size(), 1);
    EXPECT_FALSE(itemDictOf(recorder.done(manager.get()).constFirst()).contains(titleKey));
}

// The cancel comes from inside the manager's own notification. The manager must notice it when
// control returns, so codes 2 and 3 are never started.
TEST_F(FetchManagerTest, AnObserverMayCancelTheRun)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    const auto manager = managerFor({&a});
    recorder.onDone = [&](const VLNotification &) { manager->cancelFetch(); };
    manager->fetchCodes(
        {isbnInput(QStringLiteral("1")), isbnInput(QStringLiteral("2")), isbnInput(QStringLiteral("3"))});
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    runSentinelFetch();
    EXPECT_EQ(recorder.done(manager.get()).size(), 1);
    EXPECT_EQ(a.starts, 1);
    EXPECT_FALSE(manager->isFetching());
}

TEST_F(FetchManagerTest, AnObserverMayDeleteTheManager)
{
    // At once, or later once it has cancelled the run: either way no other code is fetched.
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "deleted at once" : "cancelled, then deleted later");
        // The fetcher belongs to the test and not to the manager, so its counters can still be
        // read once the manager is gone.
        ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
        // The handler does the deleting, and the QPointer becomes null at that moment. The wait
        // below relies on this.
        QPointer<VLFetchManager> manager = new VLFetchManager(QStringLiteral("Scripted"));
        manager->addFetcher(&a);
        int posted = 0;
        recorder.onDone = [&](const VLNotification &notification) {
            // Notifications of other managers may arrive here as well, such as during the sentinel
            // fetch, when this manager no longer exists.
            if (!manager || notification.object.value<QObject *>() != manager.data())
                return;
            ++posted;
            if (atOnce) {
                delete manager.data();
            } else {
                manager->cancelFetch();
                manager->deleteLater();
            }
        };
        manager->fetchCodes({isbnInput(QStringLiteral("1")), isbnInput(QStringLiteral("2"))});
        ASSERT_TRUE(waitFor([&] { return manager.isNull(); }));
        runSentinelFetch();
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(a.starts, 1);
        EXPECT_FALSE(a.isBusy());
    }
}

TEST_F(FetchManagerTest, TwoManagersOverTheSameClassesRunSideBySide)
{
    // Each body repeats its path, for example "page /1", so a title shows which request it came
    // from.
    for (const char *path : {"/1", "/2", "/3", "/4"})
        server.setPage(QString::fromLatin1(path), QByteArray("page ") + path);
    // Each session makes its own fetchers of the same two classes.
    const auto session = [&](const QString &item) {
        auto a = std::make_unique<ScriptedFetcher>(QStringLiteral("FetcherA"), 0);
        a->pages = {{mainPage, pageUrl(QStringLiteral("/") + item)}};
        // A loads its page before giving up, so both sessions have requests under way while the
        // manager moves from one class to the other.
        a->giveUpOnPage = true;
        auto b = std::make_unique<ScriptedFetcher>(QStringLiteral("FetcherB"), 1);
        b->pages = {{mainPage, pageUrl(QStringLiteral("/") + item)}};
        b->onPage = [](ScriptedFetcher &fetcher) {
            // The word "none" would show up as the title if the page had not arrived.
            fetcher.dict().insert(titleKey, QString::fromUtf8(fetcher.data().value_or("none")));
            fetcher.advanceToNextFetchKey();
        };
        return std::make_pair(std::move(a), std::move(b));
    };
    auto [a1, b1] = session(QStringLiteral("1"));
    auto [a2, b2] = session(QStringLiteral("2"));
    const auto first = managerFor({a1.get(), b1.get()});
    const auto second = managerFor({a2.get(), b2.get()});
    first->fetchCodes({isbnInput(QStringLiteral("1")), isbnInput(QStringLiteral("11"))});
    second->fetchCodes({isbnInput(QStringLiteral("2")), isbnInput(QStringLiteral("22"))});
    ASSERT_TRUE(recorder.waitForDone(first.get(), 2));
    ASSERT_TRUE(recorder.waitForDone(second.get(), 2));
    // Both codes of a session load the same page, so each result of the first manager must read
    // "page /1". Any mix-up between the managers would show the other number.
    for (const auto &[manager, item] : {std::pair {first.get(), "1"}, std::pair {second.get(), "2"}}) {
        for (const QVariantMap &done : recorder.done(manager)) {
            EXPECT_EQ(itemDictOf(done).value(titleKey).toString(), QStringLiteral("page /") + QLatin1String(item));
            EXPECT_EQ(done.value(VLFetchManager::fetcherKey), QStringLiteral("FetcherB"));
        }
    }
}

TEST_F(FetchManagerTest, ManyCodesThatFinishAtOnceKeepTheStackFlat)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    a.giveUpAtStart = true;
    ScriptedFetcher b(QStringLiteral("FetcherB"), 1);
    const auto manager = managerFor({&a, &b});
    const int codeCount = 10000;
    QList<QVariantMap> codes;
    for (int i = 0; i < codeCount; ++i)
        codes.append(isbnInput(QString::number(i)));

    // Where each done notification's handler finds its own frame: with every fetch started after
    // the last hand-over has returned, all of them sit at about the same depth.
    quintptr lowest = std::numeric_limits<quintptr>::max();
    quintptr highest = 0;
    int posted = 0;
    recorder.onDone = [&](const VLNotification &) {
        // The address of a local variable serves as a measure of stack depth. It is volatile so
        // that it really gets a place in memory.
        const volatile char marker = 0;
        const auto address = reinterpret_cast<quintptr>(&marker);
        lowest = std::min(lowest, address);
        highest = std::max(highest, address);
        ++posted;
    };
    manager->fetchCodes(codes);
    ASSERT_TRUE(waitFor([&] { return posted == codeCount; }, 120000));
    // If every code nested a little deeper, even 16 bytes each would add up to 160000 over the
    // run, far beyond this limit.
    EXPECT_LT(highest - lowest, 4096U);
    EXPECT_EQ(b.starts, codeCount);
    EXPECT_EQ(itemDictOf(recorder.done(manager.get()).constLast()).value(QStringLiteral("originalIsbn")),
        QString::number(codeCount - 1));
}

TEST_F(FetchManagerTest, AnswersGivenAtOnceStillLeaveTheEventLoopItsTurns)
{
    ScriptedFetcher a(QStringLiteral("FetcherA"), 0);
    const auto manager = managerFor({&a});
    const int codeCount = 10000;
    QList<QVariantMap> codes;
    for (int i = 0; i < codeCount; ++i)
        codes.append(isbnInput(QString::number(i)));
    int posted = 0;
    recorder.onDone = [&](const VLNotification &) { ++posted; };

    // Queued behind the run's start: it runs once the event loop has its turn, which must come
    // long before ten thousand fetches are done.
    manager->fetchCodes(codes);
    // Stays at -1 if the queued call never runs, which the check for at least 1 then catches.
    int postedAtTurn = -1;
    QMetaObject::invokeMethod(
        manager.get(), [&] { postedAtTurn = posted; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return posted == codeCount; }, 120000));
    // At least one fetch is done because the run's start was queued first. Fewer than all are done
    // because the manager has to return to the event loop along the way.
    EXPECT_GE(postedAtTurn, 1);
    EXPECT_LT(postedAtTurn, codeCount);
    EXPECT_EQ(a.starts, codeCount);
}

TEST_F(FetchManagerTest, AFetcherDestroyedMidFetchCountsAsGivingUp)
{
    server.setPage(QStringLiteral("/page"), "x");
    // Holds A's request open, so that the fetcher is destroyed while the manager is waiting for
    // it.
    server.setStalled(true);
    auto a = std::make_unique<ScriptedFetcher>(QStringLiteral("FetcherA"), 0);
    a->pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
    ScriptedFetcher b(QStringLiteral("FetcherB"), 1);
    b.attributes = {{titleKey, QStringLiteral("B")}};
    const auto manager = managerFor({a.get(), &b});
    manager->fetchCodes({isbnInput(QStringLiteral("1")), isbnInput(QStringLiteral("2"))});
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/page")) == 1; }));
    // No answer can come from A any more. The manager has to drop it, pass the current code to B
    // and not ask A for the second code either.
    a.reset();
    server.setStalled(false);
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 2));
    for (const QVariantMap &done : recorder.done(manager.get())) {
        EXPECT_EQ(done.value(VLFetchManager::fetcherKey), QStringLiteral("FetcherB"));
        EXPECT_EQ(itemDictOf(done).value(VLFetchManager::orderKey), 1);
    }
    // B is started once for the interrupted code and once for the next.
    EXPECT_EQ(b.starts, 2);
}

} // namespace
