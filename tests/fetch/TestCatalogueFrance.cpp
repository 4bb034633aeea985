/*
 * Runs the French library's look-up against a local test server and compares both the attributes
 * it finds and the requests it makes. An ISBN goes into a search; the record link in the answer
 * leads to an INTERMARC view, and the attributes are read from there. SetUp serves a fixture for
 * both steps, and a case then replaces just the page it is about, so the other step still works.
 * Requests add up over a test, which is why the result list cases compare only those made since
 * they began.
 */
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksBNF_FR.h"

using namespace CatalogueTest;
using France = VLFetcherBooksBNF_FR;

namespace {

const QString isbn10 = QStringLiteral("2070612759");
const QString recordPath = QStringLiteral("/ark:/12148/cb35831543p.intermarc");

// Expected requests are compared as whole strings, so the order of the parameters and the doubled
// "&" matter as much as the ISBN.
QString searchTarget(const QString &isbn)
{
    return QStringLiteral("/search.do?mots1=ALL;0;0;&mots0=NRC;-1;0;%1&&pageRech=rav").arg(isbn);
}

// An INTERMARC view of the fields given: the tag, then its subfields as code, text, code, text...
QByteArray intermarc(const QList<std::pair<QString, QStringList>> &fields)
{
    // A list of pairs, unlike a map, keeps repeated tags and their order, and both decide which
    // authors are read. Text goes in unescaped, so a case can write an accented letter as an
    // entity.
    QString page = QStringLiteral("<html><body><div class=\"notice\">\n");
    for (const auto &[tag, subfields] : fields) {
        page += QStringLiteral("<div class=\"ligne\"><span class=\"etiquetteMarc\">%1 </span>").arg(tag);
        // Takes a code and its text at each step; a last code without a text is left out.
        for (qsizetype index = 0; index + 1 < subfields.size(); index += 2)
            page += QStringLiteral("<span class=\"etiquetteMarc\"> $%1 </span><span class=\"valeur\">%2</span>")
                        .arg(subfields.at(index), subfields.at(index + 1));
        page += QStringLiteral("</div>\n");
    }
    return (page + QStringLiteral("</div></body></html>")).toUtf8();
}

class FranceTest : public CatalogueLookupTest
{
protected:
    FranceTest()
        : CatalogueLookupTest({QStringLiteral("NationalLibraryOfFrance")})
    {
    }

    void SetUp() override
    {
        CatalogueLookupTest::SetUp();
        server.setPage(searchTarget(isbn10), page("fr-search.html"));
        server.setPage(recordPath, page("fr-intermarc.html"));
    }
};

TEST_F(FranceTest, SearchesTheIsbnThenReadsTheIntermarcView)
{
    France france;
    EXPECT_EQ(france.locale(), "FR");
    // The ISBN-13 is searched as an ISBN-10: 978 and the final 8 go, and 207061275 gets a check
    // digit of its own. Its weighted sum is 156, and 9 brings that to 165, a multiple of 11.
    const QVariantMap result = found(france, "978-2-07-061275-8");
    EXPECT_EQ(targets(), (QStringList {searchTarget(isbn10), recordPath}));
    const QVariantMap expected {
        {"title", "Le petit prince"},
        {"placePublished", "Paris"},
        {"publisher", "Gallimard"},
        {"volumeNumber", "100"},
        {"series", "Folio junior"},
        {"editionNumber", "Nouvelle édition"},
        {"deweyClassNumber", "843.912"},
        {"authors", QStringList {"Antoine de Saint-Exupéry", "Jacques Prévert", "Sempé"}},
        {"datePublished", middleOfYear(1998)},
        {"datePublishedBitFlag", 2},
        {"pages", 93},
        {"language", "French"},
    };
    EXPECT_EQ(result, expected);
}

// Each list ends the look-up after the search, with an empty result. A link counts only inside the
// summary block, so one after the closing tag is passed over. "@evil.example/x" is no path: put
// behind a host name, it would make evil.example the host.
TEST_F(FranceTest, ResultListCases)
{
    struct Case
    {
        const char *name;
        QString isbn;
        QByteArray list;
        QStringList targets;
    };
    // In the first case the hyphens go but the small x stays as typed. That target has no page, so
    // its list is never served.
    const QList<Case> cases = {
        {"CheckCharacterAsGiven", "2-07-061275-x", "", {searchTarget("207061275x")}},
        {"SummaryWithoutLink", isbn10, "<div class=\"notice-synthese\">Le petit prince</div><a href=\"/ark:/1\">",
            {searchTarget(isbn10)}},
        {"NoSummary", isbn10, "<p>Aucune notice</p>", {searchTarget(isbn10)}},
        {"LinkToAnotherHost", isbn10, "<div class=\"notice-synthese\"><a href=\"@evil.example/x\">x</a></div>",
            {searchTarget(isbn10)}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(searchTarget(isbn10), test.list);
        const qsizetype before = server.requests().size();
        France france;
        EXPECT_EQ(found(france, test.isbn), QVariantMap());
        EXPECT_EQ(targets().mid(before), test.targets);
    }
}

// $m goes before $a whatever their order in the field: "Hugo", "Victor" gives "Victor Hugo". A 700
// counts only after the 100, and one with blank subfields adds no author. A blank title leaves its
// key out instead of storing an empty text.
TEST_F(FranceTest, IntermarcCases)
{
    struct Case
    {
        const char *name;
        QByteArray view;
        QVariantMap expected;
    };
    // The page count is the number before "p.", so "1 vol. (350 p.)" gives 350, not 1. A 260 date
    // without a year hands over to the 210. The 008 text is 33 characters between its outer
    // blanks, and no language is read from it although it ends in "fr".
    const QList<Case> cases = {
        {"MainAndTwoAddedEntries",
            intermarc({{"100", {"a", "Hugo", "m", "Victor"}}, {"700", {"a", "Dumas"}},
                {"700", {"m", "Jules", "a", "Verne"}}}),
            {{"authors", QStringList {"Victor Hugo", "Dumas", "Jules Verne"}}}},
        {"AddedEntriesBeforeTheMainEntryAreNotRead",
            intermarc({{"700", {"a", "Dumas"}}, {"100", {"a", "Hugo"}}, {"700", {"m", " ", "a", " "}}}),
            {{"authors", QStringList {"Hugo"}}}},
        {"BlankSubfield", intermarc({{"245", {"a", "  "}}, {"250", {"a", "2e &eacute;d."}}}),
            {{"editionNumber", "2e éd."}}},
        {"BarsRemoved", intermarc({{"460", {"t", "|Folio|", "v", "12"}}}),
            {{"series", "Folio"}, {"volumeNumber", "12"}}},
        {"PrintingYear", intermarc({{"260", {"d", "impr. 1998"}}}),
            {{"datePublished", middleOfYear(1998)}, {"datePublishedBitFlag", 2}}},
        {"DateOf210WhenThe260OneHasNoYear", intermarc({{"260", {"d", "s.d."}}, {"210", {"d", "DL 2003"}}}),
            {{"datePublished", middleOfYear(2003)}, {"datePublishedBitFlag", 2}}},
        {"Pages", intermarc({{"280", {"a", "350 p."}}}), {{"pages", 350}}},
        {"PagesOfOneVolume", intermarc({{"280", {"a", "1 vol. (350 p.)"}}}), {{"pages", 350}}},
        {"PagesAfterRomanNumerals", intermarc({{"280", {"a", "XII-350 p."}}}), {{"pages", 350}}},
        {"NoPageWord", intermarc({{"280", {"a", "1 vol."}}}), {}},
        {"FixedFieldOf33Characters",
            QByteArray("<div><span class=\"etiquetteMarc\">008 </span><span class=\"fixe\"> "
                       "981005s1998    fr ||||    ||| 1fr </span></div>"),
            {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(recordPath, test.view);
        France france;
        EXPECT_EQ(found(france, isbn10), test.expected);
    }
}

TEST(FranceIntermarc, SubfieldText)
{
    // The value follows the label's end tag directly, without a span of its own, and holds inner
    // markup, which is dropped from the text. A missing subfield or field gives no value at all.
    const QString field = QStringLiteral("<div><span class=\"etiquetteMarc\">245 </span>"
                                         "<span class=\"etiquetteMarc\"> $a </span>Un <b>titre</b></span></div>");
    EXPECT_EQ(France::textFromText(field, "245", "a"), QStringLiteral("Un titre"));
    EXPECT_FALSE(France::textFromText(field, "245", "b"));
    EXPECT_FALSE(France::textFromText(field, "250", "a"));
}

TEST_F(FranceTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    France france;
    expectNothingAskedWithoutIsbn(france);
    // Both steps are damaged in turn, because a search page without a usable link would end the
    // look-up before the record is read.
    expectOneHandOverEach<France>(searchTarget(isbn10), page("fr-search.html"), isbn10);
    expectOneHandOverEach<France>(recordPath, page("fr-intermarc.html"), isbn10);
}

} // namespace
