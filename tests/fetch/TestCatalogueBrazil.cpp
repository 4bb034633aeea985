/*
 * Tests the Brazilian national library's fetcher against canned pages on a local server, and the
 * tag table reader on its own. A look-up searches by EAN, falls back to the ISBN as given, and
 * follows the link it finds to the tag display, whose rows become the result. SetUp() serves a
 * good page for both steps, and the case tables replace one of them at a time, so a failure points
 * at the step under test.
 */
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLBrazilianTagTable.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfBrazil_BR.h"

using namespace CatalogueTest;
using Brazil = VLFetcherBooksNationalLibraryOfBrazil_BR;

namespace {

const QString isbn10 = QStringLiteral("8508065566");
const QString ean = QStringLiteral("9788508065561");
const QString tagTarget = QStringLiteral("/scripts/odwp032k.dll?t=bs&pr=livros_pr&db=livros&rn=1&disp=tags");

QString searchTarget(const QString &code)
{
    // The code goes into ARG10, the isbn field, and the other search fields stay empty. The server
    // matches the whole target, so a change in the order or spelling of a parameter in the fetcher
    // shows up as a different request.
    return QStringLiteral("/scripts/odwp032k.dll?t=fs&pr=livros_pr&db=livros&use0=pn&ARG0=&BOOL0=AND&use1=cn&ARG1="
                          "&BOOL1=AND&use2=mn&ARG2=&BOOL2=AND&use3=ti&ARG3=&BOOL3=AND&use4=sh&ARG4=&BOOL4=AND"
                          "&use5=pb&ARG5=&BOOL5=AND&use6=py&ARG6=&BOOL6=AND&use7=cy&ARG7=&BOOL7=AND&use8=st&ARG8="
                          "&BOOL8=AND&use9=dc&ARG9=&BOOL9=AND&use10=isbn&ARG10=%1&BOOL10=AND&TIME1YES=T1Y&TIME1="
                          "&TIMERYES=TRY&TIME2=&TIME3=&LANGYES=LANGY&LANG=---&MATYES=MATY&MAT=-&BLEVYES=BLEVY&BLEV=-"
                          "&WORDYES=WORDY&WORDS=")
        .arg(code);
}

// A tag display of the rows given: the tag, then the field text as the display writes it.
QByteArray tagDisplay(const QList<std::pair<QString, QString>> &rows)
{
    // The text is inserted as it stands, so rows write their own entities, such as &nbsp; or
    // &atilde;. Both values are filled in by one arg() call, which keeps a percent sign in a value
    // from being taken for a placeholder.
    QString page = QStringLiteral("<HTML><BODY><TABLE>\n");
    for (const auto &[tag, text] : rows)
        page += QStringLiteral("<TR><TH NOWRAP ALIGN=RIGHT VALIGN=TOP><font size=2>%1</font></TH>"
                               "<TD><font size=2 >%2</font></TD></TR>\n")
                    .arg(tag, text);
    return (page + QStringLiteral("</TABLE></BODY></HTML>")).toUtf8();
}

class BrazilTest : public CatalogueLookupTest
{
protected:
    BrazilTest()
        : CatalogueLookupTest({QStringLiteral("NationalLibraryOfBrazil")})
    {
    }

    void SetUp() override
    {
        // The base class goes first, then the pages of a successful look-up by EAN. No page is set
        // here for the search by the plain ISBN.
        CatalogueLookupTest::SetUp();
        server.setPage(searchTarget(ean), page("br-search.html"));
        server.setPage(tagTarget, page("br-tags.html"));
    }

    // The requests of the look-ups made since the count was taken.
    QStringList targetsSince(qsizetype count) const { return targets().mid(count); }
};

TEST_F(BrazilTest, SearchesTheEanThenReadsTheTagDisplay)
{
    Brazil brazil;
    EXPECT_EQ(brazil.locale(), "BR");
    // The hyphens are dropped and the EAN is worked out from the ISBN: 978 and the first nine
    // digits give 978850806556, whose weighted sum is 119, so the check digit is 1.
    const QVariantMap result = found(brazil, "85-08-06556-6");
    EXPECT_EQ(targets(), (QStringList {searchTarget(ean), tagTarget}));
    // The whole result is compared, so an extra key fails as well. A date known only by its year
    // is stored as the middle of that year with the bit flag 2.
    const QVariantMap expected {
        {"title", "Memórias póstumas : romance"},
        {"authors", QStringList {"Machado de Assis", "J. Silva"}},
        {"deweyClassNumber", "869.3 22"},
        {"publisher", "Ática"},
        {"datePublished", middleOfYear(1997)},
        {"datePublishedBitFlag", 2},
        {"pages", 183},
        {"placePublished", "São Paulo"},
        {"editionNumber", "3. ed."},
        {"series", "Série Bom livro"},
        {"volumeNumber", "12"},
        {"language", "Portuguese"},
        {"originalLanguage", "Portuguese"},
    };
    EXPECT_EQ(result, expected);
}

// The searches: by EAN, then by the ISBN itself after a miss.
TEST_F(BrazilTest, SearchCases)
{
    // The 80 bytes of padding push the end of the address away from its start. The link then
    // counts as not found, and the search by ISBN has to follow.
    const QByteArray farLink = "<a href=\"/scripts/odwp032k.dll?t=bs&pr=livros_pr&db=livros&rn=1&padding="
        + QByteArray(80, 'x') + "&disp=tags\">MARC</a>";
    struct Case
    {
        const char *name;
        QString isbn;
        QByteArray eanPage; // served for the EAN search
        QStringList targets;
    };
    // A page without a usable link is a miss, and so is a link that leads to another host. A code
    // beginning with 979 is already an EAN, and 12345 yields none, so each of these is searched
    // once, as its bare digits, with no second attempt.
    const QList<Case> cases = {
        {"EanHit", isbn10, page("br-search.html"), {searchTarget(ean), tagTarget}},
        {"EanMissThenIsbn", isbn10, "<p>Nenhum registro</p>", {searchTarget(ean), searchTarget(isbn10), tagTarget}},
        {"LinkBeyondTheWindow", isbn10, farLink, {searchTarget(ean), searchTarget(isbn10), tagTarget}},
        {"LinkToAnotherHost", isbn10, "<a href=\"@evil.example/x?&disp=tags\">MARC</a>",
            {searchTarget(ean), searchTarget(isbn10), tagTarget}},
        {"ThirteenDigitsOf979AreTheirOwnEan", "979-10-90636-07-1", "", {searchTarget("9791090636071")}},
        {"NoEanForAnInvalidIsbn", "12345", "", {searchTarget("12345")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(searchTarget(ean), test.eanPage);
        // The ISBN search can succeed in every round, so only the EAN page decides whether it is
        // needed.
        server.setPage(searchTarget(isbn10), page("br-search.html"));
        // The server's list of requests grows over the rounds, so each one compares only what was
        // added after this count.
        const qsizetype before = server.requests().size();
        Brazil brazil;
        found(brazil, test.isbn, {"pages"});
        EXPECT_EQ(targetsSince(before), test.targets);
    }
}

TEST_F(BrazilTest, TagDisplayCases)
{
    // With each &nbsp; read as one character this is exactly 40 long, the length of a MARC 008
    // field, and puts "por" at offsets 35 to 37, where the language code belongs. The two cases
    // expecting nothing from an 008 are 36 and 18 characters long.
    const QString portuguese40
        = QStringLiteral("970825s1997&nbsp;&nbsp;&nbsp;&nbsp;bl&nbsp;&nbsp;&nbsp;&nbsp;"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;000&nbsp;1&nbsp;por&nbsp;d");
    struct Case
    {
        const char *name;
        QByteArray display;
        QVariantMap expected;
    };
    const QList<Case> cases = {
        {"TitleOfAOnly", tagDisplay({{"245", "10|a Dom Casmurro /|c Machado de Assis."}}), {{"title", "Dom Casmurro"}}},
        {"TitleWithColonAndSubtitle", tagDisplay({{"245", "10|a Mem&oacute;rias p&oacute;stumas :|b romance /"}}),
            {{"title", "Memórias póstumas : romance"}}},
        {"TitleAndSubtitle", tagDisplay({{"245", "10|a Title|b subtitle"}}), {{"title", "Title : subtitle"}}},
        {"SubtitleOnly", tagDisplay({{"245", "10|b subtitle"}}), {{"title", "subtitle"}}},
        {"OnlyTheFirstTitleField", tagDisplay({{"245", "10|c nobody"}, {"245", "10|a Second"}}), {}},
        {"NamesReversed",
            tagDisplay({{"700", "1 |a Silva, J."}, {"100", "1 |a Assis, Machado de,"}, {"700", "0 |a Plat&atilde;o"},
                {"700", "1 |a Rosa, Jo&atilde;o Guimar&atilde;es."}}),
            {{"authors", QStringList {"Machado de Assis", "J. Silva", "Platão", "João Guimarães Rosa"}}}},
        {"FirstFieldWithTheSubfieldDecides",
            tagDisplay({{"260", "|a Rio :|c s.d."}, {"260", "|c 1999|b Later"}, {"300", "|a [s.n.]"},
                {"300", "|a 200 p."}, {"250", "|a -"}, {"250", "|a 2. ed."}}),
            {{"placePublished", "Rio"}, {"publisher", "Later"}}},
        {"PublicationOfAnRdaRecord",
            tagDisplay(
                {{"264", " 4|c &copy;2018"}, {"264", " 1|a S&atilde;o Paulo :|b Companhia das Letras,|c 2019."}}),
            {{"placePublished", "São Paulo"}, {"publisher", "Companhia das Letras"},
                {"datePublished", middleOfYear(2019)}, {"datePublishedBitFlag", 2}}},
        {"The260BeforeThe264", tagDisplay({{"260", "|a Rio :"}, {"264", " 1|a S&atilde;o Paulo :|b Companhia"}}),
            {{"placePublished", "Rio"}}},
        {"DeweyOfTheFirstFieldThatHasOne", tagDisplay({{"082", "04|2 22"}, {"082", "04|a 869.3|2 22"}}),
            {{"deweyClassNumber", "869.3 22"}}},
        {"SeriesInParentheses", tagDisplay({{"440", " 0|a (Cole&ccedil;&atilde;o Primeiros passos ;|v 12)"}}),
            {{"series", "Coleção Primeiros passos"}, {"volumeNumber", "12"}}},
        {"FixedFieldWithFillCharacters", tagDisplay({{"008", "970825s1997|||| bl ||||| 000 1 por d"}}), {}},
        {"ShortFixedField", tagDisplay({{"008", "970825s1997 bl por"}}), {}},
        {"FixedFieldLanguage", tagDisplay({{"008", portuguese40}}),
            {{"language", "Portuguese"}, {"originalLanguage", "Portuguese"}}},
        {"LanguagesOf041", tagDisplay({{"008", portuguese40}, {"041", "1 |a por|h eng"}}),
            {{"language", "Portuguese"}, {"originalLanguage", "English"}}},
        {"UnknownCodesOf041FallBackTo008", tagDisplay({{"041", "0 |a xxx"}, {"008", portuguese40}}),
            {{"language", "Portuguese"}, {"originalLanguage", "Portuguese"}}},
        {"OriginalCodeNotInTheTable", tagDisplay({{"041", "1 |a por|h qqq"}}), {{"language", "Portuguese"}}},
        {"HighlightedFieldKeepsItsOwnText",
            QByteArray("<TH NOWRAP ALIGN=RIGHT VALIGN=TOP><font size=2>245</font></TH>"
                       "<TD><font size=2 color=red>10|a Red title</TD>")
                + tagDisplay({{"250", "|a 2. ed."}}),
            {{"title", "Red title"}, {"editionNumber", "2. ed."}}},
        {"BlankPage", "   ", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(tagTarget, test.display);
        Brazil brazil;
        // Comparing the whole map makes an empty expectation mean that nothing at all was stored,
        // not merely that the key under test is missing.
        EXPECT_EQ(found(brazil, isbn10), test.expected);
    }
}

TEST(BrazilianTagTable, FieldsAndSubfields)
{
    const std::optional<VLBrazilianTagTable::Table> table = VLBrazilianTagTable::read(QString::fromUtf8(tagDisplay(
        {{"245", "10|a One|b two|a Three|x"}, {"008", "a&nbsp;&amp;b"}, {"650", " 4|a A"}, {"650", "4|ab"}})));
    ASSERT_TRUE(table);
    // A repeated subfield keeps its last value, so "Three" replaces "One", and the x without text
    // is left out.
    EXPECT_EQ(table->value("245"), (QList<VLBrazilianTagTable::Field> {{{"a", "Three"}, {"b", "two"}}}));
    // A field without any subfield mark is kept whole under "indicator". Its &nbsp; has become a
    // space, but &amp; and the closing font tag are still there.
    EXPECT_EQ(table->value("008"), (QList<VLBrazilianTagTable::Field> {{{"indicator", "a &amp;b</font>"}}}));
    // One of the two 650 rows is dropped: "|ab" has no space between the subfield code and its
    // text.
    EXPECT_EQ(table->value("650").size(), 1);
    // White space alone gives no table, which differs from a table without fields.
    EXPECT_FALSE(VLBrazilianTagTable::read(" \n\t"));
}

TEST(BrazilianTagTable, IndicatorsKeptWhenAsked)
{
    const std::optional<VLBrazilianTagTable::Table> table = VLBrazilianTagTable::read(
        QString::fromUtf8(tagDisplay({{"264", " 1|a Rio"}, {"008", "a b"}, {"650", " 4|x"}})),
        VLBrazilianTagTable::Indicators::Kept);
    ASSERT_TRUE(table);
    // The indicators are stored trimmed, " 1" as "1", under a key of their own beside the
    // subfields. The 008 has no subfields to set them apart from, so it gets no such key.
    EXPECT_EQ(table->value("264"), (QList<VLBrazilianTagTable::Field> {{{"a", "Rio"}, {"_indicators", "1"}}}));
    EXPECT_FALSE(table->value("008").value(0).contains("_indicators"));
    // A field of no subfield is none, indicators or not.
    EXPECT_FALSE(table->contains("650"));
}

TEST_F(BrazilTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    Brazil brazil;
    expectNothingAskedWithoutIsbn(brazil);
    // Each of the two steps is tried with damaged pages. The tag display is reached only through
    // the link on a search page, so the second call also depends on a working search.
    expectOneHandOverEach<Brazil>(searchTarget(ean), page("br-search.html"), isbn10);
    expectOneHandOverEach<Brazil>(tagTarget, page("br-tags.html"), isbn10);
}

} // namespace
