/*
 * Tests how issue codes are taken from the page of a comic series, at three levels: cutting codes
 * from page text, fetching a page with the reader, and adding rows to the batch sheet from a
 * dropped link. Where pages are fetched, a host override points the sites at a loopback server, so
 * the reader receives the pages set there. Stalling that server holds a reading open while its
 * state is checked, and releasing it gives a late answer the chance to arrive.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "BatchLibrary.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "batch/VLComicSeriesReader.h"

namespace {

// Spelled out: the reader's own names may not be made yet when these are.
const QString gcd = QStringLiteral("gcdn_series");
const QString cbdb = QStringLiteral("cbdbn_series");

TEST(ComicSeriesPage, CutsOneCodePerIssue)
{
    struct Case
    {
        const char *name;
        QString type;
        QString page;
        QStringList codes;
    };
    // A code is a letter for the site followed by the digits of the link, so issue 101 becomes
    // "g101", and repeats within a page are dropped. A link without digits still yields the bare
    // letter, while one without its end marker yields nothing. For the second type only links
    // between "order=issue" and the closing table tag count: in the case with links outside, 5
    // comes before that stretch and 8 after it, so neither is taken.
    const Case cases[] = {
        {"issue links", gcd, R"(<a href="/issue/101/">1</a><a href="/issue/102/">2</a>)", {"g101", "g102"}},
        {"a repeated issue link", gcd, R"(<a href="/issue/101/">1</a><a href="/issue/101/">again</a>)", {"g101"}},
        {"upper-case markers", gcd, R"(<A HREF="/ISSUE/7/">7</A>)", {"g7"}},
        {"no digits leave the letter alone", gcd, R"(<a href="/issue/abc/">?</a>)", {"g"}},
        {"a start marker without end", gcd, R"(<a href="/issue/12)", {}},
        {"no markers", gcd, "<p>nothing</p>", {}},
        {"the issue table", cbdb,
            R"(<a href="title.php?ID=1&order=issue">by issue</a><table><a href="issue.php?ID=77">77</a>)"
            R"(<a href="ISSUE.PHP?ID=78">78</a></table>)",
            {"c77", "c78"}},
        {"links outside the issue table", cbdb,
            R"(<a href="issue.php?ID=5">5</a>order=issue<table></table><a href="issue.php?ID=8">8</a>)", {}},
        {"no issue table", cbdb, R"(<a href="issue.php?ID=5">5</a>)", {}},
        {"another type", "gcdn", R"(<a href="/issue/101/">1</a>)", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(VLComicSeriesReader::codesFromPage(test.page, test.type), test.codes);
    }
}

TEST(ComicSeriesPage, ReadsUtf8ElseLatin1)
{
    EXPECT_EQ(VLComicSeriesReader::pageText("Caf\xc3\xa9"), QString::fromUtf8("Caf\xc3\xa9"));
    // A lone 0xE9 is not valid UTF-8, so the bytes are taken as Latin-1, where it is the same
    // accented letter. Both inputs therefore give equal text.
    EXPECT_EQ(VLComicSeriesReader::pageText("Caf\xe9"), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(ComicSeriesPage, AddressesComeFromTheSiteTable)
{
    // No host override is in place in this test, so the addresses show the table's own hosts. A
    // blank code or an unknown type gives an empty address.
    EXPECT_EQ(VLComicSeriesReader::pageUrl("678", gcd), QUrl("https://www.comics.org/series/678/"));
    EXPECT_EQ(VLComicSeriesReader::pageUrl("9", cbdb), QUrl("https://www.comicbookdb.com/title.php?ID=9"));
    EXPECT_TRUE(VLComicSeriesReader::pageUrl(" ", gcd).isEmpty());
    EXPECT_TRUE(VLComicSeriesReader::pageUrl("9", "gcdn").isEmpty());
}

class SeriesReading : public ::testing::Test
{
protected:
    void TearDown() override
    {
        server.setStalled(false);
        // The timeout is set on the class, not on one reader, so a shortened value would carry
        // over into later tests.
        VLComicSeriesReader::setTransferTimeout(std::chrono::seconds(30));
    }

    // The codes of one reading, or nothing when it did not finish in time.
    std::optional<QStringList> read(const QString &code, const QString &type)
    {
        // The spy is attached before the reading starts so that the signal cannot be missed. A
        // failed reading still finishes, with an empty list; no value at all means that it did not
        // start or did not finish within ten seconds.
        QSignalSpy finished(&reader, &VLComicSeriesReader::finished);
        if (!reader.read(code, type) || !finished.wait(10000))
            return std::nullopt;
        return finished.first().first().toStringList();
    }

    VLTest::LoopbackHttpServer server;
    // Members are initialised in the order of their declaration, and this one asks the server for
    // its address, so it must stay below the server.
    VLTest::SiteHostsOverride hosts {{QStringLiteral("GrandComicsDatabase"), QStringLiteral("ComicBookDB")}, server.baseUrl()};
    VLComicSeriesReader reader;
};

TEST_F(SeriesReading, ReadsThePageFreshEachTime)
{
    server.setPage("/series/678/", R"(<a href="/issue/1/">1</a><a href="/issue/2/">2</a>)");
    server.setPage("/title.php?ID=9", "order=issue<a href=\"issue.php?id=3\">3</a></table>", "text/html; charset=iso-8859-1");
    EXPECT_EQ(read("678", gcd), (QStringList {"g1", "g2"}));
    EXPECT_EQ(read("678", gcd), (QStringList {"g1", "g2"}));
    // Two readings of the same series make two requests, so the second was not answered from a
    // cache.
    EXPECT_EQ(server.requestCount("/series/678/"), 2);
    EXPECT_EQ(read("9", cbdb), QStringList {"c3"});
}

TEST_F(SeriesReading, FailuresGiveNoCodes)
{
    // The body holds a link that would give "g5", so the empty result shows that the status
    // decides and not the content.
    server.setPage("/series/1/", "<a href=\"/issue/5/\">", "text/html", 404);
    // A redirect to a local file ends without codes, whereas the one below, to another page of the
    // same server, is followed and gives that page's issue.
    server.setRedirect("/series/2/", "file:///etc/passwd");
    server.setRedirect("/series/3/", server.baseUrl().toString() + "/series/4/");
    server.setPage("/series/4/", R"(<a href="/issue/44/">44</a>)");
    EXPECT_EQ(read("1", gcd), QStringList());
    EXPECT_EQ(read("2", gcd), QStringList());
    EXPECT_EQ(read("3", gcd), QStringList {"g44"});
    EXPECT_EQ(read("5", gcd), QStringList());
}

TEST_F(SeriesReading, AStalledServerTimesOut)
{
    // Far shorter than the ten seconds read() waits, so the empty list comes from the reader's own
    // timeout and not from the helper giving up.
    VLComicSeriesReader::setTransferTimeout(std::chrono::milliseconds(200));
    server.setStalled(true);
    EXPECT_EQ(read("678", gcd), QStringList());
}

TEST_F(SeriesReading, ACancelledReadingSendsNothing)
{
    server.setStalled(true);
    QSignalSpy finished(&reader, &VLComicSeriesReader::finished);
    ASSERT_TRUE(reader.read("678", gcd));
    reader.cancel();
    EXPECT_FALSE(reader.isReading());
    // The server is released before the wait, so an answer still under way would have these 300 ms
    // to raise the signal.
    server.setStalled(false);
    EXPECT_FALSE(finished.wait(300));
}

class ComicSeriesSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        ASSERT_NE(library.openSheet(), nullptr);
        // Besides two good links the page repeats issue 101 and has a link without digits. Neither
        // may lead to a row of its own in the tests below.
        server.setPage("/series/678/",
            R"(<a href="/issue/101/">1</a><a href="/issue/102/">2</a><a href="/issue/101/">1</a><a href="/issue/x/">?</a>)");
    }
    void TearDown() override { server.setStalled(false); }

    BatchLibrary library {VLDocumentKind::comic()};
    VLTest::LoopbackHttpServer server;
    VLTest::SiteHostsOverride hosts {{QStringLiteral("GrandComicsDatabase"), QStringLiteral("ComicBookDB")}, server.baseUrl()};
};

TEST_F(ComicSeriesSheet, ADroppedIssueLinkIsAddedThroughTheField)
{
    EXPECT_TRUE(library.dropUrl(QUrl(server.baseUrl().toString() + "/issue/12345/")));
    // The row shows the bare number without the site letter. A single issue also beeps, unlike the
    // rows of a series.
    EXPECT_EQ(library.column("gcdn"), QStringList {"12345"});
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
}

TEST_F(ComicSeriesSheet, ADroppedSeriesLinkAddsARowPerNewIssueSilently)
{
    library.typeCode("g102");
    // Forgets any sound made by the typed code, so that the list checked at the end covers the
    // series alone.
    library.sounds.clear();
    server.setStalled(true);
    EXPECT_TRUE(library.dropUrl(QUrl(server.baseUrl().toString() + "/series/678/")));
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return library.sheet()->isReading(); }));
    // Code entry stays open while the page is read; drops and deletions do not.
    EXPECT_TRUE(library.codeField()->isEnabled());
    EXPECT_FALSE(library.dropUrl(QUrl(server.baseUrl().toString() + "/issue/5/")));
    server.setStalled(false);
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return !library.sheet()->isReading(); }));
    // The typed 102 is already there and is not added again; 101 is new and goes below it,
    // although it comes first on the page.
    EXPECT_EQ(library.column("gcdn"), (QStringList {"102", "101"}));
    EXPECT_TRUE(library.sounds.isEmpty());
}

TEST_F(ComicSeriesSheet, CancelEndsAReadingAndItsRowsNeverArrive)
{
    server.setStalled(true);
    // Handing the code straight to the sheet starts the reading before the call returns, so the
    // next line can check it without waiting.
    library.sheet()->handleDraggedInCode(VLComicSeriesReader::gcdnSeriesType, "678");
    ASSERT_TRUE(library.sheet()->isReading());
    // While a reading runs, Cancel ends only the reading and the dialog stays open. The second
    // click, further down, closes it.
    library.clickCancel();
    EXPECT_TRUE(library.dialog()->isVisible());
    EXPECT_FALSE(library.sheet()->isReading());
    server.setStalled(false);
    // The condition is never true, so this just runs the event loop for the full time, in which
    // late rows could still arrive.
    BatchLibrary::waitFor([] { return false; }, 300);
    EXPECT_EQ(library.model()->rowCount(), 0);
    library.clickCancel();
    EXPECT_FALSE(library.dialog()->isVisible());
}

TEST_F(ComicSeriesSheet, ClosingTheSheetDropsTheReading)
{
    server.setStalled(true);
    library.sheet()->handleDraggedInCode(VLComicSeriesReader::gcdnSeriesType, "678");
    library.chooseLater();
    // Closes the sheet while the server still holds back its answer. The server is released only
    // afterwards, so anything left of the reading would show up in the sheet opened next, which
    // must stay empty and idle.
    library.clickAdd();
    EXPECT_FALSE(library.dialog()->isVisible());
    server.setStalled(false);
    ASSERT_NE(library.openSheet(), nullptr);
    BatchLibrary::waitFor([] { return false; }, 300);
    EXPECT_FALSE(library.sheet()->isReading());
    EXPECT_EQ(library.model()->rowCount(), 0);
}

} // namespace

namespace {

TEST(ComicSeriesWindowDrop, OpensTheSheetAndReadsTheSeries)
{
    BatchLibrary library(VLDocumentKind::comic());
    VLTest::LoopbackHttpServer server;
    // One site is enough here, as the only link dropped belongs to it.
    VLTest::SiteHostsOverride hosts {{QStringLiteral("GrandComicsDatabase")}, server.baseUrl()};
    server.setPage("/series/678/", R"(<a href="/issue/101/">1</a><a href="/issue/102/">2</a>)");
    ASSERT_NE(library.open(), nullptr);

    EXPECT_TRUE(dropLinkOnSidebar(library.window, QUrl(server.baseUrl().toString() + "/series/678/")));
    // The sheet has not been opened by the test, so there may be no dialog yet and the pointer is
    // checked first. The next wait uses the model only once the dialog is visible.
    ASSERT_TRUE(BatchLibrary::waitFor([&library] { return library.dialog() && library.dialog()->isVisible(); }));
    ASSERT_TRUE(BatchLibrary::waitFor([&library] { return library.model()->rowCount() == 2; }));
    EXPECT_EQ(library.column("gcdn"), (QStringList {"101", "102"}));
    EXPECT_FALSE(library.sheet()->isReading());
}

} // namespace
