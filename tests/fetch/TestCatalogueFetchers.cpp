/*
 * Runs the US and Australian catalogue fetchers against a loopback server with canned pages, and
 * checks the wait between requests to one site. A look-up searches with a code, follows the search
 * page to one record, and hands back the input, the locale and the fields it read; a step that
 * fails leaves out the fields but not the hand-over. lookUp() takes a fetcher through a list of
 * codes and gathers results and status texts. Tests of the page reading alone skip the server:
 * they call readPage() and look at dict() or fetchDict().
 */
#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "FetchTestSupport.h"
#include "fetch/catalogues/VLCatalogueRateLimit.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"

using namespace FetchTest;
using namespace CatalogueTest;
using namespace std::chrono_literals;
using Australia = VLFetcherBooksNationalLibraryOfAustralia;

namespace {

const QString isbn10 = QStringLiteral("0394529235");
const QString locSearchPath = QStringLiteral("/vwebv/search");
// The record link of loc-search.html leads here, so the one string is both the address the page is
// served under and the request expected.
const QString locRecordTarget = QStringLiteral("/vwebv/exportRecord.do?bibId=4711&format=marcxml");
const QString auSearchPath = QStringLiteral("/Search/Home");
const QString auDetailsTarget = QStringLiteral("/Record/4711234/Details?");

QString locSearchTarget(const QString &argument)
{
    return QStringLiteral("/vwebv/search?searchCode=STNO&searchArg=%1&searchType=1&recCount=1").arg(argument);
}

// arg() fills the place marker with the lowest number. That is %1, so the %5 in the encoded
// brackets of limit[] is left alone; a second arg() call would overwrite it.
QString auSearchTarget(const QString &isbn)
{
    return QStringLiteral("/Search/Home?lookfor=%1&type=isn&limit%5B%5D=&submit=Fin").arg(isbn);
}

// The US and Australian catalogues' sites on a loopback server.
class CatalogueFetchTest : public CatalogueLookupTest
{
protected:
    CatalogueFetchTest()
        : CatalogueLookupTest({QStringLiteral("LibraryOfCongress"), QStringLiteral("NationalLibraryOfAustralia")})
    {
    }

    // Left to the tests to call: without it a search meets no page and fails, which some of them
    // want. loc-search.html needs the server's address for its record link.
    void serveCatalogues()
    {
        server.setPage(locSearchPath, page("loc-search.html", server.baseUrl()));
        server.setPage(locRecordTarget, page("loc-record.xml"), "application/xml");
        server.setPage(auSearchPath, page("au-search.html"));
        server.setPage(QStringLiteral("/Record/4711234/Details"), page("au-details.html"));
    }
};

// --- The frame ----------------------------------------------------------------------------------------

TEST_F(CatalogueFetchTest, IdentitiesAndKeys)
{
    VLFetcherBooksLOC congress;
    Australia australia;
    EXPECT_EQ(congress.className(), "VLFetcherBooksLOC");
    EXPECT_EQ(australia.className(), "VLFetcherBooksNationalLibraryOfAustralia");
    EXPECT_EQ(congress.locale(), "US");
    EXPECT_EQ(australia.locale(), "AU");
    EXPECT_NE(congress.type(), australia.type());
    // A test gives "isbn" or "lccn", and the result carries the same text under "originalIsbn" or
    // "originalLccn".
    EXPECT_EQ(
        congress.fetchKeyIdentifierDictionary(), (QVariantMap {{"isbn", "originalIsbn"}, {"lccn", "originalLccn"}}));
    for (const char *key : {"title", "pages", "isbn", "lccn", "locSubjects", "originalLanguage"})
        EXPECT_TRUE(australia.fetchableKeys().contains(QLatin1String(key))) << key;
}

// Without a code to search for, a catalogue sends nothing and still ends its chain with the input.
TEST_F(CatalogueFetchTest, WithoutACodeEveryCatalogueHandsBackTheInputAtOnce)
{
    struct Case
    {
        VLCatalogueFetcher *fetcher;
        QVariantMap codes;
        QVariantMap expected;
    };
    VLFetcherBooksLOC congress;
    Australia australia;
    // The Australian search uses the ISBN alone, so an LCCN by itself is no code to search for.
    // The US search takes either, but blanks and a text that is no LCCN leave it nothing. The
    // unusable text still comes back unchanged.
    const QList<Case> cases = {
        {&australia, {{"lccn", "85-1234"}}, {{"originalLccn", "85-1234"}, {"locale", "AU"}}},
        {&australia, {{"isbn", ""}}, {{"originalIsbn", ""}, {"locale", "AU"}}},
        {&congress, {{"isbn", "  "}, {"lccn", "no lccn"}},
            {{"originalIsbn", "  "}, {"originalLccn", "no lccn"}, {"locale", "US"}}},
        {&congress, {}, {{"locale", "US"}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.fetcher->name().toStdString() + " " + test.codes.keys().join(u',').toStdString());
        const Run run = lookUp(*test.fetcher, {test.codes});
        ASSERT_EQ(run.results.size(), 1);
        EXPECT_EQ(run.results.first(), test.expected);
        EXPECT_EQ(run.statuses, QStringList {test.fetcher->name() + " search complete."});
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// A failed or empty page gives no fields, and the chain still ends with the input and "locale".
TEST_F(CatalogueFetchTest, AFailedPageStillHandsBackTheCodes)
{
    // The Australian search gets a page without hits. The US one gets no page at all, as none is
    // set for its path, so the two passes cover an empty and a failed answer.
    server.setPage(auSearchPath, "<html>No results</html>");
    for (const bool congressSite : {true, false}) {
        std::unique_ptr<VLCatalogueFetcher> fetcher;
        if (congressSite)
            fetcher = std::make_unique<VLFetcherBooksLOC>();
        else
            fetcher = std::make_unique<Australia>();
        const Run run = lookUp(*fetcher, {{{"isbn", isbn10}}});
        ASSERT_EQ(run.results.size(), 1);
        EXPECT_EQ(run.results.first(), (QVariantMap {{"originalIsbn", isbn10}, {"locale", fetcher->locale()}}));
    }
    EXPECT_EQ(targets(), (QStringList {locSearchTarget(isbn10), auSearchTarget(isbn10)}));
}

TEST_F(CatalogueFetchTest, StatusTextsCarryTheNameAndTheSearchedCodes)
{
    serveCatalogues();
    Australia australia;
    const Run run = lookUp(australia, {{{"isbn", isbn10}, {"lccn", "85-1234"}}});
    const QString name = QStringLiteral("National Library of Australia");
    // One "Searching" text for each of the two requests, the search and the details, then the
    // closing one.
    EXPECT_EQ(run.statuses,
        (QStringList {
            "Searching " + name + QChar(0x2026), "Searching " + name + QChar(0x2026), name + " search complete."}));
    for (const QVariantMap &info : run.statusInfos) {
        EXPECT_EQ(info.value("isbn"), isbn10);
        EXPECT_EQ(info.value("lccn"), "85-1234");
    }
}

// An EAN of the 978 range is searched as its ISBN-10; a 979 code has none and stays as it is.
TEST_F(CatalogueFetchTest, SearchedIsbnOfThirteenDigitCodes)
{
    Australia australia;
    lookUp(australia, {{{"isbn", "978-0-394-52923-3"}}, {{"isbn", "979 1090636071"}}});
    EXPECT_EQ(targets(), (QStringList {auSearchTarget(isbn10), auSearchTarget("9791090636071")}));
}

// --- The US catalogue --------------------------------------------------------------------------------

TEST_F(CatalogueFetchTest, CongressSearchesTheLccnAndReadsTheLinkedRecord)
{
    serveCatalogues();
    VLFetcherBooksLOC congress;
    // The LCCN is preferred to the ISBN. Its serial part is padded to six digits, so 85-1234
    // becomes 85 and 001234, searched as 85001234.
    const Run run = lookUp(congress, {{{"lccn", "85-1234"}, {"isbn", isbn10}}});
    EXPECT_EQ(targets(), (QStringList {locSearchTarget("85001234"), locRecordTarget}));
    ASSERT_EQ(run.results.size(), 1);
    const QVariantMap &result = run.results.first();
    EXPECT_EQ(result.value("title"), "Harbour lights & lanterns : a novel");
    EXPECT_EQ(result.value("authors"), (QStringList {"Edith Marlowe", "Arthur Quill"}));
    EXPECT_EQ(result.value("pages"), 345);
    EXPECT_EQ(result.value("locale"), "US");
    EXPECT_EQ(result.value("originalLccn"), "85-1234");
}

TEST_F(CatalogueFetchTest, CongressSearchArgument)
{
    struct Case
    {
        QVariantMap codes;
        QString argument;
    };
    // Unlike the Australian search, this one keeps all thirteen digits of a 978 code. An LCCN that
    // cannot be read gives way to the ISBN, and a final x becomes a capital. In the last case only
    // the ampersands and the 1 remain, with each ampersand sent as %26.
    const QList<Case> cases = {
        {{{"lccn", "85-1234"}}, "85001234"},
        {{{"lccn", "not-an-lccn"}, {"isbn", isbn10}}, isbn10},
        {{{"isbn", "978-0-394-52923-3"}}, "9780394529233"},
        {{{"isbn", "0 394 52923 x"}}, "039452923X"},
        // Whatever the input holds, it stays one argument of the query.
        {{{"isbn", "&searchCode=1&"}}, "%261%26"},
    };
    VLFetcherBooksLOC congress;
    QList<QVariantMap> codes;
    QStringList expected;
    for (const Case &test : cases) {
        codes.append(test.codes);
        expected.append(locSearchTarget(test.argument));
    }
    // One run takes the five code sets in order, and as no search page is served, each makes one
    // request.
    lookUp(congress, codes);
    EXPECT_EQ(targets(), expected) << targets().join(u' ').toStdString();
}

// A link of the search page to anything but a web address fails like a failed page.
TEST_F(CatalogueFetchTest, CongressFollowsOnlyWebLinks)
{
    // Qt's network classes can open local files, compiled-in resources and inline data as well as
    // web pages, so the scheme of the link has to be looked at before it is followed.
    for (const char *link : {"file:///etc/passwd", "qrc:/LS.plist", "data:text/xml,<record/>"}) {
        server.setPage(
            locSearchPath, QByteArray("MARCXML version of this record: <a href=\"") + link + "\">MARCXML Record</a>");
        VLFetcherBooksLOC congress;
        const Run run = lookUp(congress, {{{"isbn", isbn10}}});
        ASSERT_EQ(run.results.size(), 1);
        EXPECT_EQ(run.results.first(), (QVariantMap {{"originalIsbn", isbn10}, {"locale", "US"}})) << link;
    }
}

// --- The Australian catalogue --------------------------------------------------------------------------

TEST_F(CatalogueFetchTest, AustraliaSearchesAndReadsTheDetailsOfTheFirstHit)
{
    serveCatalogues();
    Australia australia;
    const Run run = lookUp(australia, {{{"isbn", "0-394-52923-5"}}});
    EXPECT_EQ(targets(), (QStringList {auSearchTarget(isbn10), auDetailsTarget}));
    ASSERT_EQ(run.results.size(), 1);
    const QVariantMap expected {
        {"originalIsbn", "0-394-52923-5"},
        {"locale", "AU"},
        {"lccn", "85001234"},
        {"isbn", "0394529235"},
        {"deweyClassNumber", "843/.914 19"},
        {"locClassification", "PQ2603.E362 H37 1985"},
        {"locSubjects", QStringList {"Marlowe, Edith, 1921-", "Lighthouses--Brittany--Fiction.", "Coasts--France."}},
        {"title", "Harbour lights & lanterns : a novel"},
        {"authors", QStringList {"Edith Marlowe", "Arthur Quill", "Rose Fennel"}},
        {"publisher", "Fennel Press"},
        {"datePublished", middleOfYear(1985)},
        {"datePublishedBitFlag", 2},
        {"pages", 320},
        {"placePublished", "New York"},
        {"editionNumber", "2nd ed."},
        {"series", "Coastal tales"},
        {"volumeNumber", "v. 3"},
        {"language", "English"},
        {"originalLanguage", "French"},
    };
    // Compared key by key so that a failure names the field. The key lists below then catch fields
    // that were not expected; both maps are sorted by key, so the lists have the same order.
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry)
        EXPECT_EQ(run.results.first().value(entry.key()), entry.value()) << entry.key().toStdString();
    EXPECT_EQ(run.results.first().keys(), expected.keys());
}

// A details page of the rows given: (tag, subfields as code, text, ...); tag "008" takes one text,
// the fixed field. A tag may carry the indicators after it ("264 1"); without, they read "1".
QByteArray detailsPage(const QList<std::pair<QString, QStringList>> &rows)
{
    QString page = QStringLiteral("<html><body><table>\n");
    for (const auto &[tagAndIndicators, subfields] : rows) {
        // "264 1" splits into the tag 264 and the indicators " 1", whose blank is written as a
        // non-breaking space in the page.
        const QString tag = tagAndIndicators.left(3);
        const QString indicators = tagAndIndicators.size() > 3 ? tagAndIndicators.mid(3) : QStringLiteral("1");
        page += QStringLiteral("<tr><th nowrap=\"nowrap\" align=\"right\" valign=\"top\">%1</th><td>%2</td><td>")
                    .arg(tag, QString(indicators).replace(u' ', QLatin1String("&nbsp;")));
        // The fixed field has no subfields. Its blanks become non-breaking spaces, and each has to
        // count as one character again for the language code to be found at its offset.
        if (tag == QLatin1String("008")) {
            page += QString(subfields.value(0)).replace(u' ', QLatin1String("&nbsp;"));
        } else {
            // Takes code and text in pairs; a code left without its text at the end is dropped.
            // The text goes in unescaped, so a row writes entities itself.
            for (qsizetype index = 0; index + 1 < subfields.size(); index += 2)
                page
                    += QStringLiteral("<strong>|%1</strong> %2<br/>").arg(subfields.at(index), subfields.at(index + 1));
        }
        page += QStringLiteral("</td></tr>\n");
    }
    return (page + QStringLiteral("</table></body></html>")).toUtf8();
}

struct DetailsCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QByteArray page;
    // Empty stands for every key the fetcher can give.
    QStringList requested;
    QVariantMap expected; // besides the input
};

// No server or look-up is involved: the page goes straight into readPage(), so dict() holds
// neither the input nor the locale of a finished look-up.
class AustraliaDetails : public ::testing::TestWithParam<DetailsCase>
{
};

const QString fixedEnglish = QStringLiteral("850101s1985    nyua          001 0 eng d");

TEST_P(AustraliaDetails, MapTheTableRows)
{
    Australia australia;
    australia.setRequestedFetchKeys(GetParam().requested.isEmpty() ? australia.fetchableKeys() : GetParam().requested);
    australia.readPage(Australia::marcPage, GetParam().page);
    EXPECT_EQ(std::as_const(australia).dict(), GetParam().expected);
}

// A date is joined to a subject's name with a space, a form subdivision with two hyphens, and
// repeated subjects are kept. The original language comes from subfield h of 041: without one the
// language of the fixed field stands in, but an unknown h such as qqq leaves the field out. Codes
// lose what follows them, so "0394529235 : $10" gives the bare number. Series name and volume are
// sought apart: the name in 490 is only punctuation, so 830 gives the name while 490 still gives
// the volume, 4.
INSTANTIATE_TEST_SUITE_P(Cases, AustraliaDetails,
    ::testing::Values(
        DetailsCase {"SubjectsOf600And650InPageOrder",
            detailsPage({{"600", {"a", "Marlowe, Edith,", "d", "1921-"}},
                {"650", {"a", "Lighthouses", "v", "Fiction."}}, {"650", {"a", "Lighthouses", "v", "Fiction."}}}),
            {"locSubjects"},
            {{"locSubjects", QStringList {"Marlowe, Edith, 1921-", "Lighthouses--Fiction.", "Lighthouses--Fiction."}}}},
        DetailsCase {"PagesOfTheExtent", detailsPage({{"300", {"a", "320 p."}}}), {}, {{"pages", 320}}},
        DetailsCase {"PublicationOfAnRdaRecord",
            detailsPage(
                {{"264 4", {"c", "\u00a92018"}}, {"264 1", {"a", "Sydney :", "b", "Harbour Press,", "c", "2019."}}}),
            {},
            {{"placePublished", "Sydney"}, {"publisher", "Harbour Press"}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}}},
        DetailsCase {"PublicationOf260BeforeThatOf264",
            detailsPage({{"260", {"a", "Perth :"}}, {"264 1", {"a", "Sydney :", "b", "Harbour Press,"}}}), {},
            {{"placePublished", "Perth"}}},
        DetailsCase {"UnpagedVolumeHasNoPages", detailsPage({{"300", {"a", "1 v. (unpaged)"}}}), {}, {}},
        DetailsCase {"OriginalLanguageFallsBackToTheLanguage",
            detailsPage({{"008", {fixedEnglish}}, {"041", {"a", "eng"}}}), {},
            {{"language", "English"}, {"originalLanguage", "English"}}},
        DetailsCase {"UnknownOriginalLanguageHasNoFallback",
            detailsPage({{"008", {fixedEnglish}}, {"041", {"h", "qqq"}}}), {}, {{"language", "English"}}},
        DetailsCase {"ShortFixedFieldIsLookedUpWhole", detailsPage({{"008", {"ger"}}}), {},
            {{"language", "German"}, {"originalLanguage", "German"}}},
        DetailsCase {"OnlyTheTitleRequested",
            detailsPage({{"245", {"a", "Salt &amp; stone /"}}, {"300", {"a", "320 p."}}, {"100", {"a", "Ash, Ida."}}}),
            {"title"}, {{"title", "Salt & stone"}}},
        DetailsCase {"CodesCutAtTheirQualifiers",
            detailsPage({{"010", {"a", "  2001012345 (pbk.)"}}, {"020", {"a", "0394529235 : $10"}}}), {},
            {{"lccn", "2001012345"}, {"isbn", "0394529235"}}},
        DetailsCase {"SeriesFromTheFirstNonEmptyCandidate",
            detailsPage({{"490", {"a", " ;", "v", "4."}}, {"830", {"a", "Harbour books ;"}}}), {},
            {{"series", "Harbour books"}, {"volumeNumber", "4"}}},
        DetailsCase {"RowWithoutItsEnd",
            QByteArray("<th nowrap=\"nowrap\" align=\"right\" valign=\"top\">245</th>"
                       "<td><strong>|a</strong> Cut"),
            {}, {}}),
    [](const ::testing::TestParamInfo<DetailsCase> &info) { return std::string(info.param.name); });

// The search page's first hit, found by the searched code, names the record.
TEST(AustraliaSearchPage, QueuesTheDetailsOfTheHitOnly)
{
    // The address needs no listener, since the test feeds the pages in and only compares the
    // address queued. The override has to live as long as the fetchers use the site table.
    VLTest::SiteHostsOverride hosts({QStringLiteral("NationalLibraryOfAustralia")}, QUrl("http://127.0.0.1:9"));
    struct Case
    {
        QByteArray page;
        QString details; // empty: nothing queued
    };
    // The link has to sit in a result item and carry the searched ISBN. In the last case the
    // record's name holds slashes: ../../x is queued as ..%2F..%2Fx, one path segment, so it does
    // not climb out of /Record/.
    const QList<Case> cases = {
        {page("au-search.html"), "http://127.0.0.1:9/Record/4711234/Details?"},
        {"<li class=\"resultitem\"><a href=\"/Record/77?lookfor=isn:1111111111\">other</a>", {}},
        {"<a href=\"/Record/77?lookfor=isn:0394529235\">no result item</a>", {}},
        {"<li class=\"resultitem\"><a href=\"/Record/../../x?lookfor=isn:0394529235\">",
            "http://127.0.0.1:9/Record/..%2F..%2Fx/Details?"},
    };
    for (const Case &test : cases) {
        Australia australia;
        // The searched code comes from the input, as a fetch starts with it.
        australia.startFetching({{"originalIsbn", isbn10}});
        australia.cancelFetch();
        australia.readPage(Australia::firstPage, test.page);
        const QVariant queued = std::as_const(australia).fetchDict().value(Australia::marcPage);
        EXPECT_EQ(queued.toUrl().toString(QUrl::FullyEncoded), test.details) << test.page.toStdString();
    }
}

// --- The rate limit -----------------------------------------------------------------------------------

class CatalogueRateLimitTest : public CatalogueFetchTest
{
protected:
    // With the slack below, a gap passes from 400 - 150 = 250 ms.
    static constexpr Milliseconds spacing = 400ms;
    // The slack of a loopback transfer: the interval holds between requests let go, and a request
    // may reach the server later than the next one does after it. On a busy machine the first
    // request of a run, which also opens the connection, has been seen 90 ms slower than the next.
    static constexpr Milliseconds slack = 150ms;

    // The interval is set statically, not on a fetcher, so it is set afresh before each test; one
    // of them raises it for itself.
    void SetUp() override
    {
        CatalogueFetchTest::SetUp();
        serveCatalogues();
        VLCatalogueRateLimit::setInterval(spacing);
    }

    // The gaps between successive requests, in arrival order.
    QList<Milliseconds> gaps() const
    {
        QList<VLTest::LoopbackHttpServer::Request> requests = server.requests();
        std::sort(requests.begin(), requests.end(),
            [](const auto &one, const auto &other) { return one.arrived < other.arrived; });
        QList<Milliseconds> gaps;
        // Four requests give three gaps, and fewer than two give none. A loop over the gaps then
        // checks nothing, so the tests also check the requests themselves.
        for (qsizetype index = 1; index < requests.size(); ++index)
            gaps.append(
                std::chrono::duration_cast<Milliseconds>(requests.at(index).arrived - requests.at(index - 1).arrived));
        return gaps;
    }
};

TEST_F(CatalogueRateLimitTest, EveryRequestToASiteWaitsTheInterval)
{
    VLFetcherBooksLOC congress;
    // Two look-ups of two requests each, so the middle gap lies between one book's record and the
    // next book's search, where the wait has to hold as well.
    const Run run = lookUp(congress, {{{"lccn", "85-1234"}}, {{"lccn", "86-4321"}}});
    EXPECT_EQ(targets(),
        (QStringList {locSearchTarget("85001234"), locRecordTarget, locSearchTarget("86004321"), locRecordTarget}));
    for (const Milliseconds gap : gaps())
        EXPECT_GE(gap, spacing - slack);
    EXPECT_TRUE(run.statuses.contains(QStringLiteral("Waiting for Library of Congress...")));
}

// Every run makes its own fetchers: the time of the last request belongs to the site.
TEST_F(CatalogueRateLimitTest, TwoSessionsAtOnceShareTheWait)
{
    VLFetcherBooksLOC first;
    VLFetcherBooksLOC second;
    // The managers take plain pointers, and the fetchers are declared first so that they outlive
    // them.
    VLFetchManager one(first.type());
    VLFetchManager other(second.type());
    one.addFetcher(&first);
    other.addFetcher(&second);
    NotificationRecorder recorder;
    // Both runs start before either is waited for, so their four requests compete for the same
    // site.
    one.fetchCodes({{{"lccn", "85-1234"}}});
    other.fetchCodes({{{"lccn", "86-4321"}}});
    ASSERT_TRUE(recorder.waitForDone(&one, 1));
    ASSERT_TRUE(recorder.waitForDone(&other, 1));
    ASSERT_EQ(server.requests().size(), 4);
    for (const Milliseconds gap : gaps())
        EXPECT_GE(gap, spacing - slack);
}

// A wait that ends with a cancel or with its fetcher sends nothing afterwards.
TEST_F(CatalogueRateLimitTest, AnEndedWaitSendsNothing)
{
    // Long enough that a busy machine cannot let the held request go before the test ends its wait.
    VLCatalogueRateLimit::setInterval(1500ms);
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        VLFetcherBooksLOC opener;
        lookUp(opener, {{{"lccn", "85-1234"}}});
        // Taken after the opener, whose two requests have just reached the site, so the next
        // look-up has to wait.
        const qsizetype before = server.requests().size();

        auto held = std::make_unique<VLFetcherBooksLOC>();
        VLFetchManager manager(held->type());
        manager.addFetcher(held.get());
        NotificationRecorder recorder;
        manager.fetchCodes({{{"lccn", "86-4321"}}});
        // Held before its first request, not before a later one.
        ASSERT_TRUE(
            waitFor([&] { return held->state() == VLFetcher::State::Held && server.requests().size() == before; }));
        if (destroy)
            held.reset();
        else
            manager.cancelFetch();

        // A later look-up waits out the interval the held request would have waited, and more.
        VLFetcherBooksLOC later;
        // The held request was due 1500 ms after the opener's last one. These two go out about
        // 1500 and 3000 ms after it at the earliest, so a held request that survived would show in
        // the list.
        lookUp(later, {{{"lccn", "87-5555"}}});
        const QStringList sent = targets().mid(before);
        EXPECT_EQ(sent, (QStringList {locSearchTarget("87005555"), locRecordTarget}));
        EXPECT_FALSE(sent.contains(locSearchTarget("86004321")));
    }
}

// --- Robustness -----------------------------------------------------------------------------------------

// Cut and altered pages, and a hostile record, each end in one hand-over.
TEST_F(CatalogueFetchTest, DamagedPagesEndInOneHandOver)
{
    // Entity declarations that swell a thousandfold, 100,000 fields, deep nesting, then the swelling.
    QByteArray hostile = "<?xml version=\"1.0\"?>\n<!DOCTYPE record [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
                         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n<record>";
    // Each field is 75 bytes, so these alone make 7.5 million; the expanded entity a adds 20
    // characters to each subject.
    for (int field = 0; field < 100000; ++field)
        hostile += "<datafield tag=\"650\"><subfield code=\"a\">Subject &a;</subfield></datafield>\n";
    // None of the 5000 elements is closed, so a parser goes ever deeper until the input ends.
    hostile += QByteArray("<datafield tag=\"245\">").repeated(5000);
    // Entity a is 20 characters and each of b, c and d ten times the one before, so d is 20,000
    // and the three here make 60,000.
    hostile += "<subfield code=\"a\">&d;&d;&d;</subfield>";
    ASSERT_GE(hostile.size(), 5 * 1000 * 1000);

    const QByteArray record = page("loc-record.xml");
    const QByteArray details = page("au-details.html");
    // Each pair is a MARCXML record and a details table: cut in half; with the element name or the
    // row ends spoilt; with each opening bracket made a byte that is not valid UTF-8, or the
    // subfield bars removed; and the hostile text for both. The copies are needed because
    // replace() changes the array it is called on.
    const QList<std::pair<QByteArray, QByteArray>> pages = {
        {record.left(record.size() / 2), details.left(details.size() / 2)},
        {QByteArray(record).replace("datafield", "datafie"), QByteArray(details).replace("</tr>", "")},
        {QByteArray(record).replace('<', '\xff'), QByteArray(details).replace("|", "")},
        {hostile, hostile},
    };
    // The search pages stay whole, so both fetchers get as far as the damaged record.
    server.setPage(locSearchPath, page("loc-search.html", server.baseUrl()));
    server.setPage(auSearchPath, page("au-search.html"));
    for (const auto &[marc, table] : pages) {
        server.setPage(locRecordTarget, marc, "application/xml");
        server.setPage(QStringLiteral("/Record/4711234/Details"), table);
        VLFetcherBooksLOC congress;
        Australia australia;
        for (VLCatalogueFetcher *fetcher :
            {static_cast<VLCatalogueFetcher *>(&congress), static_cast<VLCatalogueFetcher *>(&australia)}) {
            const Run run = lookUp(*fetcher, {{{"isbn", isbn10}}});
            ASSERT_EQ(run.results.size(), 1);
            // Which fields survive depends on the damage, so only the locale is compared, which
            // the hand-over carries in any case.
            EXPECT_EQ(run.results.first().value("locale"), fetcher->locale());
        }
    }
}

} // namespace
