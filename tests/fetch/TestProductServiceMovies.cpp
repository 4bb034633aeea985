/*
 * Runs the movie fetchers of the product service against canned pages on one local server and
 * checks what they request and what item they deliver. A test sets the pages, makes a fresh
 * fetcher with member(), and passes it to lookUp(), which puts it in a chain ahead of a scripted
 * second site and returns the item of the single done notification. newTargets() then lists the
 * requests made since its last call, so pages asked for and their order are checked along with the
 * values. Most tests loop over a table of cases, and the server pages, the request counter and the
 * recorder carry over from one case to the next. The last test needs no server and checks creation
 * of the fetchers by class name.
 */
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "FetchTestSupport.h"
#include "ProductServiceTestSupport.h"
#include "TestSupport.h"
#include "fetch/advertising/VLFetcherMoviesAmazonXML.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "foundation/CalendarCategory.h"
#include "model/VLFetcherFactory.h"

using namespace FetchTest;

namespace {

const QString servicePath = QStringLiteral("/onca/xml");
// These targets are compared and served as exact strings, so they must match the fetcher's own
// encoding: spaces as plus signs and the parentheses around the year as %28 and %29.
const QString searchWithYear = QStringLiteral("/find?s=all&q=Night+Train+%281999%29&x=0&y=0");
const QString searchWithoutYear = QStringLiteral("/find?s=all&q=Night+Train&x=0&y=0");
const QString creditsTarget = QStringLiteral("/title/tt0000101/fullcredits");
// SetUp serves the same cast here as for the other title, so a test tells which title was chosen
// by the requested target, not by the cast it gets.
const QString credits202 = QStringLiteral("/title/tt0000202/fullcredits");
// Leaves out the image keys, so lookups with this list do not fetch the cover and the expected
// targets go straight from the service to the movie search.
const QStringList castKeys = {"title", "originalDatePublished", "actorRoles"};

QByteArray fixture(const char *name)
{
    return VLTest::fixtureData(QStringLiteral("fetch/") + QLatin1String(name));
}

// A null role leaves the key out altogether instead of storing an empty string. Since whole maps
// are compared, an actor without a role must have no "role" entry.
QVariantMap castEntry(const char *name, const char *role = nullptr)
{
    QVariantMap entry {{QStringLiteral("name"), QString::fromUtf8(name)}};
    if (role)
        entry.insert(QStringLiteral("role"), QString::fromUtf8(role));
    return entry;
}

// A lookup answer of the service for one movie: two actors, a list price of 19.99 and two offers
// of 15.00 (a reseller's) and 19.99 (the shop's), two reviews, and one cover. The placeholders
// put in another title, a release date element, or anything beside the item.
struct MovieAnswer
{
    // The values are put into the XML as they are, without escaping, so a title containing markup
    // characters would change the structure of the answer.
    QString title = QStringLiteral("Night Train (Special Edition)");
    // Holds the whole element and not just the date, so an empty string gives an answer with no
    // theatrical date at all.
    QString theatrical = QStringLiteral("<TheatricalReleaseDate>1999-03-05</TheatricalReleaseDate>");
    // Counted in hundredths for most countries, so 1999 becomes 19.99. The Japanese fetcher takes
    // the number as it stands and gives 1999.
    QString listPrice = QStringLiteral("1999");
    // The reseller comes first on purpose: a fetcher that took the first amount it met would give
    // 15.00. Inside the listings, only the shop's has a merchant of its own.
    QString offers = QStringLiteral("<Offers><Offer><Merchant><Name>Rail Resale</Name></Merchant><OfferListing>"
                                    "<Price><Amount>1500</Amount></Price></OfferListing></Offer>"
                                    "<Offer><Merchant><Name>Amazon.de</Name></Merchant><OfferListing><Merchant>Amazon"
                                    "</Merchant><Price><Amount>1999</Amount></Price></OfferListing></Offer></Offers>");
    QString extra;

    // The base must be the address of the server that serves /large.png, as the fetcher follows
    // the cover's URL from this answer.
    QByteArray bytes(const QString &imageBase) const
    {
        // The six values go into one arg() call, which replaces the placeholders in a single pass.
        // With chained calls, a percent sign and digit inside a title or an extra element could be
        // taken for a later placeholder.
        return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ItemLookupResponse><Items><Request><IsValid>True</IsValid></Request>%6
<Item><ASIN>B00000TRN1</ASIN>
<LargeImage><URL>%1/large.png</URL></LargeImage>
<ItemAttributes>
<Actor>Ann Example</Actor><Actor> Bo Sample </Actor>
<AspectRatio>1.85:1</AspectRatio>
<AudienceRating>PG-13 (Parental Guidance Suggested)</AudienceRating>
<Director>Cy Director</Director><Director>Di Director</Director>
<ListPrice><Amount>%4</Amount><CurrencyCode>USD</CurrencyCode></ListPrice>
<NumberOfItems>2</NumberOfItems>
<ProductGroup>DVD</ProductGroup>
<RegionCode>2</RegionCode>
<ReleaseDate>2009-03-03</ReleaseDate>
<RunningTime Units="minutes">95</RunningTime>
<Studio>Harbour Films</Studio>
%3
<Title>%2</Title>
<UPC>012345678905</UPC>
</ItemAttributes>
%5
<EditorialReviews>
<EditorialReview><Source>Customer</Source><Content>Not this one</Content></EditorialReview>
<EditorialReview><Source>Product Description</Source><Content>A train &lt;b&gt;at night&lt;/b&gt;.</Content></EditorialReview>
</EditorialReviews>
</Item></Items></ItemLookupResponse>)")
            .arg(imageBase, title, theatrical, listPrice, offers, extra)
            .toUtf8();
    }
};

// The service of every country, the covers and the movie database on one loopback server; the
// credentials set and the clock pinned.
class ProductServiceMoviesTest : public LoopbackFetchTest
{
protected:
    void SetUp() override
    {
        LoopbackFetchTest::SetUp();
        // With all countries sent to the same address, one service page set by serveAnswer() is
        // enough whichever member a test picks.
        for (const VLProductServiceCountry &country : VLProductServiceCountry::all())
            sites.set(QLatin1String(country.site), server.baseUrl().toString());
        sites.set(VLMovieCastLookup::site, server.baseUrl().toString());
        // The tests compare the item's image with these same bytes, so the cover has to come
        // through unchanged.
        server.setPage(QStringLiteral("/large.png"), picture(30, 30, Qt::darkBlue), "image/png");
        server.setPage(creditsTarget, fixture("movie-credits.html"));
        server.setPage(credits202, fixture("movie-credits.html"));
    }

    // Replaces the previous answer. The page is set under the bare path because the signed query
    // differs from request to request.
    void serveAnswer(const MovieAnswer &answer)
    {
        server.setPage(servicePath, answer.bytes(server.baseUrl().toString()), "text/xml");
    }

    // Replaces the fetcher of the case before, so a reference or pointer obtained earlier is
    // dangling after this call. A new object per lookup keeps results and requested keys of one
    // case out of the next.
    VLFetcherMoviesAmazonXML &member(const QString &suffix)
    {
        fetcher = familyMember<VLFetcherMoviesAmazonXML>(QStringLiteral("VLFetcherMoviesAmazonXML") + suffix);
        return *fetcher;
    }

    // Runs one lookup through a chain of the member and a site that always answers; the one done
    // notification's item.
    QVariantMap lookUp(const QVariantMap &codes, const std::optional<QStringList> &requested = std::nullopt)
    {
        // Declared before the manager, so it is destroyed after it. The manager is given a bare
        // pointer to this object and must not outlive it.
        ScriptedFetcher next(QStringLiteral("NextSite"));
        auto manager = std::make_unique<VLFetchManager>(VLFetcherAmazon::shopType());
        manager->addFetcher(fetcher.get());
        manager->addFetcher(&next);
        // Without a list the manager keeps its default keys, which is how the full item with cover
        // and cast is tested. An empty list would be a request of its own, hence the optional.
        if (requested)
            manager->setRequestedFetchKeys(*requested);
        manager->fetchCodes({codes});
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        // Gives a stray second notification or a late request time to arrive before the results
        // are counted. Without it, the check for exactly one done notification could pass too
        // early.
        runSentinelFetch();
        const QList<QVariantMap> done = recorder.done(manager.get());
        EXPECT_EQ(done.size(), 1);
        // value(0) returns an empty map when nothing arrived, so a missing notification shows up
        // as failed expectations instead of an access outside the list.
        lastFetcherName = done.value(0).value(VLFetchManager::fetcherKey).toString();
        return done.value(0).value(VLFetchManager::itemDictKey).toMap();
    }

    // The targets requested since the last call, the service's signed query shortened to its path.
    QStringList newTargets()
    {
        QStringList targets;
        const QList<VLTest::LoopbackHttpServer::Request> requests = server.requests();
        for (qsizetype index = seenRequests; index < requests.size(); ++index) {
            const VLTest::LoopbackHttpServer::Request &request = requests.at(index);
            // The sentinel request comes from lookUp() itself and says nothing about the fetcher,
            // so it is kept out of the expected lists.
            if (request.path != QLatin1String("/sentinel"))
                targets.append(request.path == servicePath ? servicePath : request.target);
        }
        // Counts the sentinel requests too, as it is an index into the server's full list and not
        // the number of targets returned. A test that skips newTargets() after one lookup sees
        // that lookup's requests in the next call.
        seenRequests = requests.size();
        return targets;
    }

    // Goes through all requests and keeps the last match, independent of the counter in
    // newTargets(), so the two may be called in either order. With no service request the query is
    // empty.
    QUrlQuery lastServiceQuery() const
    {
        QUrlQuery query;
        for (const auto &request : server.requests()) {
            if (request.path == servicePath)
                query = QUrlQuery(QUrl(request.target).query());
        }
        return query;
    }

    ProductServiceSetup setup;
    VLTest::SiteHostsOverride sites;
    NotificationRecorder recorder;
    // Owned here and not by the manager, so tests can still ask it for status texts, failures and
    // requested keys after lookUp() has destroyed its manager. It is also destroyed before the
    // recorder and the site overrides declared above it.
    std::unique_ptr<VLFetcherMoviesAmazonXML> fetcher;
    QString lastFetcherName;
    qsizetype seenRequests = 0;
    // Carries both codes, which lets the tests show that the UPC is used for the request when it
    // is there.
    const QVariantMap upcCode {{QStringLiteral("upc"), QStringLiteral("012345678905")},
        {QStringLiteral("asin"), QStringLiteral("B00000TRN1")}};
};

TEST_F(ProductServiceMoviesTest, FindsTheMovieAndItsCastOnEveryCountry)
{
    server.setPage(searchWithYear, fixture("movie-search-one.html"));
    serveAnswer({});
    const struct
    {
        const char *suffix;
        const char *locale;
        double price;
        const char *responseGroup;
    } countries[] = {
        {"US", "US", 19.99, "ItemAttributes,Images,EditorialReview"},
        {"UK", "GB", 19.99, "ItemAttributes,Images,EditorialReview"},
        {"CA", "CA", 19.99, "ItemAttributes,Images,EditorialReview"},
        // The list price of the attributes is not read; the shop's offer gives the price.
        {"DE", "DE", 19.99, "ItemAttributes,Images,EditorialReview,Offers"},
        {"FR", "FR", 19.99, "ItemAttributes,Images,EditorialReview"},
        {"JP", "JP", 1999, "ItemAttributes,Images,EditorialReview"},
    };
    for (const auto &country : countries) {
        SCOPED_TRACE(country.suffix);
        member(QLatin1String(country.suffix));
        // The recorder outlives the loop's fetchers, and the status texts are counted below, so
        // the notifications of earlier countries are dropped first.
        recorder.posts.clear();
        const QVariantMap item = lookUp(upcCode);
        EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherMoviesAmazonXML") + QLatin1String(country.suffix));
        // The order matters: the cover is fetched before the movie database is asked. The search
        // drops "(Special Edition)" from the title and adds 1999 from the theatrical date, not
        // 2009 from the release date of the disc.
        EXPECT_EQ(newTargets(), (QStringList {servicePath, "/large.png", searchWithYear, creditsTarget}));
        const QUrlQuery query = lastServiceQuery();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("IdType")), QStringLiteral("UPC"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("ItemId")), QStringLiteral("012345678905"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("SearchIndex")), QStringLiteral("Video"));
        // Full decoding is needed for the comparison with plain commas, which may be sent as %2C
        // and would stay encoded in the default form.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("ResponseGroup"), QUrl::FullyDecoded),
            QLatin1String(country.responseGroup));

        EXPECT_EQ(item.value("locale").toString(), QLatin1String(country.locale));
        EXPECT_EQ(item.value("asin").toString(), QStringLiteral("B00000TRN1"));
        EXPECT_EQ(item.value("upc").toString(), QStringLiteral("012345678905"));
        EXPECT_EQ(item.value("title").toString(), QStringLiteral("Night Train (Special Edition)"));
        EXPECT_EQ(item.value("studio").toString(), QStringLiteral("Harbour Films"));
        EXPECT_EQ(item.value("directors").toStringList(), (QStringList {"Cy Director", "Di Director"}));
        // The same 1999 in the answer gives 19.99 after division by 100, or 1999 for Japan.
        EXPECT_DOUBLE_EQ(item.value("price").toDouble(), country.price);
        EXPECT_EQ(item.value("datePublished").toDateTime().date(), QDate(2009, 3, 3));
        EXPECT_EQ(item.value("datePublishedBitFlag").toInt(), 0);
        EXPECT_EQ(item.value("originalDatePublished").toDateTime().date(), QDate(1999, 3, 5));
        EXPECT_EQ(item.value("format").toString(), QStringLiteral("DVD"));
        EXPECT_EQ(item.value("audienceRating").toString(), QStringLiteral("PG-13 (Parental Guidance Suggested)"));
        EXPECT_EQ(item.value("aspectRatio").toString(), QStringLiteral("1.85:1"));
        EXPECT_EQ(item.value("regionCode").toString(), QStringLiteral("2"));
        EXPECT_EQ(item.value("numberOfMedia").toInt(), 2);
        EXPECT_EQ(item.value("duration").toInt(), 95);
        // Two rules in one value: the customer's review that comes first is passed over, and the
        // bold tags, escaped in the XML, are removed from the text.
        EXPECT_EQ(item.value("productDescription").toString(), QStringLiteral("A train at night."));
        EXPECT_EQ(item.value("image").toByteArray(), picture(30, 30, Qt::darkBlue));
        // The movie database's cells keep their references.
        EXPECT_EQ(item.value("actorRoles"),
            QVariant(QVariantList {castEntry("Ann Example", "Mary &amp; the Keeper"),
                castEntry("Bo Sample", "Harbour Master (as Bo &quot;B.&quot; Sample)"), castEntry("Dee Walker"),
                QVariantMap {{"role", "Narrator (voice)"}}}));
        const QString name = QStringLiteral("Amazon ") + QLatin1String(country.suffix);
        EXPECT_EQ(recorder.statusTexts(fetcher.get()).size(), 5);
        EXPECT_EQ(recorder.statusTexts(fetcher.get()).constLast(), QStringLiteral("%1 search complete.").arg(name));
    }
}

TEST_F(ProductServiceMoviesTest, AsinWithoutUpcAndNoCodeAtAll)
{
    serveAnswer({});
    member(QStringLiteral("FR"));
    // An empty UPC counts as missing, so the request falls back to the ASIN and then carries no
    // search index. Asking for the title alone also keeps the cover and the movie database out of
    // the targets.
    lookUp({{"upc", ""}, {"asin", "B00000TRN1"}}, QStringList {"title"});
    const QUrlQuery query = lastServiceQuery();
    EXPECT_EQ(query.queryItemValue(QStringLiteral("IdType")), QStringLiteral("ASIN"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ItemId")), QStringLiteral("B00000TRN1"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("SearchIndex")));
    EXPECT_EQ(newTargets(), QStringList {servicePath});

    member(QStringLiteral("FR"));
    // With neither code there is nothing to ask the service for, so no request goes out, yet an
    // item with the locale is still delivered.
    const QVariantMap item = lookUp({{"upc", ""}});
    EXPECT_EQ(item.value("locale"), QStringLiteral("FR"));
    EXPECT_FALSE(item.contains("title"));
    EXPECT_TRUE(newTargets().isEmpty());
}

// The search needs the title and the year, whatever the result is to hold.
TEST_F(ProductServiceMoviesTest, SearchByTitleAndYear)
{
    server.setPage(searchWithYear, fixture("movie-search-one.html"));
    server.setPage(searchWithoutYear, fixture("movie-search-one.html"));
    // The title's own open parenthesis stays as it is while those around the year are encoded.
    // Without a closing partner "(Special" is not cut off and becomes part of the search.
    const QString unclosed = QStringLiteral("/find?s=all&q=Night+Train+(Special+%281999%29&x=0&y=0");
    server.setPage(unclosed, fixture("movie-search-one.html"));
    server.setPage(QStringLiteral("/find?s=all&q=A+B&x=0&y=0"), fixture("movie-search-one.html"));
    const auto answer = [](const char *title, const char *theatrical) {
        MovieAnswer movie;
        movie.title = QString::fromUtf8(title);
        movie.theatrical = QString::fromUtf8(theatrical);
        return movie;
    };
    const char *const released = "<TheatricalReleaseDate>1999-03-05</TheatricalReleaseDate>";
    const struct
    {
        const char *name;
        const char *suffix;
        MovieAnswer movie;
        QStringList requested;
        QString search;
        // The year stored here is just a marker that the date must be present; the check below
        // compares with 1999 directly.
        QVariantMap expected; // "title" and "originalDatePublished"; absent ones must be absent
    } cases[] = {
        {"title and year requested", "US", answer("Night Train (Special Edition)", released), castKeys, searchWithYear,
            {{"title", "Night Train (Special Edition)"}, {"originalDatePublished", 1999}}},
        {"neither requested", "UK", answer("Night Train (Special Edition)", released), {"actorRoles"}, searchWithYear,
            {}},
        {"no release date", "CA", answer("Night Train (Special Edition)", ""), castKeys, searchWithoutYear,
            {{"title", "Night Train (Special Edition)"}}},
        {"a parenthesis left open", "FR", answer("Night Train (Special", released), {"actorRoles"}, unclosed, {}},
        {"a middle dot", "JP", answer("A\u30fbB", ""), castKeys, QStringLiteral("/find?s=all&q=A+B&x=0&y=0"),
            {{"title", "A B"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveAnswer(c.movie);
        member(QLatin1String(c.suffix));
        const QVariantMap item = lookUp(upcCode, c.requested);
        EXPECT_EQ(newTargets(), (QStringList {servicePath, c.search, creditsTarget}));
        // When no title is expected both sides are invalid variants, so the comparison also checks
        // that the title is absent.
        EXPECT_EQ(item.value("title"), c.expected.value("title"));
        EXPECT_EQ(item.contains("originalDatePublished"), c.expected.contains("originalDatePublished"));
        EXPECT_EQ(item.contains("originalDatePublishedBitFlag"), c.expected.contains("originalDatePublished"));
        if (c.expected.contains("originalDatePublished")) {
            EXPECT_EQ(item.value("originalDatePublished").toDateTime().date().year(), 1999);
        }
        // The keys the search needs on top of the caller's must not be left behind in the
        // fetcher's requested list.
        EXPECT_EQ(fetcher->requestedFetchKeys(), c.requested);
    }
}

TEST_F(ProductServiceMoviesTest, CastOfTheAnswerCompletedByTheMovieDatabase)
{
    server.setPage(searchWithYear, fixture("movie-search-one.html"));
    const auto table
        = [](const char *rows) { return QByteArray("<h3>Cast</h3><table class=\"cast\">") + rows + "</table><hr/>"; };
    // The names are expected without the spaces that surround the second one in the answer.
    const QVariantList answerCast = {castEntry("Ann Example"), castEntry("Bo Sample")};
    const struct
    {
        const char *name;
        QByteArray credits;
        QVariantList cast;
    } cases[] = {
        {"rows with a name and a role, and a name only",
            table("<tr class=\"odd\"><td class=\"nm\"><a href=\"/name/nm1/\">Ann Example</a></td>"
                  "<td class=\"char\">Mary</td></tr>\n<tr class=\"even\"><td class=\"nm\">Cy Other</td></tr>"),
            {castEntry("Ann Example", "Mary"), castEntry("Cy Other")}},
        {"rows with neither cell", table("<tr class=\"odd\"><td class=\"hs\">x</td></tr>"), answerCast},
        {"no table", "<html><body>Nothing here</body></html>", answerCast},
    };
    serveAnswer({});
    // A usable cast table replaces the answer's list instead of being merged with it: in the first
    // case Bo Sample disappears and Cy Other appears. When the page yields no cast entry, the two
    // actors of the answer stay.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setPage(creditsTarget, c.credits);
        member(QStringLiteral("US"));
        const QVariantMap item = lookUp(upcCode, castKeys);
        EXPECT_EQ(item.value("actorRoles"), QVariant(c.cast));
    }
}

TEST_F(ProductServiceMoviesTest, SearchPagesAndTheRedirectHook)
{
    serveAnswer({});
    const struct
    {
        const char *name;
        std::function<void()> serve;
        QStringList lookupPages;
    } cases[] = {
        {"one popular title", [&] { server.setPage(searchWithYear, fixture("movie-search-one.html")); },
            {searchWithYear, creditsTarget}},
        {"several popular titles: the exact match",
            [&] { server.setPage(searchWithYear, fixture("movie-search-several.html")); },
            {searchWithYear, credits202}},
        {"exact matches only", [&] { server.setPage(searchWithYear, fixture("movie-search-exact.html")); },
            {searchWithYear, credits202}},
        {"no list", [&] { server.setPage(searchWithYear, "<html>No results</html>"); }, {searchWithYear}},
        // The credits page arrives for the search, and is read at once.
        {"a redirect to the title",
            [&] { server.setRedirect(searchWithYear, server.baseUrl().toString() + "/title/tt0000101"); },
            {searchWithYear, creditsTarget}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        member(QStringLiteral("CA"));
        const QVariantMap item = lookUp(upcCode, castKeys);
        EXPECT_EQ(newTargets(), QStringList {servicePath} + c.lookupPages);
        // The credits fixture holds four cast entries and the answer two. A list with the search
        // page alone means no title was found, so the answer's own cast is kept.
        EXPECT_EQ(item.value("actorRoles").toList().size(), c.lookupPages.size() > 1 ? 4 : 2);
    }
}

TEST_F(ProductServiceMoviesTest, NoMovieDatabaseWithoutTheCastRequested)
{
    serveAnswer({});
    member(QStringLiteral("US"));
    const QVariantMap item = lookUp(upcCode, QStringList {"title", "image", "imageLarge", "imageUrlLarge"});
    // The cover is still fetched, which shows that the cast key by itself decides whether the
    // movie database is contacted.
    EXPECT_EQ(newTargets(), (QStringList {servicePath, "/large.png"}));
    EXPECT_FALSE(item.contains("actorRoles"));
    EXPECT_EQ(item.value("title").toString(), QStringLiteral("Night Train (Special Edition)"));
}

TEST_F(ProductServiceMoviesTest, GermanPriceFromTheOffers)
{
    const QString shopOffer
        = QStringLiteral("<OfferListing><Merchant>Amazon</Merchant><Price><Amount>850</Amount></Price></OfferListing>");
    // Has no merchant in the listing, which is what sets it apart from the shop's offer. Its 7.00
    // must not turn up as a price in any case below.
    const QString resale = QStringLiteral("<OfferListing><Price><Amount>700</Amount></Price></OfferListing>");
    const struct
    {
        const char *name;
        QString offers;
        std::optional<double> price;
    } cases[] = {
        {"the shop's listing after a reseller's", "<Offers>" + resale + shopOffer + "</Offers>", 8.5},
        {"a list price among the offers",
            "<Offers><ListPrice><Amount>1299</Amount></ListPrice>" + shopOffer + "</Offers>", 12.99},
        {"resellers only", "<Offers>" + resale + "</Offers>", std::nullopt},
        {"the shop's listing without an amount",
            "<Offers><OfferListing>Amazon</OfferListing>" + shopOffer + "</Offers>", 8.5},
        {"no offers", QString(), std::nullopt},
    };
    // The attributes keep their list price of 1999 throughout, so the cases without a price also
    // prove that it is not used as a fallback. A list price inside the offers does count: 1299
    // ahead of the shop's 850 gives 12.99. A shop listing without an amount is passed over for the
    // next one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MovieAnswer movie;
        movie.offers = c.offers;
        serveAnswer(movie);
        member(QStringLiteral("DE"));
        const QVariantMap item = lookUp(upcCode, QStringList {"price"});
        EXPECT_EQ(item.contains("price"), c.price.has_value());
        if (c.price) {
            EXPECT_DOUBLE_EQ(item.value("price").toDouble(), *c.price);
        }
    }
}

TEST_F(ProductServiceMoviesTest, JapanesePricesAreNotDivided)
{
    // The amount 1500 stays 1500 where a division would give 15, while 12000 leaves the item
    // without a price. The first pair fixes the element type, and the second is converted to it.
    for (const auto &[amount, price] : {std::pair {"1500", std::optional<double>(1500)}, {"12000", std::nullopt}}) {
        SCOPED_TRACE(amount);
        MovieAnswer movie;
        movie.listPrice = QLatin1String(amount);
        serveAnswer(movie);
        member(QStringLiteral("JP"));
        const QVariantMap item = lookUp(upcCode, QStringList {"price"});
        EXPECT_EQ(item.value("price"), price ? QVariant(*price) : QVariant());
    }
}

// Whatever went wrong with the answer, the member gives up once and the next site is asked; odd
// answers and movie-database pages end in one hand-over.
TEST_F(ProductServiceMoviesTest, OddAnswersEndInOneHandOver)
{
    const QByteArray whole = MovieAnswer {}.bytes(server.baseUrl().toString());
    // The first answer lacks its closing root tag; the second is complete but has an error element
    // ahead of the item.
    QList<QByteArray> answers = {"<ItemLookupResponse><Items><Item><ASIN>B1</ASIN></Item></Items>",
        MovieAnswer {.extra = QStringLiteral("<Errors><Error>x</Error></Errors>")}.bytes(server.baseUrl().toString())};
    // Cuts the answer at 40, 197, 354 bytes and so on, so that it ends inside tags, values and
    // between elements.
    for (qsizetype cut = 40; cut < whole.size(); cut += 157)
        answers.append(whole.left(cut));
    // Changes one byte per answer: a closing bracket becomes an opening one, and whatever else
    // stands there becomes a closing bracket. This breaks tags or puts stray brackets into values.
    for (qsizetype at = 60; at < whole.size(); at += 199) {
        QByteArray mutated = whole;
        mutated[at] = mutated.at(at) == '>' ? '<' : '>';
        answers.append(mutated);
    }
    // Opens 20000 listings that are not closed, so the elements nest as deep as the list is long.
    // This tries the parser with deep nesting and a very large cast at once.
    QByteArray actors = "<Items><Item><ItemAttributes><Title>Crowd</Title>";
    for (int person = 0; person < 20000; ++person)
        actors += "<Actor>Person " + QByteArray::number(person) + "</Actor><OfferListing>";
    answers.append(actors + "</ItemAttributes></Item></Items>");
    const QByteArray search = fixture("movie-search-one.html");
    for (qsizetype index = 0; index < answers.size(); ++index) {
        SCOPED_TRACE(index);
        server.setPage(servicePath, answers.at(index));
        // Set under the bare path because a damaged title or date leads to searches that cannot be
        // listed beforehand. The length runs from 0 in steps of 97 and wraps at the page size, so
        // the first answer meets an empty search page.
        server.setPage(QStringLiteral("/find"), search.left(index * 97 % search.size()));
        // Alternates the two countries whose prices are read differently: from the offers, and
        // without division.
        member(index % 2 ? QStringLiteral("DE") : QStringLiteral("JP"));
        recorder.posts.clear();
        const QVariantMap item = lookUp(upcCode);
        // Both outcomes are accepted, since some damage still leaves a readable item. A hand-over
        // must come with a recorded failure, and an item must have its locale. That it happens
        // just once is checked inside lookUp().
        if (lastFetcherName == QLatin1String("NextSite"))
            EXPECT_FALSE(fetcher->lastFailure().isEmpty());
        else
            EXPECT_TRUE(item.contains("locale"));
    }
}

TEST(ProductServiceMovieFetchers, RegisteredUnderTheirClassNames)
{
    // The factory can create these classes by name once the family has registered them, so this
    // has to come before the loop.
    VLFetcherMoviesAmazonXML::family().registerRows();
    for (const VLProductServiceCountry &country : VLProductServiceCountry::all()) {
        const QString className = QStringLiteral("VLFetcherMoviesAmazonXML") + QLatin1String(country.suffix);
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        auto *movie = dynamic_cast<VLFetcherMoviesAmazonXML *>(made.get());
        // Ends the test here if the factory made nothing or another class, as the lines below use
        // the pointer.
        ASSERT_NE(movie, nullptr) << className.toStdString();
        EXPECT_EQ(movie->className(), className);
        EXPECT_EQ(movie->locale(), QLatin1String(country.locale));
        EXPECT_EQ(movie->type(), VLFetcherAmazon::shopType());
        EXPECT_EQ(movie->fetchableKeys().size(), 26);
        EXPECT_EQ(
            movie->fetchKeyIdentifierDictionary(), (QVariantMap {{"upc", "originalUpc"}, {"asin", "originalAsin"}}));
        // The factory's registrations are shared by the whole process, so the name is removed
        // again to keep it from affecting other tests.
        VLFetcherFactory::unregisterClass(className);
    }
}

} // namespace
