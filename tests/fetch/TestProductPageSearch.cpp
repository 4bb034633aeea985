/*
 * Checks how ProductPageFetcher gets from a product code to a title, format and cover. The search
 * tests put the shop and its image server on a loopback server, run one code through a fetch
 * manager and compare the item of the done notification with the requests the server recorded. The
 * cover and correction tests skip the manager: they set the requested keys, hand the fetcher a
 * page or a title directly and look at what it queued or stored. The requested keys go in before
 * the processing call, because they decide what is written.
 */
#include <gtest/gtest.h>
#include <utility>

#include "FetchTestSupport.h"
#include "ProductPageFetcher.h"
#include "TestSupport.h"
#include "foundation/VLSiteHosts.h"

using namespace FetchTest;

namespace {

QByteArray fixture(const QString &name)
{
    return VLTest::fixtureData(QStringLiteral("fetch/") + name);
}

// The shop's site and its image server on the loopback server.
class ProductPageSearchTest : public LoopbackFetchTest
{
protected:
    void SetUp() override
    {
        // The overrides below are built from the loopback server's address, so the base set-up
        // comes before them.
        LoopbackFetchTest::SetUp();
        shop.set(QStringLiteral("AmazonUS"), server.baseUrl().toString());
        // The image site gets a path of its own on the same server, so a cover request is recorded
        // under /images and cannot be mistaken for a shop page.
        shop.set(VLFetcherAmazon::imageSite, server.baseUrl().toString() + QStringLiteral("/images"));
    }

    // One fetch of the input; the done notification's item.
    QVariantMap fetch(ProductPageFetcher &fetcher, const QVariantMap &codes, const QStringList &requested)
    {
        // The manager lives only for this call and the recorder is asked by its address, so the
        // item is read before the method returns.
        const auto manager = managerFor({&fetcher});
        manager->setRequestedFetchKeys(requested);
        manager->fetchCodes({codes});
        // An ASSERT macro needs a void function, hence EXPECT. After a time-out value(0) falls
        // back to an empty entry and the caller gets an empty map.
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        return recorder.done(manager.get()).value(0).value(VLFetchManager::itemDictKey).toMap();
    }

    void serveSellerSearch(const QByteArray &page) { server.setPage(QStringLiteral("/gp/seller/search.html"), page); }

    VLTest::SiteHostsOverride shop;
    NotificationRecorder recorder;
};

TEST_F(ProductPageSearchTest, UpcFindsTheProductPageAndItsCover)
{
    serveSellerSearch(fixture(QStringLiteral("seller-search.html")));
    QByteArray product = fixture(QStringLiteral("cover.html"));
    // The server's address is known only at run time, so it is written into the saved page here.
    product.replace("IMAGES_BASE", VLSiteHosts::baseUrl(VLFetcherAmazon::imageSite).toString().toUtf8());
    // The heading is put in front of the cover page, so that one product page gives both the title
    // and the picture.
    product.prepend(R"(<h1 id="title" class="inTitle">Harbour Lights</h1>)");
    server.setPage(QStringLiteral("/gp/product/B000TEST01"), product);
    server.setPage(QStringLiteral("/images/I/41front._SL500_.jpg"), picture(40, 60, Qt::darkBlue), "image/png");

    ProductPageFetcher fetcher;
    // The code is typed with blanks: "0 12345 67890 5" has to reach the search as
    // keywords=012345678905.
    const QVariantMap item = fetch(fetcher, {{QStringLiteral("upc"), QStringLiteral("0 12345 67890 5")}},
        {QStringLiteral("title"), QStringLiteral("asin"), QStringLiteral("image")});
    const QList<VLTest::LoopbackHttpServer::Request> requests = server.requests();
    // ASSERT ends the test here on a wrong count, because at(2) below needs three requests.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(
        requests.at(0).target, QStringLiteral("/gp/seller/search.html?ld=direct-link&index=aps&keywords=012345678905"));
    EXPECT_EQ(requests.at(1).target, QStringLiteral("/gp/product/B000TEST01"));
    EXPECT_EQ(requests.at(2).target, QStringLiteral("/images/I/41front._SL500_.jpg"));
    EXPECT_EQ(item.value(QStringLiteral("asin")), QStringLiteral("B000TEST01"));
    EXPECT_EQ(item.value(QStringLiteral("title")), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(item.value(QStringLiteral("image")), picture(40, 60, Qt::darkBlue));
}

TEST_F(ProductPageSearchTest, SellerSearchGivesUpOnUnusableResults)
{
    const struct
    {
        const char *name;
        // A byte array rather than a C string: the last case holds a zero byte, which survives
        // only because its length is given.
        QByteArray page;
    } cases[] = {
        {"no result table", "<html>nothing found</html>"},
        {"no link", R"(<table class="search-result"><tr><td>none</td></tr></table>)"},
        {"no \"?\" after product/", R"(<table class="search-result"><a href="/gp/product/B000TEST01">x</a></table>)"},
        {"empty ASIN", R"(<table class="search-result"><a href="/gp/product/?x=1">x</a></table>)"},
        {"ASIN that is no code", R"(<table class="search-result"><a href="/gp/product/../../admin?x=1">x</a></table>)"},
        {"not text", QByteArray("\xff\xfe\x00<table", 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveSellerSearch(c.page);
        // The server keeps its requests across the cases, so the count is compared with this
        // start. One more means that the search was sent and no product page followed, whatever
        // the link named.
        const qsizetype before = server.requests().size();
        // Each case has a fetcher of its own, so a reason found below cannot stem from an earlier
        // case.
        ProductPageFetcher fetcher;
        const QVariantMap item
            = fetch(fetcher, {{QStringLiteral("upc"), QStringLiteral("012345678905")}}, {QStringLiteral("title")});
        EXPECT_FALSE(item.contains(VLFetchManager::orderKey));
        EXPECT_FALSE(fetcher.lastFailure().isEmpty());
        EXPECT_EQ(server.requests().size(), before + 1);
    }
}

// The fetcher needs the ASIN to build the product page's address even here, but the item must not
// show it unless it was asked for.
TEST_F(ProductPageSearchTest, AsinIsWrittenOnlyWhenRequested)
{
    serveSellerSearch(fixture(QStringLiteral("seller-search.html")));
    server.setPage(QStringLiteral("/gp/product/B000TEST01"), R"(<h1 id="title" class="inTitle">Harbour Lights</h1>)");
    ProductPageFetcher fetcher;
    const QVariantMap item
        = fetch(fetcher, {{QStringLiteral("upc"), QStringLiteral("012345678905")}}, {QStringLiteral("title")});
    EXPECT_EQ(item.value(QStringLiteral("title")), QStringLiteral("Harbour Lights"));
    EXPECT_FALSE(item.contains(QStringLiteral("asin")));
}

TEST_F(ProductPageSearchTest, CoverFinder)
{
    const QString base = VLSiteHosts::baseUrl(VLFetcherAmazon::imageSite).toString();
    const QString page = QString::fromUtf8(fixture(QStringLiteral("cover.html"))).replace("IMAGES_BASE", base);
    QString withoutFront = page;
    // The front picture's address is turned into a local path off the image site. The front block
    // then offers nothing usable and the finder has to go on to the landing image.
    withoutFront.replace(base + QStringLiteral("/I/41front"), QStringLiteral("/local/41front"));
    const struct
    {
        const char *name;
        QString page;
        QStringList requested;
        QString expected; // empty: nothing queued
    } cases[] = {
        {"front block first", page, {"image"}, base + QStringLiteral("/I/41front._SL500_.jpg")},
        {"landing image when the front block has no address", withoutFront, {"image"},
            base + QStringLiteral("/I/51landing._SX300_.jpg")},
        {"not requested", page, {"title"}, QString()},
        {"no picture", QStringLiteral("<html></html>"), {"image"}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProductPageFetcher fetcher;
        fetcher.setRequestedFetchKeys(c.requested);
        fetcher.processImagesFromMainSourceString(c.page);
        // A case with an expected address needs the key queued, one without needs it absent. A
        // missing key also yields an empty address in the next check.
        EXPECT_EQ(std::as_const(fetcher).fetchKeys().contains(QStringLiteral("imageLarge")), !c.expected.isEmpty());
        EXPECT_EQ(
            std::as_const(fetcher).fetchDict().value(QStringLiteral("imageLarge")).toUrl().toString(), c.expected);
    }
}

TEST(ProductPageCorrections, AlbumTitleSplit)
{
    const struct
    {
        const char *title;
        QStringList requested;
        // An invalid QVariant, here and for the format, means that the key must be missing, since
        // value() returns just that for an unknown key.
        QVariant title2;
        QVariant format;
    } cases[] = {
        {"Greatest Hits (Remastered) [Explicit]", {"title", "format"}, QStringLiteral("Greatest Hits"),
            QStringLiteral("Remastered")},
        {"Live [Deluxe]", {"title", "format"}, QStringLiteral("Live"), QVariant()},
        {"(Intro) Songs", {"title", "format"}, QStringLiteral("(Intro) Songs"), QVariant()},
        {"Greatest Hits (Remastered)", {"format"}, QVariant(), QStringLiteral("Remastered")},
        {"Greatest Hits (Remastered)", {"artists"}, QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ProductPageFetcher fetcher;
        fetcher.setRequestedFetchKeys(c.requested);
        // The dictionary is passed in and changed: a format cut from the title has to appear both
        // there and in the fetcher's own fields. "Greatest Hits (Remastered) [Explicit]" gives the
        // title "Greatest Hits" and the format "Remastered", while a bracket at the very start, as
        // in "(Intro) Songs", splits nothing.
        QVariantMap result = {{QStringLiteral("title"), QString::fromUtf8(c.title)}};
        fetcher.processTitleForAlbumsWithResultDictionary(result);
        EXPECT_EQ(std::as_const(fetcher).dict().value(QStringLiteral("title")), c.title2);
        EXPECT_EQ(std::as_const(fetcher).dict().value(QStringLiteral("format")), c.format);
        EXPECT_EQ(result.value(QStringLiteral("format")), c.format);
    }
}

TEST(ProductPageCorrections, MovieFormatFromTheByline)
{
    const struct
    {
        const char *page;
        QStringList requested;
        QVariant format;
    } cases[] = {
        {R"(<div id="byline"><span>Format: <span>Blu-ray&nbsp;Disc</span></span></div>)", {"format"},
            QStringLiteral("Blu-ray Disc")},
        {R"(<div id="byline"><span>Format: <span>DVD</span></span></div>)", {"title"}, QVariant()},
        {R"(<div id="byline">no format here</div>)", {"format"}, QVariant()},
        {R"(<div id="byline">Format <span> </span></div>)", {"format"}, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        ProductPageFetcher fetcher;
        fetcher.setRequestedFetchKeys(c.requested);
        // Only the text of the span after "Format" counts, with its entity decoded. A blank span
        // gives no format, and neither does a good one when only the title is requested.
        fetcher.processFormatForMoviesWithString(QString::fromUtf8(c.page));
        EXPECT_EQ(std::as_const(fetcher).dict().value(QStringLiteral("format")), c.format);
    }
}

} // namespace
