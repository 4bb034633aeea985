/*
 * Runs whole lookups of the book, album and movie fetchers against a loopback server and checks
 * the requests made and the item delivered. A test first registers its pages, then notes how many
 * requests the server has seen, runs lookup() and compares the targets added since then with an
 * ordered list. The wording tables supply the text that differs between countries, and the page
 * builders of the fixture class merge it into shared templates. A sentinel fetcher stands behind
 * the tested one in the chain, so the fetcher named in the result shows whether the lookup was
 * answered or handed on.
 */
#include <QRandomGenerator>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "BookProductPage.h"
#include "FetchTestSupport.h"
#include "ProductPageRows.h"
#include "TestSupport.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "foundation/VLSiteHosts.h"

using namespace FetchTest;

namespace {

using namespace ProductPageRows;

const QString asin = QStringLiteral("B000TEST01");
// The last digit is a valid UPC check digit: the digits in odd places sum to 20, times 3 is 60,
// the others before the last add 25, and 85 needs 5 to reach a multiple of ten.
const QString upc = QStringLiteral("012345678905");
// The prefix /images in the three cover paths has to match the image site address that SetUp
// configures, because the page builders write that address into the pages.
const QString bookCoverPath = QStringLiteral("/images/I/41book._SL500_.jpg");
const QString albumCoverPath = QStringLiteral("/images/I/41album._SL500_.jpg");
const QString movieCoverPath = QStringLiteral("/images/I/41movie._SL500_.jpg");
const QString trackListPath = QStringLiteral("/gp/tracks/B000TEST01");
// The page is registered under this bare path, while the lookups are expected to request
// sellerSearchTarget with its query. The expectations compare the whole target as text, so the
// order of the query parameters matters too.
const QString sellerSearchPath = QStringLiteral("/gp/seller/search.html");
const QString sellerSearchTarget
    = QStringLiteral("/gp/seller/search.html?ld=direct-link&index=aps&keywords=012345678905");
// The query is the title, with + for a space, and here also the year in percent-encoded brackets:
// %281999%29 is (1999). The two forms are kept apart so that the recorded target shows whether the
// year went into the search.
const QString searchWithYear = QStringLiteral("/find?s=all&q=Harbour+Lights+%281999%29&x=0&y=0");
const QString searchWithoutYear = QStringLiteral("/find?s=all&q=Harbour+Lights&x=0&y=0");
// The server never sees the fragment "#cast".
const QString creditsTarget = QStringLiteral("/title/tt0000101/fullcredits");

// These lists are what the fetcher is asked for, not the full set of keys in the item:
// datePublishedBitFlag and locale are expected in the results although no list names them.
const QStringList bookKeys = {"title", "format", "pages", "publisher", "editionNumber", "datePublished", "language",
    "series", "price", "authors", "productDescription", "image"};
const QStringList albumKeys = {"title", "format", "datePublished", "label", "numberOfMedia", "price", "artists",
    "productDescription", "tracks", "image", "asin"};
const QStringList movieKeys = {"title", "format", "datePublished", "originalDatePublished", "studio", "aspectRatio",
    "regionCode", "numberOfMedia", "duration", "directors", "actorRoles", "audienceRating", "price",
    "productDescription", "image", "asin"};

// Returns text rather than bytes so that placeholders can be replaced before the page is encoded
// for its country.
QString fixture(const QString &name)
{
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/") + name));
}

// The Japanese site sends Shift JIS, the others UTF-8.
QByteArray encodedFor(const QString &country, const QString &page)
{
    if (country != QLatin1String("JP"))
        return page.toUtf8();
    QStringEncoder encoder("Shift_JIS");
    // encode() returns a proxy that converts when it is turned into a byte array. Naming the type
    // QByteArray makes that happen here; with auto, hasError() below would be asked before
    // anything had been encoded.
    const QByteArray bytes = encoder.encode(page);
    // A character without a Shift JIS form would make the served page differ from the expected
    // values, so it is reported here. The check is an EXPECT because the ASSERT macros of gtest
    // return without a value and cannot be used in a function that returns one.
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

// How each site writes the parts of a book page that differ.
struct BookWording
{
    const char *country;
    const char *pagesWord;
    // The page text and the expected value differ where the site puts a label before the number:
    // "Auflage: 2" has to give "2", while "2nd edition" is kept whole.
    const char *edition;
    const char *expectedEdition;
    const char *date; // 3 March 2005
    const char *series;
};

const BookWording bookWordings[] = {
    {"US", "pages", "2nd edition", "2nd edition", "March 3, 2005", "Harbour Series"},
    {"UK", "pages", "2nd edition", "2nd edition", "3 Mar. 2005", "Harbour Series"},
    {"CA", "pages", "2nd edition", "2nd edition", "Mar 3, 2005", "Harbour Series"},
    {"DE", "Seiten", "Auflage: 2", "2", "3. M\u00e4rz 2005", "Hafenreihe"},
    {"FR", "pages", "\u00c9dition : 2e", "2e", "3 mars 2005", "Collection du port"},
    {"JP", "pages", "2nd edition", "2nd edition", "2005/3/3", "\u6e2f\u30b7\u30ea\u30fc\u30ba"},
    {"IT", "pagine", "2a edizione", "2a edizione", "3 marzo 2005", "Collana del porto"},
    {"ES", "p\u00e1ginas", "2\u00aa edici\u00f3n", "2\u00aa edici\u00f3n", "3 de marzo de 2005", "Serie del puerto"},
};

// How each site writes the parts of an album page that differ.
struct AlbumWording
{
    const char *country;
    const char *date; // 1 June 2004
    const char *label;
};

// Each date has to give 1 June 2004; the Canadian one has no comma, unlike the US one. The US row
// must stay first because later tests combine albumWordings[0] with the US member.
const AlbumWording albumWordings[] = {
    {"US", "June 1, 2004", "Quiet Records"},
    {"UK", "1 Jun. 2004", "Quiet Records"},
    {"CA", "June 1 2004", "Quiet Records"},
    {"DE", "1. Juni 2004", "Stille Platten"},
    {"FR", "1 juin 2004", "Disques calmes"},
    {"JP", "2004/6/1", "\u9759\u304b\u306a\u30ec\u30b3\u30fc\u30c9"},
    {"IT", "1 giugno 2004", "Dischi quieti"},
    {"ES", "1 de junio de 2004", "Discos tranquilos"},
};

// How each site writes the parts of a movie page that differ.
struct MovieWording
{
    const char *country;
    const char *title;
    const char *date; // 3 March 2009
    // Markup for one more item of the details list. The German row uses it to give the production
    // year, which its title does not hold.
    const char *extraDetails;
    int originalYear; // 0: none
};

// The rows cover the places an original year can come from: round brackets in the title (US, CA),
// square brackets next to the format (UK), a details item (DE), or nowhere (FR, JP, IT, ES). The
// US row must stay first, since later tests combine movieWordings[0] with the US member.
const MovieWording movieWordings[] = {
    {"US", "Harbour Lights [DVD] (1999)", "March 3, 2009", "", 1999},
    {"UK", "Harbour Lights [DVD] [1999]", "3 Mar 2009", "", 1999},
    {"CA", "Harbour Lights (1999)", "Mar 3, 2009", "", 1999},
    {"DE", "Harbour Lights [DVD]", "3. M\u00e4rz 2009", "<li><b>Produktionsjahr:</b> 1999</li>", 1999},
    {"FR", "Harbour Lights [DVD]", "3 mars 2009", "", 0},
    {"JP", "Harbour Lights [DVD]", "2009/3/3", "", 0},
    {"IT", "Harbour Lights [DVD]", "3 marzo 2009", "", 0},
    {"ES", "Harbour Lights [DVD]", "3 marzo 2009", "", 0},
};

// A null argument leaves the key out, while an empty string inserts the key with an empty value.
// Map comparison tells the two apart: castEntry("Dee Walker", nullptr) has one key, castEntry("Ann
// Example", "") has two.
QVariantMap castEntry(const char *name, const char *role)
{
    QVariantMap entry;
    if (name)
        entry.insert(QStringLiteral("name"), QString::fromUtf8(name));
    if (role)
        entry.insert(QStringLiteral("role"), QString::fromUtf8(role));
    return entry;
}

// The cast of the full-credits fixture, and the names the product page gives.
const QVariantList creditsCast
    = {castEntry("Ann Example", "Mary & the Keeper"), castEntry("Bo Sample", "Harbour Master (as Bo \"B.\" Sample)"),
        castEntry("Dee Walker", nullptr), castEntry(nullptr, "Narrator (voice)")};
// This is the expected cast when the movie database yields none. The two names also appear in
// creditsCast, so it is the empty roles and the missing further entries that show where a cast
// came from.
const QVariantList productPageCast = {castEntry("Ann Example", ""), castEntry("Bo Sample", "")};

// Every country's site, the image server and the movie database on one loopback server.
class ProductPageLookupTest : public LoopbackFetchTest
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, and
        // before the server's address is read below.
        LoopbackFetchTest::SetUp();
        // The countries share one address, so a request target does not say which country's host
        // was meant. The tests tell the members apart by the fetcher's class name and the item's
        // locale.
        for (const QString &country : countries)
            shop.set(QStringLiteral("Amazon") + country, server.baseUrl().toString());
        shop.set(VLFetcherAmazon::imageSite, server.baseUrl().toString() + QStringLiteral("/images"));
        shop.set(VLMovieCastLookup::site, server.baseUrl().toString());
    }

    // Reads the address back from the site table, so it gives the loopback address only once SetUp
    // has set the override.
    QString imagesBase() const { return VLSiteHosts::baseUrl(VLFetcherAmazon::imageSite).toString(); }

    QByteArray bookPage(const BookWording &wording)
    {
        const QString locale = bookMember(wording.country).site.locale;
        QString page = fixture(QStringLiteral("book-bulleted.html"));
        // Each call changes page in place and replaces every occurrence, in the order written. The
        // series has no placeholder: its text "Harbour Series" is itself swapped, for example for
        // "Hafenreihe" on the German page, and stays the same for US, UK and CA.
        page.replace("DETAILS_HEADING", VLFetcherAmazon::detailsHeading(locale))
            .replace("PUBLISHER_LABEL", labelOf(locale, "publisher"))
            .replace("LANGUAGE_LABEL", labelOf(locale, "language"))
            .replace("SERIES_LABEL", labelOf(locale, "series"))
            .replace("PAGES_WORD", QString::fromUtf8(wording.pagesWord))
            .replace("EDITION_TEXT", QString::fromUtf8(wording.edition))
            .replace("DATE_TEXT", QString::fromUtf8(wording.date))
            .replace("Harbour Series", QString::fromUtf8(wording.series))
            .replace("IMAGES_BASE", imagesBase());
        return encodedFor(wording.country, page);
    }

    QByteArray albumPage(const AlbumWording &wording)
    {
        const QString locale = albumMember(wording.country).locale;
        // The namespace has to be named here: inside the class, the member function albumPage
        // hides the free function of the same name. The same holds for moviePage below.
        const QString page = ProductPageRows::albumPage(
            locale, QString::fromUtf8(wording.label), QString::fromUtf8(wording.date), imagesBase());
        return encodedFor(wording.country, page);
    }

    QByteArray moviePage(const MovieWording &wording)
    {
        const QString locale = movieMember(wording.country).site.locale;
        const QString page = ProductPageRows::moviePage(locale, QString::fromUtf8(wording.title),
            QString::fromUtf8(wording.date), QString::fromUtf8(wording.extraDetails), imagesBase());
        return encodedFor(wording.country, page);
    }

    // Serves a product page at the member's address of the code; answers the request target.
    QString serveProduct(
        const VLProductPageMember &member, const QString &code, const QByteArray &page, int status = 200)
    {
        // The served address and the expected target both come from the member's productUrl. The
        // tests therefore compare the returned value with targets() instead of writing out an
        // address for each country.
        const QString target = targetOf(member.productUrl(code));
        server.setPage(target, page, QByteArrayLiteral("text/html"), status);
        return target;
    }

    // Runs one lookup through a manager whose chain is the fetcher, then a sentinel site that
    // always answers; the done notification's userInfo. Exactly one must come.
    QVariantMap lookup(VLFetcher &fetcher, const QVariantMap &codes, const QStringList &requested)
    {
        // Declared before the manager, so it is destroyed after it and the manager's chain does
        // not outlive the fetcher it points to.
        ScriptedFetcher sentinel(QStringLiteral("Sentinel"));
        const auto manager = managerFor({&fetcher, &sentinel});
        manager->setRequestedFetchKeys(requested);
        // The recorder has to exist before fetchCodes, or a notification posted straight away, as
        // for a lookup without a usable code, could be missed.
        NotificationRecorder recorder;
        manager->fetchCodes({codes});
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        // Anything a second hand-over would have posted has had its turns of the event loop.
        runSentinelFetch();
        EXPECT_EQ(recorder.done(manager.get()).size(), 1);
        // value(0) gives an empty map if no notification came. The failed expectation above does
        // not stop the function, so the caller goes on and its own checks fail on missing values
        // instead of reading past the end of the list.
        const QVariantMap done = recorder.done(manager.get()).value(0);
        // The sentinel is local to this function, so its count is copied out for the test. The
        // value is replaced by each lookup, not added up.
        sentinelStarts = sentinel.starts;
        return done;
    }

    // A missing key gives an empty map here and an empty string in fetcherOf, so the checks on a
    // failed lookup report differences without further guards.
    static QVariantMap itemOf(const QVariantMap &done) { return done.value(VLFetchManager::itemDictKey).toMap(); }
    static QString fetcherOf(const QVariantMap &done) { return done.value(VLFetchManager::fetcherKey).toString(); }

    // Lists the requests since the test began, query included, in the order the server recorded
    // them. The list keeps growing during a test, which is why callers remember its size and
    // compare with mid(before). Requests for /sentinel are dropped because they are not part of
    // what a product lookup should fetch.
    QStringList targets() const
    {
        QStringList list;
        for (const VLTest::LoopbackHttpServer::Request &request : server.requests()) {
            if (request.path != QLatin1String("/sentinel"))
                list.append(request.target);
        }
        return list;
    }

    VLTest::SiteHostsOverride shop;
    // After a lookup, 0 means the tested fetcher kept the lookup to itself and 1 means it handed
    // on once.
    int sentinelStarts = 0;
};

// Serves each country's page in its own wording and encoding and expects the same book from all of
// them, apart from the edition, series, price and locale.
TEST_F(ProductPageLookupTest, BookByIsbnOnEveryMember)
{
    server.setPage(bookCoverPath, picture(40, 60), "image/png");
    for (const BookWording &wording : bookWordings) {
        SCOPED_TRACE(wording.country);
        const VLFetcherBooksAmazon::Member &member = bookMember(wording.country);
        // The ISBN-10 of the 978 EAN goes into the address.
        const QString product = serveProduct(member.site, QStringLiteral("0306406152"), bookPage(wording));
        const qsizetype before = targets().size();
        VLFetcherBooksAmazon fetcher(member);
        // Without the hyphens and the prefix 978, the nine digits 030640615 remain. Weighted from
        // 10 down to 2 they sum to 130, and 2 more makes 132, which is 12 times 11, so the check
        // digit is 2 and the code is 0306406152.
        const QVariantMap done = lookup(fetcher, {{"isbn", "978-0-306-40615-7"}}, bookKeys);
        // The product page has to come first, since the cover's address is read from it. The extra
        // brackets are needed because the preprocessor would take the comma inside the braces as a
        // separator between macro arguments.
        EXPECT_EQ(targets().mid(before), (QStringList {product, bookCoverPath}));
        EXPECT_EQ(fetcherOf(done), member.site.className(VLFetcherBooksAmazon::classPrefix));
        EXPECT_EQ(sentinelStarts, 0);
        const QVariantMap item = itemOf(done);
        EXPECT_EQ(item.value("title"), QStringLiteral("Harbour Tales"));
        EXPECT_EQ(item.value("format"), QStringLiteral("Paperback"));
        EXPECT_EQ(item.value("pages"), 320);
        EXPECT_EQ(item.value("publisher"), QStringLiteral("Harbour House"));
        EXPECT_EQ(item.value("editionNumber"), QString::fromUtf8(wording.expectedEdition));
        EXPECT_EQ(item.value("datePublished").toDateTime(), noon(2005, 3, 3));
        // 0 goes with a date whose day, month and year are known; the movie test expects 2 where
        // the page gives just a year.
        EXPECT_EQ(item.value("datePublishedBitFlag"), 0);
        EXPECT_EQ(item.value("language"), QStringLiteral("English"));
        EXPECT_EQ(item.value("series"), QString::fromUtf8(wording.series));
        // The Japanese price is a whole number, 2499, where the other countries have 24.99 with
        // two decimals.
        EXPECT_DOUBLE_EQ(item.value("price").toDouble(), member.site.locale == QLatin1String("JP") ? 2499 : 24.99);
        EXPECT_EQ(item.value("authors").toStringList(), (QStringList {"Ann Lee", "Bo Chen"}));
        EXPECT_EQ(item.value("productDescription"), QStringLiteral("Stories told at a quiet harbour."));
        EXPECT_EQ(item.value("image"), picture(40, 60));
        EXPECT_FALSE(item.contains("imageLarge"));
        EXPECT_EQ(item.value("locale"), member.site.locale);
    }
}

// Runs five ways of starting a lookup for each country. They differ in the codes given, and so in
// whether the seller search has to find the product first.
TEST_F(ProductPageLookupTest, AlbumByAsinAndByUpcOnEveryMember)
{
    server.setPage(albumCoverPath, picture(40, 60), "image/png");
    server.setPage(trackListPath, fixture(QStringLiteral("track-list.html")).toUtf8());
    server.setPage(sellerSearchPath, fixture(QStringLiteral("seller-search.html")).toUtf8());
    for (const AlbumWording &wording : albumWordings) {
        const VLProductPageMember &member = albumMember(wording.country);
        const QString product = serveProduct(member, asin, albumPage(wording));
        // The asin field is what the item should hold: nothing when the caller's own ASIN was
        // used, and B000TEST01 when the seller search found it from the UPC. Spaces in a code are
        // tolerated, so "0 12345 67890 5" is searched as 012345678905. An ASIN that is empty or
        // has characters no code has gives way to the UPC. In the rows, asin still means the
        // constant above, not the field.
        const struct
        {
            const char *name;
            QVariantMap codes;
            QStringList targets;
            QVariant asin;
        } starts[] = {
            {"by ASIN", {{"asin", "B000 TEST01"}}, {product, trackListPath, albumCoverPath}, QVariant()},
            {"by UPC", {{"upc", "0 12345 67890 5"}}, {sellerSearchTarget, product, trackListPath, albumCoverPath},
                asin},
            {"ASIN before UPC", {{"asin", asin}, {"upc", upc}}, {product, trackListPath, albumCoverPath}, QVariant()},
            {"empty ASIN with a UPC", {{"asin", ""}, {"upc", upc}},
                {sellerSearchTarget, product, trackListPath, albumCoverPath}, asin},
            {"an ASIN that is no code with a UPC", {{"asin", "B000/../x"}, {"upc", upc}},
                {sellerSearchTarget, product, trackListPath, albumCoverPath}, asin},
        };
        for (const auto &start : starts) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(wording.country, start.name).toStdString());
            const qsizetype before = targets().size();
            // A new fetcher for each start keeps a result or failure from an earlier run out of
            // this one.
            VLFetcherAlbumsAmazon fetcher(member);
            const QVariantMap done = lookup(fetcher, start.codes, albumKeys);
            // The track list is a page of its own and is expected before the cover. For a UPC the
            // seller search comes in front, which makes four requests instead of three.
            EXPECT_EQ(targets().mid(before), start.targets);
            EXPECT_EQ(fetcherOf(done), member.className(VLFetcherAlbumsAmazon::classPrefix));
            const QVariantMap item = itemOf(done);
            EXPECT_EQ(item.value("asin"), start.asin);
            EXPECT_EQ(item.value("title"), QStringLiteral("Night Songs"));
            EXPECT_EQ(item.value("format"), QStringLiteral("Audio CD"));
            EXPECT_EQ(item.value("datePublished").toDateTime(), noon(2004, 6, 1));
            EXPECT_EQ(item.value("datePublishedBitFlag"), 0);
            EXPECT_EQ(item.value("label"), QString::fromUtf8(wording.label));
            EXPECT_EQ(item.value("numberOfMedia").toLongLong(), 2);
            EXPECT_DOUBLE_EQ(item.value("price").toDouble(), member.locale == QLatin1String("JP") ? 1499 : 14.99);
            EXPECT_EQ(item.value("artists").toStringList(), (QStringList {"Cy Band", "Di Voice"}));
            EXPECT_EQ(item.value("productDescription"), QStringLiteral("Songs for the late hours & the harbour."));
            // The names contain dots, and "Part 1. Dawn" even a number with a dot, so taking a
            // track number off a line must not cut into the title itself.
            EXPECT_EQ(item.value("tracks").toStringList(),
                (QStringList {"Intro", "Mr. Brown", "Untitled", "Part 1. Dawn", "Coda"}));
            EXPECT_EQ(item.value("image"), picture(40, 60));
        }
    }
}

// Follows a movie from its product page through the title search to the credits, for each country
// and for four ways of giving the codes.
TEST_F(ProductPageLookupTest, MovieByAsinAndByUpcOnEveryMember)
{
    server.setPage(movieCoverPath, picture(40, 60), "image/png");
    server.setPage(sellerSearchPath, fixture(QStringLiteral("seller-search.html")).toUtf8());
    // Both searches get the same answer, so the cast comes out the same with or without the year.
    // Which of the two was asked shows in the recorded targets.
    server.setPage(searchWithYear, fixture(QStringLiteral("movie-search-one.html")).toUtf8());
    server.setPage(searchWithoutYear, fixture(QStringLiteral("movie-search-one.html")).toUtf8());
    server.setPage(creditsTarget, fixture(QStringLiteral("movie-credits.html")).toUtf8());
    for (const MovieWording &wording : movieWordings) {
        const VLFetcherMoviesAmazon::Member &member = movieMember(wording.country);
        const QString product = serveProduct(member.site, asin, moviePage(wording));
        // The members that read an original year search with it.
        const QStringList lookupPages
            = {wording.originalYear ? searchWithYear : searchWithoutYear, movieCoverPath, creditsTarget};
        // The lookup pages follow the product page in a fixed order: title search, cover, credits.
        // A US movie started by UPC thus makes five requests: seller search, product page, search
        // with the year, cover and credits. As for albums, asin is expected in the item just when
        // it was found through the UPC.
        const struct
        {
            const char *name;
            QVariantMap codes;
            QStringList targets;
            QVariant asin;
        } starts[] = {
            {"by ASIN", {{"asin", "B000 TEST01"}}, QStringList {product} + lookupPages, QVariant()},
            {"by UPC", {{"upc", upc}}, QStringList {sellerSearchTarget, product} + lookupPages, asin},
            {"ASIN before UPC", {{"asin", asin}, {"upc", upc}}, QStringList {product} + lookupPages, QVariant()},
            {"empty ASIN with a UPC", {{"asin", ""}, {"upc", upc}},
                QStringList {sellerSearchTarget, product} + lookupPages, asin},
        };
        for (const auto &start : starts) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(wording.country, start.name).toStdString());
            const qsizetype before = targets().size();
            VLFetcherMoviesAmazon fetcher(member);
            const QVariantMap done = lookup(fetcher, start.codes, movieKeys);
            EXPECT_EQ(targets().mid(before), start.targets);
            EXPECT_EQ(fetcherOf(done), member.site.className(VLFetcherMoviesAmazon::classPrefix));
            EXPECT_EQ(sentinelStarts, 0);
            const QVariantMap item = itemOf(done);
            EXPECT_EQ(item.value("asin"), start.asin);
            EXPECT_EQ(item.value("title"), QStringLiteral("Harbour Lights"));
            // The byline names the format, whatever the title says.
            EXPECT_EQ(item.value("format"), QStringLiteral("DVD"));
            EXPECT_EQ(item.value("datePublished").toDateTime(), noon(2009, 3, 3));
            EXPECT_EQ(item.value("datePublishedBitFlag"), 0);
            if (wording.originalYear) {
                // A year without month and day is stored as noon on 15 June of that year, with the
                // flag 2 marking the rest as unknown: 1999 becomes 15 June 1999.
                EXPECT_EQ(item.value("originalDatePublished").toDateTime(), noon(wording.originalYear, 6, 15));
                EXPECT_EQ(item.value("originalDatePublishedBitFlag"), 2);
            } else {
                // For a page without an original year the key has to be absent, not present with
                // an empty date.
                EXPECT_FALSE(item.contains("originalDatePublished"));
            }
            EXPECT_EQ(item.value("studio"), QStringLiteral("Harbour Films"));
            EXPECT_EQ(item.value("aspectRatio"), QStringLiteral("1.85:1"));
            EXPECT_EQ(item.value("regionCode"), QStringLiteral("2"));
            EXPECT_EQ(item.value("numberOfMedia").toLongLong(), 2);
            EXPECT_EQ(item.value("duration").toLongLong(), 90);
            EXPECT_EQ(item.value("directors").toStringList(), QStringList {"Cy Director"});
            EXPECT_EQ(item.value("audienceRating"), QStringLiteral("PG-13"));
            // Compares the list entry by entry, including order and missing keys, so a person
            // without a role must not gain an empty one.
            EXPECT_EQ(item.value("actorRoles"), QVariant(creditsCast));
            EXPECT_DOUBLE_EQ(item.value("price").toDouble(), member.site.locale == QLatin1String("JP") ? 2499 : 24.99);
            EXPECT_EQ(item.value("productDescription"), QStringLiteral("A quiet film about a harbour and its keeper."));
            EXPECT_EQ(item.value("image"), picture(40, 60));
            EXPECT_EQ(item.value("locale"), member.site.locale);
        }
    }
}

TEST_F(ProductPageLookupTest, MissingMoviePageHandsOnOnEveryMember)
{
    // The body has the kind of heading that marks a product page, so a fetcher that looked at the
    // text alone would take "Page not found" as a title. The status 404 has to decide.
    const QByteArray notFound = R"(<h1 id="title" class="inTitle">Page not found</h1>)";
    for (const VLFetcherMoviesAmazon::Member &member : VLFetcherMoviesAmazon::members()) {
        SCOPED_TRACE(member.site.country.toStdString());
        const QString product = serveProduct(member.site, asin, notFound, 404);
        const qsizetype before = targets().size();
        VLFetcherMoviesAmazon fetcher(member);
        const QVariantMap done = lookup(fetcher, {{"asin", asin}}, movieKeys);
        EXPECT_EQ(targets().mid(before), QStringList {product});
        EXPECT_EQ(fetcherOf(done), QStringLiteral("Sentinel"));
        EXPECT_EQ(sentinelStarts, 1);
        // A fetcher that hands on has to leave a reason behind; the tests check that there is one,
        // not its wording.
        EXPECT_FALSE(fetcher.lastFailure().isEmpty());
    }
}

// The page links a cover and names a cast, but neither is requested, so no request for the image,
// the title search or the credits may follow.
TEST_F(ProductPageLookupTest, MovieWithoutCastOrCoverRequestedFetchesOnlyItsPage)
{
    const QString product = serveProduct(movieMember("US").site, asin, moviePage(movieWordings[0]));
    const qsizetype before = targets().size();
    VLFetcherMoviesAmazon fetcher(movieMember("US"));
    const QVariantMap done = lookup(fetcher, {{"asin", asin}}, {"title"});
    EXPECT_EQ(targets().mid(before), QStringList {product});
    EXPECT_EQ(itemOf(done).value("title"), QStringLiteral("Harbour Lights"));
    EXPECT_FALSE(itemOf(done).contains("actorRoles"));
}

TEST_F(ProductPageLookupTest, MovieDatabaseLinkOnTheProductPageMeansNoSearch)
{
    // The roles on this page, such as "Mary", differ from the credits page's "Mary & the Keeper",
    // so the expected cast shows which page was read. The credits page is not registered in this
    // test, so the second case falls back to the names of the product page.
    server.setPage(QStringLiteral("/title/tt0000101/"), fixture(QStringLiteral("movie-title.html")).toUtf8());
    server.setPage(searchWithYear, fixture(QStringLiteral("movie-search-one.html")).toUtf8());
    // The address sits in the location parameter and is followed by another one, so reading it has
    // to stop at the &. The template ends with </body> because it takes the place of that tag in
    // the page.
    const QString link = QStringLiteral("<a href=\"/gp/redirect.html?location=%1&token=5\">To visit the Internet "
                                        "Movie Database, follow this link.</a></body>");
    // A link to the configured movie database is followed directly and saves the search. A link to
    // another host is ignored, although its path is the same, and the title search runs as if
    // there were no link.
    const struct
    {
        const char *name;
        QString location;
        QStringList lookupPages;
        QVariantList cast;
    } cases[] = {
        {"a link to the movie's page", server.baseUrl().toString() + QStringLiteral("/title/tt0000101/"),
            {QStringLiteral("/title/tt0000101/")},
            {castEntry("Ann Example", "Mary"), castEntry("Bo Sample", "Harbour Master")}},
        {"a link elsewhere: the title search", QStringLiteral("http://elsewhere.invalid/title/tt0000101/"),
            {searchWithYear, creditsTarget}, productPageCast},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VLProductPageMember &member = movieMember("US").site;
        // The US page is UTF-8, so it can be turned back into text and changed; the Japanese page
        // would not survive this.
        QString page = QString::fromUtf8(moviePage(movieWordings[0]));
        page.replace(QStringLiteral("</body>"), link.arg(c.location));
        const QString product = serveProduct(member, asin, page.toUtf8());
        const qsizetype before = targets().size();
        VLFetcherMoviesAmazon fetcher(movieMember("US"));
        // The original date is requested along with the cast because the search carries the year
        // just when that key is asked for.
        const QVariantMap done = lookup(fetcher, {{"asin", asin}}, {"title", "originalDatePublished", "actorRoles"});
        EXPECT_EQ(targets().mid(before), QStringList {product} + c.lookupPages);
        EXPECT_EQ(itemOf(done).value("actorRoles"), QVariant(c.cast));
    }
}

TEST_F(ProductPageLookupTest, MovieSearchResultsLeadToTheCredits)
{
    // A second title number, so that the targets show which search result was chosen. Both credits
    // pages have the same content, which means the cast alone would not show it.
    const QString credits202 = QStringLiteral("/title/tt0000202/fullcredits");
    server.setPage(creditsTarget, fixture(QStringLiteral("movie-credits.html")).toUtf8());
    server.setPage(credits202, fixture(QStringLiteral("movie-credits.html")).toUtf8());
    // A cast table whose one row has a single empty cell. It is served as the answer to the search
    // and has to count as no cast, so the names of the product page stay.
    const QString noRows = QStringLiteral(
        "<h3>Cast</h3><table class=\"cast\"><tr class=\"odd\"><td class=\"hs\"></td></tr></table><hr/>");
    // The first three answers lead on to a credits page. The other four end the cast lookup after
    // the search, and the item keeps the cast of the product page.
    const struct
    {
        const char *name;
        QByteArray search;
        int status;
        QStringList lookupPages;
        QVariantList cast;
    } cases[] = {
        {"one popular title", fixture(QStringLiteral("movie-search-one.html")).toUtf8(), 200,
            {searchWithYear, creditsTarget}, creditsCast},
        {"several popular titles", fixture(QStringLiteral("movie-search-several.html")).toUtf8(), 200,
            {searchWithYear, credits202}, creditsCast},
        {"exact matches only", fixture(QStringLiteral("movie-search-exact.html")).toUtf8(), 200,
            {searchWithYear, credits202}, creditsCast},
        {"a cast table without usable rows", noRows.toUtf8(), 200, {searchWithYear}, productPageCast},
        {"no results", "<html><body>No results.</body></html>", 200, {searchWithYear}, productPageCast},
        {"an error page", "<html><body>Service unavailable</body></html>", 503, {searchWithYear}, productPageCast},
        {"bytes that are no text", "Popular Titles \xff\xfe", 200, {searchWithYear}, productPageCast},
    };
    const QString product = serveProduct(movieMember("US").site, asin, moviePage(movieWordings[0]));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the previous case at the same address; the product page stays the
        // same throughout.
        server.setPage(searchWithYear, c.search, "text/html", c.status);
        const qsizetype before = targets().size();
        VLFetcherMoviesAmazon fetcher(movieMember("US"));
        const QVariantMap done = lookup(fetcher, {{"asin", asin}}, {"title", "originalDatePublished", "actorRoles"});
        // A failed search costs the roles, not the result: the movie fetcher still delivers the
        // item and the sentinel is not the source.
        EXPECT_EQ(fetcherOf(done), fetcher.className());
        EXPECT_EQ(targets().mid(before), QStringList {product} + c.lookupPages);
        EXPECT_EQ(itemOf(done).value("actorRoles"), QVariant(c.cast));
    }
}

TEST_F(ProductPageLookupTest, MovieSearchWithoutTheYearOrTheTitleRequested)
{
    server.setPage(searchWithoutYear, fixture(QStringLiteral("movie-search-one.html")).toUtf8());
    server.setPage(creditsTarget, fixture(QStringLiteral("movie-credits.html")).toUtf8());
    // A United Kingdom title with its format in brackets but no bracketed year.
    const MovieWording formatOnly {"UK", "Harbour Lights [DVD]", "3 Mar 2009", "", 0};
    // What the search asks for depends on what was requested as well as on the page. The US page
    // has the year 1999, but without originalDatePublished among the keys the search goes out
    // without it. The wording is held by reference, which works because formatOnly and the table
    // both outlive the cases.
    const struct
    {
        const char *name;
        const MovieWording &wording;
        QStringList requested;
        QStringList lookupPages;
        QVariant cast;
    } cases[] = {
        {"no year on the page", formatOnly, {"title", "originalDatePublished", "actorRoles"},
            {searchWithoutYear, creditsTarget}, creditsCast},
        {"no original date requested", movieWordings[0], {"title", "actorRoles"}, {searchWithoutYear, creditsTarget},
            creditsCast},
        // Without the title there is nothing to search for.
        {"no title requested", movieWordings[0], {"originalDatePublished", "actorRoles"}, {}, productPageCast},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VLFetcherMoviesAmazon::Member &member = movieMember(QLatin1String(c.wording.country));
        const QString product = serveProduct(member.site, asin, moviePage(c.wording));
        const qsizetype before = targets().size();
        VLFetcherMoviesAmazon fetcher(member);
        const QVariantMap done = lookup(fetcher, {{"asin", asin}}, c.requested);
        EXPECT_EQ(targets().mid(before), QStringList {product} + c.lookupPages);
        EXPECT_EQ(itemOf(done).value("actorRoles"), c.cast);
    }
}

// A search that the movie database answers with the one matching title goes straight to its
// credits through the redirect hook; an https title address is followed as it is.
TEST_F(ProductPageLookupTest, MovieSearchRedirectedToTheTitle)
{
    server.setPage(creditsTarget, fixture(QStringLiteral("movie-credits.html")).toUtf8());
    const QString product = serveProduct(movieMember("US").site, asin, moviePage(movieWordings[0]));
    // The redirect points to the title's address, yet the expected requests hold its fullcredits
    // page instead and never this path: the hook rewrites the address before it is followed.
    const QString titlePage = QStringLiteral("/title/tt0000101");
    // The https case sends an encrypted request to the port of a server that speaks plain HTTP, so
    // no credits can be read and the cast of the product page remains.
    const struct
    {
        const char *name;
        QString location;
        QStringList lookupPages;
        QVariantList cast;
    } cases[] = {
        {"http", server.baseUrl().toString() + titlePage, {searchWithYear, creditsTarget}, creditsCast},
        {"https", QStringLiteral("https://127.0.0.1:%1").arg(server.port()) + titlePage, {searchWithYear},
            productPageCast},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The redirect replaces the one from the previous case at the same search address.
        server.setRedirect(searchWithYear, c.location);
        const qsizetype before = targets().size();
        VLFetcherMoviesAmazon fetcher(movieMember("US"));
        const QVariantMap done = lookup(fetcher, {{"asin", asin}}, {"title", "originalDatePublished", "actorRoles"});
        EXPECT_EQ(fetcherOf(done), fetcher.className());
        // The https request reaches the plain server as bytes it cannot read, if at all.
        QStringList seen = targets().mid(before);
        seen.removeIf([](const QString &target) { return !target.startsWith(QLatin1Char('/')); });
        EXPECT_EQ(seen, QStringList {product} + c.lookupPages);
        EXPECT_EQ(itemOf(done).value("actorRoles"), QVariant(c.cast));
    }
}

// The product address itself redirects to a title address here. The rewriting to the credits page
// has to take place even though no cast is requested.
TEST_F(ProductPageLookupTest, MovieRedirectHookWorksWithoutTheCastRequested)
{
    const VLProductPageMember &member = movieMember("US").site;
    const QString product = targetOf(member.productUrl(asin));
    server.setRedirect(product, server.baseUrl().toString() + QStringLiteral("/title/tt0000101"));
    // A product page is served at the credits address. The title in the item therefore proves that
    // the answer to the rewritten redirect was read as the product page.
    server.setPage(creditsTarget, moviePage(movieWordings[0]));
    const qsizetype before = targets().size();
    VLFetcherMoviesAmazon fetcher(movieMember("US"));
    const QVariantMap done = lookup(fetcher, {{"asin", asin}}, {"title"});
    EXPECT_EQ(targets().mid(before), (QStringList {product, creditsTarget}));
    EXPECT_EQ(itemOf(done).value("title"), QStringLiteral("Harbour Lights"));
    EXPECT_FALSE(itemOf(done).contains("actorRoles"));
}

// A lookup without a usable code ends at once with an item that has the locale but no title. It
// makes no request and does not pass the lookup on, unlike a page that turns out to be unusable.
TEST_F(ProductPageLookupTest, NoUsableCodeGivesAnImmediateResult)
{
    // The codes fail in different ways: the wrong kind, empty, too short, or with characters that
    // would change the address. "030640/../" has exactly ten characters, so checking the length of
    // an ISBN is not enough, and "01234&x=1" would add a parameter to the search.
    const struct
    {
        const char *name;
        bool book;
        QVariantMap codes;
    } cases[] = {
        {"book without ISBN", true, {{"lccn", "2005012345"}}},
        {"book with an empty ISBN", true, {{"isbn", ""}}},
        {"book with an ISBN of eight digits", true, {{"isbn", "03064061"}}},
        {"book with an ISBN that leaves the path", true, {{"isbn", "030640/../"}}},
        {"album without codes", false, {{"isbn", "0306406152"}}},
        {"album with an ASIN that is no code", false, {{"asin", "../../admin"}}},
        {"album with a UPC that is no code", false, {{"upc", "01234&x=1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = targets().size();
        std::unique_ptr<VLProductPageFetcher> fetcher;
        if (c.book)
            fetcher = std::make_unique<VLFetcherBooksAmazon>(bookMember("US"));
        else
            fetcher = std::make_unique<VLFetcherAlbumsAmazon>(albumMember("US"));
        const QVariantMap done = lookup(*fetcher, c.codes, c.book ? bookKeys : albumKeys);
        // Compares the number of requests, since not even the seller search may be asked with such
        // a code.
        EXPECT_EQ(targets().size(), before);
        EXPECT_EQ(fetcherOf(done), fetcher->className());
        EXPECT_EQ(sentinelStarts, 0);
        const QVariantMap item = itemOf(done);
        EXPECT_EQ(item.value("locale"), QStringLiteral("US"));
        EXPECT_FALSE(item.contains("title"));
    }
}

// Each unusable answer is tried on the book and the album fetcher. Both have to stop after the one
// request, record a reason and leave the lookup to the next site in the chain.
TEST_F(ProductPageLookupTest, UnusableProductPagesHandOnToTheNextSite)
{
    // A valid heading is used for the error answers and the cut one, so that the status or the
    // incomplete transfer is what makes them unusable, not the text.
    const QByteArray withHeading = R"(<h1 id="title" class="inTitle">Not sold here</h1>)";
    const struct
    {
        const char *name;
        QByteArray body;
        int status; // 0: cut short
    } pages[] = {
        {"no heading", "<html><body>Robot check</body></html>", 200},
        {"404 with a heading", withHeading, 404},
        {"503 with a heading", withHeading, 503},
        {"cut short", withHeading, 0},
        {"empty", "", 200},
    };
    for (const auto &page : pages) {
        for (const bool book : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(page.name, book ? "book" : "album").toStdString());
            std::unique_ptr<VLProductPageFetcher> fetcher;
            QVariantMap codes;
            if (book) {
                fetcher = std::make_unique<VLFetcherBooksAmazon>(bookMember("US"));
                codes = {{"isbn", "0306406152"}};
            } else {
                fetcher = std::make_unique<VLFetcherAlbumsAmazon>(albumMember("US"));
                codes = {{"asin", asin}};
            }
            const QString target = targetOf(fetcher->member().productUrl(book ? QStringLiteral("0306406152") : asin));
            // The announced length is 1000 bytes more than the body, so the transfer ends before
            // it is complete although the heading has arrived whole.
            if (page.status == 0)
                server.setTruncatedPage(target, page.body, page.body.size() + 1000);
            else
                server.setPage(target, page.body, "text/html", page.status);
            const qsizetype before = targets().size();
            const QVariantMap done = lookup(*fetcher, codes, book ? bookKeys : albumKeys);
            EXPECT_EQ(targets().mid(before), QStringList {target});
            EXPECT_EQ(fetcherOf(done), QStringLiteral("Sentinel"));
            EXPECT_EQ(sentinelStarts, 1);
            EXPECT_FALSE(fetcher->lastFailure().isEmpty());
        }
    }
}

// The seller search answers normally but names no product. There is then no address to go on with,
// so the search stays the one request and the sentinel gives the result.
TEST_F(ProductPageLookupTest, SellerSearchWithoutProductHandsOn)
{
    server.setPage(sellerSearchPath, "<html><body>No results</body></html>");
    VLFetcherAlbumsAmazon fetcher(albumMember("US"));
    const qsizetype before = targets().size();
    const QVariantMap done = lookup(fetcher, {{"upc", upc}}, albumKeys);
    EXPECT_EQ(targets().mid(before), QStringList {sellerSearchTarget});
    EXPECT_EQ(fetcherOf(done), QStringLiteral("Sentinel"));
}

// The cover and the track list are extras: when they fail, their keys are left out and the title
// read from the product page is still delivered. The album gets a cover that is no picture and a
// missing track list, the book a cover that is cut short.
TEST_F(ProductPageLookupTest, BrokenCoverAndTrackListStillGiveTheResult)
{
    const AlbumWording &wording = albumWordings[0];
    serveProduct(albumMember("US"), asin, albumPage(wording));
    server.setPage(albumCoverPath, "<html>not a picture</html>");
    server.setPage(trackListPath, "<html>gone</html>", "text/html", 404);
    VLFetcherAlbumsAmazon album(albumMember("US"));
    const QVariantMap albumDone = lookup(album, {{"asin", asin}}, albumKeys);
    EXPECT_EQ(fetcherOf(albumDone), album.className());
    EXPECT_EQ(itemOf(albumDone).value("title"), QStringLiteral("Night Songs"));
    EXPECT_FALSE(itemOf(albumDone).contains("image"));
    EXPECT_FALSE(itemOf(albumDone).contains("tracks"));

    serveProduct(bookMember("US").site, QStringLiteral("0306406152"), bookPage(bookWordings[0]));
    // These are the first 20 bytes of a real picture with a length of 5000 announced, so the data
    // starts out right and the incomplete transfer has to be noticed.
    server.setTruncatedPage(bookCoverPath, picture(40, 60).left(20), 5000);
    VLFetcherBooksAmazon book(bookMember("US"));
    const QVariantMap bookDone = lookup(book, {{"isbn", "0306406152"}}, bookKeys);
    EXPECT_EQ(fetcherOf(bookDone), book.className());
    EXPECT_EQ(itemOf(bookDone).value("title"), QStringLiteral("Harbour Tales"));
    EXPECT_FALSE(itemOf(bookDone).contains("image"));
}

TEST_F(ProductPageLookupTest, JapanesePageInNeitherEncodingHandsOn)
{
    // A lead byte of Shift JIS without its second byte, and a byte UTF-8 never uses.
    const QByteArray page = QByteArray("<h1 id=\"title\" class=\"inTitle\">") + "\x81\x20\xff" + "</h1>";
    // Both families have to treat bytes they cannot decode like any other unusable page: hand on
    // and keep a reason, rather than deliver a title with replacement characters.
    for (const bool book : {true, false}) {
        SCOPED_TRACE(book ? "book" : "album");
        std::unique_ptr<VLProductPageFetcher> fetcher;
        if (book)
            fetcher = std::make_unique<VLFetcherBooksAmazon>(bookMember("JP"));
        else
            fetcher = std::make_unique<VLFetcherAlbumsAmazon>(albumMember("JP"));
        const QString code = book ? QStringLiteral("0306406152") : asin;
        serveProduct(fetcher->member(), code, page);
        const QVariantMap done = lookup(*fetcher, {{book ? "isbn" : "asin", code}}, book ? bookKeys : albumKeys);
        EXPECT_EQ(fetcherOf(done), QStringLiteral("Sentinel"));
        EXPECT_FALSE(fetcher->lastFailure().isEmpty());
    }
}

// Each family's pages cut at random points and mutated, run as whole lookups: every lookup ends in
// one hand-over, a result or none with its reason.
TEST_F(ProductPageLookupTest, CutAndMutatedPagesEndInOneHandOver)
{
    // Pieces of the markup and punctuation found around the values in the pages. Inserted at
    // random places, they give unbalanced tags, stray brackets and repeated section marks that
    // plain random characters would rarely produce.
    const QStringList markers = {"<h1 ", "</h1>", "<h2>", "</li>", "<b>", "</b>", "(", ")", "[", "]", ";", ",",
        "<tbody", "</tbody>", "<td>", "</td>", "MusicTracksText", "dp_tracks_all", "<a href=\"", "product/", "?",
        "<table class=\"search-result\"", "&amp;", "\u00e4", "/"};
    // The fixed seed gives the same pages in each run, so a failure can be repeated; the trace in
    // the loop names the round.
    QRandomGenerator random(4711);
    const auto mutate = [&](const QString &page) {
        // bounded() excludes its upper limit, so the 1 is needed to let the whole page through
        // uncut. For a page of 100 characters the cut falls from 0, an empty page, to 100.
        QString mutated = page.left(random.bounded(int(page.size()) + 1));
        for (int change = random.bounded(6); change > 0; --change) {
            // The position is drawn anew for each of the up to five changes, because the text has
            // grown or shrunk since the last one. It may equal the length: an insertion then
            // appends and a removal does nothing, which also covers an empty text.
            const int at = random.bounded(int(mutated.size()) + 1);
            // About one change in three removes up to 19 characters; the others insert a marker.
            if (random.bounded(3) == 0)
                mutated.remove(at, random.bounded(20));
            else
                mutated.insert(at, markers.at(random.bounded(int(markers.size()))));
        }
        return mutated;
    };
    const AlbumWording &albumWording = albumWordings[0];
    const QString book = QString::fromUtf8(bookPage(bookWordings[0]));
    const QString album = QString::fromUtf8(albumPage(albumWording));
    const QString trackList = fixture(QStringLiteral("track-list.html"));
    const QString sellerSearch = fixture(QStringLiteral("seller-search.html"));
    // The covers stay intact, so what varies is the text of the pages that have to be parsed.
    server.setPage(bookCoverPath, picture(40, 60), "image/png");
    server.setPage(albumCoverPath, picture(40, 60), "image/png");
    // Each round damages four pages independently and runs three lookups on them, which makes 90
    // lookups in total.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        serveProduct(bookMember("US").site, QStringLiteral("0306406152"), mutate(book).toUtf8());
        serveProduct(albumMember("US"), asin, mutate(album).toUtf8());
        server.setPage(trackListPath, mutate(trackList).toUtf8());
        server.setPage(sellerSearchPath, mutate(sellerSearch).toUtf8());
        VLFetcherBooksAmazon bookFetcher(bookMember("US"));
        VLFetcherAlbumsAmazon albumFetcher(albumMember("US"));
        // The album fetcher is used twice in a row, first through the seller search and then
        // directly by ASIN, so it also has to start properly after an earlier lookup.
        const struct
        {
            VLProductPageFetcher *fetcher;
            QVariantMap codes;
            QStringList requested;
        } runs[] = {
            {&bookFetcher, {{"isbn", "0306406152"}}, bookKeys},
            {&albumFetcher, {{"upc", upc}}, albumKeys},
            {&albumFetcher, {{"asin", asin}}, albumKeys},
        };
        for (const auto &run : runs) {
            // The check for exactly one done notification is inside lookup(). Targets and values
            // are not compared here, since a damaged page may still be readable or may link
            // elsewhere; either outcome is accepted, but handing on requires a reason.
            const QVariantMap done = lookup(*run.fetcher, run.codes, run.requested);
            if (fetcherOf(done) == QLatin1String("Sentinel"))
                EXPECT_FALSE(run.fetcher->lastFailure().isEmpty());
            else
                EXPECT_EQ(fetcherOf(done), run.fetcher->className());
        }
    }
}

} // namespace
