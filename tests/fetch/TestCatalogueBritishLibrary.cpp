/*
 * Looks books up with the British Library fetcher on a loopback server and compares the requests
 * that arrive and the fields that come back. A look-up goes in two steps: the search page for the
 * ISBN yields a document number, and the MARC display of that document yields the fields. SetUp()
 * serves a good page for both steps, so a case table can replace one of them and leave the other
 * to carry the look-up through.
 */
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksBritishLibrary.h"

using namespace CatalogueTest;
using British = VLFetcherBooksBritishLibrary;

namespace {

// Served by path alone, so the same page answers whatever ISBN the query holds.
const QString searchPath = QStringLiteral("/primo_library/libweb/action/dlSearch.do");
const QString displayPath = QStringLiteral("/F/");
const QString displayTarget
    = QStringLiteral("/F/?func=direct&local_base=PRIMO&doc_number=014712345&format=001&con_lng=eng");

QString searchTarget(const QString &isbn)
{
    return QStringLiteral("/primo_library/libweb/action/dlSearch.do?vid=BLVU1&institution=BL"
                          "&search_scope=LSCOP-ALL&query=any,contains,%1&tab=local_tab")
        .arg(isbn);
}

// A MARC display of the rows given: the tag cell as the display writes it (tag and indicators),
// then the data cell.
QByteArray display(const QList<std::pair<QString, QString>> &rows)
{
    QString page = QStringLiteral("<html><body><table>\n");
    // The cells go in unescaped, so a row writes an ampersand as its HTML entity. Both values pass
    // through one arg() call, which leaves a percent sign with a digit inside the data alone.
    for (const auto &[tag, data] : rows)
        page += QStringLiteral("<tr>\n<td class=td1 id=bold valign=top nowrap>%1</td>\n<td class=td1>%2</td>\n</tr>\n")
                    .arg(tag, data);
    return (page + QStringLiteral("</table></body></html>")).toUtf8();
}

class BritishLibraryTest : public CatalogueLookupTest
{
protected:
    // The search and the MARC display belong to two entries of the site table, and both have to
    // point at the loopback server for a look-up to stay on it.
    BritishLibraryTest()
        : CatalogueLookupTest({QStringLiteral("BritishLibrary"), British::catalogueSite})
    {
    }

    void SetUp() override
    {
        CatalogueLookupTest::SetUp();
        server.setPage(searchPath, page("bl-search.html"));
        server.setPage(displayPath, page("bl-marc.html"));
    }
};

TEST_F(BritishLibraryTest, SearchesTheDiscoveryServiceThenReadsTheMarcDisplay)
{
    British british;
    EXPECT_EQ(british.locale(), "GB");
    EXPECT_EQ(british.name(), "British Library");
    // The ISBN-10 drops 978 and the old check digit and gets a new one: the weighted sum of
    // 039452923 is 215, which leaves 6 on division by 11, and 11 - 6 = 5, hence 0394529235.
    const QVariantMap result = found(british, "978-0-394-52923-3");
    EXPECT_EQ(targets(), (QStringList {searchTarget("0394529235"), displayTarget}));
    const QVariantMap expected {
        {"deweyClassNumber", "823.92 23"},
        {"title", "Harbour lights & lanterns : a novel"},
        {"authors", QStringList {"Edith Marlowe", "Arthur Quill", "Rose Fennel"}},
        {"publisher", "Fennel Press"},
        {"datePublished", middleOfYear(1999)},
        {"datePublishedBitFlag", 2},
        {"pages", 345},
        {"placePublished", "London"},
        {"editionNumber", "2nd ed."},
        {"series", "Coastal tales"},
        {"volumeNumber", "3"},
        {"language", "English"},
    };
    EXPECT_EQ(result, expected);
}

// The search: the first hit's document, or nothing more to ask for.
TEST_F(BritishLibraryTest, SearchPageCases)
{
    struct Case
    {
        const char *name;
        QString isbn;
        QByteArray searchPage;
        QStringList targets;
    };
    // A 979 code has no ISBN-10 and is searched with its thirteen digits. The last two cases each
    // spoil the link in one way: XYZ is no document number though a parameter follows it, and
    // BLL01014712345 runs up to the closing quote with no parameter after it. Neither leads to a
    // second request.
    const QList<Case> cases = {
        {"ThirteenDigitsOfAnotherRange", "979-10-90636-07-1", page("bl-search.html"),
            {searchTarget("9791090636071"), displayTarget}},
        {"NoTitleBlock", "0394529235", "<html><p>No records found.</p></html>", {searchTarget("0394529235")}},
        {"LinkWithoutDocument", "0394529235",
            "<h2 class=\"EXLResultTitle\"><a href=\"display.do?doc=XYZ&amp;vid=1\">T</a></h2>",
            {searchTarget("0394529235")}},
        {"DocumentWithoutEnd", "0394529235",
            "<h2 class=\"EXLResultTitle\"><a href=\"display.do?doc=BLL01014712345\">T</a></h2>",
            {searchTarget("0394529235")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The server keeps the requests of the earlier cases, so each case looks only at those
        // past this count.
        const qsizetype before = server.requests().size();
        server.setPage(searchPath, test.searchPage);
        British british;
        found(british, test.isbn);
        EXPECT_EQ(targets().mid(before), test.targets);
    }
}

TEST_F(BritishLibraryTest, TheCataloguesSchemeComesFromTheSiteTable)
{
    hosts.set(British::catalogueSite, QStringLiteral("https://catalogue.example.org"));
    British british;
    british.setRequestedFetchKeys(british.fetchableKeys());
    // Starting hands the fetcher its ISBN, and cancelling at once leaves the page to be fed in by
    // hand, so the test needs no answer from the host named above.
    british.startFetching({{"originalIsbn", "0394529235"}});
    british.cancelFetch();
    british.readPage(British::mainPage, page("bl-search.html"));
    EXPECT_EQ(std::as_const(british).fetchDict().value(British::marcPage).toUrl(),
        QUrl("https://catalogue.example.org" + displayTarget));
}

TEST_F(BritishLibraryTest, MarcDisplayCases)
{
    // Forty characters with the language code at offsets 35 to 37. Cut to 37 characters, the text
    // ends in "en", which gives no language.
    const QString english40 = QStringLiteral("991001s1999    enka          000 1 eng d");
    struct Case
    {
        const char *name;
        QByteArray display;
        QVariantMap expected;
    };
    // The tag cell runs tag and indicators together, so 2641 is tag 264 with indicator 1; it gives
    // the publication, and 2644 does not. A 260 row outranks it: Leeds stands alone, without the
    // publisher of the 264 row. A year needs four digits in a row: 19995 gives 1999, [199-?]
    // nothing. Series rows are tried by tag, not by page order: 490 beats a 440 above it, unless
    // only punctuation is in it.
    const QList<Case> cases = {
        {"LoginPrompt", display({{"24510", "|a Hidden"}}).replace("<table>", "<p>Please identify yourself:</p><table>"),
            {}},
        {"DeweyOfOtherIndicators", display({{"08214", "|a 823.92 |2 23"}}), {}},
        {"DeweyWithoutEdition", display({{"08204", "|a 823.92"}}), {}},
        {"MainEntryOfIndicatorZeroOrThree", display({{"1000", "|a Homer."}, {"1003", "|a Quill family."}}), {}},
        {"AddedEntriesAfterTheMainEntry",
            display({{"7001", "|a Quill, Arthur"}, {"1001", "|a Smith, John,"}, {"7001", "|a Plato"}}),
            {{"authors", QStringList {"John Smith", "Arthur Quill", "Plato"}}}},
        {"TitleWithSubtitle", display({{"24510", "|a Title : |b subtitle / |c by X"}}),
            {{"title", "Title : subtitle"}}},
        {"TitleWithoutSlashKeepsLaterSubfields", display({{"24500", "|a Title |c by X"}}),
            {{"title", "Title |c by X"}}},
        {"CopyrightYear", display({{"260", "|c c1999."}}),
            {{"datePublished", middleOfYear(1999)}, {"datePublishedBitFlag", 2}}},
        {"FiveDigitsGiveTheirFirstFour", display({{"260", "|c 19995"}}),
            {{"datePublished", middleOfYear(1999)}, {"datePublishedBitFlag", 2}}},
        {"UncertainDecade", display({{"260", "|c [199-?]"}}), {}},
        {"PagesAfterRomanNumerals", display({{"300", "|a xii, 345 p. : |b ill."}}), {{"pages", 345}}},
        {"ExtentWithoutPages", display({{"300", "|a 1 score"}}), {}},
        {"PageCountOutOfRange", display({{"300", "|a 12345678 p."}}), {}},
        {"SeriesStatementWins",
            display({{"4400", "|a Old series ; |v 9"}, {"4901", "|a New series ; |v 4."}, {"8001", "|a Other"}}),
            {{"series", "New series"}, {"volumeNumber", "4"}}},
        {"PunctuationOnlyFallsThrough", display({{"4901", "|a ;"}, {"4400", "|a Old series ;"}}),
            {{"series", "Old series"}}},
        {"FixedFieldOfFortyCharacters", display({{"008", english40}}), {{"language", "English"}}},
        {"FixedFieldOfThirtySevenCharacters", display({{"008", english40.left(37)}}), {}},
        {"ShortFixedFieldLookedUpWhole", display({{"008", "fre"}}), {{"language", "French"}}},
        {"PlaceAndPublisher", display({{"260", "|a London ; |a New York : |b Fennel &amp; Co., |c 2001"}}),
            {{"placePublished", "London"}, {"publisher", "Fennel & Co."}, {"datePublished", middleOfYear(2001)},
                {"datePublishedBitFlag", 2}}},
        {"PublicationOfAnRdaRecord",
            display({{"2644", "|c &#169;2018"}, {"2641", "|a London : |b Fennel &amp; Co., |c 2019."}}),
            {{"placePublished", "London"}, {"publisher", "Fennel & Co."}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}}},
        {"The260BeforeThe264", display({{"260", "|a Leeds"}, {"2641", "|a London : |b Fennel &amp; Co."}}),
            {{"placePublished", "Leeds"}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(displayPath, test.display);
        British british;
        EXPECT_EQ(found(british, "0394529235"), test.expected);
    }
}

// Only the keys asked for are read.
TEST_F(BritishLibraryTest, OnlyRequestedKeys)
{
    British british;
    EXPECT_EQ(found(british, "0394529235", {"title", "pages"}),
        (QVariantMap {{"title", "Harbour lights & lanterns : a novel"}, {"pages", 345}}));
}

TEST_F(BritishLibraryTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    British british;
    expectNothingAskedWithoutIsbn(british);
    // Each call names one of the two pages, so both reading steps have to end the look-up exactly
    // once.
    expectOneHandOverEach<British>(searchPath, page("bl-search.html"), "0394529235");
    expectOneHandOverEach<British>(displayPath, page("bl-marc.html"), "0394529235");
}

} // namespace
