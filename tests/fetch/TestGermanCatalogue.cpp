/*
 * Runs look-ups in a German library catalogue against a local server and compares both the keys
 * delivered and the addresses requested, in order. A look-up has two steps: /opac.htm is asked for
 * the ISBN, then the permanent link in that page leads to the MARC XML record, whose fields become
 * the keys. The fixture serves a page for each step, and a case may put its own page or record in
 * place before the look-up starts. An expected list with the search address alone therefore means
 * that the second step did not take place.
 */
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"

using namespace CatalogueTest;
using Germany = VLFetcherBooksNationalLibraryOfGermany_DE;

namespace {

const QString isbn10 = QStringLiteral("0394529235");
const QString recordTarget = QStringLiteral("/4711/about/marcxml");

QString mainTarget(const QString &isbn = isbn10)
{
    // %1 is the lowest numbered marker here, so one arg() call fills it and leaves %22 and %26,
    // which are escaped characters of the address, as they are. A second arg() call would take %22
    // for the next marker.
    return QStringLiteral("/opac.htm?method=showFullRecord&currentResultId=num+all+%22%1%22%26any&currentPosition=0")
        .arg(isbn);
}

class GermanCatalogue : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        server.setPage(QStringLiteral("/opac.htm"), page("de-main.html", server.baseUrl()));
        server.setPage(recordTarget, page("de-marc.xml"), "application/xml");
    }

    // This initialiser runs after the base class is constructed and before SetUp(), so server
    // exists when its address is read. As a member of the derived class, the override also ends
    // before server does.
    VLTest::SiteHostsOverride hosts {{Germany::catalogue().site}, server.baseUrl()};
};

TEST_F(GermanCatalogue, ReadsTheRecordUnderItsPermanentLink)
{
    Germany germany;
    // The search uses the ten-digit form of this number: 978 and the final 3 go, and the check
    // digit 5 is put at the end, which gives 0394529235.
    const Run run = lookUp(germany, {{{"isbn", "978-0-394-52923-3"}}});
    EXPECT_EQ(targets(), (QStringList {mainTarget(), recordTarget}));
    EXPECT_EQ(found(run),
        (QVariantMap {
            {"title", "Der Zauberberg"},
            {"authors", QStringList {"Erika Muster"}},
            {"placePublished", "Frankfurt am Main"},
            {"publisher", "S. Fischer"},
            {"datePublished", middleOfYear(2019)},
            {"datePublishedBitFlag", 2},
            {"pages", 1008},
            {"deweyClassNumber", "830"},
        }));
    EXPECT_EQ(run.results.value(0).value("locale"), "DE");
}

struct GermanCase
{
    const char *name;
    QByteArray mainPage {}; // null: the fixture's
    QString fields {}; // the record's data fields; null: the fixture's record
    QStringList requested {}; // empty: every key
    QVariantMap expected {}; // besides the input and "locale"
    QStringList targets {}; // empty: the search and the record
};

class GermanCases : public GermanCatalogue, public ::testing::WithParamInterface<GermanCase>
{
};

TEST_P(GermanCases, LookUp)
{
    const GermanCase &test = GetParam();
    // The table is built without a fixture and so cannot know the server's address; @SITE@ is
    // exchanged for it here. Both pages have to be set before lookUp() asks for them.
    if (!test.mainPage.isNull())
        server.setPage(QStringLiteral("/opac.htm"),
            QByteArray(test.mainPage).replace("@SITE@", server.baseUrl().toString().toUtf8()));
    if (!test.fields.isNull())
        server.setPage(recordTarget, record(test.fields), "application/xml");
    Germany germany;
    // An ISBN that begins with 979 has no ten-digit form, so the search keeps all thirteen digits,
    // 9791090636071.
    const Run run = lookUp(germany, {{{"isbn", "979-10-90636-07-1"}}}, test.requested);
    EXPECT_EQ(found(run), test.expected);
    const QStringList expectedTargets
        = test.targets.isEmpty() ? QStringList {mainTarget("9791090636071"), recordTarget} : test.targets;
    EXPECT_EQ(targets(), expectedTargets);
}

const QString link = QStringLiteral("<strong>Link zu diesem Datensatz</strong></td><td><a href=\"%1\">x</a></td></tr>");
const QString place = dataField("264", {"a", "Ort", "b", "Verlag", "c", "2019"});

// Pages are the number before an S, so "XII, 317 S." and "2 Bde., 317 S." both give 317, while
// "317 p." gives none. &#152; and &#156; are the control characters U+0098 and U+009C around a
// leading article, which must not reach the title. A case without an expected map requires that
// the look-up adds no key besides the input and the locale.
INSTANTIATE_TEST_SUITE_P(Cases, GermanCases,
    ::testing::Values(
        GermanCase {.name = "AMainEntryAloneGivesNoAuthors", .fields = dataField("100", {"a", "Mann, Thomas"})},
        GermanCase {.name = "TheNameOfThe700TurnedAround",
            .fields = dataField("700", {"a", "Muster, Erika"}),
            .expected = {{"authors", QStringList {"Erika Muster"}}}},
        GermanCase {.name = "OnlyTheFirst264Counts",
            .fields = place + dataField("264", {"a", "Anderswo", "b", "Andere", "c", "2020"}),
            .expected = {{"placePublished", "Ort"}, {"publisher", "Verlag"}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}}},
        GermanCase {.name = "AYearInBracketsLeavesNothing", .fields = dataField("264", {"c", "[2019]"})},
        GermanCase {.name = "AYearAfterALetterLeavesNothing", .fields = dataField("264", {"c", "c2019"})},
        GermanCase {.name = "PagesBeforeTheS",
            .fields = dataField("300", {"a", "XII, 317 S. : Ill."}),
            .expected = {{"pages", 317}}},
        GermanCase {.name = "PagesOfOneVolumeOfSeveral",
            .fields = dataField("300", {"a", "2 Bde., 317 S."}),
            .expected = {{"pages", 317}}},
        GermanCase {.name = "PagesWrittenOut",
            .fields = dataField("300", {"a", "317 Seiten : Illustrationen"}),
            .expected = {{"pages", 317}}},
        GermanCase {.name = "NoPagesFrom10000", .fields = dataField("300", {"a", "10000 S."})},
        GermanCase {.name = "NoPagesWithoutTheS", .fields = dataField("300", {"a", "317 p."})},
        GermanCase {.name = "TheNonSortingMarksAreDropped",
            .fields = dataField("245", {"a", "&#152;Die&#156; Blechtrommel"}),
            .expected = {{"title", "Die Blechtrommel"}}},
        GermanCase {.name = "NoDateKeysWhenTheDateIsNotRequested",
            .fields = place,
            .requested = {"title", "placePublished"},
            .expected = {{"placePublished", "Ort"}}},
        GermanCase {.name = "AMainPageWithoutTheLinkRowEndsTheLookUp",
            .mainPage = "<html>Keine Treffer</html>",
            .targets = {mainTarget("9791090636071")}},
        GermanCase {.name = "APermanentLinkThatIsNoWebAddressIsNotFollowed",
            .mainPage = link.arg("file:///etc/passwd").toUtf8(),
            .targets = {mainTarget("9791090636071")}},
        GermanCase {.name = "APermanentLinkOnTheCataloguesOwnSite",
            .mainPage = link.arg("@SITE@/4711").toUtf8(),
            .fields = dataField("082", {"a", "943.08"}),
            .expected = {{"deweyClassNumber", "943.08"}}}),
    [](const ::testing::TestParamInfo<GermanCase> &info) { return std::string(info.param.name); });

TEST_F(GermanCatalogue, DamagedPagesEndInOneHandOverEach)
{
    // The main page is loaded with the server's address, as in SetUp(), so that its link leads
    // back to this server for the record.
    expectOneHandOverEach<Germany>(QStringLiteral("/opac.htm"), page("de-main.html", server.baseUrl()), isbn10);
    expectOneHandOverEach<Germany>(recordTarget, page("de-marc.xml"), isbn10);
}

TEST(GermanCatalogueIdentity, NamesAndKeys)
{
    expectIdentity(Germany(),
        {.className = "VLFetcherBooksNationalLibraryOfGermany_DE",
            .sourceIdentifier = "Books_DE_NationalLibrary",
            .locale = "DE",
            .name = "National Library of Germany",
            .fetchableKeys = {"title", "authors", "publisher", "placePublished", "datePublished",
                "datePublishedBitFlag", "pages", "deweyClassNumber"}});
}

} // namespace
