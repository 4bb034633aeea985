/*
 * Checks the way from a film title to its cast: building the search address, picking links out of
 * search and product pages, and reading the cast table. The address functions are compared with
 * literal addresses, while read() and readData() run on stored and built pages and give a Reading
 * with a credits address to fetch next, a cast, or neither. Hosts come from the site table, which
 * some tests change with a local SiteHostsOverride. The last test feeds in damaged and very long
 * pages and checks rules that hold for whatever was found.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "foundation/VLSiteHosts.h"

namespace {

using Cleaner = VLMovieCastLookup::CellCleaner;

QString fixture(const char *name)
{
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/") + QLatin1String(name)));
}

// The movie database as the tests' site table names it.
QString database()
{
    return QStringLiteral("http://") + VLSiteHosts::authority(VLMovieCastLookup::site);
}

// A null argument leaves its key out altogether, which is how a reading shows a cell it found no
// text for. An empty string would insert the key with an empty value, and the maps would no longer
// compare equal.
QVariantMap entry(const char *name, const char *role)
{
    QVariantMap map;
    if (name)
        map.insert(QStringLiteral("name"), QString::fromUtf8(name));
    if (role)
        map.insert(QStringLiteral("role"), QString::fromUtf8(role));
    return map;
}

TEST(MovieCastLookup, QueryTextIsOneQueryValue)
{
    // A closed parenthesis cuts the title from its opening sign to the end, so "Movie (Part 1)
    // Extended" becomes just "Movie" and "( only )" leaves nothing. Blanks turn into "+", so a
    // plus sign in the title has to become %2B: "A+B=C #1" gives "A%2BB%3DC+%231".
    const struct
    {
        const char *title;
        const char *query;
    } cases[] = {
        {"Harbour Lights", "Harbour+Lights"},
        {"  Dune \t\r\n", "Dune"},
        {"Night Train (Special Edition)", "Night+Train"},
        {"Movie (Part 1) Extended", "Movie"},
        // Without a closing parenthesis the title is searched whole.
        {"Heat (1995", "Heat+(1995"},
        {"Fast & Furious", "Fast+%26+Furious"},
        {"A+B=C #1", "A%2BB%3DC+%231"},
        {"100% Love", "100%25+Love"},
        {"Am\u00e9lie", "Am%C3%A9lie"},
        {"Don't Look Now!", "Don't+Look+Now!"},
        {"What? Where: Who@/*", "What?+Where:+Who@/*"},
        {"<Tag>\"", "%3CTag%3E%22"},
        {"( only )", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(VLMovieCastLookup::queryText(QString::fromUtf8(c.title)), QString::fromUtf8(c.query));
    }
}

TEST(MovieCastLookup, SearchAddresses)
{
    // The year follows as "(1984)" with its parentheses encoded. It has to be added after the
    // title was cut, or the cut would take it away again.
    EXPECT_EQ(VLMovieCastLookup::searchUrl(QStringLiteral("Dune [DVD]"), 1984),
        QUrl(database() + QStringLiteral("/find?s=all&q=Dune+%5BDVD%5D+%281984%29&x=0&y=0")));
    EXPECT_EQ(VLMovieCastLookup::searchUrl(QStringLiteral("Fast & Furious")),
        QUrl(database() + QStringLiteral("/find?s=all&q=Fast+%26+Furious&x=0&y=0")));
    // A title that is nothing but a parenthesis leaves no words to search for, and the year alone
    // does not make a search.
    EXPECT_EQ(VLMovieCastLookup::searchUrl(QStringLiteral("(Nothing)"), 2000), std::nullopt);
    // The search goes out over http even to a site configured with https; the page fetch makes
    // it secure.
    VLTest::SiteHostsOverride hosts;
    hosts.set(VLMovieCastLookup::site, QStringLiteral("https://www.films.example"));
    EXPECT_EQ(VLMovieCastLookup::searchUrl(QStringLiteral("Dune")),
        QUrl(QStringLiteral("http://www.films.example/find?s=all&q=Dune&x=0&y=0")));
}

TEST(MovieCastLookup, ProductPageLinkOnlyToTheMovieDatabase)
{
    VLTest::SiteHostsOverride hosts;
    hosts.set(VLMovieCastLookup::site, QStringLiteral("https://www.films.example"));
    const QString words = QStringLiteral(">visit the Internet Movie Database</a>");
    const auto page = [&](const QString &location) {
        return QStringLiteral("<p>Intro</p><a href=\"/gp/redirect.html?location=%1\" class=\"x\"%2")
            .arg(location, words);
    };
    const struct
    {
        const char *name;
        QString page;
        std::optional<QUrl> link;
    } cases[] = {
        {"cut and moved to the site's own host",
            page(QStringLiteral("http://amazon.films.example/title/tt0000101/&token=amazon")),
            QUrl(QStringLiteral("http://www.films.example/title/tt0000101/"))},
        {"https", page(QStringLiteral("https://www.films.example/title/tt0000101/")),
            QUrl(QStringLiteral("https://www.films.example/title/tt0000101/"))},
        {"the bare domain", page(QStringLiteral("http://films.example/title/tt1/")),
            QUrl(QStringLiteral("http://films.example/title/tt1/"))},
        {"another host", page(QStringLiteral("http://www.elsewhere.example/title/tt1/")), std::nullopt},
        {"a look-alike host", page(QStringLiteral("http://www.notfilms.example/title/tt1/")), std::nullopt},
        {"another port", page(QStringLiteral("http://www.films.example:8080/title/tt1/")), std::nullopt},
        {"another scheme", page(QStringLiteral("javascript:alert(1)")), std::nullopt},
        {"a relative link", page(QStringLiteral("/title/tt1/")), std::nullopt},
        {"no link", QStringLiteral("<p>") + words, std::nullopt},
        {"no words", page(QStringLiteral("http://www.films.example/title/tt1/")).remove(words), std::nullopt},
        {"the link too far before the words",
            page(QStringLiteral("http://www.films.example/title/tt1/")).replace(words, QString(131, u'x') + words),
            std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLMovieCastLookup::productPageLink(c.page), c.link);
    }
}

TEST(MovieCastLookup, CreditsOnlyOfPlainTitlePaths)
{
    EXPECT_EQ(VLMovieCastLookup::creditsUrl(QStringLiteral("/title/tt0000101/")),
        QUrl(database() + QStringLiteral("/title/tt0000101/fullcredits#cast")));
    // Joined as found: a path without its final "/" gets none.
    EXPECT_EQ(VLMovieCastLookup::creditsUrl(QStringLiteral("/title/tt0000101")),
        QUrl(database() + QStringLiteral("/title/tt0000101fullcredits#cast")));
    // An accepted path is joined straight to the host, so these are turned away first: another
    // section, a step up with "..", a doubled slash, a colon, a missing first slash, an empty
    // path, and "//title/", which as a relative link would name a host.
    for (const char *path :
        {"/name/nm1/", "/title/../admin/", "/title//evil.example/", "/title/http:x", "title/tt1/", "", "//title/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(VLMovieCastLookup::creditsUrl(QLatin1String(path)), std::nullopt);
    }
}

TEST(MovieCastLookup, RedirectHookRewritesTitlePagesOverHttp)
{
    const QString https = QStringLiteral("https://") + VLSiteHosts::authority(VLMovieCastLookup::site);
    // A title page gets the credits suffix with one slash between, whether or not its address ends
    // in "/". The https form, a page under /name/ and a title path on another host come back
    // unchanged, not as nullopt.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {database() + "/title/tt0000001", database() + "/title/tt0000001/fullcredits#cast"},
        {database() + "/title/tt0000001/", database() + "/title/tt0000001/fullcredits#cast"},
        {database() + "/title/tt0000001/?ref=find", database() + "/title/tt0000001/?ref=find/fullcredits#cast"},
        {https + "/title/tt0000001/", https + "/title/tt0000001/"},
        {database() + "/name/nm0000001/", database() + "/name/nm0000001/"},
        {"http://www.elsewhere.example/title/tt1/", "http://www.elsewhere.example/title/tt1/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(VLMovieCastLookup::redirectedUrl(QUrl(c.in)), QUrl(c.out));
    }
    EXPECT_EQ(VLMovieCastLookup::redirectedUrl(QUrl()), std::nullopt);
}

TEST(MovieCastLookup, SearchResultPagesNameTheCreditsPage)
{
    const QString credits101 = database() + "/title/tt0000101/fullcredits#cast";
    const QString credits202 = database() + "/title/tt0000202/fullcredits#cast";
    const VLMovieCastLookup lookup(Cleaner::DecodeHTML);
    // This page holds both lists: its single popular title is tt0000101, and its exact matches
    // lead to tt0000202, as the case with the spoiled link shows. The cases that alter it work on
    // a copy, since replace() and remove() change a string in place.
    const QString one = fixture("movie-search-one.html");
    // A single popular title wins over the exact matches; with several, the first exact match is
    // taken. A link with ".." is unusable, as in creditsUrl(), and the reading falls back to the
    // other list.
    const struct
    {
        const char *name;
        QString page;
        std::optional<QUrl> credits;
    } cases[] = {
        {"one popular title", one, QUrl(credits101)},
        {"several popular titles: the first exact match", fixture("movie-search-several.html"), QUrl(credits202)},
        {"exact matches only", fixture("movie-search-exact.html"), QUrl(credits202)},
        {"one popular title with an unusable link: the exact matches",
            QString(one).replace("/title/tt0000101/", "/title/../tt0000101/"), QUrl(credits202)},
        {"no lists", QStringLiteral("<html><body>No results.</body></html>"), std::nullopt},
        {"lists without an end", QString(one).remove(QStringLiteral("</table>")), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VLMovieCastLookup::Reading reading = lookup.read(c.page);
        EXPECT_EQ(reading.credits, c.credits);
        EXPECT_FALSE(reading.cast);
    }
}

TEST(MovieCastLookup, CastTableRowsByCleaner)
{
    const QVariantList decoded
        = {entry("Ann Example", "Mary & the Keeper"), entry("Bo Sample", "Harbour Master (as Bo \"B.\" Sample)"),
            entry("Dee Walker", nullptr), entry(nullptr, "Narrator (voice)")};
    // RemoveTags strips the markup but leaves character references as written, so "&amp;" and
    // "&quot;" stay in the text. With either cleaner, a row with just a name or just a role is
    // kept.
    const QVariantList tagsRemoved = {entry("Ann Example", "Mary &amp; the Keeper"),
        entry("Bo Sample", "Harbour Master (as Bo &quot;B.&quot; Sample)"), entry("Dee Walker", nullptr),
        entry(nullptr, "Narrator (voice)")};
    const QString credits = fixture("movie-credits.html");
    // A cast table takes precedence: the page that also has search results gives the cast and no
    // credits address. In the case of rows that give nothing, one name cell is blank, one row has
    // no cells and one cell has the class "hs". The result is then nullopt, not an empty list.
    const struct
    {
        const char *name;
        Cleaner cleaner;
        QString page;
        std::optional<QVariantList> cast;
    } cases[] = {
        {"full credits, references decoded", Cleaner::DecodeHTML, credits, decoded},
        {"full credits, references kept", Cleaner::RemoveTags, credits, tagsRemoved},
        {"a title page's table", Cleaner::DecodeHTML, fixture("movie-title.html"),
            QVariantList {entry("Ann Example", "Mary"), entry("Bo Sample", "Harbour Master")}},
        {"a cast table beside search results", Cleaner::DecodeHTML,
            fixture("movie-search-one.html")
                .replace("</body>", "<table class=\"cast\"><tr class=\"odd\"><td class=\"nm\">Ann</td></tr></table>"),
            QVariantList {entry("Ann", nullptr)}},
        {"rows that give nothing", Cleaner::DecodeHTML,
            QStringLiteral("<table class=\"cast\"><tr class=\"a\"><td class=\"nm\"> </td></tr><tr>x</tr>"
                           "<tr class=\"b\"><td class=\"hs\">Ann</td></tr></table>"),
            std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VLMovieCastLookup::Reading reading = VLMovieCastLookup(c.cleaner).read(c.page);
        EXPECT_EQ(reading.cast, c.cast);
        EXPECT_FALSE(reading.credits);
    }
}

TEST(MovieCastLookup, PagesThatAreNoTextSayNothing)
{
    // An absent page and one that is not UTF-8 (the bytes FF and FE never occur in it) both give a
    // Reading with neither part set.
    const VLMovieCastLookup lookup(Cleaner::DecodeHTML);
    for (const std::optional<QByteArray> &data :
        {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArrayLiteral("<table class=\"cast\">\xff\xfe"))}) {
        const VLMovieCastLookup::Reading reading = lookup.readData(data);
        EXPECT_FALSE(reading.cast);
        EXPECT_FALSE(reading.credits);
    }
}

// Cut and mutated pages and a very long table: every reading ends, and what it finds is well formed.
TEST(MovieCastLookup, CutMutatedAndLongPagesAreReadSafely)
{
    const QStringList markers = {"<h3>Cast</h3>", "<hr/>", "<table class=\"cast\">", "</table>", "<tr ", "</tr>",
        "<td class=\"nm\">", "<td class=\"char\">", "</td>", "Popular Titles", "Displaying 1 Result",
        "Titles (Exact Matches)", "<a href=\"/title/", "<a href=\"", "\"", "&amp;", "&#", "<", ">"};
    // The fixed seed brings up the same mutations on every run, so a failing page can be produced
    // again. Adding or removing a call to the generator changes the pages that follow.
    QRandomGenerator random(1848);
    const QStringList pages = {fixture("movie-search-one.html"), fixture("movie-search-several.html"),
        fixture("movie-search-exact.html"), fixture("movie-credits.html"), fixture("movie-title.html")};
    const VLMovieCastLookup lookups[]
        = {VLMovieCastLookup(Cleaner::DecodeHTML), VLMovieCastLookup(Cleaner::RemoveTags)};
    // What must hold whatever the page looked like: a row is never an empty map, a stored name or
    // role is never an empty string, and a credits address stays below /title/. Finding nothing is
    // acceptable.
    const auto expectWellFormed = [](const VLMovieCastLookup::Reading &reading) {
        if (reading.cast) {
            for (const QVariant &row : *reading.cast) {
                const QVariantMap map = row.toMap();
                EXPECT_FALSE(map.isEmpty());
                for (auto value = map.cbegin(); value != map.cend(); ++value)
                    EXPECT_FALSE(value.value().toString().isEmpty());
            }
        }
        if (reading.credits) {
            EXPECT_TRUE(reading.credits->path().startsWith(QLatin1String("/title/")));
        }
    };
    for (const QString &page : pages) {
        for (qsizetype cut = 0; cut <= page.size(); cut += 7) {
            for (const VLMovieCastLookup &lookup : lookups)
                expectWellFormed(lookup.read(page.left(cut)));
        }
        for (int round = 0; round < 200; ++round) {
            QString mutated = page;
            // bounded(8) gives 0 to 7 and the loop runs down to 0 inclusive, so a page gets 1 to 8
            // changes.
            for (int change = random.bounded(8); change >= 0; --change) {
                // bounded() excludes its limit. The + 1 allows a position at the very end and
                // keeps the limit above zero should removals have emptied the page.
                const int at = random.bounded(int(mutated.size()) + 1);
                if (random.bounded(3) == 0)
                    mutated.remove(at, random.bounded(30));
                else
                    mutated.insert(at, markers.at(random.bounded(int(markers.size()))));
            }
            expectWellFormed(lookups[round % 2].read(mutated));
        }
    }
    QString table = QStringLiteral("<h3>Cast</h3><table class=\"cast\">");
    for (int row = 0; row < 5000; ++row)
        table += QStringLiteral("<tr class=\"odd\"><td class=\"nm\"><a href=\"/name/nm%1/\">Actor %1</a></td>"
                                "<td class=\"char\">Role &amp; %1</td></tr>\n")
                     .arg(row);
    // The check at the end cuts 20 characters: these 13, the 6 of the last row's "</tr>" and line
    // break, and 1 from its last "</td>". The 4999 whole rows before the cut still give no cast,
    // because the table is not closed.
    table += QStringLiteral("</table><hr/>");
    const VLMovieCastLookup::Reading reading = lookups[0].read(table);
    ASSERT_TRUE(reading.cast);
    ASSERT_EQ(reading.cast->size(), 5000);
    EXPECT_EQ(reading.cast->constLast(), QVariant(entry("Actor 4999", "Role & 4999")));
    // Without its end the table is no table, and a row without its end no row.
    EXPECT_FALSE(lookups[0].read(table.left(table.size() - 20)).cast);
}

} // namespace
