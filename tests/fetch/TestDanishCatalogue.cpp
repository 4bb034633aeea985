/*
 * Checks the Danish library look-up against two loopback servers, one playing the front host that
 * hands out a session, the other the host that answers searches and records. A look-up takes the
 * session id from the front page, searches for the ISBN in that session, picks the record link out
 * of the answer and turns the record's MARC rows into named values. The session id is static and
 * outlives a fetcher, so the fixture clears it before and after a test. Table-driven cases replace
 * the search page or the record page, and further tests cover the MARC reader alone, damaged pages
 * and the fetcher's identity.
 */
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLDanishMarcDisplay.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"

using namespace CatalogueTest;
using Denmark = VLFetcherBooksNationalLibraryOfDenmark_DK;
using Rows = QList<std::pair<QString, QString>>;

namespace {

const QString isbn10 = QStringLiteral("0394529235");
// The id that a look-up must read out of dk-session.html. It is also written into the record
// targets and the links of the cases below, so a change here has to be made in all of them.
const QString sid = QStringLiteral("SID4711ABC");
// Ends in format=001 because the fetcher puts that in place of format=999 in a link before it
// follows it.
const QString recordTarget
    = QStringLiteral("/F/SID4711ABC?func=full-set-set&set_number=000012&set_entry=000001&format=001");

// The path and query a search must ask for, compared as plain text, so the order of the parameters
// counts. Both values go in unencoded and in one arg() call, which keeps a "%2" inside the session
// from being taken for the place of the ISBN.
QString searchTarget(const QString &session, const QString &isbn = isbn10)
{
    return QStringLiteral("/F/%1?func=find-b&request=%2&find_code=NR&adjacent=N&x=50&y=13").arg(session, isbn);
}

// A MARC display of the rows given, each a tag cell and its value.
QByteArray display(const Rows &rows)
{
    // Values are put in as HTML and not escaped, so a case that writes &lt;1&gt; gives the reader
    // character references to decode. UTF-8 at the end keeps names such as København whole.
    QString page = QStringLiteral("<html><body><table>\n");
    for (const auto &[tag, value] : rows)
        page += QStringLiteral(
            "<tr><td class=td1 nowrap><p style=\"margin-left=10\">%1</td><td class=td3>%2</td></tr>\n")
                    .arg(tag, value);
    return (page + QStringLiteral("</table></body></html>")).toUtf8();
}

// The catalogue's front host on `server`, its search host on `search`; no session at the start.
class DanishCatalogue : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // search server that did not start.
        ASSERT_TRUE(search.isListening());
        // The front host is redirected when hosts is constructed; the search host is added here.
        // Both are needed to keep the requests of a look-up on the loopback servers.
        hosts.set(Denmark::searchSite, search.baseUrl().toString());
        Denmark::setSidString(QString());
        server.setPage(QStringLiteral("/F"), filled("dk-session.html"));
        search.setPage(searchTarget(sid), filled("dk-search.html"));
        // Every other page of the session is the record.
        search.setPage(QStringLiteral("/F/") + sid, filled("dk-record.html"));
    }
    // The id would otherwise stay in the static and let the next test in this process skip the
    // session page.
    void TearDown() override { Denmark::setSidString(QString()); }

    // The search server's address is known only at run time, so pages carry @OTHER@ where a link
    // has to lead to it.
    QByteArray filled(const QString &name) const
    {
        return page(name, server.baseUrl()).replace("@OTHER@", search.baseUrl().toString().toUtf8());
    }

    VLTest::LoopbackHttpServer search;
    // Needs server from the base class, which is constructed earlier. Being declared after search,
    // it is also destroyed before it.
    VLTest::SiteHostsOverride hosts {{Denmark::catalogue().site}, server.baseUrl()};
};

// What a look-up must yield from dk-record.html, without the input ISBN and the locale, which
// found() leaves out. The record gives only a year, so the date is the middle of 1985 and comes
// with flag 2.
const QVariantMap fixtureRecord {
    {"title", "Vinterens eventyr : noveller"},
    {"authors", QStringList {"Karen Blixen", "Peter Hansen"}},
    {"deweyClassNumber", "839.81 23"},
    {"publisher", "Gyldendal"},
    {"datePublished", middleOfYear(1985)},
    {"datePublishedBitFlag", 2},
    {"pages", 347},
    {"placePublished", "København"},
    {"editionNumber", "2. udgave"},
    {"series", "Danske klassikere"},
    {"volumeNumber", "4"},
    {"language", "Danish"},
    {"originalLanguage", "English"},
};

TEST_F(DanishCatalogue, TheFirstLookupOpensTheSessionEveryLaterOneSearchesInIt)
{
    Denmark first;
    // The ISBN-13 is searched as its ISBN-10: without 978 and the old check digit, 039452923 has
    // the weighted sum 215, which leaves 6 modulo 11, so the new check digit is 11 - 6 = 5 and the
    // request holds 0394529235.
    const Run run = lookUp(first, {{{"isbn", "978-0-394-52923-3"}}});
    EXPECT_EQ(targets(), QStringList {"/F"});
    EXPECT_EQ(targetsOf(search), (QStringList {searchTarget(sid), recordTarget}));
    EXPECT_EQ(found(run), fixtureRecord);
    EXPECT_EQ(run.results.value(0).value("locale"), "DK");
    EXPECT_EQ(Denmark::sidString(), sid);

    // Another fetcher, as another library or look-up makes, goes straight to the search.
    search.setPage(searchTarget(sid, "9791090636071"), filled("dk-search.html"));
    Denmark later;
    // A 979 number has no ISBN-10 form, so it is searched with its 13 digits and only the hyphens
    // go.
    const Run again = lookUp(later, {{{"isbn", "979-10-90636-07-1"}}});
    EXPECT_EQ(targets(), QStringList {"/F"});
    // The server keeps its list across look-ups; mid(2) drops the search and the record of the
    // first one.
    EXPECT_EQ(targetsOf(search).mid(2), (QStringList {searchTarget(sid, "9791090636071"), recordTarget}));
    EXPECT_EQ(found(again), fixtureRecord);
}

// The catalogue ends sessions; a search in an ended one looks like a search that found nothing.
TEST_F(DanishCatalogue, ASearchThatFindsNothingInAStoredSessionRenewsItOnce)
{
    Denmark::setSidString(QStringLiteral("ENDED"));
    search.setPage(searchTarget(QStringLiteral("ENDED")), "<html>Sessionen er udl&oslash;bet</html>");
    Denmark renewing;
    const Run run = lookUp(renewing, {{{"isbn", isbn10}}});
    EXPECT_EQ(targets(), QStringList {"/F"});
    // Three requests: the search in the ended session, the same search in the new one, then the
    // record. The front page is asked for between the first two.
    EXPECT_EQ(
        targetsOf(search), (QStringList {searchTarget(QStringLiteral("ENDED")), searchTarget(sid), recordTarget}));
    EXPECT_EQ(found(run), fixtureRecord);
    // The new id has replaced ENDED in the static, so the next look-up starts from a session that
    // works.
    EXPECT_EQ(Denmark::sidString(), sid);

    // A book the catalogue lacks costs one more session page and search, and no more.
    search.setPage(searchTarget(sid, "8702012345"), "<html>Ingen poster fundet</html>");
    Denmark missing;
    // The stored session is good this time, but the fetcher can't tell that from an empty answer.
    // It renews, receives the same id again and repeats the same search; a second empty answer
    // ends the look-up instead of starting another round.
    const Run none = lookUp(missing, {{{"isbn", "8702012345"}}});
    EXPECT_EQ(targets(), (QStringList {"/F", "/F"}));
    EXPECT_EQ(
        targetsOf(search).mid(3), (QStringList {searchTarget(sid, "8702012345"), searchTarget(sid, "8702012345")}));
    EXPECT_EQ(found(none), QVariantMap());
}

// The session and the ISBN stay one path segment and one query value, whatever they hold.
TEST_F(DanishCatalogue, PageTextsStayInTheirPartOfTheAddress)
{
    Denmark::setSidString(QStringLiteral("../x?func=evil&y=#"));
    Denmark fetcher;
    lookUp(fetcher, {{{"isbn", "&0394529235#"}}});
    // Must be fatal, since first() may not be called on an empty list.
    ASSERT_FALSE(targetsOf(search).isEmpty());
    // Only the first request is compared, because it is the one made with the stored text. The
    // slash becomes %2F and the question mark %3F, so the session can neither leave its segment
    // nor start the query; & and # in the ISBN become %26 and %23.
    EXPECT_EQ(targetsOf(search).first(),
        "/F/..%2Fx%3Ffunc%3Devil%26y%3D%23?func=find-b&request=%260394529235%23&find_code=NR&adjacent=N&x=50&y=13");
}

// One look-up and what it must lead to. The defaults let a case name only what it changes, but
// designated initialisers have to follow the order of the fields here.
struct DanishCase
{
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString storedSid {}; // the session before the look-up
    QByteArray searchPage {}; // null: the fixture's
    Rows record {}; // empty: the fixture's record
    // Compared in every case, unlike the two lists below: left empty, it demands that the look-up
    // finds nothing.
    QVariantMap expected {}; // besides the input and "locale"
    QStringList frontTargets {}; // empty: not checked
    QStringList searchTargets {}; // empty: not checked
};

// Joins the two-server fixture with gtest's parameter access, so each case goes through SetUp and
// gets fresh servers with the default pages.
class DanishCases : public DanishCatalogue, public ::testing::WithParamInterface<DanishCase>
{
};

TEST_P(DanishCases, LookUp)
{
    const DanishCase &test = GetParam();
    Denmark::setSidString(test.storedSid);
    // The address goes in here because the cases are built before a fixture and its server exist.
    // replace() changes its object in place, hence the copy of the const parameter.
    if (!test.searchPage.isNull())
        search.setPage(
            searchTarget(sid), QByteArray(test.searchPage).replace("@OTHER@", search.baseUrl().toString().toUtf8()));
    // Set without a query, so it answers whatever record link the search page led to.
    if (!test.record.isEmpty())
        search.setPage(QStringLiteral("/F/") + sid, display(test.record));
    Denmark fetcher;
    const Run run = lookUp(fetcher, {{{"isbn", isbn10}}});
    EXPECT_EQ(found(run), test.expected);
    // An empty list means no check, so a case can't state this way that the front host was left
    // alone.
    if (!test.frontTargets.isEmpty()) {
        EXPECT_EQ(targets(), test.frontTargets);
    }
    if (!test.searchTargets.isEmpty()) {
        EXPECT_EQ(targetsOf(search), test.searchTargets);
    }
}

// Pushes the link in front of it out of the stretch before func=full-set-set in which the record
// link is looked for. In one case a nearer link follows the filler and is taken; in the other none
// is left, and no record is requested.
const QString filler = QString(120, u'.');

// The first cases concern the session and the choice of link, the rest the reading of single MARC
// rows. A search page that contains func=full-set-set counts as a hit even when its link is
// refused, so those cases expect one search and no repeat. Row order matters in several records:
// 70000 stands before 10000 and 26404 before 26401 to show that the tag decides, not the position.
// A page count of 100000 gives no value at all rather than its first five digits.
INSTANTIATE_TEST_SUITE_P(Cases, DanishCases,
    ::testing::Values(
        DanishCase {
            .name = "ABlankSessionCountsAsNone", .storedSid = "   ", .expected = fixtureRecord, .frontTargets = {"/F"}},
        DanishCase {.name = "TheLinkIsTheFirstWithinTheWindowBeforeTheHit",
            .storedSid = sid,
            .searchPage = ("<A HREF=@OTHER@/F/SID4711ABC?far=1>" + filler
                + "<A HREF=@OTHER@/F/SID4711ABC?near=1&format=999>1</A> func=full-set-set")
                              .toUtf8(),
            .expected = fixtureRecord,
            .searchTargets = {searchTarget(sid), "/F/SID4711ABC?near=1&format=001"}},
        DanishCase {.name = "ALinkBeforeTheWindowIsNotTaken",
            .storedSid = sid,
            .searchPage = ("<A HREF=@OTHER@/F/SID4711ABC?far=1>" + filler + "func=full-set-set").toUtf8(),
            .searchTargets = {searchTarget(sid)}},
        DanishCase {.name = "EveryFormat999BecomesTheMarcDisplay",
            .storedSid = sid,
            .searchPage = "<A HREF=@OTHER@/F/SID4711ABC?func=full-set-set&format=999&back=format=999>1</A>",
            .expected = fixtureRecord,
            .searchTargets = {searchTarget(sid), "/F/SID4711ABC?func=full-set-set&format=001&back=format=001"}},
        DanishCase {.name = "ALinkToAnotherHostIsNotFollowed",
            .storedSid = sid,
            .searchPage = "<A HREF=http://elsewhere.invalid/F/x?func=full-set-set&format=999>1</A>",
            .searchTargets = {searchTarget(sid)}},
        DanishCase {.name = "ALinkThatIsNoWebAddressIsNotFollowed",
            .storedSid = sid,
            .searchPage = "<A HREF=file:///etc/passwd?func=full-set-set>1</A>",
            .searchTargets = {searchTarget(sid)}},
        DanishCase {.name = "TitleAndSubtitleWithoutAngleReferences",
            .storedSid = sid,
            .record = {{"24500", "|a Titel &lt;1&gt; |c undertitel"}},
            .expected = {{"title", "Titel 1 : undertitel"}}},
        DanishCase {.name = "NamesOf100RowsComeBeforeThoseOf700Rows",
            .storedSid = sid,
            .record = {{"70000", "|h Peter |a Hansen"}, {"10000", "|h Karen |a Blixen"}, {"10000", "|a Solo"}},
            .expected = {{"authors", QStringList {"Karen Blixen", "Solo", "Peter Hansen"}}}},
        DanishCase {.name = "DeweyOfTheFirstRowWithANumber",
            .storedSid = sid,
            .record = {{"08200", "|c 22"}, {"08200", "|a 839.81 |c 23"}, {"08200", "|a 100"}},
            .expected = {{"deweyClassNumber", "839.81 23"}}},
        DanishCase {.name = "AYearAfterALetterGivesNoDate", .storedSid = sid, .record = {{"26000", "|c c2005"}}},
        DanishCase {.name = "AYearInBracketsGivesNoDate", .storedSid = sid, .record = {{"26000", "|c [2005]"}}},
        DanishCase {.name = "AYearGivesTheMiddleOfIt",
            .storedSid = sid,
            .record = {{"26000", "|c 2005"}},
            .expected = {{"datePublished", middleOfYear(2005)}, {"datePublishedBitFlag", 2}}},
        DanishCase {.name = "PagesOfTheFirstNumber",
            .storedSid = sid,
            .record = {{"30000", "|a xii, 347 sider"}},
            .expected = {{"pages", 347}}},
        DanishCase {.name = "PagesUpTo99999",
            .storedSid = sid,
            .record = {{"30000", "|a 99999"}},
            .expected = {{"pages", 99999}}},
        DanishCase {.name = "NoPagesBeyond99999", .storedSid = sid, .record = {{"30000", "|a 100000"}}},
        DanishCase {.name = "APlaceInBracketsIsTheTextInside",
            .storedSid = sid,
            .record = {{"26000", "|a [Kbh.] |b Forlag"}},
            .expected = {{"placePublished", "Kbh."}, {"publisher", "Forlag"}}},
        DanishCase {.name = "ThePublicationOfAnRdaRecord",
            .storedSid = sid,
            .record = {{"26404", "|c \u00a92018"}, {"26401", "|a K\u00f8benhavn |b Gyldendal |c 2019"}},
            .expected = {{"placePublished", "K\u00f8benhavn"}, {"publisher", "Gyldendal"},
                {"datePublished", middleOfYear(2019)}, {"datePublishedBitFlag", 2}}},
        DanishCase {.name = "The260BeforeThe264",
            .storedSid = sid,
            .record = {{"26000", "|a Aarhus"}, {"26401", "|a K\u00f8benhavn |b Gyldendal"}},
            .expected = {{"placePublished", "Aarhus"}}},
        DanishCase {.name = "SeriesOf490And440Joined",
            .storedSid = sid,
            .record = {{"44000", "|a Anden"}, {"49000", "|a Første &lt;serie&gt; |v 3"}},
            .expected = {{"series", "Første serieAnden"}, {"volumeNumber", "3"}}},
        DanishCase {.name = "ThePieceTooShortGivesNoSubfieldAndNoRow",
            .storedSid = sid,
            .record = {{"24500", "|a |bX"}, {"25000", "|a 3. udg."}},
            .expected = {{"editionNumber", "3. udg."}}},
        DanishCase {.name = "Without041CodeTheLanguageIsAlsoTheOriginal",
            .storedSid = sid,
            .record = {{"00800", "|a s |l dan"}, {"04100", "|a dan"}},
            .expected = {{"language", "Danish"}, {"originalLanguage", "Danish"}}},
        DanishCase {.name = "AnUnknownOriginalLanguageIsNotSet",
            .storedSid = sid,
            .record = {{"00800", "|l dan"}, {"04100", "|a dan |c qqq"}},
            .expected = {{"language", "Danish"}}},
        DanishCase {.name = "The041LanguageWhenThe008HasNone",
            .storedSid = sid,
            .record = {{"00800", "|l qqq"}, {"04100", "|a eng |c ger"}},
            .expected = {{"language", "English"}, {"originalLanguage", "German"}}}),
    [](const ::testing::TestParamInfo<DanishCase> &info) { return std::string(info.param.name); });

// --- The MARC display on its own ---------------------------------------------------------------------

TEST(DanishMarcDisplay, RowsUnderTheirTagCells)
{
    const std::optional<VLMarcFieldTable> table = VLDanishMarcDisplay::read(QString::fromUtf8(display({
        {"FMT", "BK"},
        {" 24500 ", "|a Titel |c undertitel |a Andet"},
        {"70000", "|a Hansen"},
        {"70000", "|h Peter|a Jensen"},
        {"24500", "| a |b"},
    })));
    ASSERT_TRUE(table);
    // Keys come out sorted, not in page order: FMT was the first row. The blanks around 24500 are
    // trimmed.
    EXPECT_EQ(table->keys(), (QStringList {"24500", "70000", "FMT"}));
    // A value without any bar has no subfields and is kept whole under "indicator".
    EXPECT_EQ(table->fields("FMT"), (QList<VLMarcFieldTable::Field> {{{"indicator", "BK"}}}));
    // A repeated subfield keeps its last value, so Andet replaces Titel. The second 24500 row has
    // no usable subfield and adds no entry.
    EXPECT_EQ(table->fields("24500"), (QList<VLMarcFieldTable::Field> {{{"a", "Andet"}, {"c", "undertitel"}}}));
    // Rows with the same tag stay separate entries in page order, which keeps the given name Peter
    // with Jensen and away from Hansen.
    EXPECT_EQ(table->fields("70000"),
        (QList<VLMarcFieldTable::Field> {{{"a", "Hansen"}}, {{"h", "Peter"}, {"a", "Jensen"}}}));
}

TEST(DanishMarcDisplay, BlankAndCutPages)
{
    // A null or blank page gives no table, while the page without rows at the end of this test
    // gives an empty one, so a caller can tell the two apart.
    EXPECT_FALSE(VLDanishMarcDisplay::read(QString()));
    EXPECT_FALSE(VLDanishMarcDisplay::read(QStringLiteral(" \n\t")));
    const QString page = QString::fromUtf8(display({{"24500", "|a Titel"}, {"26000", "|a Sted"}}));
    // Cut inside the second row: the first stays.
    const std::optional<VLMarcFieldTable> cut = VLDanishMarcDisplay::read(page.left(page.indexOf("Sted")));
    ASSERT_TRUE(cut);
    // The cut falls after "|a " in the second value cell. The tag cell 26000 was complete, yet a
    // row without its closed value is left out.
    EXPECT_EQ(cut->keys(), QStringList {"24500"});
    EXPECT_TRUE(VLDanishMarcDisplay::read(QStringLiteral("<html>no rows</html>"))->isEmpty());
}

// Cut and altered pages of every step each end in one hand-over. The session page is read only
// while no session is stored, so each of its copies starts without one.
TEST_F(DanishCatalogue, DamagedPagesEndInOneHandOverEach)
{
    const QByteArray sessionPage = filled("dk-session.html");
    for (const QByteArray &copy : damagedCopies(sessionPage)) {
        Denmark::setSidString(QString());
        server.setPage(QStringLiteral("/F"), copy);
        Denmark denmark;
        found(denmark, isbn10);
    }
    // The whole page must be back first: a damaged search page can look like an empty answer and
    // send the fetcher here for a new session, and the search and record pages are set under sid
    // only.
    server.setPage(QStringLiteral("/F"), sessionPage);
    expectOneHandOverEach<Denmark>(search, searchTarget(sid), filled("dk-search.html"), isbn10);
    expectOneHandOverEach<Denmark>(search, QStringLiteral("/F/") + sid, filled("dk-record.html"), isbn10);
}

TEST(DanishCatalogueIdentity, NamesAndKeys)
{
    // The keys listed are the thirteen of fixtureRecord. Since look-ups are compared with that
    // whole map, a key added to the fetcher and filled from the record page belongs in both
    // places.
    expectIdentity(Denmark(),
        {.className = "VLFetcherBooksNationalLibraryOfDenmark_DK",
            .sourceIdentifier = "Books_DK_NationalLibrary",
            .locale = "DK",
            .name = "National Library of Denmark",
            .fetchableKeys
            = {"title", "authors", "publisher", "placePublished", "datePublished", "datePublishedBitFlag", "pages",
                "deweyClassNumber", "editionNumber", "series", "volumeNumber", "language", "originalLanguage"}});
}

} // namespace
