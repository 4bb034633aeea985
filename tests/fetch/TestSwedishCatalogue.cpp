/*
 * Runs the Swedish catalogue fetcher against two local HTTP servers, one standing for the
 * catalogue and one for its cover service, and checks both the values it hands over and the
 * requests it sent. A lookup searches by ISBN, follows the record address found on the result
 * page, reads the MARC view there and asks the cover service for a picture by EAN. The fixture
 * sets up a working page for each of these steps. The table of cases then replaces single pages,
 * so that a difference in the result comes from the page a case names. Separate tests cover a
 * refused picture, damaged pages and the fetcher's identity.
 */
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"
#include "model/VLAttributeKeys.h"

using namespace CatalogueTest;
using Sweden = VLFetcherBooksNationalLibraryOfSweden;
// A row of the MARC view: the tag, then the subfields as code, text, code, text...
using Rows = QList<std::pair<QString, QStringList>>;

namespace {

// The ten-digit form is the one the search sends: the first test enters 978-0-394-52923-3 and
// still expects 0394529235 in the search address.
const QString isbn10 = QStringLiteral("0394529235");
// The path has to match the page set in SetUp. Pages are set by path alone, so the query part is
// checked only by comparing the recorded targets.
const QString recordTarget = QStringLiteral("/bib/4711?vw=full&tab3=marc");

QString searchTarget(const QString &isbn = isbn10)
{
    // The encoded colon "%3A" also looks like a place marker to arg(), which replaces the lowest
    // number present. One arg() call therefore fills %1 and leaves "%3A" alone; a second call
    // would overwrite the "%3".
    return QStringLiteral("/formatQuery.jsp?f=bool&d=libris&SEARCH_ALL=NUM%3A%1&sent=Search").arg(isbn);
}

// The default is isbn10 as an EAN: 978, the first nine digits 039452923 and a newly computed check
// digit, 3 instead of 5.
QString coverTarget(const QString &ean = QStringLiteral("9780394529233"))
{
    // A single arg() call fills both places marked %1, the folder and the file name.
    return QStringLiteral("/xinfo/getxinfo?identifier=/PICTURE/nielsen/isbn/%1/%1.jpg/orginal").arg(ean);
}

// A MARC view of the rows; the fixed field 008 takes one text, its blanks written as "&nbsp;". A tag
// may carry the indicators after it ("264 1").
QByteArray marcView(const Rows &rows)
{
    // The texts go into the markup as they stand, without escaping, so a row can also carry
    // entities of its own.
    QString page = QStringLiteral("<table><thead><tr><th>Tag</th></tr></thead>\n");
    for (const auto &[tagAndIndicators, subfields] : rows) {
        // "264 1" splits into the tag "264" and the indicators " 1", which are written as
        // "&nbsp;1". A bare "300" leaves the indicator cell empty.
        const QString tag = tagAndIndicators.left(3);
        page += QStringLiteral("<tr><th>%1</th><td>%2</td><td>")
                    .arg(tag, tagAndIndicators.mid(3).replace(u' ', QLatin1String("&nbsp;")));
        // The fixed field has no subfields, so its text stands in the cell without any span. Its
        // blanks must survive, because the language is read from it by position.
        if (tag == QLatin1String("008")) {
            page += QString(subfields.value(0)).replace(u' ', QLatin1String("&nbsp;"));
        } else {
            // Codes and texts are taken in pairs; a last code without a text is left out.
            for (qsizetype index = 0; index + 1 < subfields.size(); index += 2)
                page += QStringLiteral("<span>%1</span>%2").arg(subfields.at(index), subfields.at(index + 1));
        }
        page += QStringLiteral("</td></tr>\n");
    }
    return (page + QStringLiteral("</table>")).toUtf8();
}

// The catalogue on `server`, its cover service on `covers`.
class SwedishCatalogue : public LookupTest
{
protected:
    // The cover host can be redirected only here, once the second server is known to listen. A
    // failed ASSERT in SetUp also keeps the test body from running, so a lookup never starts
    // without the redirected cover host.
    void SetUp() override
    {
        LookupTest::SetUp();
        ASSERT_TRUE(covers.isListening());
        // Cover requests go to a server of their own, which is why they are checked through
        // targetsOf(covers) and do not appear in targets().
        hosts.set(Sweden::coverSite, covers.baseUrl().toString());
        server.setPage(QStringLiteral("/formatQuery.jsp"), page("se-search.html", server.baseUrl()));
        server.setPage(QStringLiteral("/bib/4711"), page("se-record.html"));
        covers.setPage(QStringLiteral("/xinfo/getxinfo"), FetchTest::picture(40, 60), "image/png");
    }

    VLTest::LoopbackHttpServer covers;
    // The catalogue's host is redirected while the fixture is being constructed, before SetUp adds
    // the cover host to the same override. Members are destroyed in reverse order, so the override
    // ends before the cover server does.
    VLTest::SiteHostsOverride hosts {{Sweden::catalogue().site}, server.baseUrl()};
};

// The one test that compares every value of the full record, including the cover's address and
// bytes. The cases below drop the two cover keys and rely on this test for them.
TEST_F(SwedishCatalogue, ReadsTheMarcViewAndTheCoverOfTheEan)
{
    Sweden sweden;
    const Run run = lookUp(sweden, {{{"isbn", "978-0-394-52923-3"}}});
    EXPECT_EQ(targets(), (QStringList {searchTarget(), recordTarget}));
    EXPECT_EQ(targetsOf(covers), QStringList {coverTarget()});
    const QVariantMap expected {
        {"title", "Pippi Långstrump"},
        {"authors", QStringList {"Astrid Lindgren", "Ingrid Vang Nyman"}},
        {"deweyClassNumber", "839.73 22"},
        {"publisher", "Rabén & Sjögren"},
        {"datePublished", middleOfYear(2005)},
        {"datePublishedBitFlag", 2},
        {"pages", 347},
        {"placePublished", "Stockholm"},
        {"editionNumber", "2. uppl."},
        {"series", "Barnens bibliotek"},
        {"volumeNumber", "12"},
        {"language", "Swedish"},
        {"originalLanguage", "English"},
        {"imageUrl", covers.baseUrl().toString() + coverTarget()},
        {"image", FetchTest::picture(40, 60)},
    };
    // Comparing whole maps makes an unexpected extra key fail as well as a missing or wrong one.
    EXPECT_EQ(found(run), expected);
    // The locale is read from the raw result because found() is compared without it. With no
    // result at all, value(0) gives an empty map and the check fails without crashing.
    EXPECT_EQ(run.results.value(0).value("locale"), "SE");
}

// The defaults describe the undisturbed lookup, so a case names only what differs. Designated
// initialisers must follow the order of the fields, which matters when a field is added or moved.
struct SwedishCase
{
    const char *name;
    // Null and empty differ here: an empty but non-null page would be served as it is, while null
    // leaves the fixture's page in place.
    QByteArray searchPage {}; // null: the fixture's
    Rows record {}; // empty: the fixture's
    QVariantMap expected {}; // besides the input, "locale" and the cover
    QStringList targets {}; // empty: the search and the record
    // An optional is needed because an empty list has a meaning of its own, that no cover may be
    // requested. For targets emptiness can stand for the default, since each case expects at least
    // the search.
    std::optional<QStringList> coverTargets {}; // nothing: the fixture's cover
    QString isbn = isbn10;
    QByteArray cover {}; // null: a picture
    bool coversOff = false;
};

// Each case gets a fresh fixture, so SetUp restores the normal pages and a page replaced by one
// case does not reach the next.
class SwedishCases : public SwedishCatalogue, public ::testing::WithParamInterface<SwedishCase>
{
};

TEST_P(SwedishCases, LookUp)
{
    const SwedishCase &test = GetParam();
    // The cases are written before the server has an address, so their pages carry the mark
    // @SITE@, which is filled in here.
    if (!test.searchPage.isNull())
        server.setPage(QStringLiteral("/formatQuery.jsp"),
            QByteArray(test.searchPage).replace("@SITE@", server.baseUrl().toString().toUtf8()));
    if (!test.record.isEmpty())
        server.setPage(QStringLiteral("/bib/4711"), marcView(test.record));
    if (!test.cover.isNull())
        covers.setPage(QStringLiteral("/xinfo/getxinfo"), test.cover, "image/jpeg");
    Sweden sweden;
    QStringList requested;
    // Switching covers off means asking for each fetchable key except the image keys. In the other
    // cases the list stays empty, and a cover is still expected where a record was found.
    if (test.coversOff) {
        for (const QString &key : sweden.fetchableKeys()) {
            if (!VLAttributeKey::imageKeys.contains(key))
                requested.append(key);
        }
    }
    const Run run = lookUp(sweden, {{{"isbn", test.isbn}}}, requested);
    // The cover's keys are the main test's; here only whether the cover was asked for counts.
    QVariantMap result = found(run);
    result.remove(QStringLiteral("imageUrl"));
    result.remove(QStringLiteral("image"));
    EXPECT_EQ(result, test.expected);
    // A case whose search leads nowhere must list the search alone, as leaving the targets out
    // would expect the record request too.
    const QStringList expectedTargets
        = test.targets.isEmpty() ? QStringList {searchTarget(), recordTarget} : test.targets;
    EXPECT_EQ(targets(), expectedTargets);
    EXPECT_EQ(targetsOf(covers), test.coverTargets.value_or(QStringList {coverTarget()}));
}

// The 210 dots push this address too far ahead of "thelink" to be considered. If it were followed,
// "/bib/far" would show up among the recorded targets.
const QString farValue = QStringLiteral("<input value=\"@SITE@/bib/far\">") + QString(210, u'.');
// An empty list given explicitly demands that no cover is requested, whereas leaving coverTargets
// out expects the usual cover.
const QStringList noRequest;

// A case without expected values demands an empty result, as for "2005-2006" or "xii, 347 s.". A
// 260 field shuts out the whole 264, so "Lund" comes without the publisher Norstedt; without a
// 260, the row "264 1" counts and "264 4" does not. In the full 008 text "swe" stands at positions
// 35 to 37, counted from 0; the short one has it at 12 and ends after 15 characters, so it yields
// no language. Case names become test names and must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SwedishCases,
    ::testing::Values(
        SwedishCase {.name = "TheFirstValueWithinTheWindowIsTheRecord",
            .searchPage = (farValue + "<input value=\"@SITE@/bib/4711\"><b>x</b><a id=\"thelink\">").toUtf8(),
            .record = {{"300", {"a", "120 s."}}},
            .expected = {{"pages", 120}}},
        SwedishCase {.name = "AValueBeforeTheWindowIsNotTaken",
            .searchPage = (farValue + "<a id=\"thelink\">").toUtf8(),
            .targets = {searchTarget()},
            .coverTargets = noRequest},
        SwedishCase {.name = "NoRecordNoCover",
            .searchPage = "<html>Inga träffar</html>",
            .targets = {searchTarget()},
            .coverTargets = noRequest},
        SwedishCase {.name = "ARecordAddressThatIsNoWebAddressIsNotFollowed",
            .searchPage = "<input value=\"file:///etc/passwd\"><a id=\"thelink\">",
            .targets = {searchTarget()},
            .coverTargets = noRequest},
        SwedishCase {.name = "A979IsbnHasACoverOfItsOwnEan",
            .record = {{"300", {"a", "12 s."}}},
            .expected = {{"pages", 12}},
            .targets = {searchTarget("9791090636071"), recordTarget},
            .coverTargets = QStringList {coverTarget("9791090636071")},
            .isbn = "979-10-90636-07-1"},
        SwedishCase {.name = "NoCoverRequestWhenCoversAreOff",
            .record = {{"300", {"a", "12 s."}}},
            .expected = {{"pages", 12}},
            .coverTargets = noRequest,
            .isbn = isbn10,
            .coversOff = true},
        SwedishCase {.name = "TheTitleWithoutItsSlash",
            .record = {{"245", {"a", "Pippi Långstrump /"}}},
            .expected = {{"title", "Pippi Långstrump"}}},
        SwedishCase {.name = "ATitleOfSubfieldBAlone",
            .record = {{"245", {"b", "en berättelse"}}},
            .expected = {{"title", "en berättelse"}}},
        SwedishCase {.name = "NamesTurnedAroundTheMainEntryFirst",
            .record = {{"700", {"a", "Vang Nyman"}}, {"100", {"a", "Lindgren, Astrid,"}}},
            .expected = {{"authors", QStringList {"Astrid Lindgren", "Vang Nyman"}}}},
        SwedishCase {.name = "TheYearAfterCop",
            .record = {{"260", {"c", "cop. 2005"}}},
            .expected = {{"datePublished", middleOfYear(2005)}, {"datePublishedBitFlag", 2}}},
        SwedishCase {.name = "TheYearInBrackets",
            .record = {{"260", {"c", "[2005]"}}},
            .expected = {{"datePublished", middleOfYear(2005)}, {"datePublishedBitFlag", 2}}},
        SwedishCase {.name = "NoDateOfTwoYears", .record = {{"260", {"c", "2005-2006"}}}},
        SwedishCase {.name = "PlaceAndPublisherWithoutTheirMarks",
            .record = {{"260", {"a", "Stockholm :", "b", "Norstedt,"}}},
            .expected = {{"placePublished", "Stockholm"}, {"publisher", "Norstedt"}}},
        SwedishCase {.name = "ThePublicationOfAnRdaRecord",
            .record = {{"264 4", {"c", "\u00a92018"}}, {"264 1", {"a", "Stockholm :", "b", "Norstedt,", "c", "2019"}}},
            .expected = {{"placePublished", "Stockholm"}, {"publisher", "Norstedt"},
                {"datePublished", middleOfYear(2019)}, {"datePublishedBitFlag", 2}}},
        SwedishCase {.name = "The260BeforeThe264",
            .record = {{"260", {"a", "Lund :"}}, {"264 1", {"a", "Stockholm :", "b", "Norstedt,"}}},
            .expected = {{"placePublished", "Lund"}}},
        SwedishCase {.name = "NoPagesAfterRomanNumbers", .record = {{"300", {"a", "xii, 347 s."}}}},
        SwedishCase {.name = "PagesUpTo99999", .record = {{"300", {"a", "99999 s."}}}, .expected = {{"pages", 99999}}},
        SwedishCase {.name = "NoPagesBeyond99999", .record = {{"300", {"a", "100000 s."}}}},
        SwedishCase {.name = "TheEditionWithoutItsBrackets",
            .record = {{"250", {"a", "[2. uppl.]"}}},
            .expected = {{"editionNumber", "2. uppl."}}},
        SwedishCase {.name = "ABlank490BesideA440",
            .record = {{"490", {"a", "  "}}, {"440", {"a", "Serien,"}}},
            .expected = {{"series", "Serien"}}},
        SwedishCase {.name = "AShortFixedFieldGivesNoLanguage", .record = {{"008", {"050101s2005 swe"}}}},
        SwedishCase {.name = "TheLanguageIsTheOriginalWithoutA041",
            .record = {{"008", {"050101s2005    sw a   j      000 1 swe d"}}},
            .expected = {{"language", "Swedish"}, {"originalLanguage", "Swedish"}}}),
    [](const ::testing::TestParamInfo<SwedishCase> &info) { return std::string(info.param.name); });

// A cover the service answers with something that is no picture keeps its address.
TEST_F(SwedishCatalogue, ARefusedImageKeepsItsAddress)
{
    // The request succeeds but its body is no picture, so only "image" drops out. The address and
    // the values of the record, such as the title, must still be handed over.
    covers.setPage(QStringLiteral("/xinfo/getxinfo"), "<html>Ingen bild</html>");
    Sweden sweden;
    const Run run = lookUp(sweden, {{{"isbn", isbn10}}});
    EXPECT_EQ(targetsOf(covers), QStringList {coverTarget()});
    const QVariantMap result = found(run);
    EXPECT_EQ(result.value("imageUrl"), covers.baseUrl().toString() + coverTarget());
    EXPECT_FALSE(result.contains("image"));
    EXPECT_EQ(result.value("title"), "Pippi Långstrump");
}

// Takes the steps of a lookup in turn, search, record and cover, each starting from its working
// content. The last call names the cover server, as that page is not served by the catalogue's.
TEST_F(SwedishCatalogue, DamagedPagesEndInOneHandOverEach)
{
    expectOneHandOverEach<Sweden>(QStringLiteral("/formatQuery.jsp"), page("se-search.html", server.baseUrl()), isbn10);
    expectOneHandOverEach<Sweden>(QStringLiteral("/bib/4711"), page("se-record.html"), isbn10);
    expectOneHandOverEach<Sweden>(covers, QStringLiteral("/xinfo/getxinfo"), FetchTest::picture(40, 60), isbn10);
}

// A plain TEST without the fixture, since the identity is read from a newly made fetcher and no
// lookup runs.
TEST(SwedishCatalogueIdentity, NamesAndKeys)
{
    expectIdentity(Sweden(),
        {.className = "VLFetcherBooksNationalLibraryOfSweden",
            .sourceIdentifier = "Books_SE_NationalLibrary",
            .locale = "SE",
            .name = "National Library of Sweden",
            .fetchableKeys = {"title", "authors", "publisher", "placePublished", "datePublished",
                "datePublishedBitFlag", "pages", "deweyClassNumber", "editionNumber", "series", "volumeNumber",
                "language", "originalLanguage", "imageUrl", "imageUrlLarge", "image", "imageLarge"}});
}

} // namespace
