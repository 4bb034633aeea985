/*
 * Checks the Japanese library's look-up, which searches an ISBN in an HTML result list and then
 * reads the linked record as JSON. A local server plays both parts: SetUp provides a working pair
 * of pages, and a case swaps one of them to see what is still found and requested. Values of an
 * unexpected shape leave their attribute out without harming the look-up, so many cases expect an
 * empty or nearly empty map.
 */
#include <QVariantMap>
#include <gtest/gtest.h>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"

using namespace CatalogueTest;
using Japan = VLFetcherBooksNationalDietLibrary_JP;

namespace {

const QString isbn10 = QStringLiteral("4003101111");
const QString recordTarget = QStringLiteral("/books/R100000002-I000007654321-00.json");

QString searchTarget(const QString &isbn)
{
    return QStringLiteral("/books?locale=en&trans=en_ja_jserver&ar=4e1f&search_mode=advanced&rft.isbn=%1&display=")
        .arg(isbn);
}

// The day is unknown when a record gives year and month, so the 15th is used; such dates carry
// flag 1, while a year alone carries flag 2.
QDateTime middleOfMonth(int year, int month)
{
    return VLCategory::dateAtMiddayWithYear(VLCategory::gregorianCalendar(), year, month, 15);
}

class JapanTest : public CatalogueLookupTest
{
protected:
    JapanTest()
        : CatalogueLookupTest({QStringLiteral("NationalDietLibrary")})
    {
    }

    void SetUp() override
    {
        CatalogueLookupTest::SetUp();
        // The list is made with the server's own address, so that its record link leads back here
        // and not to the real site.
        server.setPage(searchTarget(isbn10), page("jp-search.html", server.baseUrl()));
        server.setPage(recordTarget, page("jp-record.json"), "application/json");
    }
};

TEST_F(JapanTest, SearchesTheIsbnThenReadsTheJsonRecord)
{
    Japan japan;
    EXPECT_EQ(japan.locale(), "JP");
    EXPECT_EQ(japan.name(), "National Diet Library (JP)");
    // The search uses the ISBN-10: 400310111 has the weighted sum 76, and check digit 1 brings it
    // to 77, a multiple of 11.
    const QVariantMap result = found(japan, "978-4-00-310111-7");
    EXPECT_EQ(targets(), (QStringList {searchTarget(isbn10), recordTarget}));
    const QVariantMap expected {
        {"title", "こころ"},
        {"authors", QStringList {"夏目漱石", "斎藤 孝"}},
        {"publisher", "岩波書店"},
        {"placePublished", "東京"},
        {"pages", 262},
        {"datePublished", middleOfMonth(2005, 3)},
        {"datePublishedBitFlag", 1},
        {"editionNumber", "改版"},
        {"volumeNumber", "上"},
    };
    EXPECT_EQ(result, expected);
}

// Without a usable link in a heading the look-up stops after the search. The link must stand
// inside the heading, and a file address is not followed even there. In the first case the small x
// is sent as a capital X, to a target without a page.
TEST_F(JapanTest, ResultListCases)
{
    struct Case
    {
        const char *name;
        QString isbn;
        QByteArray list;
        QStringList targets;
    };
    const QList<Case> cases = {
        {"CapitalCheckCharacter", "4-00-310109-x", "", {searchTarget("400310109X")}},
        {"NoHeading", isbn10, "<p>No results</p>", {searchTarget(isbn10)}},
        {"HeadingWithoutLink", isbn10, "<h3>Kokoro</h3><a href=\"x\">", {searchTarget(isbn10)}},
        {"LinkThatIsNoWebAddress", isbn10, "<h3><a href=\"file:///etc/passwd\">x</a></h3>", {searchTarget(isbn10)}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(searchTarget(isbn10), test.list);
        // The server's list of requests grows from case to case; the count taken here lets the
        // comparison skip the earlier ones.
        const qsizetype before = server.requests().size();
        Japan japan;
        EXPECT_EQ(found(japan, test.isbn), QVariantMap());
        EXPECT_EQ(targets().mid(before), test.targets);
    }
}

// A date of two parts gives year and month: "2005.3" becomes 15 March 2005. With three parts, or
// with a month such as 13, only the year is kept, while "12005.3" and "[2005]" give no date.
// "issued" is read when "date" is absent.
TEST_F(JapanTest, RecordCases)
{
    const auto dated = [](const QDateTime &date, int flag) {
        return QVariantMap {{"datePublished", date}, {"datePublishedBitFlag", flag}};
    };
    struct Case
    {
        const char *name;
        QByteArray record;
        QVariantMap expected;
    };
    // "20cm ; 262p" gives 262, since the first part has no "p". In "xii, 262p ; 300p" the first
    // part with a "p" does not start with a number, and the search does not go on to 300. From a
    // creator's name the text behind the blank is dropped: "Natsume Soseki" gives "Natsume".
    const QList<Case> cases = {
        {"PagesOfTheFirstPartWithP", R"({"extent": ["20cm ; 262p"]})", {{"pages", 262}}},
        {"ExtentNotStartingWithANumber", R"({"extent": ["xii, 262p ; 300p"]})", {}},
        {"YearAndMonth", R"({"date": ["2005.3"]})", dated(middleOfMonth(2005, 3), 1)},
        {"Year", R"({"date": ["2005"]})", dated(middleOfYear(2005), 2)},
        {"ThreeParts", R"({"date": ["2005.3.1"]})", dated(middleOfYear(2005), 2)},
        {"IssuedWithoutDate", R"({"issued": ["1999.12"]})", dated(middleOfMonth(1999, 12), 1)},
        {"BracketedYear", R"({"date": ["[2005]"]})", {}},
        {"MonthOutOfRange", R"({"date": ["2005.13"]})", dated(middleOfYear(2005), 2)},
        {"YearOutOfRange", R"({"date": ["12005.3"]})", {}},
        {"NoCreators", R"({"title": [{"value": "Kokoro"}]})", {{"title", "Kokoro"}}},
        {"CreatorWithoutBlankStaysWhole", R"({"dc_creator": [{"name": "Soseki"}, {"name": "Natsume Soseki"}]})",
            {{"authors", QStringList {"Soseki", "Natsume"}}}},
        {"ValuesOfTheWrongType", R"({"title": ["Kokoro"], "publisher": {"name": "x"}, "extent": [262]})", {}},
        {"NotJson", "<html>Not found</html>", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        server.setPage(recordTarget, test.record, "application/json");
        Japan japan;
        EXPECT_EQ(found(japan, isbn10), test.expected);
    }
}

TEST_F(JapanTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    Japan japan;
    expectNothingAskedWithoutIsbn(japan);
    // The list again needs the server's address; without it the record step would not be reached
    // on this server.
    expectOneHandOverEach<Japan>(searchTarget(isbn10), page("jp-search.html", server.baseUrl()), isbn10);
    expectOneHandOverEach<Japan>(recordTarget, page("jp-record.json"), isbn10);
}

} // namespace
