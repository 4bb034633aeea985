/*
 * Runs the two comic site fetchers through fetch managers against a loopback server and checks
 * both what they request and what they answer. The fixture puts one issue page per site and the
 * cover pictures on the server, lookUp runs the sites one after the other and gathers one item
 * dictionary from each, and targets reads back the server's request log. One test goes a step
 * further and merges the two dictionaries into a single comic. The last test sends nothing: a
 * small subclass opens the building of a request, so that its address and headers can be read.
 */
#include <QNetworkRequest>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

#include "ComicTestSupport.h"
#include "document/VLComicDocument.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetcherFamilies.h"
#include "fetch/shops/VLComicFetchers.h"
#include "foundation/CalendarCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLComic.h"
#include "model/VLFetcherFactory.h"

using namespace ComicTest;

namespace {

// The numbers inside these targets, 4711 and 99, are the codes that the tests pass to lookUp, so
// the two have to change together.
const QString gcdPath = QStringLiteral("/issue/4711/");
const QString cbdbTarget = QStringLiteral("/issue.php?ID=99");
// Cover 81235 is the newsstand one on the fixture page. Large and medium differ only in the width,
// w400 against w200.
const QString gcdLargeCover = QStringLiteral("/img/gcd/covers_by_id/81/w400/81235.jpg");
const QString gcdMediumCover = QStringLiteral("/img/gcd/covers_by_id/81/w200/81235.jpg");
const QString cbdbCover = QStringLiteral("/graphics/comic_graphics/1/99_20080901_large.jpg");

// The comic library's two sites, each alone in its manager as the library groups them, in the
// order the first launch lists them.
class ComicLookUpTest : public ComicFetchTest
{
protected:
    void SetUp() override
    {
        ComicFetchTest::SetUp();
        server.setPage(gcdPath, comicPage("gcd-issue.html").toUtf8());
        server.setPage(cbdbTarget, comicPage("cbdb-issue.html").toUtf8());
        // All covers are the same small picture, so the request log and not the image bytes tells
        // which one was fetched.
        for (const QString &cover : {gcdLargeCover, gcdMediumCover, cbdbCover})
            server.setPage(cover, FetchTest::picture(4, 4), "image/jpeg");
        // This number comes back in each result under "order", and the merge test hands it on as
        // the site's rank.
        cbdb.setOrder(0);
        gcd.setOrder(1);
    }

    // The done notifications' item dictionaries of both managers for the codes, CBDB's first.
    QList<QVariantMap> lookUp(const QVariantMap &codes, const QStringList &requested = {})
    {
        QList<QVariantMap> results;
        // Each manager reaches its done notification before the next one is made, so the log holds
        // ComicBookDB's requests before the other site's. The casts give both pointers one type,
        // which the braced list needs.
        for (VLComicFetcher *fetcher : {static_cast<VLComicFetcher *>(&cbdb), static_cast<VLComicFetcher *>(&gcd)}) {
            const auto manager = managerFor({fetcher});
            // An empty list does not mean that nothing is wanted: the medium cover test passes
            // none and still gets its pictures.
            manager->setRequestedFetchKeys(requested);
            // The recorder exists before the fetch starts, so that even an early done notification
            // is caught.
            FetchTest::NotificationRecorder recorder;
            manager->fetchCodes({codes});
            EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
            const QList<QVariantMap> done = recorder.done(manager.get());
            // A manager that reports nothing still adds an empty dictionary. This keeps index 0
            // for ComicBookDB and index 1 for the Grand Comics Database.
            results.append(done.isEmpty() ? QVariantMap() : done.first().value(VLFetchManager::itemDictKey).toMap());
        }
        return results;
    }

    QStringList targets() const
    {
        // The log grows over all the lookups of a test; a test that loops has to skip what it saw
        // before.
        QStringList targets;
        for (const VLTest::LoopbackHttpServer::Request &request : server.requests())
            targets.append(request.target);
        return targets;
    }

    // What a comic editor asks for: every key either site fills.
    static QStringList everyKey()
    {
        // ComicBookDB's 19 keys are all among the other site's 22, so the loop adds nothing at
        // present; it keeps the union right when one of the lists changes.
        QStringList keys = VLFetcherComicsGCD_US().fetchableKeys();
        for (const QString &key : VLFetcherComicsComicBookDB_US().fetchableKeys()) {
            if (!keys.contains(key))
                keys.append(key);
        }
        return keys;
    }

    // The fetchers outlive the managers made in lookUp, which lets a test ask for lastFailure
    // after the lookup has returned.
    VLFetcherComicsComicBookDB_US cbdb;
    VLFetcherComicsGCD_US gcd;
};

TEST_F(ComicLookUpTest, BothSitesHaveTheirOwnIdentityAndAreRegisteredComicBookDBFirst)
{
    EXPECT_EQ(gcd.name(), "Grand Comics Database");
    EXPECT_EQ(cbdb.name(), "ComicBookDB");
    EXPECT_NE(gcd.type(), cbdb.type());
    for (const VLComicFetcher *fetcher :
        {static_cast<const VLComicFetcher *>(&gcd), static_cast<const VLComicFetcher *>(&cbdb)}) {
        EXPECT_EQ(fetcher->locale(), "US");
        // Both sites translate both codes, though each looks up only its own. That is why every
        // result of a decoded lookup carries whichever codes were given.
        EXPECT_EQ(fetcher->fetchKeyIdentifierDictionary(),
            (QVariantMap {{"gcdn", "originalGcdn"}, {"cbdbn", "originalCbdbn"}}));
    }
    // The lists are compared in order, not as sets. Only this site has the medium cover keys and
    // upc.
    EXPECT_EQ(gcd.fetchableKeys(),
        (QStringList {"title", "issueNumber", "publisher", "price", "imageUrl", "imageUrlLarge", "imageUrlMedium",
            "image", "imageLarge", "imageMedium", "pages", "stories", "characters", "artists", "format", "series",
            "datePublished", "datePublishedBitFlag", "originalDatePublished", "originalDatePublishedBitFlag",
            "productDescription", "upc"}));
    EXPECT_EQ(cbdb.fetchableKeys(),
        (QStringList {"title", "issueNumber", "publisher", "imageUrl", "imageUrlLarge", "image", "imageLarge", "price",
            "stories", "artists", "characters", "format", "pages", "productDescription", "series", "datePublished",
            "datePublishedBitFlag", "originalDatePublished", "originalDatePublishedBitFlag"}));

    // Another test in this program registers the families again, so registration has to stand
    // being repeated.
    VLFetcherFamilies::registerAll();
    const QStringList classNames = {"VLFetcherComicsComicBookDB_US", "VLFetcherComicsGCD_US"};
    EXPECT_EQ(VLComicFetchers::family().classNames(), classNames);
    for (const QString &className : classNames) {
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        ASSERT_NE(made, nullptr) << className.toStdString();
        // The cast to a reference throws when the made object is no VLFetcher, which fails the
        // test as well.
        EXPECT_EQ(dynamic_cast<VLFetcher &>(*made).className(), className);
    }
}

// What a comic library offers to look up: every key either site fills, once and sorted, the
// cover as one picture and dates without their precision.
TEST_F(ComicLookUpTest, TheComicLibraryOffersTheKeysOfBothSites)
{
    // A library document lets ISBNs be ASINs for the whole program; the shops' tests read them as
    // ISBNs alone.
    const FetchTest::ScopedSetting<bool> asins {
        &VLCodeFormatter::isbnValidationAllowsASINs, &VLCodeFormatter::setIsbnValidationAllowsASINs, false};
    VLFetcherFamilies::registerAll();
    // The 22 keys shrink to 15: six picture keys become the one "image", and the two BitFlag keys
    // drop out.
    EXPECT_EQ(VLComicDocument().fetcherAttributeArray(),
        (QStringList {"artists", "characters", "datePublished", "format", "image", "issueNumber",
            "originalDatePublished", "pages", "price", "productDescription", "publisher", "series", "stories", "title",
            "upc"}));
}

TEST_F(ComicLookUpTest, AComicIsLookedUpOnBothSitesAndMergedIntoOneComic)
{
    const QList<QVariantMap> results = lookUp({{"gcdn", "4711"}, {"cbdbn", "99"}}, everyKey());
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(targets(), (QStringList {cbdbTarget, cbdbCover, gcdPath, gcdLargeCover}))
        << "a valid large cover ends the fetch without the medium one";
    // The keys for single sizes are only steps on the way. The finished result has the chosen
    // picture as "image" and its address as "imageUrl", and the credits and characters as role
    // dictionaries.
    for (const QVariantMap &result : results) {
        EXPECT_EQ(result.value("originalGcdn"), "4711");
        EXPECT_EQ(result.value("originalCbdbn"), "99");
        EXPECT_EQ(result.value("image").toByteArray(), FetchTest::picture(4, 4));
        for (const char *key :
            {"artists", "characters", "imageLarge", "imageMedium", "imageUrlLarge", "imageUrlMedium"})
            EXPECT_FALSE(result.contains(key)) << key;
    }
    EXPECT_EQ(results.at(0).value("order"), 0);
    EXPECT_EQ(results.at(1).value("order"), 1);
    EXPECT_EQ(results.at(1).value("imageUrl").toString(), site(gcdLargeCover));

    QVariantMap comic;
    QVariantMap orders;
    // Where both sites have a value, order 0 wins: the price is 2.99 and not the other page's
    // 0.10, and the date is 1 September 2008 and not September 1962.
    for (const QVariantMap &result : results)
        VLComic::transferDataFromSourceDictionary(result, comic, orders, result.value("order").toLongLong());
    EXPECT_EQ(comic.value("title"), "Star Tales #12 (of 4)");
    EXPECT_EQ(comic.value("artistRoleDicts").toList().first(), QVariant(roleDict("Ben Doe", "Penciller")));
    // Both pages name the same three characters, so a count of 3 shows that the merge does not
    // double them.
    EXPECT_EQ(comic.value("characterRoleDicts").toList().size(), 3);
    EXPECT_EQ(comic.value("stories").toStringList(), QStringList {"The Origin"});
    EXPECT_EQ(
        comic.value("datePublished"), VLCategory::dateAtMiddayWithYear(VLCategory::gregorianCalendar(), 2008, 9, 1));
    EXPECT_EQ(comic.value("datePublishedBitFlag"), 0);
    EXPECT_EQ(comic.value("price"), 2.99);
    EXPECT_EQ(comic.value("priceLocale"), "USD") << "the site's country gives the currency it does not name";
    EXPECT_EQ(comic.value("upc"), "074470012345") << "only the second site reads the barcode";
    EXPECT_EQ(comic.value("imageUrl").toString(), site(cbdbCover));
    EXPECT_EQ(comic.value("image").toByteArray(), FetchTest::picture(4, 4));
}

TEST_F(ComicLookUpTest, ALargeCoverThatIsNoPictureLeadsToTheMediumOne)
{
    // The server does have a page here, but its body is markup, so it is the content that must
    // turn the fetcher to the next size.
    server.setPage(gcdLargeCover, "<html><body>Not found</body></html>");
    const QList<QVariantMap> results = lookUp({{"gcdn", "4711"}});
    EXPECT_EQ(targets(), (QStringList {gcdPath, gcdLargeCover, gcdMediumCover}));
    EXPECT_EQ(results.at(1).value("image").toByteArray(), FetchTest::picture(4, 4));
    // The address stays that of the large cover although the bytes came from the medium one.
    EXPECT_EQ(results.at(1).value("imageUrl").toString(), site(gcdLargeCover));
    EXPECT_EQ(results.at(0), (QVariantMap {{"originalGcdn", "4711"}, {"locale", "US"}, {"order", 0}}))
        << "without its own number a site sends nothing";
}

TEST_F(ComicLookUpTest, UndecodableIssuePagesGiveNoResult)
{
    // In UTF-8 the byte E9 opens a sequence of three bytes, and here a tag follows it instead. FF
    // and FE below occur nowhere in UTF-8.
    server.setPage(gcdPath, QByteArray("<span id=\"series_name\">Caf\xE9</span>"), "text/html");
    server.setPage(cbdbTarget, QByteArray("<span class=\"page_headline\">\xFF\xFE</span>"), "text/html");
    const QList<QVariantMap> results = lookUp({{"gcdn", "4711"}, {"cbdbn", "99"}});
    EXPECT_EQ(targets(), (QStringList {cbdbTarget, gcdPath}));
    // Even the locale and the order are missing, unlike after an error page, whose text can be
    // decoded.
    for (const QVariantMap &result : results)
        EXPECT_EQ(result, (QVariantMap {{"originalGcdn", "4711"}, {"originalCbdbn", "99"}}));
    EXPECT_TRUE(gcd.lastFailure().contains("neither UTF-8 nor ASCII")) << gcd.lastFailure().toStdString();
    EXPECT_TRUE(cbdb.lastFailure().contains("neither UTF-8 nor ASCII")) << cbdb.lastFailure().toStdString();
}

TEST_F(ComicLookUpTest, AnErrorPageStillGivesTheCodesAndLocale)
{
    // Two kinds of failure are covered: an error status with a readable body, and a target that
    // has no page at all.
    server.setPage(gcdPath, "<html><body>Page not found</body></html>", "text/html", 404);
    server.removePage(cbdbTarget);
    const QList<QVariantMap> results = lookUp({{"gcdn", "4711"}, {"cbdbn", "99"}});
    EXPECT_EQ(targets(), (QStringList {cbdbTarget, gcdPath}));
    const QVariantMap codes = {{"originalGcdn", "4711"}, {"originalCbdbn", "99"}, {"locale", "US"}};
    QVariantMap fromComicBookDB = codes;
    fromComicBookDB.insert("order", 0);
    fromComicBookDB.insert("artistRoleDicts", QVariantList());
    QVariantMap fromGrandComicsDatabase = codes;
    fromGrandComicsDatabase.insert("order", 1);
    // ComicBookDB answers an empty credit list when credits were asked.
    EXPECT_EQ(results.at(0), fromComicBookDB);
    EXPECT_EQ(results.at(1), fromGrandComicsDatabase);
}

// The issue number goes into the address as digits only; blanks typed in it are left out.
TEST_F(ComicLookUpTest, OnlyADecimalIssueNumberIsLookedUp)
{
    struct Case
    {
        const char *code;
        // Only the Grand Comics Database page can appear here, because no cbdbn is passed and
        // ComicBookDB then requests nothing.
        QStringList targets;
    };
    // A blank inside or around the number is dropped, so "47 11" asks for 4711. Other characters
    // rule out the whole code instead of being cut from it. The escaped pair is 47 in Arabic-Indic
    // digits, which a Unicode digit test would accept.
    const Case cases[] = {
        {"47 11", {gcdPath}},
        {" 4711 ", {gcdPath}},
        {"", {}},
        {"   ", {}},
        {"4711/../../admin", {}},
        {"4711?x=1", {}},
        {"-4711", {}},
        {"\u0664\u0667", {}},
        {"12.1", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.code);
        const qsizetype before = server.requests().size();
        // Asking for the title alone keeps cover requests out of the log, so the issue page is the
        // only target to expect.
        const QList<QVariantMap> results = lookUp({{"gcdn", QString::fromUtf8(test.code)}}, {"title"});
        EXPECT_EQ(targets().mid(before), test.targets);
        // The result keeps the code as it was typed, blanks included; only the address uses the
        // reduced form.
        EXPECT_EQ(results.at(1).value("originalGcdn"), QString::fromUtf8(test.code));
        EXPECT_EQ(results.at(1).value("locale"), "US");
        EXPECT_EQ(results.at(1).contains("title"), !test.targets.isEmpty());
    }
}

// A comic site's request: the frame's request (from the network only, with the fetch's own
// User-Agent), and the Referer of a page that names one.
class RefererGCD : public VLFetcherComicsGCD_US
{
public:
    QNetworkRequest request(const QUrl &url, const std::optional<QString> &referer)
    {
        // The Referer entry below is named after this key, so the two have to match.
        setCurrentFetchKey("main");
        // A call without a referer does not remove an earlier entry, so on one fetcher the calls
        // without it must come first, as in the test below.
        if (referer)
            fetchDict().insert("main_Referer", *referer);
        return urlRequestWithURL(url);
    }
};

TEST_F(ComicLookUpTest, TheRequestCarriesTheRefererAPageNames)
{
    RefererGCD fetcher;
    const QUrl url("https://www.comics.org/issue/4711/");
    const QNetworkRequest plain = fetcher.request(url, std::nullopt);
    EXPECT_FALSE(plain.hasRawHeader("Referer"));
    EXPECT_EQ(plain.url(), url);
    EXPECT_EQ(plain.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), int(QNetworkRequest::AlwaysNetwork));
    EXPECT_FALSE(plain.rawHeader("User-Agent").isEmpty());
    // The http address is expected back as https, equal to the url above.
    EXPECT_EQ(fetcher.request(QUrl("http://www.comics.org/issue/4711/"), std::nullopt).url(), url)
        << "the issue page is fetched securely";
    EXPECT_EQ(fetcher.request(url, "https://www.comics.org/series/1/").rawHeader("Referer"),
        "https://www.comics.org/series/1/");
}

} // namespace
