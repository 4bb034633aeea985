/*
 * Pins down what ProductPageFetcher reads from a product page: title, byline, prices, description,
 * details, tracks and the address of a track list. Most tests pass a small inline page or a
 * fixture through scrape, which builds a new fetcher for each call, and compare single keys of the
 * returned map. The table layout test keeps its own fetcher because it also looks at dict(), which
 * outlives the call. The label and currency tables and the small static helpers of VLFetcherAmazon
 * are tested directly, without a page.
 */
#include <QSet>
#include <gtest/gtest.h>
#include <utility>

#include "ProductPageFetcher.h"
#include "TestSupport.h"
#include "foundation/VLSiteHosts.h"

namespace {

// The result key. Inside the track test, c.tracks is the list of expected titles and the plain
// name is still this key.
const QString tracks = QStringLiteral("tracks");

QString fixture(const QString &name)
{
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/") + name));
}

// The address is the US site's whatever the locale, so relative links resolve there even in the
// tests for other countries. Tracks are requested by default; a test that needs them left out must
// pass its own list.
QVariantMap scrape(const QString &page, const QString &locale = QStringLiteral("US"),
    const QStringList &requested = {QStringLiteral("artists"), QStringLiteral("tracks")})
{
    ProductPageFetcher fetcher;
    fetcher.setRequestedFetchKeys(requested);
    return fetcher.dictionaryForString(page, locale, VLSiteHosts::url(QStringLiteral("AmazonUS"), "/gp/product/X"));
}

TEST(ProductPageTables, EveryCountryLabelsEveryKey)
{
    EXPECT_EQ(VLFetcherAmazon::locales.size(), 8);
    EXPECT_EQ(VLFetcherAmazon::labelTable().size(), 14);
    QStringList keys;
    for (const VLFetcherAmazon::LabelRow &row : VLFetcherAmazon::labelTable())
        keys.append(row.key);
    QStringList ordered = VLFetcherAmazon::labelKeyOrder();
    EXPECT_EQ(ordered.size(), 14);
    // The display order may differ from the table's order, so both are sorted first. Comparing the
    // sorted lists then fails on a key that is missing, misspelt or doubled on either side.
    std::sort(keys.begin(), keys.end());
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(keys, ordered);
    for (const QString &locale : VLFetcherAmazon::locales) {
        SCOPED_TRACE(locale.toStdString());
        const QMap<QString, QStringList> labels = VLFetcherAmazon::labelsForLocale(locale);
        // A map holds a key once, so 14 entries mean that no row was lost or merged for this
        // country.
        EXPECT_EQ(labels.size(), 14);
        for (const QStringList &texts : labels) {
            EXPECT_FALSE(texts.isEmpty());
            for (const QString &text : texts)
                EXPECT_FALSE(text.trimmed().isEmpty());
        }
        EXPECT_FALSE(VLFetcherAmazon::detailsHeading(locale).isEmpty());
        EXPECT_EQ(VLFetcherAmazon::currencyCode(locale).size(), 3);
    }
    // An unknown code gives empty tables rather than those of some other country; the readers of
    // prices and details rely on that to stay silent. Note that the code UK is not among the
    // locales.
    EXPECT_TRUE(VLFetcherAmazon::labelsForLocale(QStringLiteral("UK")).isEmpty());
    EXPECT_TRUE(VLFetcherAmazon::currencyCode(QStringLiteral("BR")).isEmpty());
}

TEST(ProductPageScraper, TitleForms)
{
    // Markup inside the heading is dropped and the ends are trimmed. A second span goes into
    // square brackets even when it is blank, which gives "First []", but a heading that is blank
    // as a whole gives no title.
    const struct
    {
        const char *name;
        const char *page;
        const char *title; // nullptr: no title
    } cases[] = {
        {"inTitle block", R"(<h1 id="title" class="inTitle"> <b>Whole</b> Block </h1>)", "Whole Block"},
        {"two spans", R"(<h1 id="title"><span>First</span> <span>Second</span></h1>)", "First [Second]"},
        {"one span", R"(<h1 id="title"><span> Only </span></h1>)", "Only"},
        {"blank second span", R"(<h1 id="title"><span>First</span><span> </span></h1>)", "First []"},
        {"no span", R"(<h1 id="title">Bare</h1>)", "Bare"},
        {"the block with the id", R"(<h1 class="x">Other</h1><h1 id="title">Mine</h1>)", "Mine"},
        {"no block with the id", R"(<h1 class="x">Other</h1>)", nullptr},
        {"blank title", R"(<h1 id="title"> </h1>)", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap result = scrape(QString::fromUtf8(c.page));
        // An absent key yields an invalid variant, so the nullptr rows fail if the scraper stores
        // an empty title instead of leaving the key out.
        EXPECT_EQ(result.value(QStringLiteral("title")), c.title ? QVariant(QString::fromUtf8(c.title)) : QVariant());
    }
}

TEST(ProductPageScraper, BylineRulesInOrder)
{
    // The number in a name is the rule's place in the order of trial, and each page is written so
    // that this rule supplies the byline. Rule 2, for example, counts parts between colons from
    // the end: f, content=e, d, then Pat Writer. Rule 3 keeps only the link texts and joins them
    // with a bare comma, dropping the "and" between them. Changing the order of the rules can give
    // a page another byline, so run all rows after touching one.
    const struct
    {
        const char *name;
        const char *page;
        const char *subtitle;
    } cases[] = {
        {"1: the author before the ISBN and the shop",
            R"(<meta name="title" content="Big Book: A Subtitle: Ann Author: 9780306406157: Amazon.com: Books" />)",
            "Ann Author"},
        {"2: the fourth part from the end", R"(<meta name="title" content="a: b: c: Pat Writer: d: content=e: f" />)",
            "Pat Writer"},
        {"3: the links under the title",
            R"(<h1 id="title">T</h1><a href="/a">Ann</a> and <a href="/b"><i>Bo</i></a></div>)", "Ann,Bo"},
        {"4: brackets in the description", R"(<meta name="description" content="A film [ Cy Director ] on DVD" />)",
            "Cy Director"},
        {"6: the part before the last colon, which rule 1 drops as the shop's name",
            R"(<meta name="title" content="a: Amazon.com: y" />)", "Amazon.com"},
        {"5: before the last dash", R"(<meta name="title" content="X - Dee Maker - Shop" />)", "Dee Maker"},
        {"7: the second part between bars", R"(<meta name="title" content="Eve Name | 2001 | x" />)",
            "content=\"Eve Name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrape(QString::fromUtf8(c.page)).value(QStringLiteral("subtitle")).toString(),
            QString::fromUtf8(c.subtitle));
    }
}

TEST(ProductPageScraper, PricesByCurrency)
{
    // A price becomes four keys: the text with its currency sign, the amount in the smallest unit
    // as a string, the decimal number and the currency code. $9.99 gives "999" and 9.99, while 980
    // yen gives "980" and 980.0. $1,000.00 would be the amount 100000, one above the highest valid
    // price, so no key is written at all. The list price that follows a new price is stored under
    // priceNew and leaves no priceList key.
    const struct
    {
        const char *name;
        const char *page;
        const char *locale;
        QVariantMap expected;
    } cases[] = {
        {"US list price", R"(<span class="listprice">$9.99</span>)", "US",
            {{"priceList", "$9.99"}, {"priceListAmount", "999"}, {"priceListDecimal", 9.99},
                {"priceListCurrencyCode", "USD"}}},
        {"yen are not divided", R"(<b class="priceLarge">980 yen</b>)", "JP",
            {{"priceNew", QString::fromUtf8("\u00a5980")}, {"priceNewAmount", "980"}, {"priceNewDecimal", 980.0},
                {"priceNewCurrencyCode", "JPY"}}},
        {"1000.00 in a cent currency", R"(<b class="priceLarge">$1,000.00</b>)", "US", {}},
        {"no digits", R"(<b class="priceLarge">Currently unavailable</b>)", "US", {}},
        {"unknown country", R"(<b class="priceLarge">$5.00</b>)", "BR", {}},
        {"List Price replaces the new price",
            R"(<b class="priceLarge">$5.00</b><td>List Price:</span><span class='a'>$7.00</span>)", "US",
            {{"priceNew", "$7.00"}, {"priceNewAmount", "700"}, {"priceNewDecimal", 7.0},
                {"priceNewCurrencyCode", "USD"}}},
        {"offer conditions", R"(<span class="condition=new"><span>EUR 12,99</span></span>)", "DE",
            {{"priceNew", QString::fromUtf8("\u20ac12,99")}, {"priceNewAmount", "1299"}, {"priceNewDecimal", 12.99},
                {"priceNewCurrencyCode", "EUR"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap prices = scrape(QString::fromUtf8(c.page), QString::fromLatin1(c.locale));
        // With all other keys removed, the whole map can be compared, so a price key too many
        // fails as well as one missing or wrong.
        prices.removeIf([](const auto &entry) { return !entry.key().startsWith(QLatin1String("price")); });
        EXPECT_EQ(prices, c.expected);
    }
}

TEST(ProductPageScraper, DescriptionSources)
{
    // References are decoded exactly once: "&amp;lt;3" becomes "&lt;3" and must not go on to
    // become "<3". The last row shows that a source counts only if it has text; the blank book
    // description does not hide the wrapper after it.
    const struct
    {
        const char *name;
        const char *page;
        const char *description;
    } cases[] = {
        {"book description", R"(<div id="bookDescription_feature_div"> <p>About <b>it</b></p> </div>)", "About it"},
        {"product description with its references decoded",
            R"(<div id="productDescription"><p>Fish &amp; chips &amp;lt;3</p></div>)", "Fish & chips &lt;3"},
        {"wrapper", R"(<div class="productDescriptionWrapper">Plain words</div>)", "Plain words"},
        {"wrapper written with a blank", R"(<div class="productDescriptionWrapper" >Spaced</div>)", "Spaced"},
        {"a blank first source falls through",
            R"(<div id="bookDescription_feature_div"> </div><div class="productDescriptionWrapper">Later</div>)",
            "Later"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrape(QString::fromUtf8(c.page)).value(QStringLiteral("productDescription")).toString(),
            QString::fromUtf8(c.description));
    }
}

TEST(ProductPageScraper, BulletedLayout)
{
    const QVariantMap result = scrape(fixture(QStringLiteral("bulleted-movie.html")));
    EXPECT_EQ(result.value("title"), QStringLiteral("Harbour Lights [DVD]"));
    EXPECT_EQ(result.value("subtitle"), QStringLiteral("Ann Example, Bo Sample"));
    EXPECT_EQ(result.value("artists").toStringList(), QStringList({"Ann Example", "Bo Sample"}));
    EXPECT_EQ(result.value("priceList"), QStringLiteral("$24.99"));
    EXPECT_EQ(result.value("priceNew"), QStringLiteral("$19.99"));
    EXPECT_EQ(result.value("priceUsedDecimal").toDouble(), 7.5);
    EXPECT_EQ(result.value("productDescription"), QStringLiteral("A quiet film about a harbour and its keeper."));
    // This layout keeps the colon in the first key; the table layout stores it without one.
    EXPECT_EQ(result.value("_firstKey"), QStringLiteral("Actors:"));
    // The raw entries under the labels themselves.
    EXPECT_EQ(result.value("Actors"), QStringLiteral("Ann Example, Bo Sample ,Cy Third"));
    EXPECT_EQ(result.value("Studio"), QStringLiteral("Harbour Films"));
    EXPECT_EQ(result.value("Run Time"), QStringLiteral("1 hour and 30 minutes"));
    // The attribute keys, converted.
    EXPECT_EQ(result.value("actors").toStringList(), QStringList({"Ann Example", "Bo Sample", "Cy Third"}));
    EXPECT_EQ(result.value("directors").toStringList(), QStringList({"Bo Sample"}));
    EXPECT_EQ(result.value("duration").toLongLong(), 130);
    EXPECT_EQ(result.value("regionCode"), QStringLiteral("2"));
    EXPECT_EQ(result.value("numberOfDiscs"), QStringLiteral("2"));
    EXPECT_EQ(result.value("audienceRating"), QStringLiteral("PG-13"));
    EXPECT_EQ(result.value("studio"), QStringLiteral("Harbour Films"));
    EXPECT_EQ(result.value("format"), QStringLiteral("Color, Widescreen"));
    EXPECT_EQ(result.value("datePublished"), QStringLiteral("March 3, 2009"));
    // The page has a studio but nothing for these two, and the keys are then absent instead of
    // empty.
    EXPECT_FALSE(result.contains("label"));
    EXPECT_FALSE(result.contains("publisher"));
    // Tracks were requested by default here, so a page without a track list must leave the key out
    // even when asked.
    EXPECT_FALSE(result.contains(tracks));
}

TEST(ProductPageScraper, RegionAndDurationConversions)
{
    // A region is reduced to its digit, to ALL, or to 0 for "none"; 9 is refused and gives no key.
    // Durations stop at 999, so 1000 minutes gives no key either. A rating shown as a picture is
    // taken from the alt text.
    const struct
    {
        const char *value;
        const char *key;
        QVariant expected;
    } cases[] = {
        {"Region 2 (only in Europe)", "regionCode", QStringLiteral("2")},
        {"All Regions", "regionCode", QStringLiteral("ALL")},
        {"Region 9", "regionCode", QVariant()},
        {"none", "regionCode", QStringLiteral("0")},
        {"90 minutes", "duration", 90},
        {"1000 minutes", "duration", QVariant()},
        {"<img src='r.png' alt=\"PG\">", "audienceRating", QStringLiteral("PG")},
    };
    // Maps each attribute key to the label the US page uses for it, which is what the scraper
    // searches for.
    const QMap<QString, QString> labels
        = {{"regionCode", "Region"}, {"duration", "Run Time"}, {"audienceRating", "Rated"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // Both texts are passed in one call, so a percent sign in the value could not be taken for
        // a placeholder.
        const QString page = QStringLiteral("<h2>Product Details</h2><ul><li><b>%1:</b> %2</li></ul><h2>")
                                 .arg(labels.value(QLatin1String(c.key)), QString::fromUtf8(c.value));
        // The expected 90 is an int and the result a long long; variants of number types compare
        // by value, so they match.
        EXPECT_EQ(scrape(page).value(QLatin1String(c.key)), c.expected);
    }
}

TEST(ProductPageScraper, TableLayout)
{
    // The fetcher is kept rather than made by scrape, because the format is read from its dict()
    // after the call.
    ProductPageFetcher fetcher;
    fetcher.setRequestedFetchKeys({QStringLiteral("format")});
    const QVariantMap result = fetcher.dictionaryForString(fixture(QStringLiteral("table-movie.html")), "US");
    EXPECT_EQ(result.value("title"), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(result.value("_firstKey"), QStringLiteral("Actors"));
    // Values stay as the page's text here: actors is one string and not a list, and the duration
    // is not turned into a number. Code that uses a result must cope with both forms.
    EXPECT_EQ(result.value("actors"), QStringLiteral("Ann Example, Bo Sample"));
    EXPECT_EQ(result.value("duration"), QStringLiteral("1 hour and 30 minutes"));
    EXPECT_EQ(result.value("language"), QStringLiteral("English"));
    EXPECT_EQ(std::as_const(fetcher).dict().value("format"), QStringLiteral("Blu-ray"));

    // The same page with only the title requested shows that the format is stored on request and
    // not whenever it is found.
    ProductPageFetcher unrequested;
    unrequested.setRequestedFetchKeys({QStringLiteral("title")});
    // The returned map is dropped on purpose; only the state left in the fetcher matters here.
    unrequested.dictionaryForString(fixture(QStringLiteral("table-movie.html")), "US");
    EXPECT_FALSE(std::as_const(unrequested).dict().contains("format"));
}

TEST(ProductPageScraper, TrackSources)
{
    // Each page is scraped twice: once with tracks requested, to check titles and their order, and
    // once without, to check that the same page then yields no tracks key.
    const struct
    {
        const char *fixture;
        QStringList tracks;
    } cases[] = {
        {"tracks-album-list.html", {"Opening", "Second & Last"}},
        {"tracks-music-text.html", {"Opening", "Harbour", "Untitled"}},
        {"tracks-url.html", {"Opening", "Harbour"}},
        {"tracks-sample-player.html", {"Opening", "Harbour"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString page = fixture(QString::fromLatin1(c.fixture));
        EXPECT_EQ(scrape(page).value(tracks).toStringList(), c.tracks);
        EXPECT_FALSE(scrape(page, "US", {QStringLiteral("title")}).contains(tracks));
    }
}

TEST(ProductPageScraper, TrackListAddressStaysOnTheSite)
{
    const QString page = fixture(QStringLiteral("tracks-url.html"));
    // The fixture's link is relative and ends in "#listing"; the expected address is resolved
    // against the site and has no fragment.
    const QUrl expected = VLSiteHosts::url(QStringLiteral("AmazonUS"), QStringLiteral("/gp/tracks/B000TEST01"));
    // Read also when the tracks are not requested.
    EXPECT_EQ(scrape(page, "US", {}).value(QStringLiteral("_tracksURL")), expected.toString());
    // Another host and two other schemes: a link that does not lead to the site's own pages must
    // leave no address behind, not even a cleaned-up one.
    for (const char *link : {"https://elsewhere.example/tracks", "javascript:alert(1)", "file:///etc/passwd"}) {
        SCOPED_TRACE(link);
        QString other = page;
        // If the fixture's link is reworded, this replaces nothing, the good address remains and
        // the check below fails, so the two have to be changed together.
        other.replace(QStringLiteral("/gp/tracks/B000TEST01#listing"), QString::fromLatin1(link));
        EXPECT_FALSE(scrape(other).contains(QStringLiteral("_tracksURL")));
    }
}

TEST(ProductPageScraper, UnknownCountryReadsNoPricesNorDetails)
{
    // Title, byline and description are found by markup that is the same for all countries. Prices
    // need a currency and details need labels, and BR has neither.
    const QVariantMap result = scrape(fixture(QStringLiteral("bulleted-movie.html")), QStringLiteral("BR"));
    EXPECT_EQ(result.value("title"), QStringLiteral("Harbour Lights [DVD]"));
    EXPECT_TRUE(result.contains("subtitle"));
    EXPECT_TRUE(result.contains("productDescription"));
    for (const QString &key : result.keys()) {
        EXPECT_FALSE(key.startsWith(QLatin1String("price"))) << key.toStdString();
        // Checks both spellings, since the details write the raw label and the converted key
        // separately.
        EXPECT_FALSE(key == QLatin1String("actors") || key == QLatin1String("Actors")) << key.toStdString();
    }
}

TEST(ProductPageScraper, SmallHelpers)
{
    // Text that still carries a piece of the meta tag's content attribute is refused, as is an
    // empty one.
    EXPECT_TRUE(VLFetcherAmazon::isValidSubtitle(QStringLiteral("Ann")));
    EXPECT_FALSE(VLFetcherAmazon::isValidSubtitle(QString()));
    EXPECT_FALSE(VLFetcherAmazon::isValidSubtitle(QStringLiteral("content=\"x")));
    // Prices are checked as strings of digits in the smallest unit, from 0 to 99999 inclusive; an
    // empty string is no price.
    EXPECT_TRUE(VLFetcherAmazon::isValidPrice(QStringLiteral("0")));
    EXPECT_TRUE(VLFetcherAmazon::isValidPrice(QStringLiteral("99999")));
    EXPECT_FALSE(VLFetcherAmazon::isValidPrice(QStringLiteral("100000")));
    EXPECT_FALSE(VLFetcherAmazon::isValidPrice(QString()));
    const QVariantMap entries = {{QStringLiteral("Editorial"), 1}};
    // The search ignores case but needs the whole key, and it returns the spelling used in the
    // map, so the result can be used for a lookup. A mere beginning such as "Editor" gives a null
    // string.
    EXPECT_EQ(VLFetcherAmazon::keyForDictionary(entries, QStringLiteral("EDITORIAL")), QStringLiteral("Editorial"));
    EXPECT_TRUE(VLFetcherAmazon::keyForDictionary(entries, QStringLiteral("Editor")).isNull());
    // No page at all gives an empty map, without any request or address having been set.
    EXPECT_TRUE(ProductPageFetcher().dictionaryForString(std::nullopt, "US").isEmpty());
}

} // namespace
