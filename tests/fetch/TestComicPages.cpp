/*
 * Has the two comic fetchers read issue pages and compares what they store with tables of expected
 * values. In the two large tables each case alters the fixture text, a new fetcher reads it, and
 * its dictionary is checked both for values that must be there and for keys that must be missing.
 * The readers for prices, dates, credits and the tidying of markup are also called directly with
 * short texts, which shows their limits more closely. The remaining tests look at which covers are
 * queued after the page and at pages whose bytes cannot be decoded.
 */
#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "ComicTestSupport.h"
#include "foundation/CalendarCategory.h"

using namespace ComicTest;

namespace {

QDateTime midday(int year, int month, int day)
{
    // The expected instants lie at midday, so a date stored at the start of the day would not
    // match. Where a page gives no day the tests pass the 15th, and where it gives no month, 15
    // June.
    return VLCategory::dateAtMiddayWithYear(VLCategory::gregorianCalendar(), year, month, day);
}

// One reading of an issue page: the fixture with its texts replaced, the keys requested (all
// when none), what the reading stores (at least) and the keys it leaves out.
struct IssueCase
{
    const char *what;
    // The changes are applied in order, each to every occurrence in the text the one before has
    // left. Swapping two texts therefore needs a third as a go-between, as "@D@" is below.
    QList<std::pair<QString, QString>> changes;
    QVariantMap expected;
    // A key listed here must not be stored at all; a key with an empty value is a different
    // outcome and belongs in expected.
    QStringList absent;
    QStringList requested = {};
};

class ComicPageTest : public ComicFetchTest
{
protected:
    template <typename Fetcher>
    void runCases(const QString &codeKey, const QString &fixture, const QList<IssueCase> &cases)
    {
        for (const IssueCase &test : cases) {
            SCOPED_TRACE(test.what);
            QString text = comicPage(fixture);
            for (const auto &[from, to] : test.changes) {
                // A text that is no longer in the fixture would leave the page unchanged, and a
                // case that expects little would then pass without testing anything. So a missing
                // text is a failure of its own.
                EXPECT_TRUE(text.contains(from)) << from.toStdString();
                text.replace(from, to);
            }
            // Each case gets its own fetcher, so that no value stored by one case can satisfy the
            // next.
            Fetcher fetcher;
            EXPECT_TRUE(readIssue(fetcher, codeKey, text.toUtf8(), test.requested));
            // The fetcher is read as const, here and in the tests below, so that the const
            // accessor is the one called.
            ShopTest::expectStored(std::as_const(fetcher).dict(), test.expected, test.absent);
        }
    }

    // The default, 81235, is the newsstand cover, which the reading prefers; 81234 is the direct
    // edition.
    QString gcdCover(const char *width, const char *file = "81235") const
    {
        return site(
            QStringLiteral("/img/gcd/covers_by_id/81/%1/%2.jpg").arg(QLatin1String(width), QLatin1String(file)));
    }
};

// These are the dictionary keys that hold each site's own number. They are also what the last test
// goes by to choose the fetcher class.
const QString gcd = QStringLiteral("originalGcdn");
const QString cbdb = QStringLiteral("originalCbdbn");
const QString directCover = QStringLiteral("/w100/81234.jpg?v=2\" alt=\"Star Tales #12 Direct Edition\"");

// --- The Grand Comics Database ---------------------------------------------------------------------------

TEST_F(ComicPageTest, GrandComicsDatabaseIssuePage)
{
    // The first case leaves the page as it is and pins down the full reading; the later ones name
    // only the keys their change touches. The issue number feeds two keys: "#12.1" stays in the
    // title but stores no issueNumber, "#012" becomes 12 in both, and "#0", a bare "#" or "Annual"
    // leave the series name alone as the title. One unknown digit drops the whole barcode. A price
    // of 10000.00 USD is out of range, so the next one, 0.15 CAD, is taken.
    const QList<IssueCase> cases = {
        {"the issue page", {},
            {{"title", "Star Tales #12"}, {"issueNumber", 12}, {"upc", "074470012345"}, {"price", 0.10},
                {"priceLocale", "USD"}, {"publisher", "Nova Comics"}, {"pages", 36},
                {"stories", QStringList {"The Origin", "Comet Rising"}},
                {"characterRoleDicts",
                    QVariantList {roleDict("Captain Nova "), roleDict("Aunt Ida"), roleDict("Max Hale")}},
                {"artistRoleDicts",
                    QVariantList {roleDict("Ann Roe", "Script"), roleDict("Ben Doe", "Script"),
                        roleDict("Ann Roe", "Pencils"), roleDict("Ben Doe", "Inks")}},
                {"series", "Star Tales (1963)"}, {"datePublished", midday(1962, 9, 15)}, {"datePublishedBitFlag", 1},
                {"originalDatePublished", midday(1962, 9, 15)}, {"originalDatePublishedBitFlag", 1},
                {"format", "saddle-stitched "},
                {"productDescription",
                    "A comet falls on the harbour.\n\nReprinted in Star Tales Annual.\n\nCover date from the indicia."},
                {"imageUrlLarge", gcdCover("w400")}, {"imageUrlMedium", gcdCover("w200")}},
            {"characters", "artists"}},
        // Issue numbers as the page gives them.
        {"#0", {{"#12</span>", "#0</span>"}}, {{"title", "Star Tales"}}, {"issueNumber"}},
        {"# alone", {{"#12</span>", "#</span>"}}, {{"title", "Star Tales"}}, {"issueNumber"}},
        {"Annual", {{"#12</span>", "Annual</span>"}}, {{"title", "Star Tales"}}, {"issueNumber"}},
        {"a number that is not whole", {{"#12</span>", "#12.1</span>"}}, {{"title", "Star Tales #12.1"}},
            {"issueNumber"}},
        {"a leading zero", {{"#12</span>", "#012</span>"}}, {{"title", "Star Tales #12"}, {"issueNumber", 12}}, {}},
        {"the issue number not requested", {}, {{"title", "Star Tales"}}, {"issueNumber"}, {"title", "series"}},
        // The barcode.
        {"a barcode with an unknown digit", {{"01234 5", "0?234 5"}}, {}, {"upc"}},
        {"a barcode that is only \"?\"", {{"0 74470 01234 5", "?"}}, {}, {"upc"}},
        {"a barcode of blanks", {{"0 74470 01234 5", "   "}}, {}, {"upc"}},
        // Prices.
        {"a free issue", {{"0.10 USD; 0.15 CAD", "FREE"}}, {}, {"price", "priceLocale"}},
        {"a price too high for the first currency", {{"0.10 USD", "10000.00 USD"}},
            {{"price", 0.15}, {"priceLocale", "CAD"}}, {}},
        // Stories and characters.
        {"only skipped stories", {{"The Origin", "[no title indexed]"}, {"Comet <i>Rising</i>", "[Title Page]"}},
            {{"stories", QStringList()}}, {}},
        {"no story", {{"toc_story_title", "story"}}, {}, {"stories"}},
        {"no characters", {{"Characters</span>", "Cast</span>"}}, {}, {"characterRoleDicts", "characters"}},
        {"characters not requested", {}, {}, {"characterRoleDicts", "characters"}, {"title", "artists"}},
        // Credits.
        {"credits not requested", {}, {}, {"artistRoleDicts", "artists"}, {"title", "characters"}},
        {"credits without a value", {{"credit_value", "credit_text"}}, {{"artistRoleDicts", QVariantList()}}, {}},
        {"a credit without a label", {{"credit_label\">Inks</span>", "credit_kind\">Inks</span>"}},
            {{"artistRoleDicts",
                QVariantList {roleDict("Ann Roe", "Script"), roleDict("Ben Doe", "Script"),
                    roleDict("Ann Roe", "Pencils"), roleDict("Ben Doe", "")}}},
            {}},
        {"ignored names in any case", {{"credit_value\">typeset", "credit_value\">Various"}},
            {{"artistRoleDicts",
                QVariantList {roleDict("Ann Roe", "Script"), roleDict("Ben Doe", "Script"),
                    roleDict("Ann Roe", "Pencils"), roleDict("Ben Doe", "Inks")}}},
            {}},
        // The series and its year.
        {"a series without a year", {{"1963 Series", "Series"}}, {{"series", "Star Tales"}}, {}},
        {"a year from 10000 up", {{">1963 Series", ">10000 Series"}}, {{"series", "Star Tales"}}, {}},
        {"no series name", {{"series_name", "series_title"}}, {}, {"series", "title"}},
        // Cover dates.
        {"only the original date requested", {},
            {{"originalDatePublished", midday(1962, 9, 15)}, {"originalDatePublishedBitFlag", 1}},
            {"datePublished", "datePublishedBitFlag"}, {"originalDatePublished"}},
        {"a date outside the first headline", {{"<h1>", "<h1></h1>\n<h1>"}}, {},
            {"datePublished", "originalDatePublished"}},
        // Binding and description.
        {"a binding in parentheses", {{"saddle-stitched (", "("}}, {{"format", ""}}, {}},
        {"a binding without parentheses", {{"saddle-stitched (squarebound reprint)", "perfect bound"}},
            {{"format", "perfect bound"}}, {}},
        {"notes without a synopsis", {{"Synopsis</span>", "Summary</span>"}},
            {{"productDescription", "Reprinted in Star Tales Annual.\n\nCover date from the indicia."}}, {}},
        {"no description", {{"Synopsis</span>", "Summary</span>"}, {"Indexer Notes", "Notes"}}, {},
            {"productDescription"}},
        // Covers.
        {"a direct cover alone", {{"Newsstand", "Variant"}},
            {{"imageUrlLarge", gcdCover("w400", "81234")}, {"imageUrlMedium", gcdCover("w200", "81234")}}, {}},
        {"the newsstand cover first",
            {{"Direct Edition", "@D@"}, {"Newsstand Edition", "Direct Edition"}, {"@D@", "Newsstand Edition"}},
            {{"imageUrlLarge", gcdCover("w400", "81234")}}, {}},
        {"a medium address", {{"/w100/81235", "/w200/81235"}},
            {{"imageUrlLarge", gcdCover("w400")}, {"imageUrlMedium", gcdCover("w200")}}, {}},
        {"a large address", {{"/w100/81235", "/w400/81235"}},
            {{"imageUrlLarge", gcdCover("w400")}, {"imageUrlMedium", gcdCover("w200")}}, {}},
        {"an address that is not secure", {{"https://", "http://"}}, {}, {"imageUrlLarge", "imageUrlMedium"}},
        {"an address without a host", {{"https://" + VLSiteHosts::authority("GrandComicsDatabaseCovers"), "https://"}},
            {}, {"imageUrlLarge", "imageUrlMedium"}},
        {"no picture in the cover links", {{"img src=", "img data-src="}}, {}, {"imageUrlLarge", "imageUrlMedium"}},
        {"covers not requested", {}, {}, {"imageUrlLarge", "imageUrlMedium"}, {"title"}},
    };
    // The covers are told apart by the edition named with them: the newsstand cover wins, wherever
    // the swapped names put it, and the direct one serves when there is no other. Whether the page
    // links w100, w200 or w400, both the w400 and the w200 address are stored. Empty and missing
    // differ: credits without values store an empty list, as do stories that are all skipped,
    // while a page without the Characters heading stores no key.
    runCases<VLFetcherComicsGCD_US>(gcd, "gcd-issue.html", cases);
}

// Storing a cover's address and queuing its download are separate matters. Asking for
// imageUrlLarge or imageUrlMedium stores an address, and only imageLarge or imageMedium puts a
// picture in the queue.
TEST_F(ComicPageTest, GrandComicsDatabaseQueuesTheCoversItReads)
{
    struct Case
    {
        const char *what;
        QStringList requested;
        // This is the complete queue in order. The issue page, "main", comes first and stays in
        // the list after it has been read.
        QStringList queued;
    };
    const Case cases[] = {
        {"both sizes", {"imageLarge", "imageMedium", "imageUrlLarge", "imageUrlMedium"},
            {"main", "imageLarge", "imageMedium"}},
        {"the medium size", {"imageMedium", "imageUrlLarge", "imageUrlMedium"}, {"main", "imageMedium"}},
        {"addresses only", {"imageUrlLarge", "imageUrlMedium"}, {"main"}},
        {"no cover", {"title"}, {"main"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        VLFetcherComicsGCD_US fetcher;
        readIssue(fetcher, gcd, comicPage("gcd-issue.html").toUtf8(), test.requested);
        const VLFetcherComicsGCD_US &read = fetcher;
        EXPECT_EQ(read.fetchKeys(), test.queued);
        for (const QString &key : test.queued.mid(1)) {
            // The queued address has to equal the stored one. For the key "imageLarge", cutting
            // off "image" leaves "Large", so the value compared is that of "imageUrlLarge".
            EXPECT_EQ(read.fetchDict().value(key).toUrl().toString(),
                read.dict().value("imageUrl" + key.mid(QStringLiteral("image").size())).toString());
        }
    }
}

TEST_F(ComicPageTest, GrandComicsDatabasePrices)
{
    struct Case
    {
        const char *text;
        // The order of the accepted currencies does not matter; the order in the text does. With
        // CAD listed before USD, "0.10 USD; 0.15 CAD" still gives 0.10 USD.
        QStringList currencies;
        // No value means that no price was found, which is not the same as a price of 0.0.
        std::optional<std::pair<double, QString>> price;
    };
    // The text is split at semicolons and the blanks around each part are ignored. A currency
    // without a number counts as 0.0, and a negative price is passed over: "-1.00 USD; 2.00 CAD"
    // gives 2.00 CAD. The upper limit lies between 9999.99, which is accepted, and 10000, which is
    // not.
    const QList<Case> cases = {
        {"0.10 USD; 0.15 CAD", {"CAD", "USD"}, std::pair {0.10, QString("USD")}},
        {"0.10 USD; 0.15 CAD", {"CAD"}, std::pair {0.15, QString("CAD")}},
        {"0.10 USD; 0.15 CAD", {"GBP"}, std::nullopt},
        {"FREE", {"CAD", "USD"}, std::nullopt},
        {" 1.50 GBP ;2.00 USD", {"USD", "GBP"}, std::pair {1.50, QString("GBP")}},
        {"USD", {"USD"}, std::pair {0.0, QString("USD")}},
        {"-1.00 USD; 2.00 CAD", {"USD", "CAD"}, std::pair {2.0, QString("CAD")}},
        {"9999.99 USD", {"USD"}, std::pair {9999.99, QString("USD")}},
        {"10000 USD", {"USD"}, std::nullopt},
        {"", {"USD"}, std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(VLFetcherComicsGCD_US::priceOfText(test.text, test.currencies), test.price);
    }
}

TEST_F(ComicPageTest, GrandComicsDatabaseCoverDates)
{
    struct Case
    {
        const char *text;
        std::optional<QDateTime> date;
        // 0 stands for a date with its day, 1 for a month and year, 2 for anything coarser. It is
        // compared only when a date is expected, so the 0 beside a missing date has no meaning.
        int precision;
    };
    // A month's full name in any case, one blank and the year are enough; parentheses and text
    // around them do not matter. Spring 1962 is placed on 15 June with precision 2. A year alone
    // gives nothing here, whereas ComicBookDB's reader accepts it. The years 0 and 19620 are
    // refused, and so is a second blank between month and year.
    const Case cases[] = {
        {"(September 1962)", midday(1962, 9, 15), 1},
        {"(december 1962)", midday(1962, 12, 15), 1},
        {"(Spring 1962)", midday(1962, 6, 15), 2},
        {"September 1962", midday(1962, 9, 15), 1},
        {"Star Tales (May 1962) [1st printing]", midday(1962, 5, 15), 1},
        {"(1962)", std::nullopt, 0},
        {"(Sept. 3 1962)", std::nullopt, 0},
        {"(September  1962)", std::nullopt, 0},
        {"(September 0)", std::nullopt, 0},
        {"(September 19620)", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<VLFetcher::PartialDate> date = VLFetcherComicsGCD_US::coverDateOfText(test.text);
        // This has to stop the test and not merely record a failure, because the lines below read
        // both optionals once the first is known to hold a date.
        ASSERT_EQ(date.has_value(), test.date.has_value());
        if (date) {
            EXPECT_EQ(date->date, *test.date);
            EXPECT_EQ(date->precision, test.precision);
        }
    }
}

// --- ComicBookDB -----------------------------------------------------------------------------------------------

TEST_F(ComicPageTest, ComicBookDBIssuePage)
{
    // The page links its covers relative to the site, and the stored address is expected in full.
    const QString cover = site("/graphics/comic_graphics/1/99_20080901_large.jpg");
    // "The Origin" is also the page's single story, so these rows show that a title found twice is
    // listed once. The second row holds a quoted text that must not be taken as a title. The
    // closing body tag is repeated at the end because the cases put this text in its place.
    const QString multipleStories
        = QStringLiteral("<span class=\"page_subheadline\">Multiple Stories in this Issue</span><table>"
                         "<tr><td><strong>\"First Tale\"</strong></td><td><strong>\"The Origin\"</strong></td></tr>"
                         "<tr><td><strong>\"Not A Title\"</strong></td></tr></table>\n</body>");
    // Some rules differ from the other site's. "#0" and a bare "#" store the issue number 0 here,
    // and the bare "#" stays in the title. "#12." reads as 12, while "#12.1" and a number of 23
    // digits, too long for a 64-bit integer, store none. The issue number is read only along with
    // the title: requested alone, it leaves both keys out. Several stories are added after the
    // single one, and their order is that of the first row.
    const QList<IssueCase> cases = {
        {"the issue page", {},
            {{"title", "Star Tales #12 (of 4)"}, {"issueNumber", 12}, {"price", 2.99}, {"publisher", "Nova Comics"},
                {"stories", QStringList {"The Origin"}},
                {"artistRoleDicts",
                    QVariantList {roleDict("Ben Doe", "Penciller"), roleDict("Ann Roe", "Writer"),
                        roleDict("Ben Doe", "Writer"), roleDict("Ann Roe", "Penciller"),
                        roleDict("Dee Lux", "Cover Artist")}},
                {"characterRoleDicts",
                    QVariantList {roleDict("Captain Nova "), roleDict("Aunt Ida"), roleDict("Max Hale")}},
                {"format", "Comic"}, {"pages", 32}, {"productDescription", "A comet falls on the harbour."},
                {"series", "Star Tales"}, {"datePublished", midday(2008, 9, 1)}, {"datePublishedBitFlag", 0},
                {"originalDatePublished", midday(2008, 9, 1)}, {"originalDatePublishedBitFlag", 0},
                {"imageUrlLarge", cover}},
            {"priceLocale", "characters", "artists", "upc"}},
        // The headline's issue number.
        {"an annual", {{"#12 (of 4)", "Annual"}}, {{"title", "Star Tales Annual"}}, {"issueNumber"}},
        {"# without digits", {{"#12 (of 4)", "#"}}, {{"title", "Star Tales #"}, {"issueNumber", 0}}, {}},
        {"#0", {{"#12 (of 4)", "#0"}}, {{"issueNumber", 0}}, {}},
        {"a number that is not whole", {{"#12 (of 4)", "#12.1"}}, {{"title", "Star Tales #12.1"}}, {"issueNumber"}},
        {"a number too long for an issue", {{"#12 (of 4)", "#12345678901234567890123"}}, {}, {"issueNumber"}},
        {"a number and a full stop", {{"#12 (of 4)", "#12."}}, {{"issueNumber", 12}}, {}},
        {"the issue number without the title requested", {}, {}, {"issueNumber", "title"}, {"issueNumber"}},
        // Stories.
        {"several stories, the first row only", {{"</body>", multipleStories}},
            {{"stories", QStringList {"The Origin", "First Tale"}}}, {}},
        {"several stories and no single one",
            {{"page_subheadline\">\"", "page_note\">\""}, {"</body>", multipleStories}},
            {{"stories", QStringList {"First Tale", "The Origin"}}}, {}},
        {"no story", {{"page_subheadline\">\"", "page_note\">\""}}, {}, {"stories"}},
        // Characters.
        {"a character link cut off before its name",
            {{"character.php?ID=5\">Captain Nova (Jo Vale)</a>", "character.php?ID=5 Captain Nova</a>"}},
            {{"characterRoleDicts", QVariantList {roleDict("Aunt Ida"), roleDict("Max Hale")}}}, {}},
        {"no characters", {{"<strong>Characters:</strong>", "<strong>Cast:</strong>"}}, {}, {"characterRoleDicts"}},
        // Format and page count.
        {"a page count without a format", {{"Comic; 32 pages", "32 pages"}}, {}, {"format", "pages"}},
        {"a format without a page count", {{"Comic; 32 pages", "Comic"}}, {{"format", "Comic"}}, {"pages"}},
        {"a format of several parts", {{"Comic; 32 pages", "Comic; Prestige; 48 pages"}},
            {{"format", "Comic; Prestige"}, {"pages", 48}}, {}},
        {"the format without the page count requested", {}, {{"format", "Comic"}}, {"pages"}, {"format"}},
        // Synopsis, date and price.
        {"no synopsis entered", {{"A comet falls on the harbour.", "None entered."}}, {}, {"productDescription"}},
        {"the date of the short form", {{"<strong>Cover Date:</strong>", "<strong>:</strong>"}, {"\" >", "\">"}},
            {{"datePublished", midday(2008, 9, 1)}}, {}},
        {"the date without the original requested", {}, {{"originalDatePublished", midday(2008, 9, 1)}}, {},
            {"datePublished"}},
        {"a date not read", {{"September 1, 2008", "n/a"}}, {}, {"datePublished", "originalDatePublished"}},
        {"the price", {{"$2.99", "$0.75"}}, {{"price", 0.75}}, {"priceLocale"}},
        // Covers.
        {"the thumbnail alone", {{"<a href=\"graphics/comic_graphics/1/99_20080901_large.jpg\">", "<a href=\"#\">"}},
            {{"imageUrlLarge", site("/graphics/comic_graphics/1/99_20080901_thumb.jpg")}}, {}},
        {"no cover", {{"graphics/comic_graphics", "graphics/none"}}, {}, {"imageUrlLarge"}},
        {"covers not requested", {}, {}, {"imageUrlLarge"}, {"title", "imageUrlLarge"}},
    };
    // In "Comic; Prestige; 48 pages" the last part is the page count and the rest stays together
    // as the format, but "32 pages" alone stores neither. Requesting datePublished also stores
    // originalDatePublished. The dollar sign sets no priceLocale. A linked large cover is
    // preferred, and without it the thumbnail's address goes under imageUrlLarge. Unlike on the
    // other site, asking for that address without the picture stores nothing.
    runCases<VLFetcherComicsComicBookDB_US>(cbdb, "cbdb-issue.html", cases);
}

// Page text that goes into the cover path must stay below it, on the cover host.
TEST_F(ComicPageTest, ComicBookDBCoverPathsStayOnTheCoverHost)
{
    // The pieces climb out of the folder, start a query or a fragment, or bring in another host or
    // scheme. The first one makes graphics/comic_graphics/../../private/1_large.jpg, which would
    // resolve to /private/1_large.jpg.
    const char *pieces[] = {
        "../../private/1", "1/99?x=", "1/99#", "1//evil.example/99", "http://evil.example/99", "javascript:alert(1)//"};
    for (const char *piece : pieces) {
        SCOPED_TRACE(piece);
        // The replacement changes every occurrence, the thumbnail's address included, so there is
        // no unchanged cover left for the reading to fall back on.
        const QString text = comicPage("cbdb-issue.html").replace("1/99_20080901", QLatin1String(piece));
        VLFetcherComicsComicBookDB_US fetcher;
        readIssue(fetcher, cbdb, text.toUtf8());
        EXPECT_FALSE(std::as_const(fetcher).dict().contains("imageUrlLarge"));
        // A refused address must not be queued either, so the issue page stays the only entry.
        EXPECT_EQ(std::as_const(fetcher).fetchKeys(), QStringList {"main"});
    }
    // The unchanged page is the counter-check: if covers were never read at all, the loop above
    // would pass as well.
    VLFetcherComicsComicBookDB_US fetcher;
    readIssue(fetcher, cbdb, comicPage("cbdb-issue.html").toUtf8());
    const VLFetcherComicsComicBookDB_US &read = fetcher;
    EXPECT_EQ(read.fetchKeys(), (QStringList {"main", "imageLarge"}));
    EXPECT_EQ(
        read.fetchDict().value("imageLarge").toUrl(), QUrl(site("/graphics/comic_graphics/1/99_20080901_large.jpg")));
}

TEST_F(ComicPageTest, ComicBookDBTidiesTheTestClass)
{
    // The word goes when it stands first and others follow, or when it is last and the tag closes
    // right after it. If it is the only class and another attribute follows, the whole class
    // attribute goes. Longer words such as "testing" or "tested", the same word in a title and
    // plain text are left as they are.
    const std::pair<const char *, const char *> cases[] = {
        {"<td class=\"test wide\">", "<td class=\"wide\">"},
        {"<td class=\"wide test\">", "<td class=\"wide\">"},
        {"<td class=\"test\" id=\"a\">", "<td id=\"a\">"},
        // Alone and closing its tag, or last but followed by more, the class stays.
        {"<td class=\"test\">", "<td class=\"test\">"},
        {"<td class=\"wide test\" id=\"a\">", "<td class=\"wide test\" id=\"a\">"},
        {"<td class=\"testing wide\">", "<td class=\"testing wide\">"},
        {"<td title=\"a test\" class=\"tested\">", "<td title=\"a test\" class=\"tested\">"},
        {"a test of text", "a test of text"},
    };
    for (const auto &[page, tidied] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(VLFetcherComicsComicBookDB_US::tidied(QLatin1String(page)), QLatin1String(tidied));
    }
}

TEST_F(ComicPageTest, ComicBookDBCredits)
{
    // The reader takes its names from links of this form; plain text after a role, such as
    // "unknown", is not a name.
    const auto link = [](const char *name) { return QStringLiteral("<a href=\"creator.php?ID=1\">%1</a>").arg(name); };
    // Credits count only inside one of two areas, the table after the headline or the table of the
    // several stories. These two helpers build them, and the last case shows that the same markup
    // outside both gives nothing.
    const auto headlineArea = [](const QString &lines) {
        return QStringLiteral("<span class=\"page_headline\">Star Tales</span><table><tr><td>%1</td></tr></table>")
            .arg(lines);
    };
    const auto storiesArea = [](const QString &lines) {
        return QStringLiteral("<span class=\"page_subheadline\">Multiple Stories in this Issue</span><table><tr><td>"
                              "%1</td></tr></table>")
            .arg(lines);
    };
    struct Case
    {
        const char *what;
        QString page;
        QVariantList credits;
    };
    // A credit is the pair of name and role: Ann Roe appears once as Writer and once as Penciller,
    // but not twice under one role. The "(s)" is dropped from the role. A role that is not
    // recognised loses its names and does not pass them to the next, and a role without links does
    // not take the link of the role after it. In the case with both areas the stories come first
    // on the page, yet the headline's credits lead the list.
    const QList<Case> cases = {
        {"two names, then one of them in a later role",
            headlineArea("<strong>Writer(s):</strong><br>" + link("Ann Roe") + "<br>" + link("Ben Doe")
                + "<br><br><strong>Penciller(s):</strong><br>" + link("Ann Roe")),
            {roleDict("Ann Roe", "Writer"), roleDict("Ben Doe", "Writer"), roleDict("Ann Roe", "Penciller")}},
        {"roles in page order",
            headlineArea("<strong>Penciller(s):</strong> " + link("Ann Roe") + "<br><br><strong>Writer(s):</strong> "
                + link("Ben Doe")),
            {roleDict("Ann Roe", "Penciller"), roleDict("Ben Doe", "Writer")}},
        {"a name twice under one role",
            headlineArea("<strong>Inker(s):</strong> " + link("Ann Roe") + ", " + link("Ann Roe")),
            {roleDict("Ann Roe", "Inker")}},
        {"a role that is no credit role",
            headlineArea("<strong>Translator(s):</strong> " + link("Cy Poe") + "<br><br><strong>Colorist(s):</strong> "
                + link("Dee Lux")),
            {roleDict("Dee Lux", "Colorist")}},
        {"a role marker without names",
            headlineArea("<strong>Letterer(s):</strong> unknown<br><br><strong>Editor(s):</strong> " + link("Ann Roe")),
            {roleDict("Ann Roe", "Editor")}},
        {"both search areas, the headline's first, a pair read once",
            storiesArea("<strong>\"First Tale\"</strong><br><br><strong>Writer(s):</strong> " + link("Cy Poe")
                + "<br><br><strong>Writer(s):</strong> " + link("Ann Roe"))
                + headlineArea("<strong>Writer(s):</strong> " + link("Ann Roe")),
            {roleDict("Ann Roe", "Writer"), roleDict("Cy Poe", "Writer")}},
        {"the stories' area alone", storiesArea("<strong>Cover Artist(s):</strong> " + link("Dee Lux")),
            {roleDict("Dee Lux", "Cover Artist")}},
        {"no strong text", headlineArea(link("Ann Roe")), {}},
        {"no area", "<strong>Writer(s):</strong> " + link("Ann Roe") + "</td></table>", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(VLFetcherComicsComicBookDB_US::creditRoleDicts(test.page), test.credits);
    }
}

TEST_F(ComicPageTest, ComicBookDBCoverDates)
{
    struct Case
    {
        const char *text;
        std::optional<QDateTime> date;
        int precision;
    };
    // The reading gives way step by step. "September 1, 2008" is a full date; "September 45, 2008"
    // has no such day, so the month is kept and placed on the 15th with precision 1. "Sept" is not
    // taken as a month, so only the year remains, on 15 June with precision 2, as for "Winter
    // 2008". A year of three digits or 0000 gives no date, even after a valid month.
    const Case cases[] = {
        {"September 1, 2008", midday(2008, 9, 1), 0},
        {" september 30, 2008 ", midday(2008, 9, 30), 0},
        {"September 2008", midday(2008, 9, 15), 1},
        {"September 45, 2008", midday(2008, 9, 15), 1},
        {"Sept 2008", midday(2008, 6, 15), 2},
        {"2008", midday(2008, 6, 15), 2},
        {"Winter 2008", midday(2008, 6, 15), 2},
        {"208", std::nullopt, 0},
        {"September 0000", std::nullopt, 0},
        {"n/a!", std::nullopt, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<VLFetcher::PartialDate> date = VLFetcherComicsComicBookDB_US::coverDateOfText(test.text);
        // As in the other date test, a mismatch ends the test here, before either optional is
        // read.
        ASSERT_EQ(date.has_value(), test.date.has_value());
        if (date) {
            EXPECT_EQ(date->date, *test.date);
            EXPECT_EQ(date->precision, test.precision);
        }
    }
}

// --- What both databases share -----------------------------------------------------------------------------

TEST_F(ComicPageTest, AnIssuePageInNeitherUtf8NorAsciiIsNotRead)
{
    for (const QString &codeKey : {gcd, cbdb}) {
        SCOPED_TRACE(codeKey.toStdString());
        // The first branch names the base pointer type outright, since two unique_ptrs to
        // different fetchers have no common type for the conditional.
        const std::unique_ptr<VLComicFetcher> fetcher = codeKey == gcd
            ? std::unique_ptr<VLComicFetcher>(std::make_unique<VLFetcherComicsGCD_US>())
            : std::make_unique<VLFetcherComicsComicBookDB_US>();
        // One fetcher does all three readings in turn, so the later ones also show that a page
        // that could not be decoded does not block the next.
        EXPECT_FALSE(readIssue(*fetcher, codeKey, QByteArray("<span id=\"series_name\">Caf\xE9</span>")));
        // Only the title and the price are requested because ComicBookDB, when asked for credits,
        // stores an empty list even for an empty page, and that key would upset the comparison
        // below.
        EXPECT_TRUE(readIssue(*fetcher, codeKey, std::nullopt, {"title", "price"}))
            << "a failed download reads as an empty page";
        // A map gives its keys sorted, so "locale" comes before either code key and the list can
        // be compared as it stands.
        EXPECT_EQ(std::as_const(*fetcher).dict().keys(), (QStringList {"locale", codeKey}));
        EXPECT_TRUE(readIssue(*fetcher, codeKey, QByteArray("plain ASCII")));
    }
}

} // namespace
