/*
 * Runs nine shop fetchers against the test server and compares the requests they send and the
 * results they hand over with one table of expectations. All tests but the last walk the rows of
 * goods(); where pages are needed, the fixture class registers them first, and its lookUp then
 * creates a new fetcher for the row. A row's page and cover serve twice, as the address the server
 * answers and as the request expected from the fetcher. The last test takes two movie rows and
 * carries their results on through the merge into a library item.
 */
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "LibraryFixture.h"
#include "ShopGoodsTestSupport.h"
#include "fetch/VLFetcherFamilies.h"
#include "fetch/shops/VLFetcherAlbumsBOL_IT.h"
#include "fetch/shops/VLFetcherAlbumsBOL_NL.h"
#include "fetch/shops/VLFetcherAlbumsInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_NL.h"
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherMoviesBOL_IT.h"
#include "fetch/shops/VLFetcherMoviesBOL_NL.h"
#include "fetch/shops/VLFetcherMoviesInternetBookshop_IT.h"
#include "fetch/shops/VLShopFetchers.h"
#include "model/VLFetcherFactory.h"
#include "model/VLMovie.h"

using namespace ShopTest;

namespace {

// One fetcher class, the codes it is asked by, the page it reads and what a full look-up sends.
struct Goods
{
    // Ends in the two letters that the fetcher's locale must equal, as in VLFetcherBooksBOL_NL and
    // NL.
    const char *className;
    // A factory rather than an object, so that a look-up starts with a fetcher that holds nothing
    // from an earlier one.
    std::function<std::unique_ptr<VLShopFetcher>()> make;
    QVariantMap codes; // as the manager is given them
    // Also tells the books from the rest: originalIsbn marks a row asked by ISBN, the other value,
    // originalUpc, one asked by UPC.
    QString codeKey; // the input key of the code
    QString fixture;
    // Path and query exactly as sent, because the string is compared with the recorded targets as
    // well as used to register the page.
    QString page; // the request of the page
    QString cover; // the request of the cover
    QString title;
    // Shared by the three rows of a shop; the identity test groups the fetcher types by it.
    const char *name;
};

// The std::function return type turns the pointer to the concrete class into one to VLShopFetcher,
// which lets different fetcher classes share one table.
template <typename Fetcher> std::function<std::unique_ptr<VLShopFetcher>()> maker()
{
    return [] { return std::make_unique<Fetcher>(); };
}

// The one ISBN is expected in three forms: 0394529235 at the Dutch shop, 978039452923 without its
// check digit at bol.it, and 9780394529233 at Internet Bookshop.
const QVariantMap bookCodes = {{"isbn", bookIsbn}};
// The UPCs as a user types them, with blanks between the digit groups.
const QVariantMap movieInput = {{"upc", "8 012345 678901"}};
const QVariantMap albumInput = {{"upc", "8 012345 678902"}};

// The order of the rows matters: the merge test picks the Dutch movies as row 1 and the Italian
// ones as row 4, so a new row belongs at the end.
const QList<Goods> &goods()
{
    // %1 takes the code and %2 the crc. The crc is written out in the row and not worked out here,
    // so a changed code needs its crc changed too.
    static const QString bolItSearch
        = "/search/?tpr=40&g=%1&crc=%2&dsGenere=Qualsiasi&dsSottogenere=Qualsiasi&bld=15&swe=N";
    static const QList<Goods> table = {
        {"VLFetcherBooksBOL_NL", maker<VLFetcherBooksBOL_NL>(), bookCodes, "originalIsbn", "bolnl-book.html",
            "/nl/s/boeken/zoekresultaten/Ntt/0394529235/Nty/1/search/true/searchType/adv/section/books/N/8293/Ntk/"
            "isbncode/index.html?_requestid=1",
            "/imgbase0/imagebase/large/FC/12/34/5678.jpg", "Havenlichten", "bol.com (NL)"},
        {"VLFetcherMoviesBOL_NL", maker<VLFetcherMoviesBOL_NL>(), movieInput, "originalUpc", "bolnl-movie.html",
            "/nl/s/dvd/zoekresultaten/Ntt/8012345678901/Nty/1/search/true/searchType/adv/section/dvd/N/3133/Ntk/"
            "eancode/index.html",
            "/imgbase0/imagebase/large/FC/9/8/7654.jpg", "De haven", "bol.com (NL)"},
        {"VLFetcherAlbumsBOL_NL", maker<VLFetcherAlbumsBOL_NL>(), albumInput, "originalUpc", "bolnl-album.html",
            "/nl/s/muziek/zoekresultaten/N/3132/Ntk/eancode/Ntt/8012345678902/searchType/adv/index.html",
            "/imgbase0/imagebase/large/FC/1/2/3456.jpg", "Havenliederen", "bol.com (NL)"},
        {"VLFetcherBooksBOL_IT", maker<VLFetcherBooksBOL_IT>(), bookCodes, "originalIsbn", "bolit-book.html",
            bolItSearch.arg(QStringLiteral("978039452923"), QStringLiteral("164")), "/images/libri/9780394529233.jpg",
            "Luci del porto", "bol.it (IT)"},
        {"VLFetcherMoviesBOL_IT", maker<VLFetcherMoviesBOL_IT>(), movieInput, "originalUpc", "bolit-movie.html",
            bolItSearch.arg(movieUpc, QStringLiteral("208")), "/images/dvd/8012345678901.jpg", "Il porto",
            "bol.it (IT)"},
        {"VLFetcherAlbumsBOL_IT", maker<VLFetcherAlbumsBOL_IT>(), albumInput, "originalUpc", "bolit-album.html",
            bolItSearch.arg(albumUpc, QStringLiteral("208")), "/images/musica/8012345678902.jpg", "Canti del porto",
            "bol.it (IT)"},
        {"VLFetcherBooksInternetBookshop_IT", maker<VLFetcherBooksInternetBookshop_IT>(), bookCodes, "originalIsbn",
            "ibs-book.html", "/ser/serdsp.asp?isbn=9780394529233", "/cop/copj13.asp?f=9780394529233",
            "Il nome della rosa", "Internet Bookshop Italia"},
        {"VLFetcherMoviesInternetBookshop_IT", maker<VLFetcherMoviesInternetBookshop_IT>(), movieInput, "originalUpc",
            "ibs-movie.html", "/dvd/8012345678901//.html", "/cop/copdth.asp?e=8012345678901", "Il porto",
            "Internet Bookshop Italia"},
        {"VLFetcherAlbumsInternetBookshop_IT", maker<VLFetcherAlbumsInternetBookshop_IT>(), albumInput, "originalUpc",
            "ibs-album.html", "/disco/8012345678902/", "/cop/copmjc.asp?e=8012345678902&f=B", "Canti del porto",
            "Internet Bookshop Italia"},
    };
    return table;
}

// Matches by prefix, so it covers the picture and its address in whatever size, such as image,
// imageUrl or imageUrlLarge.
bool isCoverKey(const QString &key)
{
    return key.startsWith(QLatin1String("image"));
}

// A cover larger than any of the shops' placeholders.
const QByteArray &cover()
{
    // Kept in a static so that the bytes served and the bytes compared later are the same object.
    static const QByteArray picture = paddedPicture(8000);
    return picture;
}

class ShopGoodsLookupTest : public ShopGoodsTest
{
protected:
    void serveGoods()
    {
        for (const Goods &item : goods()) {
            server.setPage(item.page, page(item.fixture).toUtf8());
            server.setPage(item.cover, cover(), "image/png");
        }
    }

    // Hides the inherited lookUp, hence the qualified call inside. If no result arrives, the
    // expectation fails and an empty map is added, so that callers can use results.first() without
    // checking the list.
    Run lookUp(const Goods &item, const QVariantMap &codes, const QStringList &requested = {})
    {
        const std::unique_ptr<VLShopFetcher> fetcher = item.make();
        Run run = ShopFetchTest::lookUp(*fetcher, codes, requested);
        EXPECT_EQ(run.results.size(), 1) << "every start ends in exactly one hand-over";
        if (run.results.isEmpty())
            run.results.append(QVariantMap());
        return run;
    }

    // The code of the input as the result hands it back.
    static QVariant inputCode(const Goods &item, const QVariantMap &codes)
    {
        // Taken from the input untouched: for "8 012345 678901" the result must keep the blanks,
        // although the request carries 8012345678901.
        return codes.value(item.codeKey == QLatin1String("originalIsbn") ? "isbn" : "upc");
    }
};

TEST_F(ShopGoodsLookupTest, EveryClassHasItsIdentityAndIsRegistered)
{
    // Has to come before the loop, which looks the classes up in the family and in the factory.
    VLFetcherFamilies::registerAll();
    QMap<QString, QSet<QString>> typesByShop;
    for (const Goods &item : goods()) {
        SCOPED_TRACE(item.className);
        const std::unique_ptr<VLShopFetcher> fetcher = item.make();
        EXPECT_EQ(fetcher->className(), item.className);
        EXPECT_EQ(fetcher->name(), item.name);
        EXPECT_EQ(fetcher->locale(), QString(item.className).right(2));
        const QString identifier = item.codeKey == QLatin1String("originalIsbn") ? "isbn" : "upc";
        EXPECT_EQ(fetcher->fetchKeyIdentifierDictionary().value(identifier), item.codeKey);
        EXPECT_TRUE(VLShopFetchers::family().classNames().contains(item.className));
        EXPECT_TRUE(VLFetcherFactory::hasClass(item.className));
        typesByShop[item.name].insert(fetcher->type());
    }
    QSet<QString> types;
    // Each set must hold one type, since the three fetchers of a shop insert the same one. The
    // union must then hold three; two shops sharing a type would bring it down to two.
    for (const QSet<QString> &shopTypes : typesByShop) {
        EXPECT_EQ(shopTypes.size(), 1) << "the fetchers of one shop share one chain";
        types += shopTypes;
    }
    EXPECT_EQ(types.size(), 3);
}

TEST_F(ShopGoodsLookupTest, ALookUpRequestsThePageAndFoldsTheCover)
{
    serveGoods();
    for (const Goods &item : goods()) {
        SCOPED_TRACE(item.className);
        const Run run = lookUp(item, item.codes);
        // Compares the whole list, so a third request or a cover asked for before the page fails
        // as well.
        EXPECT_EQ(run.targets, (QStringList {item.page, item.cover}));
        const QVariantMap &result = run.results.first();
        EXPECT_EQ(result.value("title"), item.title);
        EXPECT_EQ(result.value("image").toByteArray(), cover());
        EXPECT_EQ(result.value("imageUrl").toString(), site(item.cover));
        EXPECT_EQ(result.value(item.codeKey), inputCode(item, item.codes));
        EXPECT_EQ(result.value("locale"), item.make()->locale());
        // Folding leaves image and imageUrl as the only cover keys; a sized variant still in the
        // result fails here.
        for (const QString &key : result.keys())
            EXPECT_TRUE(key == "image" || key == "imageUrl" || !isCoverKey(key)) << key.toStdString();
    }
}

TEST_F(ShopGoodsLookupTest, AFailedDownloadStillGivesTheCodesAndTheLocale)
{
    serveGoods();
    for (const Goods &item : goods()) {
        SCOPED_TRACE(item.className);
        server.setTruncatedPage(item.page, "<html><h1>", 5000);
        const Run run = lookUp(item, item.codes);
        const QVariantMap &result = run.results.first();
        // Looks at the first request only and leaves open whether others follow. On an empty list
        // value(0) gives an empty string, which fails the comparison without stopping the run.
        EXPECT_EQ(run.targets.value(0), item.page);
        EXPECT_EQ(result.value(item.codeKey), inputCode(item, item.codes));
        EXPECT_EQ(result.value("locale"), item.make()->locale());
        EXPECT_FALSE(result.contains("title"));
        EXPECT_FALSE(result.contains("format")) << "no page, no format";
        // Puts the whole page back, so the server holds again what serveGoods registered.
        server.setPage(item.page, page(item.fixture).toUtf8());
    }
}

TEST_F(ShopGoodsLookupTest, WithCoversOffThereIsNoSecondRequest)
{
    serveGoods();
    for (const Goods &item : goods()) {
        SCOPED_TRACE(item.className);
        // The list has to be spelled out, because the empty default of lookUp fetches the cover as
        // well.
        QStringList keys = item.make()->fetchableKeys();
        keys.removeIf(isCoverKey);
        const Run run = lookUp(item, item.codes, keys);
        EXPECT_EQ(run.targets, QStringList {item.page});
        EXPECT_EQ(run.results.first().value("title"), item.title);
        for (const QString &key : run.results.first().keys())
            EXPECT_FALSE(isCoverKey(key)) << key.toStdString();
    }
}

TEST_F(ShopGoodsLookupTest, NoUsableCodeSendsNothing)
{
    for (const Goods &item : goods()) {
        SCOPED_TRACE(item.className);
        const bool book = item.codeKey == QLatin1String("originalIsbn");
        // The book inputs are an LCCN without any ISBN and an ISBN of nine characters, 12345678X,
        // which is one short of ten. The UPC inputs contain no digit.
        const QList<QVariantMap> inputs = book ? QList<QVariantMap> {{{"lccn", "85-1234"}}, {{"isbn", "12345-678X"}}}
                                               : QList<QVariantMap> {{{"upc", ""}}, {{"upc", "   "}}};
        for (const QVariantMap &codes : inputs) {
            const Run run = lookUp(item, codes);
            EXPECT_TRUE(run.targets.isEmpty());
            // Besides the locale only the code handed back may remain. The prefix check leaves
            // open which key that is, as the LCCN is no ISBN.
            QStringList keys = run.results.first().keys();
            keys.removeAll("locale");
            EXPECT_EQ(keys.size(), 1) << keys.join(' ').toStdString();
            EXPECT_TRUE(keys.value(0).startsWith("original"));
        }
    }
}

TEST_F(ShopGoodsLookupTest, AnEanAndItsIsbn10AskTheSamePage)
{
    serveGoods();
    for (const Goods &item : goods()) {
        if (item.codeKey != QLatin1String("originalIsbn"))
            continue;
        SCOPED_TRACE(item.className);
        // Both codes share the digits 039452923 and differ in the check digit, 3 for the EAN and 5
        // for the ISBN-10, so a fetcher has to convert one into the other to send equal requests.
        const Run fromEan = lookUp(item, {{"isbn", "978-0-394-52923-3"}});
        const Run fromIsbn = lookUp(item, {{"isbn", "0-394-52923-5"}});
        EXPECT_EQ(fromEan.targets, fromIsbn.targets);
        EXPECT_EQ(fromEan.targets.value(0), item.page);
    }
}

// A cast without roles, the directors and the dates of two shops' movie results reach a new
// movie when they are merged as a look-up merges its results.
TEST_F(ShopGoodsLookupTest, DutchAndItalianMovieResultsMergeIntoANewMovie)
{
    serveGoods();
    // The Dutch shop's page names no cast, so the Italian shop's cast is the one kept.
    const QString dutchPage = page("bolnl-movie.html");
    // Replaces the page that serveGoods registered, so it must follow that call and precede the
    // look-up.
    server.setPage(goods().at(1).page, QString(dutchPage).replace("Acteurs", "Cast").toUtf8());
    const QVariantMap dutch = lookUp(goods().at(1), movieInput).results.first();
    const QVariantMap italian = lookUp(goods().at(4), movieInput).results.first();
    // Guards the checks below: they show a merge only if the cast comes from the Italian result
    // alone.
    ASSERT_FALSE(dutch.contains("actorRoles"));
    ASSERT_TRUE(italian.contains("actorRoles"));

    QVariantMap merged;
    QVariantMap orders;
    // merged and orders carry the state from the first call to the second; the last argument is
    // the position of the source.
    VLMovie::transferDataFromSourceDictionary(dutch, merged, orders, 0);
    VLMovie::transferDataFromSourceDictionary(italian, merged, orders, 1);
    LibraryFixture library;
    VLMovie *movie = VLMovie::itemFromAttributeDictionary(merged, library.context.get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->actors(), (QStringList {"Anna Rossi", "Marco Bianchi"}));
    EXPECT_EQ(movie->actorRoleDicts(),
        (QVariantList {QVariantMap {{"name", "Anna Rossi"}, {"role", ""}},
            QVariantMap {{"name", "Marco Bianchi"}, {"role", ""}}}));
    // Both names stay in one string; the list has a single entry.
    EXPECT_EQ(movie->directors(), QStringList {"Luca Verdi, Sara Neri"});
    EXPECT_EQ(movie->value("datePublished").toDateTime(), midday(2010, 3, 15));
    EXPECT_EQ(movie->value("datePublishedBitFlag").toInt(), 0);
}

} // namespace
