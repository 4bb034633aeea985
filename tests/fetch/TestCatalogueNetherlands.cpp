/*
 * Checks the Dutch library's look-up, where one search answers with the full record, so no second
 * page has to be opened. The EAN is searched first, and the ISBN-10 only when the first answer
 * holds no record; a title row is what makes a page a record. The record is read as lines of text,
 * each label taking its value from the line after it. The tests therefore build pages from label
 * and value rows and compare the attributes found with the searches made.
 */
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksKoninklijkeBibliotheek_NL.h"

using namespace CatalogueTest;
using Netherlands = VLFetcherBooksKoninklijkeBibliotheek_NL;

namespace {

// Both constants name one book: 978 is put before the first nine digits and the check digit
// changes from 6 to 2.
const QString isbn10 = QStringLiteral("9023412346");
const QString ean = QStringLiteral("9789023412342");

QString searchTarget(const QString &term)
{
    return QStringLiteral("/DB=1/SET=1/TTL=1/CMD?ACT=SRCHA&IKT=1007&SRT=YOP&TRM=%1").arg(term);
}

// A full title display of the labelled rows given.
QByteArray fullDisplay(const QList<std::pair<QString, QString>> &rows, const QString &after = QString())
{
    // Values are inserted unescaped, so an entity such as a non-breaking space reaches the look-up
    // as one.
    QString page = QStringLiteral("<html><body><table>\n");
    for (const auto &[label, value] : rows)
        page += QStringLiteral("<tr><td class=\"rec_lable\"><div><span>%1</span></div></td>"
                               "<td class=\"rec_title\"><div><span>%2</span></div></td></tr>\n")
                    .arg(label, value);
    return (page + QStringLiteral("</table>") + after + QStringLiteral("</body></html>")).toUtf8();
}

class NetherlandsTest : public CatalogueLookupTest
{
protected:
    NetherlandsTest()
        : CatalogueLookupTest({QStringLiteral("KoninklijkeBibliotheek")})
    {
    }

    void SetUp() override
    {
        CatalogueLookupTest::SetUp();
        // The ISBN-10 target gets no page here; a test that expects the second search has to set
        // one.
        server.setPage(searchTarget(ean), page("nl-record.html"));
    }
};

TEST_F(NetherlandsTest, AHitByTheEanEndsAfterOneRequest)
{
    Netherlands netherlands;
    EXPECT_EQ(netherlands.locale(), "NL");
    // The ISBN-10 is given, yet the only request carries the EAN made from it.
    const QVariantMap result = found(netherlands, isbn10);
    EXPECT_EQ(targets(), QStringList {searchTarget(ean)});
    const QVariantMap expected {
        {"title", "De avonden : een winterverhaal"},
        {"authors", QStringList {"Reve, Gerard", "Jansen, Jan"}},
        {"publisher", "De Bezige Bij"},
        {"placePublished", "Amsterdam"},
        {"datePublished", middleOfYear(1947)},
        {"datePublishedBitFlag", 2},
        {"pages", 318},
        {"editionNumber", "34e dr."},
        {"series", "Ooievaar"},
        {"volumeNumber", "12"},
    };
    EXPECT_EQ(result, expected);
}

// What counts is whether the title label is there, not whether anything could be read: a record
// with a blank title ends the look-up with nothing found. An empty answer or one without the label
// leads to the ISBN-10. A number starting with 979 has no ISBN-10 form, so there is nothing to try
// after the first search.
TEST_F(NetherlandsTest, SearchCases)
{
    struct Case
    {
        const char *name;
        QString isbn;
        QByteArray eanPage;
        QStringList targets;
        QVariantMap expected;
    };
    const QVariantMap titleOnly {{"title", "De avonden"}};
    const QByteArray titled = fullDisplay({{"Titel:", "De avonden"}});
    const QList<Case> cases = {
        {"RecordWithoutAttributesStillEnds", isbn10, fullDisplay({{"Titel:", "  "}}), {searchTarget(ean)}, {}},
        {"NoTitleThenTheIsbn", isbn10, "<table><tr><td>Geen resultaten</td></tr></table>",
            {searchTarget(ean), searchTarget(isbn10)}, titleOnly},
        {"ThirteenDigitsOf978", "978-90-234-1234-2", "", {searchTarget(ean), searchTarget(isbn10)}, titleOnly},
        {"ThirteenDigitsOf979AreOneSearch", "979-10-90636-07-1", titled, {searchTarget("9791090636071")}, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Both pages are set in every case, even where one must stay unread; the targets compared
        // below tell which were asked for.
        server.setPage(searchTarget(ean), test.eanPage);
        server.setPage(searchTarget(isbn10), titled);
        const qsizetype before = server.requests().size();
        Netherlands netherlands;
        EXPECT_EQ(found(netherlands, test.isbn, {"title"}), test.expected);
        EXPECT_EQ(targets().mid(before), test.targets);
    }
}

// Each page holds the rows of its case after a title row, which makes it a record.
TEST_F(NetherlandsTest, FullDisplayCases)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, QString>> rows;
        QVariantMap expected;
    };
    // "Ooievaar ; 12" gives series and volume and "Ooievaar" the series alone, but three parts
    // give neither. "318 p. ; 21 cm" gives 318 pages, while a year in brackets is not read. An
    // edition of just a non-breaking space counts as blank. The first case adds no row: it tests
    // the title itself.
    const QList<Case> cases = {
        {"TitleBeforeTheSlash", {}, {}},
        {"Authors", {{"Auteur:", "Reve, Gerard (1923-2006) ; Jansen, Jan"}},
            {{"authors", QStringList {"Reve, Gerard", "Jansen, Jan"}}}},
        {"PlaceAndPublisher", {{"Uitgever:", "Amsterdam [etc.] : De Bezige Bij"}},
            {{"placePublished", "Amsterdam"}, {"publisher", "De Bezige Bij"}}},
        {"PublisherOfThreeParts", {{"Uitgever:", "Amsterdam : De Bezige Bij : Literair"}}, {}},
        {"Year", {{"Jaar:", "1947"}}, {{"datePublished", middleOfYear(1947)}, {"datePublishedBitFlag", 2}}},
        {"BracketedYear", {{"Jaar:", "[1947]"}}, {}},
        {"Pages", {{"Omvang:", "318 p."}}, {{"pages", 318}}},
        {"PagesBeforeTheSize", {{"Omvang:", "318 p. ; 21 cm"}}, {{"pages", 318}}},
        {"SeriesAndVolume", {{"Reeks:", "Ooievaar ; 12"}}, {{"series", "Ooievaar"}, {"volumeNumber", "12"}}},
        {"SeriesAlone", {{"Reeks:", "Ooievaar"}}, {{"series", "Ooievaar"}}},
        {"SeriesOfThreeParts", {{"Reeks:", "Ooievaar ; 12 ; 3"}}, {}},
        {"BlankEdition", {{"Editie:", "&nbsp;"}, {"Jaar:", "1947"}},
            {{"datePublished", middleOfYear(1947)}, {"datePublishedBitFlag", 2}}},
        // An empty cell leaves no line: the next label is no value of the one before it.
        {"EmptyEdition", {{"Editie:", ""}, {"Jaar:", "1947"}},
            {{"datePublished", middleOfYear(1947)}, {"datePublishedBitFlag", 2}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The title row comes first in each page, and its value has a slash, so every case also
        // expects the title without the author behind it.
        server.setPage(searchTarget(ean),
            fullDisplay(QList<std::pair<QString, QString>> {{"Titel:", "De avonden / Gerard Reve"}} + test.rows));
        Netherlands netherlands;
        // A copy is needed because the case is const and the title is still to be added.
        QVariantMap expected = test.expected;
        expected.insert("title", "De avonden");
        EXPECT_EQ(found(netherlands, isbn10), expected);
    }
}

// The label must stand on a line that another line follows.
TEST_F(NetherlandsTest, LabelOnTheLastLineIsNotRead)
{
    // Here the series label ends the page. The second look-up uses the same record with one more
    // line, so the series it finds can come only from that line.
    const QByteArray record = "<table><tr><td>Titel:</td><td>De avonden</td></tr></table><div>Reeks:</div>";
    server.setPage(searchTarget(ean), record);
    Netherlands last;
    EXPECT_EQ(found(last, isbn10), (QVariantMap {{"title", "De avonden"}}));
    server.setPage(searchTarget(ean), record + "<div>Ooievaar</div>");
    Netherlands followed;
    EXPECT_EQ(found(followed, isbn10), (QVariantMap {{"title", "De avonden"}, {"series", "Ooievaar"}}));
}

TEST_F(NetherlandsTest, WithoutAnIsbnOrWithDamagedPagesOneHandOver)
{
    Netherlands netherlands;
    expectNothingAskedWithoutIsbn(netherlands);
    // One page is enough, because a record found by the EAN ends the look-up there.
    expectOneHandOverEach<Netherlands>(searchTarget(ean), page("nl-record.html"), isbn10);
}

} // namespace
