/*
 * Feeds stored pages of two Italian shops to their book, movie and album fetchers and checks the
 * keys read from them. A page case names a change to the stored page, the values that must then be
 * present and the keys that must be missing; runCases applies such a list to one fetcher type.
 * Where a list starts with the page as it is, the later cases show what a single change takes
 * away. Further tests check the bookshop's rule tables for consistency and read a cover after the
 * main page, to tell pictures from placeholders by their size.
 */
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "ShopGoodsTestSupport.h"
#include "fetch/shops/VLFetcherAlbumsBOL_IT.h"
#include "fetch/shops/VLFetcherAlbumsInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_IT.h"
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherMoviesBOL_IT.h"
#include "fetch/shops/VLFetcherMoviesInternetBookshop_IT.h"

using namespace ShopTest;

namespace {

const QString mainKey = QStringLiteral("main");

class ItalianShopTest : public ShopGoodsTest
{
};

// --- The web shop ------------------------------------------------------------------------------------

TEST_F(ItalianShopTest, WebShopBookPage)
{
    // Dates need a full day that exists: 2004, marzo 2004, 31/02/2004 and 15/13/2004 each leave
    // the date out instead of being rounded to something near. The price reads the comma as the
    // decimal sign and the dot as the thousands sign, so 12,90 gives 12.9, while 10.000,00 reaches
    // the limit of 10000 and is dropped. A cover has to lie on the shop's own site; other.example
    // and a javascript: address both lose imageUrlLarge.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Luci del porto"}, {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}},
                {"publisher", "Edizioni del Molo"}, {"format", "Brossura"}, {"language", "Italiano"},
                {"originalLanguage", "Inglese"}, {"pages", 352}, {"datePublished", midday(2004, 3, 15)},
                {"datePublishedBitFlag", 0}, {"price", 12.9}, {"productDescription", "Una storia di due porti."},
                {"imageUrlLarge", site("/images/libri/9780394529233.jpg")}},
            {}},
        {"a year alone", changed("15/03/2004", "2004"), {}, {"datePublished", "datePublishedBitFlag"}},
        {"a month and a year", changed("15/03/2004", "marzo 2004"), {}, {"datePublished", "datePublishedBitFlag"}},
        {"a day February does not have", changed("15/03/2004", "31/02/2004"), {},
            {"datePublished", "datePublishedBitFlag"}},
        {"a month 13", changed("15/03/2004", "15/13/2004"), {}, {"datePublished"}},
        {"a price without digits", changed("&euro; 12,90", "gratis"), {}, {"price"}},
        {"a price from 10000 up", changed("12,90", "10.000,00"), {}, {"price"}},
        {"a cover off the shop", changed(site("/images/libri/"), "http://other.example/"), {}, {"imageUrlLarge"}},
        {"a cover that is no web address", changed(site("/images/libri/"), "javascript:alert(1)//"), {},
            {"imageUrlLarge"}},
        {"no author links", changed("nti-author", "author"), {}, {"authors"}},
    };
    runCases<VLFetcherBooksBOL_IT>(mainKey, "bolit-book.html", cases);
}

TEST_F(ItalianShopTest, WebShopMoviePage)
{
    // With no digits in the region, regionCode is still written, as an empty string; the
    // bookshop's movies leave the key out for a region they do not accept. Renaming the Attori
    // heading removes actorRoles, but the directors must still be found.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Il porto"}, {"studio", "Medusa"}, {"format", "DVD"}, {"duration", 120}, {"regionCode", "2"},
                {"audienceRating", "Per tutti"}, {"datePublished", midday(2005, 9, 1)}, {"datePublishedBitFlag", 0},
                {"actorRoles", castOf({"Anna Rossi", "Marco Bianchi"})}, {"directors", QStringList {"Luca Verdi"}},
                {"price", 9.9}, {"productDescription", "Un film sul mare."},
                {"imageUrlLarge", site("/images/dvd/8012345678901.jpg")}},
            {"language"}},
        {"a region without digits", changed("2 (Europa)", "Europa"), {{"regionCode", ""}}, {}},
        {"no actor section", changed("\">Attori", "\">Cast"), {{"directors", QStringList {"Luca Verdi"}}},
            {"actorRoles"}},
    };
    // The empty list of requested keys asks for those the fetcher lists, which is why language is
    // missing in the first run.
    runCases<VLFetcherMoviesBOL_IT>(mainKey, "bolit-movie.html", cases, {}, movieCodes());
    // The languages, which a movie does not list among its keys, are read when asked for.
    runCases<VLFetcherMoviesBOL_IT>(mainKey, "bolit-movie.html",
        {{"the language asked for", asIs(), {{"language", "Italiano"}}, {}}}, {"language"}, movieCodes());
}

TEST_F(ItalianShopTest, WebShopAlbumPage)
{
    // Both later cases require the tracks key to be missing, not to hold an empty list.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Canti del porto"}, {"label", "Molo Dischi"}, {"format", "CD Audio"},
                {"artists", QStringList {"Edith Marlowe"}}, {"datePublished", midday(2004, 3, 12)},
                {"datePublishedBitFlag", 0}, {"price", 16.9},
                {"tracks", QStringList {"Prima luce", "Seconda onda", "Terza riva"}},
                {"imageUrlLarge", site("/images/musica/8012345678902.jpg")}},
            {}},
        {"no \"brani\"", changed("Elenco brani", "Elenco"), {}, {"tracks"}},
        {"a track list without titles", changed("class=\"table-cell\"", "class=\"cell\""), {}, {"tracks"}},
    };
    runCases<VLFetcherAlbumsBOL_IT>(mainKey, "bolit-album.html", cases, {}, albumCodes());
}

// "Lingua Originale" holds "Lingua" too: such a block names the original language only.
TEST_F(ItalianShopTest, WebShopOriginalLanguageBlock)
{
    // The change takes out the plain Lingua block and leaves that of the original language. A
    // search for the word Lingua alone would then report Inglese as the language of the book.
    const QList<PageCase> cases = {
        {"only the original language", changed("<b>Lingua</b> <span>Italiano</span>", "<b>Altro</b>"),
            {{"originalLanguage", "Inglese"}}, {"language"}},
    };
    runCases<VLFetcherBooksBOL_IT>(mainKey, "bolit-book.html", cases);
}

// --- The bookshop ------------------------------------------------------------------------------------------

TEST_F(ItalianShopTest, BookshopBookPage)
{
    // Used below as the text to replace. It holds year, pages and format in this order, parted by
    // commas, and the format read from it ends before the bracket: Brossura.
    const QString cell = "2004, 320 p., ill., Brossura (copertina flessibile)";
    // A year alone, as in this shop's cell, is stored as midday on 15 June with bit flag 2; full
    // dates carry 0. Names stand surname first and the first word goes to the end, so Levi Primo
    // becomes Primo Levi and De Luca Erri becomes Luca Erri De; Omero has no blank and stays. The
    // cover address is made from the ISBN and not from the page, which is why it is there even
    // when the download fails.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Il nome della rosa"}, {"authors", QStringList {"Umberto Eco", "Primo Levi"}},
                {"publisher", "Bompiani"}, {"price", 12.9}, {"datePublished", midday(2004, 6, 15)},
                {"datePublishedBitFlag", 2}, {"format", "Brossura"}, {"pages", 320},
                {"productDescription", "Un giallo medievale."},
                {"imageUrlLarge", site("/cop/copj13.asp?f=9780394529233")}},
            {}},
        {"a surname of two words", changed("Levi Primo", "De Luca Erri"),
            {{"authors", QStringList {"Umberto Eco", "Luca Erri De"}}}, {}},
        {"a name without a blank", changed("Levi Primo", "Omero"), {{"authors", QStringList {"Umberto Eco", "Omero"}}},
            {}},
        {"a data cell without a format", changed(cell, "2004, 320 p."), {{"pages", 320}}, {"format"}},
        {"the price of the second kind",
            changed("<tr><td>Prezzo di copertina &euro; 12,90</td><td>Risparmio 15%</td></tr>",
                "<tr><td>Prezzo<br><span>&euro; 11,50</span><br></td></tr>"),
            {{"price", 11.5}}, {}},
        {"a failed download", fixed(std::nullopt), {{"imageUrlLarge", site("/cop/copj13.asp?f=9780394529233")}},
            {"title", "price", "format"}},
    };
    runCases<VLFetcherBooksInternetBookshop_IT>(mainKey, "ibs-book.html", cases);
}

TEST_F(ItalianShopTest, BookshopMoviePage)
{
    // Area is accepted as 2 or 0 but not as 12 or -1, and 0 is kept as the text "0", so it must
    // not be mistaken for a missing region. regionCode, aspectRatio and duration come from the
    // block under Dati tecnici and disappear together with its heading.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Il porto"}, {"format", "DVD"}, {"studio", "Medusa"}, {"price", 14.9}, {"numberOfMedia", 2},
                {"regionCode", "2"}, {"aspectRatio", "16:9"}, {"duration", 120},
                {"directors", QStringList {"Luca Verdi"}}, {"actorRoles", castOf({"Anna Rossi", "Marco Bianchi"})},
                {"datePublished", midday(2004, 6, 15)}, {"datePublishedBitFlag", 2},
                {"originalDatePublished", midday(2003, 6, 15)}, {"originalDatePublishedBitFlag", 2},
                {"productDescription", "Un film sul mare."},
                {"imageUrlLarge", site("/cop/copdth.asp?e=8012345678901")}},
            {}},
        {"region 12", changed("Area 2", "Area 12"), {}, {"regionCode"}},
        {"region -1", changed("Area 2", "Area -1"), {}, {"regionCode"}},
        {"region 0", changed("Area 2", "Area 0"), {{"regionCode", "0"}}, {}},
        {"no technical block", changed("<b>Dati tecnici</b>", "<b>Altro</b>"), {},
            {"regionCode", "aspectRatio", "duration"}},
        // A page for a code the shop does not know leaves a movie's format alone.
        {"no product page", changed("<b>Titolo</b>", "<b>Errore</b>"), {}, {"title", "format"}},
        {"a failed download", fixed(std::nullopt), {{"imageUrlLarge", site("/cop/copdth.asp?e=8012345678901")}},
            {"format", "title"}},
    };
    runCases<VLFetcherMoviesInternetBookshop_IT>(mainKey, "ibs-movie.html", cases, {}, movieCodes());
    // Nor does a fetch that did not ask for the format.
    runCases<VLFetcherMoviesInternetBookshop_IT>(mainKey, "ibs-movie.html",
        {{"only the price", asIs(), {{"price", 14.9}}, {"format"}}}, {"price"}, movieCodes());
}

TEST_F(ItalianShopTest, BookshopAlbumPage)
{
    // The date needs a day, an Italian month name and a year that make a real day: 12 Marzo 2004
    // passes, while 32 marzo, 12 march, marzo without a day and 30 febbraio leave the date out. A
    // link with an empty text stays in the list as an empty title, so the tracks after it would
    // keep their numbers.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Canti del porto"}, {"artists", QStringList {"Edith Marlowe"}}, {"label", "Molo Dischi"},
                {"price", 16.9}, {"numberOfMedia", 2}, {"format", "CD"}, {"datePublished", midday(2004, 3, 12)},
                {"datePublishedBitFlag", 0}, {"tracks", QStringList {"Prima luce", "Seconda onda"}},
                {"imageUrlLarge", site("/cop/copmjc.asp?e=8012345678902&f=B")}},
            {}},
        {"32 marzo 2004", changed("12 Marzo 2004", "32 marzo 2004"), {}, {"datePublished", "datePublishedBitFlag"}},
        {"12 march 2004", changed("12 Marzo 2004", "12 march 2004"), {}, {"datePublished"}},
        {"marzo 2004", changed("12 Marzo 2004", "marzo 2004"), {}, {"datePublished"}},
        {"a day February does not have", changed("12 Marzo 2004", "30 febbraio 2004"), {}, {"datePublished"}},
        {"a track with an empty link text", changed(">Seconda onda</a>", "></a>"),
            {{"tracks", QStringList {"Prima luce", ""}}}, {}},
        {"only tracks to listen to",
            [](QString fixture) {
                // One image tag is written in capitals and the other in small letters, because
                // both forms must be recognised as a link to listen to and not as a title. With no
                // title left the key is missing, unlike the empty link text above, which keeps its
                // place.
                fixture.replace(">Prima luce</a>", "><IMG src=\"/p.gif\"></a>")
                    .replace(">Seconda onda</a>", "><img src=\"/p.gif\"></a>");
                return std::optional<QByteArray>(fixture.toUtf8());
            },
            {}, {"tracks"}},
    };
    runCases<VLFetcherAlbumsInternetBookshop_IT>(mainKey, "ibs-album.html", cases, {}, albumCodes());
}

TEST_F(ItalianShopTest, BookshopUpcWithBlanksMakesOneCoverAddress)
{
    VLFetcherMoviesInternetBookshop_IT fetcher;
    // Without its blanks the code is 8012345678901. Those at the ends and those between the digits
    // both have to go, or they would end up in the cover address.
    readCodes(fetcher, mainKey, page("ibs-movie.html").toUtf8(), {{"originalUpc", " 80 1234 567890 1 "}});
    EXPECT_EQ(std::as_const(fetcher).dict().value("imageUrlLarge"), site("/cop/copdth.asp?e=8012345678901"));
}

// The rows are data read by one loop: each names a key its fetcher delivers, markers to find, and
// inner markers in pairs; a second try follows a reading of its key.
TEST_F(ItalianShopTest, BookshopRuleRows)
{
    using Rows = QList<VLInternetBookshopFetcher::RuleRow>;
    struct Table
    {
        const char *name;
        // Held by reference, so rows() has to return a list that outlives this table. The keys are
        // held by value, because the fetcher asked for them is a temporary.
        const Rows &rows;
        QStringList keys;
    };
    const QList<Table> tables = {
        {"books", VLFetcherBooksInternetBookshop_IT::rows(), VLFetcherBooksInternetBookshop_IT().fetchableKeys()},
        {"movies", VLFetcherMoviesInternetBookshop_IT::rows(), VLFetcherMoviesInternetBookshop_IT().fetchableKeys()},
        {"movies' technical block", VLFetcherMoviesInternetBookshop_IT::technicalRows(),
            VLFetcherMoviesInternetBookshop_IT().fetchableKeys()},
        {"albums", VLFetcherAlbumsInternetBookshop_IT::rows(), VLFetcherAlbumsInternetBookshop_IT().fetchableKeys()},
    };
    for (const Table &table : tables) {
        // The set starts empty for each table, so the two movie tables are judged apart: a key in
        // the technical block does not count as a second try for one in the main rows.
        QSet<QString> read;
        for (const VLInternetBookshopFetcher::RuleRow &row : table.rows) {
            SCOPED_TRACE(std::string(table.name) + " " + row.key.toStdString());
            EXPECT_TRUE(table.keys.contains(row.key));
            EXPECT_FALSE(row.start.isEmpty());
            EXPECT_FALSE(row.end.isEmpty());
            // Both inner markers are given or neither; one alone would leave the inner search
            // without a beginning or an end.
            EXPECT_EQ(row.innerStart.isEmpty(), row.innerEnd.isEmpty());
            if (row.rule == VLInternetBookshopFetcher::Rule::Year) {
                EXPECT_TRUE(row.innerStart.isEmpty());
            }
            if (row.flatten) {
                EXPECT_EQ(row.rule, VLInternetBookshopFetcher::Rule::List);
            }
            // The first row of a key must not have onlyWhenUnset and each later one must have it,
            // or a second try would overwrite a value already read. For rows A, B, A the flags are
            // false, false, true. The key joins the set after this check; the other order would
            // demand true for every row.
            EXPECT_EQ(row.onlyWhenUnset, read.contains(row.key));
            read.insert(row.key);
        }
    }
}

// --- Placeholders ---------------------------------------------------------------------------------------------

TEST_F(ItalianShopTest, PlaceholderCoversAreKnownByTheirSize)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<VLShopFetcher>()> make;
        QString fixture;
        QVariantMap codes;
        qsizetype size;
        bool placeholder;
    };
    const auto bookshopMovie = [] { return std::make_unique<VLFetcherMoviesInternetBookshop_IT>(); };
    const auto bookshopAlbum = [] { return std::make_unique<VLFetcherAlbumsInternetBookshop_IT>(); };
    const auto bookshopBook = [] { return std::make_unique<VLFetcherBooksInternetBookshop_IT>(); };
    const auto webShopMovie = [] { return std::make_unique<VLFetcherMoviesBOL_IT>(); };
    const auto webShopBook = [] { return std::make_unique<VLFetcherBooksBOL_IT>(); };
    const QVariantMap book = {{"originalIsbn", bookIsbn}};
    // The pairs sit on both sides of a limit. For movies and the bookshop's books the smaller size
    // is the placeholder, for albums the larger one, 6915 against 6914, so one shared rule of "up
    // to this many bytes" would not do. A web shop book of 3000 bytes is kept although a movie of
    // that size from the same shop is dropped.
    const QList<Case> cases = {
        {"bookshop movie, 1822 bytes", bookshopMovie, "ibs-movie.html", movieCodes(), 1822, true},
        {"bookshop movie, 1823 bytes", bookshopMovie, "ibs-movie.html", movieCodes(), 1823, false},
        {"bookshop album, 6915 bytes", bookshopAlbum, "ibs-album.html", albumCodes(), 6915, true},
        {"bookshop album, 6914 bytes", bookshopAlbum, "ibs-album.html", albumCodes(), 6914, false},
        {"bookshop book, 3000 bytes", bookshopBook, "ibs-book.html", book, 3000, true},
        {"bookshop book, 3001 bytes", bookshopBook, "ibs-book.html", book, 3001, false},
        {"web shop movie, 3000 bytes", webShopMovie, "bolit-movie.html", movieCodes(), 3000, true},
        {"web shop movie, 3001 bytes", webShopMovie, "bolit-movie.html", movieCodes(), 3001, false},
        {"web shop book, 3000 bytes", webShopBook, "bolit-book.html", book, 3000, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // The picture is valid and has the exact size in bytes, so a refusal below comes from the
        // size and not from damaged data.
        const QByteArray cover = paddedPicture(test.size);
        ASSERT_EQ(cover.size(), test.size);
        ASSERT_TRUE(VLFetcher::isValidImage(cover));
        const std::unique_ptr<VLShopFetcher> fetcher = test.make();
        // The main page has to be read first: it writes imageUrlLarge and queues the cover, which
        // the next line requires before the picture is handed over.
        readCodes(*fetcher, mainKey, page(test.fixture).toUtf8(), test.codes);
        ASSERT_TRUE(queued(*fetcher, VLShopFetcher::coverPage));
        fetcher->readPage(VLShopFetcher::coverPage, cover);
        const QVariantMap &dict = std::as_const(*fetcher).dict();
        EXPECT_EQ(dict.contains("imageLarge"), !test.placeholder);
        // The address was already written by the main page, so a placeholder must take it out
        // again and not merely leave out the picture.
        EXPECT_EQ(dict.contains("imageUrlLarge"), !test.placeholder);
    }
}

} // namespace
