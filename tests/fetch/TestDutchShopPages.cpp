/*
 * Runs the book, movie and album fetchers of a Dutch shop over saved product pages and compares
 * the attributes they read. A case holds a change to the saved page, the values expected from it
 * and the keys that must stay unset, and runCases takes one fetcher class through a list of them.
 * The first case of each full page test uses the page as it is; the others change one spot, so a
 * failure points at one parsing rule. Release dates are also tested alone, by calling the parser
 * with plain text.
 */
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>

#include "ShopGoodsTestSupport.h"
#include "fetch/shops/VLFetcherAlbumsBOL_NL.h"
#include "fetch/shops/VLFetcherBooksBOL_NL.h"
#include "fetch/shops/VLFetcherMoviesBOL_NL.h"

using namespace ShopTest;

namespace {

const QString productKey = QStringLiteral("searchPageFinal");

// The expected values with the cast of the names, without roles.
QVariantMap withCast(QVariantMap expected, const QStringList &names)
{
    // The map came in by value, so the caller's map stays as it was. A cast already in it would be
    // replaced.
    expected.insert("actorRoles", castOf(names));
    return expected;
}

class DutchShopTest : public ShopGoodsTest
{
};

TEST_F(DutchShopTest, BookPage)
{
    // The keys a good book page fills, apart from datePublishedBitFlag. The last two cases use
    // them to show that a failed download or undecodable bytes leave no half-read result.
    const QStringList everyKey = {"title", "authors", "format", "price", "publisher", "datePublished", "pages",
        "productDescription", "imageUrlLarge"};
    // Two cases swap this whole block, so it has to match the saved page character for character,
    // line breaks included.
    const QString list = "<li>Boek</li>\n<li>352 pagina's</li>\n<li>maart 2010</li>\n<li>Kadeboeken</li>";
    // The position in the list matters: a page count as the first item is ignored, so 999 there
    // still gives 352, and a lone 352 there gives no pages at all. Counts of 0 and 100000 are
    // refused. An item that is neither a count nor a date becomes the publisher, which is why
    // "Maart 2010" with its capital ends up there. Names are turned round at the first comma only:
    // "Doe, John, Jr." becomes "John, Jr. Doe". A marker within the first 100 characters gives the
    // same authors as no marker.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Havenlichten"}, {"authors", QStringList {"Edith Marlowe", "Arthur Quill", "Ann Poe"}},
                {"format", "Gebonden"}, {"price", 24.95}, {"pages", 352}, {"datePublished", midday(2010, 3, 15)},
                {"datePublishedBitFlag", 1}, {"publisher", "Kadeboeken"},
                {"productDescription", "Een verhaal over twee havens."},
                {"imageUrlLarge", site("/imgbase0/imagebase/large/FC/12/34/5678.jpg")}},
            {}},
        {"a name with two commas", changed("Marlowe, Edith", "Doe, John, Jr."),
            {{"authors", QStringList {"John, Jr. Doe", "Arthur Quill", "Ann Poe"}}}, {}},
        {"the author marker within the first 100 characters", changed("<!DOCTYPE html>", "<!--po_pdp_creator2-->"),
            {{"authors", QStringList {"Lars Lokaas", "Ann Poe"}}}, {}},
        {"no author marker", changed("po_pdp_creator2", "po_pdp_creators"),
            {{"authors", QStringList {"Lars Lokaas", "Ann Poe"}}}, {}},
        {"an author link without a name", changed(">Quill, Arthur<", "> <"),
            {{"authors", QStringList {"Edith Marlowe", "Ann Poe"}}}, {}},
        {"a page count as the first item", changed("<li>Boek</li>", "<li>999 pagina's</li>"), {{"pages", 352}}, {}},
        {"the only page count as the first item", changed(list, "<li>352 pagina's</li>\n<li>Kadeboeken</li>"),
            {{"publisher", "Kadeboeken"}}, {"pages", "datePublished"}},
        {"320 pages", changed("352 pagina's", "320 pagina's"), {{"pages", 320}}, {}},
        {"0 pages", changed("352 pagina's", "0 pagina's"), {}, {"pages"}},
        {"100000 pages", changed("352 pagina's", "100000 pagina's"), {}, {"pages"}},
        {"januari", changed("maart 2010", "januari 2010"), {{"datePublished", midday(2010, 1, 15)}}, {}},
        {"a month with a capital letter is the publisher", changed(list, "<li>Boek</li>\n<li>Maart 2010</li>"),
            {{"publisher", "Maart 2010"}}, {"datePublished"}},
        {"the last publisher wins", changed("<li>Kadeboeken</li>", "<li>Kadeboeken</li>\n<li>Tweede Uitgeverij</li>"),
            {{"publisher", "Tweede Uitgeverij"}}, {}},
        {"a month with a year beyond the calendar", changed("maart 2010", "maart 20100"), {}, {"datePublished"}},
        {"a price of 9,99", changed("24,95", "9,99"), {{"price", 9.99}}, {}},
        {"a price from 10000 up", changed("24,95", "10.000,00"), {}, {"price"}},
        {"a price without digits", changed("24,95", "gratis"), {}, {"price"}},
        {"the shop's own name as heading", changed(">Havenlichten</h1>", ">127.0.0.1</h1>"), {}, {"title"}},
        {"no cover on the image host", changed("/imgbase0/imagebase/regular/FC/", "/elders/"), {}, {"imageUrlLarge"}},
        {"a failed download", fixed(std::nullopt), {}, everyKey},
        {"bytes that are no text", fixed(QByteArray("<h1>\xC3\x28</h1>")), {}, everyKey},
    };
    runCases<VLFetcherBooksBOL_NL>(productKey, "bolnl-book.html", cases);
}

// Publisher and date stand in the same list as the page count, so they are absent here because
// nobody asked for them, not because the page lacks them.
TEST_F(DutchShopTest, BookPageWithOnlyThePagesRequested)
{
    const QList<PageCase> cases = {{"pages only", asIs(), {{"pages", 352}}, {"publisher", "datePublished", "title"}}};
    runCases<VLFetcherBooksBOL_NL>(productKey, "bolnl-book.html", cases, {"pages"});
}

// Precision 0 means that the day is known, 1 only the month and 2 only the year. The gaps are
// filled with the 15th and with June, so "2010" gives 15 June 2010. An unknown month name drops
// the day as well, while a fourth word, a month without a year or a date in digits and dashes
// gives no date.
TEST_F(DutchShopTest, ReleaseDates)
{
    struct Case
    {
        const char *text;
        // Empty where the text must be refused; the precision beside it is then not compared.
        std::optional<QDateTime> date;
        int precision;
    };
    const Case cases[] = {
        {"15 maart 2010", midday(2010, 3, 15), 0},
        {"maart 2010", midday(2010, 3, 15), 1},
        {"2010", midday(2010, 6, 15), 2},
        {"15 Maart 2010", midday(2010, 3, 15), 0},
        {"32 maart 2010", midday(2010, 3, 15), 1},
        // A day the month does not have is dropped, never carried into the next month.
        {"31 februari 2010", midday(2010, 2, 15), 1},
        {"15 brumaire 2010", midday(2010, 6, 15), 2},
        {"vrijdag 15 maart 2010", std::nullopt, 0},
        {"maart", std::nullopt, 0},
        {"15-03-2010", std::nullopt, 0},
        {"0", std::nullopt, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        const std::optional<VLFetcher::PartialDate> date = VLBolNLFetcher::releaseDate(test.text);
        // This has to be an ASSERT: it leaves the test before an empty expected date could be
        // dereferenced below.
        ASSERT_EQ(date.has_value(), test.date.has_value());
        if (date) {
            EXPECT_EQ(date->date, *test.date);
            EXPECT_EQ(date->precision, test.precision);
        }
    }
}

TEST_F(DutchShopTest, MoviePage)
{
    const QString edition = "DVD, 2 disks, 120 minuten";
    // The disc count comes from the part of the edition that names discs. Without such a part it
    // is 1, but "Blu-ray disk" names a disc without a number and gives 0, while also serving as
    // the format. "120:00 minuten" counts as 120 minutes. Two directors in one field stay one
    // entry. A region keeps its text after "Regio", yet 11 is refused.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            withCast({{"title", "De haven"}, {"directors", QStringList {"Luca Verdi, Sara Neri"}}, {"numberOfMedia", 2},
                         {"duration", 120}, {"format", "DVD"}, {"datePublished", midday(2010, 3, 15)},
                         {"datePublishedBitFlag", 0}, {"regionCode", "2"}, {"price", 14.99}, {"studio", "Paradiso"},
                         {"aspectRatio", "16:9"}, {"productDescription", "Een film over een haven."},
                         {"imageUrlLarge", site("/imgbase0/imagebase/large/FC/9/8/7654.jpg")}},
                {"Anna Rossi", "Marco Bianchi", "Eva Blom"}),
            {}},
        {"a running time with seconds", changed(edition, "DVD, 1 disk, 120:00 minuten"),
            {{"duration", 120}, {"numberOfMedia", 1}}, {}},
        {"no part names discs", changed(edition, "DVD, 95 minuten"), {{"numberOfMedia", 1}, {"duration", 95}}, {}},
        {"a Blu-ray disk", changed(edition, "Blu-ray disk"), {{"numberOfMedia", 0}, {"format", "Blu-ray disk"}},
            {"duration"}},
        {"no edition row", changed("Uitvoering", "Editie"), {{"numberOfMedia", 1}}, {"format", "duration"}},
        {"a release date of four words", changed("15 maart 2010", "vrijdag 15 maart 2010"), {},
            {"datePublished", "datePublishedBitFlag"}},
        {"region ALL", changed("Regio 2", "Regio ALL"), {{"regionCode", "ALL"}}, {}},
        {"region 11", changed("Regio 2", "Regio 11"), {}, {"regionCode"}},
        {"region 2 (Europa)", changed("Regio 2", "Regio 2 (Europa)"), {{"regionCode", "2 (Europa)"}}, {}},
        {"an actor after the cast row", changed("</table>", "</table><p>Acteur van het jaar</p>"), {}, {"actorRoles"}},
        {"a cast row without names", changed("<span class=\"actor\">", "<span>"), {}, {"actorRoles"}},
    };
    runCases<VLFetcherMoviesBOL_NL>(productKey, "bolnl-movie.html", cases, {}, movieCodes());
}

TEST_F(DutchShopTest, AlbumPage)
{
    // The format is the first part that names neither discs nor tracks: "2 disks, CD" gives " CD",
    // and "2 disks, 12 tracks" leaves none.
    const QList<PageCase> cases = {
        {"the product page", asIs(),
            {{"title", "Havenliederen"}, {"label", "Kade Records"},
                {"artists", QStringList {"Edith Marlowe & The Quills"}}, {"format", "CD"}, {"numberOfMedia", 1},
                {"price", 16.99}, {"datePublished", midday(2010, 3, 15)}, {"datePublishedBitFlag", 1},
                {"tracks", QStringList {"Eerste licht", "Tweede golf"}},
                {"imageUrlLarge", site("/imgbase0/imagebase/large/FC/1/2/3456.jpg")}},
            {}},
        // The part after a comma keeps the blank that follows the comma.
        {"discs before the format", changed("CD, 12 tracks", "2 disks, CD"), {{"format", " CD"}, {"numberOfMedia", 2}},
            {}},
        {"every part names discs or tracks", changed("CD, 12 tracks", "2 disks, 12 tracks"), {{"numberOfMedia", 2}},
            {"format"}},
        {"the no-image picture", changed("</body>", "<img src=\"/static/noimage_168.gif\"></body>"), {},
            {"imageUrlLarge"}},
        {"no track list", changed("Tracklist", "Nummers"), {}, {"tracks"}},
    };
    runCases<VLFetcherAlbumsBOL_NL>(productKey, "bolnl-album.html", cases, {}, albumCodes());

    // Here the marker is bare text and not the address of a picture. It must still keep the
    // fetcher from queueing the large image.
    VLFetcherAlbumsBOL_NL noImage;
    readCodes(
        noImage, productKey, page("bolnl-album.html").replace("</body>", "/noimage_168</body>").toUtf8(), albumCodes());
    EXPECT_FALSE(queued(noImage, "imageLarge"));
}

} // namespace
