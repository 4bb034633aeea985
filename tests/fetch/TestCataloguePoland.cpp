/*
 * Checks the Polish library's look-up, which asks once for a MARC text page and reads the
 * attributes from its lines. The page must be decoded first, from UTF-8 or the Central European
 * code page, and its 020 line must name the requested book, or nothing is taken. Most tests serve
 * a small record made by marcView and compare the resulting map; others compare the requests or
 * call the MARC text reader directly. Lines end at a line feed, an indented line continues the one
 * before, and bars separate subfields.
 */
#include <QStringEncoder>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfPoland.h"
#include "fetch/catalogues/VLPolishMarcText.h"

using namespace CatalogueTest;
using Poland = VLFetcherBooksNationalLibraryOfPoland;

namespace {

const QString isbn10 = QStringLiteral("8308001238");

QString recordTarget(const QString &isbn)
{
    // One arg() call fills all three "%1". The "%2C" are encoded commas that also look like place
    // markers; they survive because only the lowest number is replaced, so a second arg() call
    // would spoil them.
    return QStringLiteral("/search/i%1/i%1/1%2C1%2C1%2CE/marc&FF=i%1&1%2C0%2C").arg(isbn);
}

// The fixture page as the catalogue sends it, in its Central European code page.
QByteArray windows1250Page()
{
    QStringEncoder encoder("windows-1250");
    // Encoding happens on conversion to QByteArray, so hasError() means something only after this
    // line. The local name hides the helper page(), hence its qualified call.
    const QByteArray page = encoder.encode(QString::fromUtf8(CatalogueTest::page("pl-marc.html")));
    EXPECT_FALSE(encoder.hasError());
    return page;
}

// A MARC view of the lines given, for the book of isbn10 unless the lines name another.
QByteArray marcView(const QStringList &lines, const QString &isbnLine = QStringLiteral("020    |a83-08-00123-8"))
{
    // The line feed before the closing tag is needed: a last line without one is not read as a
    // line.
    return (QStringLiteral("<html><body><pre>\nLEADER 00000nam  2200000 i 4500\n") + isbnLine + u'\n'
        + lines.join(u'\n') + QStringLiteral("\n</pre></body></html>"))
        .toUtf8();
}

class PolandTest : public CatalogueLookupTest
{
protected:
    PolandTest()
        : CatalogueLookupTest({QStringLiteral("NationalLibraryOfPoland")})
    {
    }
};

TEST_F(PolandTest, ReadsTheMarcTextOfAWindows1250Page)
{
    const QByteArray page = windows1250Page();
    // Makes sure the general decoder cannot read these bytes. If it could, the test would pass
    // without touching the code page handling.
    ASSERT_FALSE(VLFetcher::stringFromWebData(page).has_value());
    server.setPage(recordTarget(isbn10), page, "text/html; charset=windows-1250");
    Poland poland;
    EXPECT_EQ(poland.locale(), "PL");
    const QVariantMap result = found(poland, "978-83-08-00123-3");
    EXPECT_EQ(targets(), QStringList {recordTarget(isbn10)});
    const QVariantMap expected {
        {"deweyClassNumber", "|a821.162.1-1"},
        {"title", "Pan Tadeusz :czyli Ostatni zajazd na Litwie"},
        {"authors", QStringList {"Adam Mickiewicz", "Stanisław Pigoń", "Stefan Żeromski"}},
        {"publisher", "Wydawnictwo Literackie"},
        {"datePublished", middleOfYear(1982)},
        {"datePublishedBitFlag", 2},
        {"pages", 256},
        {"placePublished", "Warszawa"},
        {"editionNumber", "Wyd. 2 popr"},
        {"series", "Dzieła"},
        {"volumeNumber", "12"},
        {"language", "Polish"},
        {"originalLanguage", "French"},
    };
    EXPECT_EQ(result, expected);
}

// A small x is sent as a capital X, and a 979 number keeps its 13 digits. No page is served, since
// only the targets matter.
TEST_F(PolandTest, TheRequestIsbnStandsInAllThreePlaces)
{
    Poland poland;
    found(poland, "83-08-00123-x");
    found(poland, "979-10-90636-07-1");
    EXPECT_EQ(targets(), (QStringList {recordTarget("830800123X"), recordTarget("9791090636071")}));
}

// An ISBN line for another book rejects the whole record. Continuation lines lose seven columns,
// so the eighth blank stays and "Pan" and "Tadeusz" remain two words. A title needs its closing
// slash, and the "|b" before a subtitle goes without a blank in its place. Names are read only
// from headings with first indicator 1 and turned round: "Kowalski, Jan." becomes "Jan Kowalski",
// while "Nowak, J." keeps the period of the initial.
TEST_F(PolandTest, RecordCases)
{
    struct Case
    {
        const char *name;
        // Served as UTF-8, so the string literals below write Polish letters as byte escapes. The
        // "a" of "Dzieła" is an escape too, because a plain "a" would be read as one more hex
        // digit of the escape before it.
        QByteArray view;
        QVariantMap expected;
    };
    // Once a 260 line exists, a 264 is not used, even for a missing publisher or year; of the 264
    // lines the one with second indicator 1 counts. "[ca 1990]" gives 1990, "199?" no year. Pages
    // need a comma next to the number: "256, [4] s." and "XV, 256 s." give 256, "256 s. ;"
    // nothing. The volume of the 490 wins over that of the 800. Without a 041 the original
    // language is the language itself, but an unknown code there leaves it out.
    const QList<Case> cases = {
        {"AnotherEdition",
            marcView({"245 10 Pan Tadeusz /", "300    256 s."}, QStringLiteral("020    |a83-08-00124-6")), {}},
        {"NoRecordOnThePage", "<html><body><p>Brak wynik\xc3\xb3w</p></body></html>", {}},
        {"ContinuedLine", marcView({"245 10 Pan", "        Tadeusz /|cA. M."}), {{"title", "Pan Tadeusz"}}},
        {"TitleAndSubtitle", marcView({"245 10 Pan Tadeusz :|bczyli Ostatni zajazd na Litwie /|cAdam Mickiewicz."}),
            {{"title", "Pan Tadeusz :czyli Ostatni zajazd na Litwie"}}},
        {"TitleWithoutSlash", marcView({"245 10 Pan Tadeusz"}), {}},
        {"Names",
            marcView({"100 1  Mickiewicz, Adam|d(1798-1855).", "700 1  Kowalski, Jan.", "700 0  Jan III Sobieski.",
                "700 1  Nowak, J."}),
            {{"authors", QStringList {"Adam Mickiewicz", "Jan Kowalski", "J. Nowak"}}}},
        {"ForenameFirstHeading", marcView({"100 0  Gall Anonim."}), {}},
        {"Publication", marcView({"260    Warszawa :|bWydawnictwo Literackie,|c1982."}),
            {{"placePublished", "Warszawa"}, {"publisher", "Wydawnictwo Literackie"},
                {"datePublished", middleOfYear(1982)}, {"datePublishedBitFlag", 2}}},
        {"QuotedPublisher", marcView({"260    [Krak\xc3\xb3w] :|b\"Znak\",|c[ca 1990]"}),
            {{"placePublished", "Kraków"}, {"publisher", "Znak"}, {"datePublished", middleOfYear(1990)},
                {"datePublishedBitFlag", 2}}},
        {"UncertainYearAndNoPublisher", marcView({"260    Warszawa :|c199?"}), {{"placePublished", "Warszawa"}}},
        {"PublicationOfAnRdaRecord", marcView({"264  4 |c\xc2\xa9 2018", "264  1 Krak\xc3\xb3w :|bZnak,|c2019."}),
            {{"placePublished", "Kraków"}, {"publisher", "Znak"}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}}},
        {"The260BeforeThe264", marcView({"260    Warszawa :|c199?", "264  1 Krak\xc3\xb3w :|bZnak,|c2019."}),
            {{"placePublished", "Warszawa"}}},
        {"PagesBeforeUnnumberedOnes", marcView({"300    256, [4] s. :|bil. ;|c24 cm."}), {{"pages", 256}}},
        {"PagesWithoutComma", marcView({"300    256 s. ;|c24 cm."}), {}},
        {"PagesAfterRomanNumerals", marcView({"300    XV, 256 s."}), {{"pages", 256}}},
        {"NoPages", marcView({"300    1 teczka (12 k.)"}), {}},
        {"Edition", marcView({"250    Wyd. 2 popr."}), {{"editionNumber", "Wyd. 2 popr"}}},
        {"BracketedEdition", marcView({"250    [Wyd. 1]."}), {{"editionNumber", "Wyd. 1"}}},
        {"VolumeOfTheSeriesStatementWins",
            marcView({"490 1  Biblioteka ;|v12", "800 1  Mickiewicz, Adam|tDzie\xc5\x82\x61 ;|v4."}),
            {{"series", "Dzieła"}, {"volumeNumber", "12"}}},
        {"OriginalLanguageOf041", marcView({"008    820101s1982    pl            000 1 pol d", "041 1  |apol|heng"}),
            {{"language", "Polish"}, {"originalLanguage", "English"}}},
        {"OriginalLanguageIsTheLanguage", marcView({"008    820101s1982    pl            000 1 pol d"}),
            {{"language", "Polish"}, {"originalLanguage", "Polish"}}},
        {"UnknownOriginalCode", marcView({"008    820101s1982    pl            000 1 pol d", "041 1  |apol|hqqq"}),
            {{"language", "Polish"}}},
        {"ShortFixedField", marcView({"008    820101s1982    pl"}), {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(recordTarget(isbn10), test.view);
        Poland poland;
        EXPECT_EQ(found(poland, isbn10), test.expected);
    }
}

// A record's text is read, never followed: an ISBN line that holds a shop's product link asks
// the shop nothing, and the look-up ends with the record not being the book's.
TEST_F(PolandTest, AShopLinkInTheRecordIsNeverLookedUp)
{
    VLTest::LoopbackHttpServer shop;
    const VLTest::SiteHostsOverride shopHosts {{QStringLiteral("Submarino")}, shop.baseUrl()};
    const QString product = QStringLiteral("/books_productdetails.asp?Query=ProductPage&ProdTypeId=1&ProdId=4711");
    // The shop's page names the requested ISBN. Were the link looked up, the record would pass as
    // the book's and its title would be found, so the empty result counts as proof too.
    shop.setPage(product, "<li><strong>ISBN: </strong>8308001238</li>");
    shop.setStalled(true);
    // The "&" at the end completes the link: a product number without one is not taken as a shop
    // link, and the test would then prove nothing.
    server.setPage(recordTarget(isbn10),
        marcView({"245 10 Pan Tadeusz /"}, QStringLiteral("020    |a") + shop.baseUrl().toString() + product + u'&'));
    Poland poland;
    EXPECT_EQ(found(poland, isbn10), QVariantMap());
    EXPECT_TRUE(shop.requests().isEmpty());
    shop.setStalled(false);
}

TEST(PolishMarcText, LinesAreThoseALineFeedEnds)
{
    // Text on the line of the opening tag is not a record line, nor is the last one, which no line
    // feed ends. Seven blanks mark B as a continuation, so "A" and "B" join as "AB", and both 100
    // lines are given in order.
    const std::optional<VLPolishMarcText> record
        = VLPolishMarcText::read(QStringLiteral("<pre>first\n100 1  A\n       B\n100 1  C\n245 10 last</pre>"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lines(QStringLiteral("100 1  ")), (QList<QString> {"AB", "C"}));
    EXPECT_FALSE(record->line(QStringLiteral("245 ")));
    EXPECT_FALSE(record->line(QStringLiteral("first")));
    EXPECT_EQ(VLPolishMarcText::subfield(QStringLiteral("a|bone|ctwo"), u'b'), QStringLiteral("one"));
    // Without the closing tag there is no record at all, not a partial one.
    EXPECT_FALSE(VLPolishMarcText::read(QStringLiteral("<pre>unended")));
}

TEST_F(PolandTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    Poland poland;
    expectNothingAskedWithoutIsbn(poland);
    // The same record is damaged in both encodings, since each is decoded in its own way.
    expectOneHandOverEach<Poland>(recordTarget(isbn10), windows1250Page(), isbn10);
    expectOneHandOverEach<Poland>(recordTarget(isbn10), page("pl-marc.html"), isbn10);
}

} // namespace
