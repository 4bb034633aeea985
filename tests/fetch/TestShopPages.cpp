/*
 * Checks how six book fetchers read shop pages. Most tests give runCases a table in which a case
 * names a change to a saved page, the values that must come out and the keys that must be missing;
 * asIs and changed produce the page, in a legacy encoding where one is named. The string passed
 * along with the fixture names the step of the fetcher that reads the page. Smaller tests call a
 * date parser directly or read a single page and look at what is queued. The last test runs whole
 * look-ups through the server, from the search to the product page.
 */
#include <QDateTime>
#include <QTimeZone>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "ShopPageCases.h"
#include "fetch/shops/VLFetcherBooksAngusRobertson.h"
#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"
#include "fetch/shops/VLFetcherBooksChapters_CA.h"
#include "fetch/shops/VLFetcherBooksDymocks.h"
#include "fetch/shops/VLFetcherBooksInBook_PL.h"
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"

using namespace ShopTest;

namespace {

// For pages that must yield nothing at all. It includes the cover address, which some fetchers can
// give without reading it from the page.
const QStringList everyAttribute = {"title", "authors", "publisher", "price", "datePublished", "format",
    "productDescription", "pages", "imageUrlLarge"};

// --- Canada --------------------------------------------------------------------------------------------

TEST_F(ShopPageTest, CanadianProductPage)
{
    // Cases that pass this name are encoded in Windows-1252; the ones without it arrive as UTF-8.
    const char *legacy = "windows-1252";
    // In the UTF-8 case the first letter is the bytes C5 81, and 81 has no character in
    // Windows-1252, so the page must be read as UTF-8. Prices count below 10000: "$1,299.00" gives
    // 1299, "$10,000.00" nothing. A date falls back step by step: without a day it becomes the
    // 15th with flag 1, without a readable month 15 June with flag 2, which is why "Mars 2005"
    // ends as the year alone. A failed download keeps the cover address, while the sitemap and
    // error pages lose it.
    const QList<PageCase> cases = {
        {"the page in Windows-1252, its noscript copy left out", asIs(legacy),
            {{"title", QStringLiteral("Harbour Lights \u2013 Caf\u00E9")},
                {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}}, {"publisher", "Quayside Press"},
                {"datePublished", midday(2005, 3, 15)}, {"datePublishedBitFlag", 0}, {"format", "Hardcover"},
                {"pages", 352}, {"price", 24.95}, {"productDescription", "A tale of two harbours & one lighthouse."},
                {"imageUrlLarge", site("/books/9780394529233.jpg?lang=en&width=400&quality=100")}},
            {}},
        {"a page in UTF-8 with bytes Windows-1252 leaves undefined",
            changed(QStringLiteral("Harbour Lights \u2013 Caf\u00E9"), QStringLiteral("\u0141\u00F3d\u017A")),
            {{"title", QStringLiteral("\u0141\u00F3d\u017A")}}, {}},
        {"the sitemap page", changed("<body>", "<body><h1>Sitemap</h1>", legacy), {}, everyAttribute},
        {"the error page", changed("content=\"Book\"", "content=\"Error\"", legacy), {}, everyAttribute},
        {"a price with a thousands separator", changed("$24.95", "$1,299.00", legacy), {{"price", 1299.0}}, {}},
        {"a price from 10000 up", changed("$24.95", "$10,000.00", legacy), {}, {"price"}},
        {"a month and a year", changed("March 15, 2005", "March 2005", legacy),
            {{"datePublished", midday(2005, 3, 15)}, {"datePublishedBitFlag", 1}}, {}},
        {"a year alone", changed("March 15, 2005", "2005", legacy),
            {{"datePublished", midday(2005, 6, 15)}, {"datePublishedBitFlag", 2}}, {}},
        {"a month that is no English name", changed("March 15, 2005", "Mars 2005", legacy),
            {{"datePublished", midday(2005, 6, 15)}, {"datePublishedBitFlag", 2}}, {}},
        {"contributors without \"by \"", changed("by Edith", "Edith", legacy),
            {{"authors", QStringList {"Edith Marlowe", "Arthur Quill"}}}, {}},
        {"the shop's blurb as description", changed("A tale of", "Chapters has a tale of", legacy), {},
            {"productDescription"}},
        {"a failed download", [](const QString &) { return std::optional<QByteArray>(); },
            {{"imageUrlLarge", site("/books/9780394529233.jpg?lang=en&width=400&quality=100")}}, {"title", "price"}},
    };
    runCases<VLFetcherBooksChapters_CA>("main", "chapters-product.html", cases);
}

TEST_F(ShopPageTest, CanadianPublicationDates)
{
    struct Case
    {
        const char *text;
        // Empty where the text must give no date; the precision is then not looked at.
        std::optional<QDateTime> date;
        // 0 for a full date, 1 for a month and year, 2 for a year alone, the same numbers as
        // datePublishedBitFlag.
        int precision;
    };
    // Blanks at the ends and a lower-case month are accepted. "May 32, 2005" has an impossible
    // day, so only the day is dropped and 15 May with precision 1 remains. "205" is too short for
    // a year, and "0000" has four digits but is no year either.
    const Case cases[] = {
        {"March 15, 2005", midday(2005, 3, 15), 0},
        {" december 2010 ", midday(2010, 12, 15), 1},
        {"May 32, 2005", midday(2005, 5, 15), 1},
        {"2005", midday(2005, 6, 15), 2},
        {"205", std::nullopt, 0},
        {"0000", std::nullopt, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<VLFetcher::PartialDate> date = VLFetcherBooksChapters_CA::publicationDate(test.text);
        // An assertion and not an expectation, because the lines below dereference test.date
        // whenever a date came back.
        ASSERT_EQ(date.has_value(), test.date.has_value());
        if (date) {
            EXPECT_EQ(date->date, *test.date);
            EXPECT_EQ(date->precision, test.precision);
        }
    }
}

// --- Australia -----------------------------------------------------------------------------------------

TEST_F(ShopPageTest, AustralianProductData)
{
    // These two strings are search texts for changed, so they must match the fixture character for
    // character, spaces included.
    const QString twoAuthors = QStringLiteral("[{\"@type\": \"Person\", \"name\": \"Edith Marlowe\"}, "
                                              "{\"@type\": \"Person\", \"name\": \"Arthur Quill\"}]");
    const QString offers = QStringLiteral("{\"price\": \"24.95\", \"priceCurrency\": \"AUD\"}");
    // Contains the EAN and still comes out when the product block is unreadable, so it is not
    // taken from the product data.
    const QString cover = site("/Pages/ImageHandler.ashx?q=9780394529233&w=&h=310");
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Harbour Lights"}, {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}},
                {"publisher", "Quayside Press"}, {"format", "Hardcover"}, {"price", 24.95}, {"priceLocale", "AUD"},
                {"datePublished", midnight(2005, 3, 15)}, {"datePublishedBitFlag", 0}, {"pages", 352},
                {"productDescription", "A tale of two harbours.\nAnd a lighthouse."}, {"imageUrlLarge", cover}},
            {}},
        {"one author object", changed(twoAuthors, "{\"@type\": \"Person\", \"name\": \"Edith Marlowe\"}"),
            {{"authors", QStringList {"Edith Marlowe"}}}, {}},
        {"a format ending in \"/\"", changed("schema.org/Hardcover", "schema.org/"), {}, {"format"}},
        {"a format without \"/\"", changed("https://schema.org/Hardcover", "Hardcover"), {}, {"format"}},
        {"a currency not offered", changed("\"AUD\"", "\"XQQ\""), {}, {"price", "priceLocale"}},
        {"a price as a number", changed("\"24.95\"", "24.95"), {{"price", 24.95}, {"priceLocale", "AUD"}}, {}},
        {"a price from 10000 up", changed("\"24.95\"", "\"10000\""), {}, {"price", "priceLocale"}},
        {"a price below 0", changed("\"24.95\"", "-1"), {}, {"price", "priceLocale"}},
        {"a price that is no number", changed("\"24.95\"", "\"24,95\""), {}, {"price", "priceLocale"}},
        {"offers as a list", changed(offers, "[" + offers + "]"), {{"price", 24.95}}, {}},
        {"a date of one-digit fields", changed("2005-03-15", "2005-3-5"), {{"datePublished", midnight(2005, 3, 5)}},
            {}},
        {"a date the pattern does not read", changed("2005-03-15", "15/03/2005"), {}, {"datePublished"}},
        {"the not-found page", changed("</body>", "<a href=\"" + site("/404") + "\">404</a></body>"), {},
            everyAttribute + QStringList {"priceLocale"}},
        {"no product block", changed("<link id=\"CanonicalLink\"", "<link id=\"Other\""), {}, everyAttribute},
        {"a product block without \"{\"", changed("{", "("), {{"imageUrlLarge", cover}},
            {"title", "pages", "productDescription"}},
        {"data that does not parse", changed("\"@graph\": [", "\"@graph\" ["), {{"pages", 352}}, {"title", "authors"}},
        {"a graph that is no list", changed("\"@graph\": [", "\"@graph\": 5, \"x\": ["), {{"pages", 352}}, {"title"}},
        {"no page count", changed("352</span>", "0</span>"), {}, {"pages"}},
        {"a page count from 10000 up", changed("352</span>", "10000</span>"), {}, {"pages"}},
    };
    runCases<VLFetcherBooksDymocks>("main", "dymocks-product.html", cases);
}

// --- Norway ----------------------------------------------------------------------------------------------

TEST_F(ShopPageTest, NorwegianSearchLeadsToTheProductPage)
{
    // The search page is handed over directly, without a request; what counts is the address it
    // leaves for the next step.
    VLFetcherBooksBokkilden_NO hit;
    read(hit, "search", page("bokkilden-search.html").toUtf8());
    // The link found is stored under "results", the same name under which the product page is read
    // in the next test.
    EXPECT_EQ(
        std::as_const(hit).fetchDict().value("results").toUrl().toString(), site("/produkt.do?produktid=4711&rom=MP"));
    EXPECT_TRUE(queued(hit, "results"));

    // A second fetcher, because the first already has its "results" step queued and would hide a
    // miss.
    VLFetcherBooksBokkilden_NO miss;
    read(miss, "search", QByteArray("<html><body>Ingen treff</body></html>"));
    EXPECT_FALSE(queued(miss, "results"));
}

TEST_F(ShopPageTest, NorwegianProductPage)
{
    // The title is compared with the line breaks that surround it. Only a whole number is taken as
    // price, so "349,00" gives none. The date uses the year alone: "2011-05-03" still ends as 15
    // June 2011, and a year 0 gives no date. Authors are collected from the links, so a name in
    // plain text is not found.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "\nHavnelys\n"}, {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}},
                {"datePublished", midday(2011, 6, 15)}, {"datePublishedBitFlag", 2}, {"publisher", "Kystforlaget"},
                {"format", "Innbundet"}, {"editionNumber", "2"}, {"language", "Norsk"}, {"pages", 352},
                {"price", 349.0}, {"productDescription", "En fortelling om to havner."},
                {"imageUrlLarge", site("/cover/no.png")}},
            {}},
        {"a price with decimals", changed(">349<", ">349,00<"), {}, {"price"}},
        {"a full date", changed(">2011<", ">2011-05-03<"), {{"datePublished", midday(2011, 6, 15)}}, {}},
        {"a year 0", changed(">2011<", ">0<"), {}, {"datePublished"}},
        {"an author block without links",
            changed("<a href=\"/forfatter/1\">Edith Marlowe</a>, <a href=\"/forfatter/2\">Arthur Quill</a>",
                "Edith Marlowe"),
            {}, {"authors"}},
    };
    // "results" is the step that the search page queues once it has found a product.
    runCases<VLFetcherBooksBokkilden_NO>("results", "bokkilden-product.html", cases);
}

// --- Poland ---------------------------------------------------------------------------------------------

TEST_F(ShopPageTest, PolishProductPage)
{
    const char *legacy = "ISO-8859-2";
    // Has to equal the heading in the fixture, since two cases replace it whole.
    const QString heading = QStringLiteral("<h1>\u015Awiat\u0142a portu - Edyta Marlowe</h1>");
    // The heading is cut at its last hyphen: "Port - Lights - Someone" gives the title "Port -
    // Lights", and what follows is not used as the author list. That list is split at commas, so a
    // trailing comma adds an empty third name. Without the "Premiera" line the year from "Rok
    // wydania" counts, 2009 here, which becomes 15 June 2009 with flag 2. Both encodings must give
    // the same Polish letters.
    const QList<PageCase> cases = {
        {"the page in ISO 8859-2", asIs(legacy),
            {{"title", QStringLiteral("\u015Awiat\u0142a portu")},
                {"authors", QStringList {"Edyta Marlowe", "Artur Quill"}}, {"publisher", "Wydawnictwo Portowe"},
                {"price", 39.9}, {"datePublished", midday(2010, 5, 12)}, {"datePublishedBitFlag", 0},
                {"format", "twarda"}, {"language", "polski"},
                {"productDescription", QStringLiteral("Opowie\u015B\u0107 o dw\u00F3ch portach.")}, {"pages", 352},
                {"placePublished", QStringLiteral("Gda\u0144sk")}, {"series", QStringLiteral("Morskie opowie\u015Bci")},
                {"imageUrlLarge", site("/images/inbook/medium/4711.png")}},
            {}},
        {"the page in UTF-8", asIs(), {{"language", "polski"}, {"placePublished", QStringLiteral("Gda\u0144sk")}}, {}},
        {"\"Tytu\u0142 - Autor\"", changed(heading, QStringLiteral("<h1>Tytu\u0142 - Autor</h1>"), legacy),
            {{"title", QStringLiteral("Tytu\u0142")}}, {}},
        {"a heading with two hyphens", changed(heading, "<h1>Port - Lights - Someone</h1>", legacy),
            {{"title", "Port - Lights"}}, {}},
        {"a trailing comma among the authors", changed("Artur Quill</div>", "Artur Quill,</div>", legacy),
            {{"authors", QStringList {"Edyta Marlowe", "Artur Quill", ""}}}, {}},
        {"the \"Rok wydania\" fallback",
            changed("<div>Premiera: <span class=\"value\">2010-05-12</span></div>", "", legacy),
            {{"datePublished", midday(2009, 6, 15)}, {"datePublishedBitFlag", 2}}, {}},
        {"an image marker near the start of the page",
            [](const QString &) { return std::optional<QByteArray>("<img src=\"/images/inbook/medium/1.png\">"); }, {},
            {"imageUrlLarge"}},
    };
    runCases<VLFetcherBooksInBook_PL>("page2", "inbook-product.html", cases);
}

// --- Brazil ---------------------------------------------------------------------------------------------

TEST_F(ShopPageTest, BrazilianProductPage)
{
    const char *legacy = "ISO-8859-1";
    // The opening tag of the link around the cover. The cases on short addresses replace it to
    // take away the large picture.
    const QString link = "<a href=\"" + site("/img/br.png") + "\">";
    // Names in the table are split at semicolons only, so "Edith Marlowe, Arthur Quill" stays one
    // author; without that row the author links are used, one name for each link. The large cover
    // address needs at least 10 characters: "/a.png" has 6, so the address of the small picture is
    // taken instead, and if that is "/b.png", also 6, there is none. The page count may go up to
    // 99999, further than at the Australian shop above.
    const QList<PageCase> cases = {
        {"the page in ISO Latin 1", asIs(legacy),
            {{"isbn", "9780394529233"}, {"title", "Luzes do porto"}, {"publisher", "Editora Cais"}, {"pages", 352},
                {"datePublished", midday(2005, 6, 15)}, {"datePublishedBitFlag", 2}, {"volumeNumber", "1"},
                {"format", "Brochura"}, {"editionNumber", "2"},
                {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}}, {"price", 49.9},
                {"productDescription", QStringLiteral("Uma hist\u00F3ria de dois portos.")},
                {"imageUrlLarge", site("/img/br.png")}},
            {}},
        {"authors separated by commas", changed("Edith Marlowe; Arthur Quill", "Edith Marlowe, Arthur Quill", legacy),
            {{"authors", QStringList {"Edith Marlowe, Arthur Quill"}}}, {}},
        {"authors as links only",
            changed("<tr><th>Autor</th><td>Edith Marlowe; Arthur Quill</td></tr>",
                "</table><span itemprop=\"author\"><a href=\"/a/1\">Edith Marlowe</a>, <a href=\"/a/2\">Arthur "
                "Quill</a></span><table>",
                legacy),
            {{"authors", QStringList {"Edith Marlowe", "Arthur Quill"}}}, {}},
        {"no page count", changed("<td>352</td>", "<td>0</td>", legacy), {}, {"pages"}},
        {"a page count from 100000 up", changed("<td>352</td>", "<td>100000</td>", legacy), {}, {"pages"}},
        {"a cover link under 10 characters", changed(link, "<a href=\"/a.png\">", legacy),
            {{"imageUrlLarge", site("/img/br-small.png")}}, {}},
        {"both cover addresses under 10 characters",
            changed("<div id=\"prodImg\">" + link + "<img src=\"" + site("/img/br-small.png") + "\">",
                "<div id=\"prodImg\"><a href=\"/a.png\"><img src=\"/b.png\">", legacy),
            {}, {"imageUrlLarge"}},
    };
    runCases<VLFetcherBooksSubmarino_BR>("finalPage", "submarino-product.html", cases);
}

// A caller that asks for the picture but not for its address gets neither.
TEST_F(ShopPageTest, BrazilianCoverNeedsItsAddressRequested)
{
    VLFetcherBooksSubmarino_BR fetcher;
    read(fetcher, "finalPage", page("submarino-product.html").toUtf8(), {"title", "imageLarge"});
    // The fixture does contain a cover address, as the case table above shows, so it is the list
    // of requested keys that keeps the picture from being queued.
    EXPECT_FALSE(queued(fetcher, "imageLarge"));
    // Shows that the page was read; otherwise the check before it would pass on a page that gave
    // nothing.
    EXPECT_EQ(std::as_const(fetcher).dict().value("title"), "Luzes do porto");
}

// --- The second Australian shop ------------------------------------------------------------------------------

TEST_F(ShopPageTest, SecondAustralianProductPage)
{
    // Dates are read as day/month/year: 03/07/2001 is 3 July, one-digit fields work, and
    // 2001-07-03 gives no date. Only the first author link counts, and "and others" is cut from
    // its text. The cover is recognised by its file name, which must be the EAN: cover.jpg in its
    // place leaves the result without an address.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Harbour Lights"}, {"authors", QStringList {"Edith Marlowe"}}, {"publisher", "Quayside Press"},
                {"price", 29.95}, {"datePublished", midnight(2001, 7, 3)}, {"datePublishedBitFlag", 0},
                {"format", "Paperback"}, {"productDescription", "A tale of two harbours & one lighthouse."},
                {"pages", 352}, {"imageUrlLarge", site("/covers/9780394529233.jpg")}},
            {}},
        {"\"and others\"", changed("Edith Marlowe</a>", "Edith Marlowe and others</a>"),
            {{"authors", QStringList {"Edith Marlowe"}}}, {}},
        {"several author links",
            changed("Edith Marlowe</a>", "Edith Marlowe</a>, <a href=\"/search.asp?author=2\">Arthur Quill</a>"),
            {{"authors", QStringList {"Edith Marlowe"}}}, {}},
        {"\"3/7/2001\"", changed("03/07/2001", "3/7/2001"), {{"datePublished", midnight(2001, 7, 3)}}, {}},
        {"a date the pattern does not read", changed("03/07/2001", "2001-07-03"), {}, {"datePublished"}},
        {"no cover named after the EAN", changed("9780394529233.jpg", "cover.jpg"), {}, {"imageUrlLarge"}},
    };
    runCases<VLFetcherBooksAngusRobertson>("main", "angusrobertson-product.html", cases);
}

// --- Searches that lead to the product page, end to end ---------------------------------------------

// The second search is sent only when the first finds nothing; neither finding anything ends the
// fetch with the codes.
TEST_F(ShopPageTest, TheSecondSearchOnlyWhenTheFirstFindsNothing)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<VLShopFetcher>()> make;
        // Path with query, so that this one search can be given an answer of its own.
        QString firstSearch; // a target
        QString secondSearch;
        // The path without the query. Its page answers a search for which no page is registered
        // under the full target, here the second one.
        QString searchPath;
        QString searchPage; // fixture
        QString productPath;
        QString productPage;
    };
    // The two shops try the forms of the ISBN in opposite order: the Polish one starts with the
    // ISBN-10, 0394529235, and goes on to the EAN, the Brazilian one starts with the EAN.
    const QList<Case> cases = {
        {"PL", [] { return std::make_unique<VLFetcherBooksInBook_PL>(); }, "/index.php?a=szukaj&s=0394529235&d=1&g=i",
            "/index.php?a=szukaj&s=9780394529233&d=1&g=i", "/index.php", "inbook-search.html",
            "/ksiazka/4711/swiatla-portu", "inbook-product.html"},
        {"BR", [] { return std::make_unique<VLFetcherBooksSubmarino_BR>(); },
            "/portal/ResultadoBuscaAvancadaLivros/309573/?isbn=9780394529233",
            "/portal/ResultadoBuscaAvancadaLivros/309573/?isbn=0394529235",
            "/portal/ResultadoBuscaAvancadaLivros/309573/", "submarino-search.html", "/produto/111/luzes-do-porto",
            "submarino-product.html"},
    };
    // Without cover keys no picture is requested, so the lists of targets below hold searches and
    // the product page only.
    const QStringList noCovers = {"title", "authors"};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        server.setPage(test.productPath, page(test.productPage).toUtf8());
        server.setPage(test.searchPath, page(test.searchPage).toUtf8());
        // One fetcher serves all three look-ups of a case, so a new start must not be affected by
        // the steps and values of the one before.
        const std::unique_ptr<VLShopFetcher> fetcher = test.make();

        // First round: the first search finds the book, and the second must not be sent.
        server.setPage(test.firstSearch, page(test.searchPage).toUtf8());
        Run run = lookUp(*fetcher, {{"isbn", "0394529235"}}, noCovers);
        EXPECT_EQ(run.targets, (QStringList {test.firstSearch, test.productPath}));
        EXPECT_TRUE(run.results.value(0).contains("title"));

        // Second round: only the exact first target now finds nothing. The second search still
        // gets the page registered under the bare path and leads on to the product.
        server.setPage(test.firstSearch, "<html><body>Nothing found</body></html>");
        run = lookUp(*fetcher, {{"isbn", "0394529235"}}, noCovers);
        EXPECT_EQ(run.targets, (QStringList {test.firstSearch, test.secondSearch, test.productPath}));
        EXPECT_TRUE(run.results.value(0).contains("title"));

        // Third round: the bare path finds nothing either, so both searches fail and the product
        // page must not be requested.
        server.setPage(test.searchPath, "<html><body>Nothing found</body></html>");
        run = lookUp(*fetcher, {{"isbn", "0394529235"}}, noCovers);
        EXPECT_EQ(run.targets, (QStringList {test.firstSearch, test.secondSearch}));
        // Compares the whole map, so a title left over from the second round would fail here. If
        // no result was handed over, value(0) is an empty map and the comparison fails too.
        EXPECT_EQ(run.results.value(0), (QVariantMap {{"originalIsbn", "0394529235"}, {"locale", fetcher->locale()}}));
    }
}

} // namespace
