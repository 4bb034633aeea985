/*
 * Tests how a single fetcher turns its scripted pages into web requests and what it hands to its
 * manager afterwards. The fixture tests prepare pages on a loopback HTTP server, give a
 * ScriptedFetcher the requests to make, and start it through a manager. The answers then show up
 * in three places: the fetcher's list of seen pages, its last failure text, and the hand-overs and
 * status texts held by the recorder. The plain tests at the end call the fetcher's helpers
 * directly, with no manager or server.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonValue>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "FetchTestSupport.h"
#include "PeakMemory.h"
#include "fetch/VLFetchedFieldCaps.h"
#include "foundation/URLRequestCategory.h"
#include "model/VLAttributeKeys.h"

using namespace FetchTest;

namespace {

const QString isbnKey = QStringLiteral("isbn");
// Names the page in the pages map of the scripted fetcher. The same name with the referer suffix
// is the key under which the fetch dictionary holds the referer for that page.
const QString mainPage = QStringLiteral("main");

QVariantMap isbnInput(const QString &isbn)
{
    return {{isbnKey, isbn}};
}

// Holds what the tests share for one fetch. Both helpers build a fresh manager for each run, and
// the fetcher outlives it, so its dictionary, seen pages and failure text can still be read
// afterwards.
class FetcherTest : public LoopbackFetchTest
{
protected:
    // Runs the fetcher alone over one code and waits for its hand-over.
    QVariantMap fetchOne(ScriptedFetcher &fetcher, const QVariantMap &codes = isbnInput(QStringLiteral("1")))
    {
        // The manager exists only for this call, so the recorder, which files hand-overs by
        // manager, has to be asked before returning.
        const auto manager = managerFor({&fetcher});
        manager->fetchCodes({codes});
        // An EXPECT and not an ASSERT, because the fatal form needs a function that returns void.
        // After a failed wait the method runs on and returns an empty map.
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        const QList<QVariantMap> done = recorder.done(manager.get());
        return done.isEmpty() ? QVariantMap() : done.constLast();
    }

    // The one page a fetcher of one GET page saw.
    ScriptedFetcher::Seen fetchPage(const QString &path)
    {
        // The fetcher dies with this call, which is why its failure text is copied to the fixture
        // and its seen page is returned by value.
        ScriptedFetcher fetcher;
        fetcher.pages = {{mainPage, pageUrl(path)}};
        fetchOne(fetcher);
        EXPECT_EQ(fetcher.seen.size(), 1);
        lastFailure = fetcher.lastFailure();
        // Reading with value(0) gives a default page when nothing was seen, so a failed count
        // above does not lead to an access out of range.
        return fetcher.seen.value(0);
    }

    NotificationRecorder recorder;
    // Written by fetchPage alone, and overwritten on each call: it speaks of the latest page.
    // Tests that call fetchOne directly must ask their fetcher instead.
    QString lastFailure;
};

TEST_F(FetcherTest, InputWithNothingToSearchForFinishesAtOnce)
{
    // With no pages scripted there is nothing to request. The status goes straight to the
    // completed text, without the searching text, and the dictionary holds only the typed code and
    // the locale.
    ScriptedFetcher fetcher;
    const QVariantMap done = fetchOne(fetcher);
    EXPECT_EQ(recorder.statusTexts(&fetcher), QStringList({QStringLiteral("Scripted search complete.")}));
    const QVariantMap expected = {{QStringLiteral("originalIsbn"), QStringLiteral("1")}, {VLFetcher::localeKey, "US"}};
    EXPECT_EQ(fetcher.dict(), expected);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FetcherTest, HeldRequestWaitsUntilTheFetcherAsksAgain)
{
    server.setPage(QStringLiteral("/held"), "page");
    ScriptedFetcher fetcher;
    fetcher.allowFetch = false;
    fetcher.pages = {{mainPage, pageUrl(QStringLiteral("/held"))}};
    const auto manager = managerFor({&fetcher});
    manager->fetchCodes({isbnInput(QStringLiteral("1"))});
    ASSERT_TRUE(waitFor([&] { return fetcher.state() == VLFetcher::State::Held; }));
    // The checks below are about things that must not have happened. They are made after this
    // further run, not in the instant the state became Held, when a wrongly sent request might not
    // have shown yet.
    runSentinelFetch();
    EXPECT_EQ(recorder.statusTexts(&fetcher), QStringList({QStringLiteral("Waiting for Scripted...")}));
    EXPECT_EQ(server.requestCount(QStringLiteral("/held")), 0);
    EXPECT_TRUE(recorder.done(manager.get()).isEmpty());

    // The flag has to change before the fetcher asks again, since the second attempt is subject to
    // the same permission as the first. The count of one below shows that the held attempt sent
    // nothing.
    fetcher.allowFetch = true;
    fetcher.fetchURLWithCurrentKey();
    ASSERT_TRUE(recorder.waitForDone(manager.get(), 1));
    EXPECT_EQ(server.requestCount(QStringLiteral("/held")), 1);
    EXPECT_EQ(fetcher.seen.value(0).data, QByteArray("page"));
}

TEST_F(FetcherTest, PageWithoutRequestFinishesWithoutSending)
{
    ScriptedFetcher fetcher;
    fetcher.attributes = {{QStringLiteral("title"), QStringLiteral("never read")}};
    // An invalid QVariant is a page for which the fetcher has no request. The search is announced
    // and completed, but no page is delivered, so the title set above has no occasion to be read.
    fetcher.pages = {{mainPage, QVariant()}};
    const QVariantMap done = fetchOne(fetcher);
    EXPECT_EQ(recorder.statusTexts(&fetcher),
        QStringList({QStringLiteral("Searching Scripted\u2026"), QStringLiteral("Scripted search complete.")}));
    EXPECT_TRUE(fetcher.seen.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    // The order entry must really be there: a missing key would give an invalid QVariant, which
    // does not equal 0. A refused start leaves the entry out, as StartWhileBusyIsRefusedAsNoResult
    // checks.
    EXPECT_EQ(done.value(VLFetchManager::itemDictKey).toMap().value(VLFetchManager::orderKey), 0);
}

TEST_F(FetcherTest, PagesArriveWithTheirStatus)
{
    server.setPage(QStringLiteral("/ok"), "<html>fine</html>");
    server.setPage(QStringLiteral("/gone"), "<html>no such item</html>", "text/html", 404);
    server.setPage(QStringLiteral("/empty"), "");
    server.setTruncatedPage(QStringLiteral("/cut"), "<html>the first part", 100000);
    const struct
    {
        const char *path;
        // The optional keeps a page that arrived with no bytes apart from one that failed. An
        // empty answer is present with size 0, while the truncated one is absent, and the part
        // that did arrive is not passed on.
        std::optional<QByteArray> data;
        int status;
    } cases[] = {
        {"/ok", QByteArray("<html>fine</html>"), 200},
        {"/gone", QByteArray("<html>no such item</html>"), 404},
        {"/empty", QByteArray(""), 200},
        {"/cut", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const ScriptedFetcher::Seen seen = fetchPage(QString::fromLatin1(c.path));
        EXPECT_EQ(seen.data, c.data);
        EXPECT_EQ(seen.httpStatus, c.status);
        // A failure text goes with missing data, not with an error status: the 404 page arrived
        // whole, so its text stays empty and the fetcher can read the page. Only the truncated
        // transfer leaves a reason.
        EXPECT_EQ(lastFailure.isEmpty(), c.data.has_value());
    }
}

TEST_F(FetcherTest, GetRequestAsksTheNetworkWithTheFetchUserAgent)
{
    server.setPage(QStringLiteral("/page"), "x");
    fetchPage(QStringLiteral("/page?q=1"));
    ASSERT_EQ(server.requests().size(), 1);
    const VLTest::LoopbackHttpServer::Request request = server.requests().constFirst();
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_EQ(request.target, QStringLiteral("/page?q=1"));
    // The recorded header names are in lower case, however they were sent. The POST test sends
    // X-Extra and finds it as x-extra.
    EXPECT_EQ(request.headers.value(QStringLiteral("user-agent")), VLCategory::fetchUserAgent());
    EXPECT_EQ(request.headers.value(QStringLiteral("cache-control")), QStringLiteral("no-cache"));
}

TEST_F(FetcherTest, PostRequestCarriesItsFormRefererAndHeaders)
{
    server.setPage(QStringLiteral("/search"), "results");
    const struct
    {
        const char *name;
        // Headers given with the request win over what the fetcher would set itself. In the third
        // case the fetch dictionary also names shop.example as referer, yet other.example is what
        // arrives, and text/plain takes the place of the form type.
        QVariantMap headers;
        bool referer;
        const char *contentType;
        // An empty string also stands for no header at all: value() returns a null QString for a
        // missing name, and that compares equal to an empty one.
        const char *expectedReferer;
    } cases[] = {
        {"form with a referer", {{QStringLiteral("X-Extra"), QStringLiteral("1")}}, true,
            "application/x-www-form-urlencoded", "https://shop.example/start"},
        {"no headers, no referer", {}, false, "application/x-www-form-urlencoded", ""},
        {"headers replace the defaults",
            {{QStringLiteral("Content-type"), QStringLiteral("text/plain")},
                {QStringLiteral("Referer"), QStringLiteral("https://other.example/")}},
            true, "text/plain", "https://other.example/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps its requests from case to case, so the check counts from here, and the
        // last request is the one this case made.
        const qsizetype before = server.requests().size();
        ScriptedFetcher fetcher;
        QVariantMap post = {{VLFetcher::postURLKey, pageUrl(QStringLiteral("/search"))},
            {VLFetcher::postContentKey, QStringLiteral("field-keywords=caf\u00e9&x=1")}};
        // The key is left out entirely when there are no headers, so the second case also covers a
        // form that lacks the entry.
        if (!c.headers.isEmpty())
            post.insert(VLFetcher::postHeadersKey, c.headers);
        fetcher.pages = {{mainPage, post}};
        if (c.referer)
            fetcher.fetchDict().insert(
                mainPage + VLFetcher::refererSuffix, QStringLiteral("https://shop.example/start"));
        fetchOne(fetcher);
        ASSERT_EQ(server.requests().size(), before + 1);
        const VLTest::LoopbackHttpServer::Request request = server.requests().constLast();
        EXPECT_EQ(request.method, QStringLiteral("POST"));
        // The content is sent as UTF-8 just as it was given. The accented letter travels as the
        // two bytes C3 A9 and is not percent-encoded, although the default type is that of a
        // URL-encoded form.
        EXPECT_EQ(request.body, QStringLiteral("field-keywords=caf\u00e9&x=1").toUtf8());
        EXPECT_EQ(request.headers.value(QStringLiteral("content-type")), QString::fromLatin1(c.contentType));
        EXPECT_EQ(request.headers.value(QStringLiteral("referer")), QString::fromLatin1(c.expectedReferer));
        EXPECT_EQ(request.headers.value(QStringLiteral("user-agent")), VLCategory::fetchUserAgent());
        if (c.headers.contains(QStringLiteral("X-Extra"))) {
            EXPECT_EQ(request.headers.value(QStringLiteral("x-extra")), QStringLiteral("1"));
        }
        EXPECT_EQ(fetcher.seen.value(0).data, QByteArray("results"));
    }
}

TEST_F(FetcherTest, RequestsAreMadeSecureExceptOnSitesConfiguredWithPlainHttp)
{
    ScriptedFetcher fetcher;
    // Only the scheme may change. Host, port and path stay as they were, so port 1 is kept even
    // when its address becomes https. The address from pageUrl belongs to the site set up with
    // plain HTTP and comes back unaltered.
    const struct
    {
        QUrl url;
        QUrl expected;
    } cases[] = {
        {QUrl(QStringLiteral("http://shop.example/dp/1")), QUrl(QStringLiteral("https://shop.example/dp/1"))},
        {QUrl(QStringLiteral("HTTP://shop.example/")), QUrl(QStringLiteral("https://shop.example/"))},
        {QUrl(QStringLiteral("https://shop.example/x")), QUrl(QStringLiteral("https://shop.example/x"))},
        {pageUrl(QStringLiteral("/dp/1")), pageUrl(QStringLiteral("/dp/1"))},
        // The same host on another port is not the configured site.
        {QUrl(QStringLiteral("http://127.0.0.1:1/x")), QUrl(QStringLiteral("https://127.0.0.1:1/x"))},
    };
    // The request is built but not sent, so the example hosts are not contacted.
    for (const auto &c : cases)
        EXPECT_EQ(fetcher.urlRequestWithURL(c.url).url(), c.expected) << c.url.toString().toStdString();
}

TEST_F(FetcherTest, RedirectsAreFollowedWithinLimits)
{
    server.setPage(QStringLiteral("/target"), "arrived");
    server.setPage(QStringLiteral("/elsewhere"), "rewritten");
    // A chain of n redirects ending at /target.
    const auto chain = [&](const QString &name, int hops) {
        // Each step points to the next and the last one to /target. With the name "a" and 2 hops,
        // /a/0 answers 302 to /a/1, and /a/1 answers 301 to /target. The alternation makes a long
        // chain cover both status codes.
        for (int hop = 0; hop < hops; ++hop) {
            const QString next
                = hop + 1 < hops ? QStringLiteral("/%1/%2").arg(name).arg(hop + 1) : QStringLiteral("/target");
            server.setRedirect(QStringLiteral("/%1/%2").arg(name).arg(hop), next, hop % 2 ? 301 : 302);
        }
        return QStringLiteral("/%1/0").arg(name);
    };
    server.setRedirect(QStringLiteral("/loop"), QStringLiteral("/loop"));
    server.setRedirect(QStringLiteral("/to-file"), QStringLiteral("file:///etc/passwd"));
    server.setRedirect(QStringLiteral("/rewrite"), QStringLiteral("/target"));
    // The two chains sit on either side of the limit: exactly maximumRedirects hops arrive, and
    // one more fails. The file address fails on its first hop, so the limit plays no part there.
    const struct
    {
        QString name;
        QString path;
        std::optional<QByteArray> data;
    } cases[] = {
        {QStringLiteral("ten hops"), chain(QStringLiteral("ten"), VLFetcher::maximumRedirects), QByteArray("arrived")},
        {QStringLiteral("eleven hops"), chain(QStringLiteral("eleven"), VLFetcher::maximumRedirects + 1), std::nullopt},
        {QStringLiteral("a loop"), QStringLiteral("/loop"), std::nullopt},
        {QStringLiteral("a file address"), QStringLiteral("/to-file"), std::nullopt},
        {QStringLiteral("rewritten by the fetcher"), QStringLiteral("/rewrite"), QByteArray("rewritten")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ScriptedFetcher fetcher;
        // The hook may replace the address a redirect leads to, and nullopt leaves it alone. The
        // test on c.path matters because the ten-hop chain also ends at /target and must still
        // read "arrived". For /rewrite, the text "rewritten" proves that the page came from
        // /elsewhere.
        fetcher.redirect = [&](const QUrl &url) -> std::optional<QUrl> {
            if (url.path() == QLatin1String("/target") && c.path == QLatin1String("/rewrite"))
                return pageUrl(QStringLiteral("/elsewhere"));
            return std::nullopt;
        };
        fetcher.pages = {{mainPage, pageUrl(c.path)}};
        fetchOne(fetcher);
        ASSERT_EQ(fetcher.seen.size(), 1);
        EXPECT_EQ(fetcher.seen.constFirst().data, c.data);
        EXPECT_EQ(fetcher.lastFailure().isEmpty(), c.data.has_value()) << fetcher.lastFailure().toStdString();
    }
    // The first request is not a redirect, so following maximumRedirects of them makes one request
    // more than that number. The redirect in the last answer is not followed.
    EXPECT_EQ(server.requestCount(QStringLiteral("/loop")), VLFetcher::maximumRedirects + 1);
}

TEST_F(FetcherTest, StalledServerTimesOut)
{
    // The timeout is shared by all fetchers, so it is changed through a scoped object, which gets
    // both the getter and the setter. A short value keeps the wait for the failure short.
    const ScopedSetting timeout(
        &VLFetcher::transferTimeout, &VLFetcher::setTransferTimeout, std::chrono::milliseconds(200));
    server.setPage(QStringLiteral("/slow"), "late");
    server.setStalled(true);
    const ScriptedFetcher::Seen seen = fetchPage(QStringLiteral("/slow"));
    // The stall is lifted only after fetchPage has returned, so the failure checked below cannot
    // come from a late answer.
    server.setStalled(false);
    EXPECT_FALSE(seen.data.has_value());
    EXPECT_EQ(seen.httpStatus, 0);
    EXPECT_TRUE(lastFailure.contains(QStringLiteral("no answer"))) << lastFailure.toStdString();
}

TEST_F(FetcherTest, PageOverTheSizeLimitFails)
{
    // The limit is inclusive: a page of exactly 262144 bytes is delivered whole, and one of 262145
    // bytes fails altogether instead of being cut. A small limit keeps both pages short.
    const qint64 limit = 256 * 1024;
    const ScopedSetting cap(&VLFetcher::pageSizeLimit, &VLFetcher::setPageSizeLimit, limit);
    server.setStreamedPage(QStringLiteral("/at-limit"), limit);
    server.setStreamedPage(QStringLiteral("/over-limit"), limit + 1);
    // A page that failed would count as size 0 here, so the comparison reports it without reading
    // an empty optional.
    EXPECT_EQ(fetchPage(QStringLiteral("/at-limit")).data.value_or(QByteArray()).size(), limit);
    const ScriptedFetcher::Seen over = fetchPage(QStringLiteral("/over-limit"));
    EXPECT_FALSE(over.data.has_value());
    EXPECT_TRUE(lastFailure.contains(QStringLiteral("larger than"))) << lastFailure.toStdString();
}

// However fast a page comes, it stops near the limit and little of it is held: the network layer
// reads no further ahead than the fetcher reads, and a declared length past the limit ends the
// transfer before its body. A compressed endless answer, which the network layer refuses once it
// unpacks to far more than it weighs, ends there with that layer's reason.
TEST_F(FetcherTest, PagePastTheSizeLimitStopsNearTheLimit)
{
    const qint64 limit = VLFetcher::pageSizeLimit();
    server.setEndlessPage(QStringLiteral("/endless"));
    server.setEndlessPage(QStringLiteral("/compressed"), VLTest::LoopbackHttpServer::Transfer::Compressed);
    server.setStreamedPage(QStringLiteral("/declared"), 64 * limit);
    // The bounds on written bytes differ with how the fetcher learns of the size. The endless
    // answer shows it only by arriving, so half a limit is allowed for bytes already under way.
    // The declared one is known from its header, so of its 64 limits' worth less than one may be
    // written.
    const struct
    {
        const char *name;
        QString path;
        // Filler counts before compression: only what is sent as it is says how far it was read.
        std::optional<qint64> mostWritten;
        QString reason;
    } cases[] = {
        {"an endless answer", QStringLiteral("/endless"), limit + limit / 2, QStringLiteral("larger than")},
        {"a compressed endless answer", QStringLiteral("/compressed"), std::nullopt,
            QStringLiteral("Decompression failed")},
        {"a declared length past the limit", QStringLiteral("/declared"), limit, QStringLiteral("larger than")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server's count runs on through the cases, so each case is measured by the
        // difference.
        const qint64 writtenBefore = server.fillerBytesWritten();
        // Made right before the fetch, because the rise is measured from this point. Moving it up
        // would count the work of earlier steps as well.
        const VLTest::PeakMemory memory;
        const ScriptedFetcher::Seen seen = fetchPage(c.path);
        EXPECT_FALSE(seen.data.has_value());
        EXPECT_TRUE(lastFailure.contains(c.reason)) << lastFailure.toStdString();
        if (c.mostWritten) {
            EXPECT_LT(server.fillerBytesWritten() - writtenBefore, *c.mostWritten);
        }
        if (memory.isAvailable()) {
            EXPECT_LT(memory.riseInBytes(), 100 * 1024 * 1024);
        }
    }
}

// Pages and pictures come from the web alone: any other address is refused without being opened,
// a FIFO among them, whose open would block the program for good.
TEST_F(FetcherTest, OnlyWebAddressesAreRequested)
{
    const QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("cover.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer finds the FIFO open only while something reads it; the writer's open also frees a
    // reader blocked in its own open, so the test ends either way.
    std::atomic<bool> opened = false;
    // Tells the watcher to stop. Both flags are shared between the two threads and must therefore
    // be atomic.
    std::atomic<bool> finished = false;
    // The path is captured as a converted copy of its own, so the thread does not depend on a
    // temporary in this function.
    std::thread watcher([&, path = QFile::encodeName(fifo)] {
        while (!finished) {
            // Without O_NONBLOCK this open would itself wait for a reader. With it, opening a FIFO
            // that nobody reads fails at once with a negative result, and the loop tries again.
            const int descriptor = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (descriptor >= 0) {
                // The flag is not set back, so even a brief read is remembered until the end.
                // Closing the descriptor right away gives the reader an end of file instead of
                // leaving it waiting for bytes.
                opened = true;
                ::close(descriptor);
            }
            std::this_thread::yield();
        }
    });
    // QUrl::fromLocalFile leaves the host empty, so the form that names localhost has to be put
    // together by hand. The cases try both spellings of the same path.
    const QUrl localhostFile(QStringLiteral("file://localhost") + fifo);
    const QString pictureData
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture(8, 8).toBase64());
    // The last case has a web scheme, so looking at the scheme alone would let it through: the
    // host has to be checked too. The form case shows that the address of a POST goes through the
    // same refusal.
    const struct
    {
        const char *name;
        QVariant request;
    } cases[] = {
        {"a file on localhost", localhostFile},
        {"a file", QUrl::fromLocalFile(fifo)},
        {"a form sent to a file", QVariantMap {{VLFetcher::postURLKey, localhostFile}}},
        {"a picture in the address", QUrl(pictureData)},
        {"a web address without a host", QUrl(QStringLiteral("http:///cover.jpg"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFetcher fetcher;
        fetcher.pages = {{mainPage, c.request}};
        fetchOne(fetcher);
        // A refused address still reaches the fetcher as one page, with no data, so the fetch ends
        // normally and does not hang.
        ASSERT_EQ(fetcher.seen.size(), 1);
        EXPECT_FALSE(fetcher.seen.constFirst().data.has_value());
        EXPECT_TRUE(fetcher.lastFailure().contains(QStringLiteral("refused"))) << fetcher.lastFailure().toStdString();
    }
    // The watcher is stopped and joined before the flag is read, so the result covers its last
    // round too.
    finished = true;
    watcher.join();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(server.requests().isEmpty());
}

// No fetched field keeps megabytes: a text is cut to a length that suits its field, a list to a
// number of entries, and the texts within lists and dictionaries likewise.
TEST_F(FetcherTest, FetchedFieldsAreCutToTheirLengths)
{
    server.setPage(QStringLiteral("/page"), "x");
    const qsizetype text = VLFetchedFieldCaps::textLength;
    const qsizetype longText = VLFetchedFieldCaps::longTextLength;
    const QString huge(4 * longText, u'x');
    const QByteArray cover = picture(300, 300);
    // Limits count UTF-16 units. With an emoji after text - 1 letters, the value has text + 1
    // units, and a cut at text would leave half a surrogate pair, so the pair is dropped whole.
    // For lists, both limits apply: of listLength + 1 entries the last goes, and the long one now
    // at the end is cut to the text length. Picture bytes and numbers pass unchanged.
    const struct
    {
        const char *name;
        QString key;
        QVariant found;
        QVariant handedOver;
    } cases[] = {
        {"a title", VLAttributeKey::title, huge, QString(text, u'x')},
        {"a short title", VLAttributeKey::title, QStringLiteral("Title"), QStringLiteral("Title")},
        {"a description", VLAttributeKey::productDescription, huge, QString(longText, u'x')},
        {"notes", VLAttributeKey::notes, huge, QString(longText, u'x')},
        {"a pair of surrogates at the cut", VLAttributeKey::publisher,
            QString(text - 1, u'x') + QStringLiteral("\U0001F600"), QString(text - 1, u'x')},
        {"a long list", VLAttributeKey::authors, QStringList(VLFetchedFieldCaps::listLength + 5, QStringLiteral("A")),
            QStringList(VLFetchedFieldCaps::listLength, QStringLiteral("A"))},
        {"a long list with a long text at its end", VLAttributeKey::authors,
            QStringList(VLFetchedFieldCaps::listLength - 1, QStringLiteral("A")) + QStringList {huge, huge},
            QStringList(VLFetchedFieldCaps::listLength - 1, QStringLiteral("A")) + QStringList {QString(text, u'x')}},
        {"texts in a list", VLAttributeKey::tracks, QStringList {huge, QStringLiteral("Track")},
            QStringList {QString(text, u'x'), QStringLiteral("Track")}},
        {"texts in dictionaries", VLAttributeKey::actorRoles,
            QVariantList {QVariantMap {{VLAttributeKey::name, huge}, {VLAttributeKey::role, QStringLiteral("R")}}},
            QVariantList {QVariantMap {
                {VLAttributeKey::name, QString(text, u'x')}, {VLAttributeKey::role, QStringLiteral("R")}}}},
        {"a picture", VLAttributeKey::image, cover, cover},
        {"a number", VLAttributeKey::pages, 12, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFetcher fetcher;
        fetcher.pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
        fetcher.attributes = {{c.key, c.found}};
        const QVariant handedOver = fetchOne(fetcher).value(VLFetchManager::itemDictKey).toMap().value(c.key);
        // Compared as JSON because a QStringList and a QVariantList with the same texts are
        // different QVariant types. Both become the same JSON array, so the values decide and not
        // the container.
        EXPECT_EQ(QJsonValue::fromVariant(handedOver), QJsonValue::fromVariant(c.handedOver));
    }
}

TEST_F(FetcherTest, CancelInThePauseEndsTheFetch)
{
    // Long enough for the wait below to catch the fetcher in its Pausing state, before any request
    // is sent.
    const ScopedSetting pause(&VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(50));
    server.setPage(QStringLiteral("/page"), "x");
    ScriptedFetcher fetcher;
    fetcher.pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
    const auto manager = managerFor({&fetcher});
    manager->fetchCodes({isbnInput(QStringLiteral("1"))});
    ASSERT_TRUE(waitFor([&] { return fetcher.state() == VLFetcher::State::Pausing; }));
    manager->cancelFetch();
    runSentinelFetch();
    EXPECT_EQ(fetcher.state(), VLFetcher::State::Idle);
    EXPECT_EQ(server.requestCount(QStringLiteral("/page")), 0);
    EXPECT_TRUE(fetcher.seen.isEmpty());
    // The searching text stays the only one. A cancelled fetch neither reports completion nor
    // hands anything over, unlike a fetch that found nothing.
    EXPECT_EQ(recorder.statusTexts(&fetcher), QStringList({QStringLiteral("Searching Scripted\u2026")}));
    EXPECT_TRUE(recorder.done(manager.get()).isEmpty());
}

TEST_F(FetcherTest, CancelInATransferEndsTheFetch)
{
    server.setPage(QStringLiteral("/page"), "x");
    server.setStalled(true);
    ScriptedFetcher fetcher;
    fetcher.pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
    const auto manager = managerFor({&fetcher});
    manager->fetchCodes({isbnInput(QStringLiteral("1"))});
    // The request has reached the server, and the stall keeps its answer back, so the cancel falls
    // in the middle of the transfer.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/page")) == 1; }));
    manager->cancelFetch();
    // Lifting the stall before the next run gives the withheld answer its chance to arrive late.
    // The fetcher must then neither see it as a page nor report it.
    server.setStalled(false);
    runSentinelFetch();
    EXPECT_EQ(fetcher.state(), VLFetcher::State::Idle);
    EXPECT_TRUE(fetcher.seen.isEmpty());
    EXPECT_TRUE(recorder.done(manager.get()).isEmpty());
}

TEST_F(FetcherTest, StartWhileBusyIsRefusedAsNoResult)
{
    server.setPage(QStringLiteral("/page"), "x");
    server.setStalled(true);
    ScriptedFetcher fetcher;
    fetcher.pages = {{mainPage, pageUrl(QStringLiteral("/page"))}};
    const auto first = managerFor({&fetcher});
    first->fetchCodes({isbnInput(QStringLiteral("1"))});
    ASSERT_TRUE(waitFor([&] { return server.requestCount(QStringLiteral("/page")) == 1; }));

    // A second manager wrongly given the same fetcher hears "nothing found" at once.
    VLFetchManager second(QStringLiteral("Scripted"));
    second.setFetchers({&fetcher});
    second.fetchCodes({isbnInput(QStringLiteral("2"))});
    ASSERT_TRUE(recorder.waitForDone(&second, 1));
    // The missing order entry marks the hand-over as no result. A fetch that ran carries it, even
    // one whose page had no request.
    EXPECT_FALSE(recorder.done(&second)
                     .constFirst()
                     .value(VLFetchManager::itemDictKey)
                     .toMap()
                     .contains(VLFetchManager::orderKey));
    // The refusal comes before the fetcher's own start, so the running fetch keeps its state. The
    // code "1" in the first manager's hand-over below confirms that "2" did not overwrite it.
    EXPECT_EQ(fetcher.starts, 1);

    server.setStalled(false);
    ASSERT_TRUE(recorder.waitForDone(first.get(), 1));
    EXPECT_EQ(recorder.done(first.get())
                  .constFirst()
                  .value(VLFetchManager::itemDictKey)
                  .toMap()
                  .value(QStringLiteral("originalIsbn")),
        QStringLiteral("1"));
}

TEST(Fetcher, ImageKeysFoldIntoTheRequestedKeys)
{
    // Sizes fold into the plain key only if that key was requested, and the largest one found
    // wins: with s, m and l present, l stays and the sized keys go. Addresses and bytes are folded
    // separately, so image may take "m" while imageUrl takes "u". Keys that were not requested
    // stay under their sized names.
    const struct
    {
        const char *name;
        QStringList requested;
        QVariantMap found;
        QVariantMap expected;
    } cases[] = {
        {"only the small address", {"imageUrl"}, {{"imageUrlSmall", "s"}}, {{"imageUrl", "s"}}},
        {"largest first", {"imageUrl"}, {{"imageUrlSmall", "s"}, {"imageUrlLarge", "l"}, {"imageUrlMedium", "m"}},
            {{"imageUrl", "l"}}},
        {"none found keeps the folded key", {"imageUrl"}, {{"imageUrl", "kept"}}, {{"imageUrl", "kept"}}},
        {"address not requested", {"title"}, {{"imageUrlSmall", "s"}}, {{"imageUrlSmall", "s"}}},
        {"bytes", {"image", "imageUrl"}, {{"imageMedium", QByteArray("m")}, {"imageUrlMedium", "u"}},
            {{"image", QByteArray("m")}, {"imageUrl", "u"}}},
        {"bytes not requested", {"imageUrl"}, {{"imageSmall", QByteArray("s")}, {"imageUrlSmall", "u"}},
            {{"imageSmall", QByteArray("s")}, {"imageUrl", "u"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFetcher fetcher;
        fetcher.setRequestedFetchKeys(c.requested);
        fetcher.dict() = c.found;
        fetcher.processImageKeys();
        EXPECT_EQ(fetcher.dict(), c.expected);
    }
}

TEST(Fetcher, ProcessedIsbnIsTheCodeToSearchFor)
{
    // A 978 code loses its prefix and gets a new check digit. For 9780306406157 the nine digits
    // 030640615, weighted 10 down to 2, sum to 130, which needs 2 more to reach a multiple of 11,
    // giving 0306406152. For 080442957 the sum is 199, which needs 10, written X. A 979 code has
    // no ten-digit form and keeps its thirteen.
    const struct
    {
        QVariant original;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("978-0-306-40615-7"), QStringLiteral("0306406152")},
        {QStringLiteral(" 978 0 8044 2957 3 "), QStringLiteral("080442957X")},
        {QStringLiteral("9791034304007"), QStringLiteral("9791034304007")},
        {QStringLiteral("0-306-40615-2"), QStringLiteral("0306406152")},
        // A 978 code with a wrong check digit is searched as typed.
        {QStringLiteral("9780306406158"), QStringLiteral("9780306406158")},
        {QStringLiteral(""), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &c : cases) {
        ScriptedFetcher fetcher;
        // An invalid original leaves the key out of the dictionary, so a missing entry is tested
        // apart from an empty text.
        if (c.original.isValid())
            fetcher.dict().insert(QStringLiteral("originalIsbn"), c.original);
        EXPECT_EQ(fetcher.processedISBN(), c.expected) << c.original.toString().toStdString();
    }
}

// The EAN of the searched code: a 979 code is its own, never "978" and nine of its digits.
TEST(Fetcher, ProcessedEanOfTheSearchedCode)
{
    // A ten-digit code gets 978 in front and a new check digit. For 978030640615, weights 1 and 3
    // in turn give 93, so the digit is 7. The old check digit must be right first: 0306406153
    // yields nothing, and so does a thirteen-digit code that fails its check. In contrast,
    // processedISBN returns a wrong 978 code as typed.
    const struct
    {
        QVariant original;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("0-306-40615-2"), QStringLiteral("9780306406157")},
        {QStringLiteral("978-0-306-40615-7"), QStringLiteral("9780306406157")},
        {QStringLiteral("0 8044 2957 x"), QStringLiteral("9780804429573")},
        {QStringLiteral("979-10-90636-07-1"), QStringLiteral("9791090636071")},
        {QStringLiteral("9791090636072"), std::nullopt},
        {QStringLiteral("0306406153"), std::nullopt},
        {QStringLiteral("no code"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto &c : cases) {
        ScriptedFetcher fetcher;
        if (c.original.isValid())
            fetcher.dict().insert(QStringLiteral("originalIsbn"), c.original);
        EXPECT_EQ(fetcher.processedEAN(), c.expected) << c.original.toString().toStdString();
    }
}

TEST(Fetcher, StatusNamesOnlyTheCodesTheInputHolds)
{
    ScriptedFetcher fetcher;
    fetcher.dict() = {{QStringLiteral("originalIsbn"), QStringLiteral("123")}};
    // The code is read from originalIsbn but reported as isbn. Other identifiers leave no empty
    // entries behind, because this dictionary holds no value for them.
    const QVariantMap expected = {{VLFetcher::statusKey, QStringLiteral("Searching Scripted\u2026")},
        {QStringLiteral("isbn"), QStringLiteral("123")}};
    EXPECT_EQ(
        fetcher.userInfoDictWithStatus(fetcher.searchingString(), fetcher.fetchKeyIdentifierDictionary()), expected);
    // With neither text nor identifiers the map is wholly empty; there is no status entry with an
    // empty text.
    EXPECT_EQ(fetcher.userInfoDictWithStatus(QString(), {}), QVariantMap());
}

TEST(Fetcher, LanguagesByBibliographicCode)
{
    // In ISO 639-2, German, French and Chinese have different bibliographic and terminology codes,
    // such as ger and deu, while English has eng in both. These three therefore show which set the
    // table uses.
    const QVariantMap &languages = VLFetcher::languageDictionary();
    EXPECT_EQ(languages.value(QStringLiteral("eng")), QStringLiteral("English"));
    EXPECT_EQ(languages.value(QStringLiteral("ger")), QStringLiteral("German"));
    EXPECT_EQ(languages.value(QStringLiteral("fre")), QStringLiteral("French"));
    EXPECT_EQ(languages.value(QStringLiteral("chi")), QStringLiteral("Chinese"));
    // The terminology codes of the same languages are not what records carry.
    EXPECT_FALSE(languages.contains(QStringLiteral("deu")));
    EXPECT_FALSE(languages.contains(QStringLiteral("xyz")));
}

TEST(Fetcher, WebDataDecodesOnlyWhenAnEncodingReadsItWhole)
{
    // The result of encode() is worked out only when it is converted, so the QByteArray has to be
    // built here, while the encoder still exists.
    const auto encoded = [](const char *encoding, const QString &text) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder.encode(text));
    };
    const QString japanese = QStringLiteral("\u65e5\u672c\u8a9e\u306e\u672c");
    const QString czech = QStringLiteral("P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148");
    // The order counts, as the first encoding that reads all the bytes wins. The Japanese text in
    // Shift_JIS begins with byte 93, which cannot start a character in UTF-8, so the first attempt
    // fails and the second is used.
    const QList<QByteArray> shops = {"UTF-8", "Shift_JIS"};
    const struct
    {
        const char *name;
        // A single bad sequence rejects the whole text; no replacement characters are put in. In
        // the Latin-1 case the final E9 opens a three-byte UTF-8 sequence that does not follow.
        // Empty data is valid and gives an empty string, unlike absent data.
        std::optional<QByteArray> data;
        QList<QByteArray> encodings;
        std::optional<QString> expected;
    } cases[] = {
        {"UTF-8", QStringLiteral("caf\u00e9").toUtf8(), {}, QStringLiteral("caf\u00e9")},
        {"ASCII", QByteArray("plain"), {}, QStringLiteral("plain")},
        {"empty", QByteArray(""), {}, QStringLiteral("")},
        {"Latin-1 bytes", QByteArray("caf\xe9"), {}, std::nullopt},
        {"no data", std::nullopt, {}, std::nullopt},
        {"Shift_JIS after UTF-8 fails", encoded("Shift_JIS", japanese), shops, japanese},
        {"windows-1250", encoded("windows-1250", czech), {"UTF-8", "windows-1250"}, czech},
        {"an unknown encoding is skipped", QByteArray("abc"), {"no-such-encoding", "UTF-8"}, QStringLiteral("abc")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list in a case means calling without encodings, which tests the default and not
        // an empty choice.
        const std::optional<QString> text = c.encodings.isEmpty() ? VLFetcher::stringFromWebData(c.data)
                                                                  : VLFetcher::stringFromWebData(c.data, c.encodings);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(Fetcher, OnlyPicturesLargerThanOnePixelAreValid)
{
    const auto png = [](int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so it is filled before it is saved.
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    EXPECT_TRUE(VLFetcher::isValidImage(png(2, 2)));
    // This picture decodes just as well as the larger one, so its size alone must reject it. The
    // two checks after it cover bytes that do not decode at all.
    EXPECT_FALSE(VLFetcher::isValidImage(png(1, 1)));
    EXPECT_FALSE(VLFetcher::isValidImage(QByteArray("<html>no picture</html>")));
    EXPECT_FALSE(VLFetcher::isValidImage(QByteArray()));
}

} // namespace
