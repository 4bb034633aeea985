/*
 * Writes small libraries of books out as HTML sites and checks the resulting pages, stylesheet and
 * cover files, down to exact bytes in places. Each fixture test hands books and a template map to
 * exportBooks, which fills the library package, opens the document, runs the writer into a folder
 * and commits it. The test then reads the site back through page or entries. The document and the
 * item ids stay in the fixture, so a test can export the same library again with another template.
 * The scaling rule for covers is also tested by itself, without a library.
 */
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "FolderExportTesting.h"
#include "TestSupport.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLExportImage.h"
#include "export/writers/VLHTMLPageWriter.h"
#include "foundation/VLDateUtil.h"
#include "platform/VLBundle.h"

using namespace FolderExportTesting;
using Writer = VLHTMLPageWriter;

namespace {

// Key and header are inserted after the extra settings, so they replace entries of the same key in
// more.
QVariantMap column(const char *key, const char *header, QVariantMap more = {})
{
    more.insert(Writer::columnKeyKey, QString::fromLatin1(key));
    more.insert(Writer::headerKey, QString::fromLatin1(header));
    return more;
}

// Row alternation goes into the map as the number 1 or 0, not as a bool. The order of the columns
// is the order of the cells in a row.
QVariantMap exportTemplate(int perPage, const QVariantList &columns, bool alternate = true)
{
    return {{Writer::numberPerPageKey, perPage}, {Writer::alternateRowColorsKey, alternate ? 1 : 0},
        {Writer::columnsKey, columns}};
}

// Numbers start at 1, so a title tells the position of its book: with 25 to a page, the third page
// starts at Book 51.
QList<Book> titled(int count)
{
    QList<Book> books;
    for (int n = 1; n <= count; ++n)
        books.append({QStringLiteral("Book %1").arg(n)});
    return books;
}

// A library of the books, exported with the template into a fresh folder.
class HTMLPageWriter : public ::testing::Test
{
protected:
    QString exportBooks(const QList<Book> &books, const QVariantMap &pageTemplate)
    {
        // The ids are kept in the fixture because a test may run a second export over the same
        // books.
        oids = addBooks(package, books);
        document = package.open();
        EXPECT_TRUE(document);
        // EXPECT_TRUE only records the failure and goes on, so this return keeps the null document
        // from being dereferenced below.
        if (!document)
            return {};
        const QString destination = folders.filePath(QStringLiteral("Site"));
        VLExportFolder folder(destination);
        // The extra id "gone" belongs to none of the added books. The writer must still succeed
        // and give it no row, which the exact row counts of the tests confirm: 25 books have to
        // fit on one page of 25.
        EXPECT_TRUE(Writer(*document, pageTemplate).write(oids + QStringList {QStringLiteral("gone")}, folder));
        // The tests read the site only after this commit, and a failure prints the folder's own
        // error text.
        EXPECT_TRUE(folder.commit()) << folder.error().toStdString();
        return destination;
    }
    QString page(const QString &site, const char *name) const
    {
        return QString::fromUtf8(ExportTesting::readAll(QDir(site).filePath(QString::fromLatin1(name))));
    }
    // Counts the ends of item rows. The header row closes with a th cell, so it is not counted.
    static qsizetype itemRows(const QString &page) { return page.count(QStringLiteral("</td></tr>\n")); }

    // Declared before the document, so it is destroyed after it.
    LibraryPackage package;
    QStringList oids;
    std::unique_ptr<VLDocument> document;
    QTemporaryDir folders;
};

} // namespace

// 60 items at 25 to a page give 25, 25 and 10 rows. Each page shows its own number as plain text
// and links the other two.
TEST_F(HTMLPageWriter, SixtyItemsAtTwentyFivePerPageMakeThreeLinkedPages)
{
    const QString site = exportBooks(titled(60), exportTemplate(25, {column("title", "Title")}));
    // The images folder is expected although this template has no cover column.
    EXPECT_EQ(entries(site), (QStringList {"default.css", "images", "index.html", "index2.html", "index3.html"}));
    const QString pages[] = {page(site, "index.html"), page(site, "index2.html"), page(site, "index3.html")};
    EXPECT_EQ(itemRows(pages[0]), 25);
    EXPECT_EQ(itemRows(pages[1]), 25);
    EXPECT_EQ(itemRows(pages[2]), 10);
    // The endings are compared exactly, line breaks included: here the links follow the BR tag
    // directly, while on the last page a line break comes between them.
    EXPECT_TRUE(pages[1].endsWith(
        "</table>\n<BR><a href=\"index.html\">1</a> 2 <a href=\"index3.html\">3</a>\n</body>\n</html>"));
    EXPECT_TRUE(pages[2].endsWith(
        "</table>\n<BR>\n<a href=\"index.html\">1</a> <a href=\"index2.html\">2</a> 3\n</body>\n</html>"));
    EXPECT_TRUE(pages[1].contains("<title>Vellumo Export Page 2</title>"));
    // Book 51 is the first row of the third page, as 2 x 25 items come before it, and so it has
    // the even class.
    EXPECT_TRUE(pages[2].contains("<tr class=\"even\"><td>Book 51</td></tr>\n<tr><td>Book 52</td></tr>\n"));
    EXPECT_EQ(ExportTesting::readAll(QDir(site).filePath("default.css")),
        VLBundle::dataForResource(QStringLiteral("export/default"), QStringLiteral("css")));
}

// The boundary case: a page that is exactly full must not start an empty second one.
TEST_F(HTMLPageWriter, TwentyFiveItemsMakeOnePageWithoutLinks)
{
    const QString site = exportBooks(titled(25), exportTemplate(25, {column("title", "Title")}));
    const QString index = page(site, "index.html");
    EXPECT_EQ(itemRows(index), 25);
    EXPECT_FALSE(index.contains("<a href"));
    EXPECT_FALSE(index.contains("NAVIGATION"));
    EXPECT_FALSE(QFile::exists(QDir(site).filePath("index2.html")));
}

// The whole page, as a browser of the loose HTML 4.01 reads it.
TEST_F(HTMLPageWriter, NoItemsGiveOnePageWithTheHeaderRowAlone)
{
    // Without items there is still a page numbered 1, with an empty line where the links would
    // stand. The ampersand in the header text has to come out as an entity.
    const QString site = exportBooks({}, exportTemplate(10, {column("title", "Title & Name"), column("isbn", "")}));
    EXPECT_EQ(page(site, "index.html"),
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n"
        "<html>\n<head>\n<title>Vellumo Export Page 1</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"default.css\" title=\"Default\">\n"
        "<meta name=\"generator\" content=\"Vellumo\">\n</head>\n<body>\n"
        "<table cellpadding=2 cellspacing=0>\n<tr><th>Title &amp; Name</th></tr></table>\n<BR>\n\n</body>\n</html>");
}

// With no columns each item still takes a row with one empty cell. Three items at two to a page
// therefore give two rows and then one, and the even class is set as usual.
TEST_F(HTMLPageWriter, NoColumnsStillCountRowsForPagesAndClasses)
{
    const QString site = exportBooks(titled(3), exportTemplate(2, {}));
    EXPECT_TRUE(page(site, "index.html")
                    .contains("<tr><th></th></tr><tr class=\"even\"><td></td></tr>\n<tr><td></td></tr>\n</table>"));
    EXPECT_TRUE(page(site, "index2.html").contains("<tr><th></th></tr><tr class=\"even\"><td></td></tr>\n</table>"));
}

// The class depends on the row within the page, not within the export. Book 4 is the fourth item
// and would be plain if counting ran on from Book 3, but as the first row of the second page it is
// even.
TEST_F(HTMLPageWriter, EvenRowsRestartOnEachPageAndStayOffWithoutAlternation)
{
    const QString site = exportBooks(titled(5), exportTemplate(3, {column("title", "Title")}));
    EXPECT_TRUE(page(site, "index.html")
                    .contains("<tr class=\"even\"><td>Book 1</td></tr>\n<tr><td>Book 2</td></tr>\n"
                              "<tr class=\"even\"><td>Book 3</td></tr>\n"));
    EXPECT_TRUE(
        page(site, "index2.html").contains("<tr class=\"even\"><td>Book 4</td></tr>\n<tr><td>Book 5</td></tr>\n"));

    // The second export reuses the opened document and the ids from exportBooks, and goes to a
    // folder of its own so that the two sites stay apart.
    QTemporaryDir other;
    VLExportFolder folder(other.filePath("plain"));
    ASSERT_TRUE(Writer(*document, exportTemplate(3, {column("title", "Title")}, false)).write(oids, folder));
    ASSERT_TRUE(folder.commit());
    EXPECT_FALSE(page(other.filePath("plain"), "index.html").contains("even"));
}

// A and B share a code, so the second file gets the suffix _1. C and D have none and are numbered
// 1 and 2. E has no cover and takes no number; as the fifth row it is even, like the first and
// third.
TEST_F(HTMLPageWriter, CoversAreNamedByCodeScaledAndLinkedFromTheirCells)
{
    const QColor red(200, 0, 0);
    const QString site = exportBooks(
        {
            {"A", "9780261102217", {}, red, {200, 100}},
            {"B", "9780261102217", {}, red, {40, 30}},
            {"C", {}, {}, red, {1000, 500}},
            {"D", {}, {}, red},
            {"E"},
        },
        exportTemplate(10,
            {column("cover", "Cover",
                {{Writer::imageFormatKey, "png"}, {Writer::maxImageWidthKey, 50}, {Writer::maxImageHeightKey, 50}})}));
    EXPECT_EQ(entries(QDir(site).filePath("images")),
        (QStringList {"1.png", "2.png", "9780261102217.png", "9780261102217_1.png"}));
    // With both limits at 50, 200 x 100 shrinks by a quarter to 50 x 25 and 1000 x 500 by a
    // twentieth to the same size, while 40 x 30 already fits and is left as it is.
    const struct
    {
        const char *file;
        QSize size;
    } sizes[] = {
        {"9780261102217.png", {50, 25}}, {"9780261102217_1.png", {40, 30}}, {"1.png", {50, 25}}, {"2.png", {33, 50}}};
    for (const auto &s : sizes)
        EXPECT_EQ(QImageReader(QDir(site).filePath(QStringLiteral("images/") + s.file)).size(), s.size) << s.file;
    const QString index = page(site, "index.html");
    // The alt text is the file name without its extension, so it carries the _1 suffix too.
    EXPECT_TRUE(index.contains("<td><img src=\"images/9780261102217_1.png\" alt=\"9780261102217_1\" border=0></td>"));
    // The book without a cover has an empty cell and no file.
    EXPECT_TRUE(index.contains("<tr class=\"even\"><td></td></tr>\n</table>"));
}

// The template says "jpeg", yet the file name must end in jpg. The leading zero of the code has to
// survive in the name.
TEST_F(HTMLPageWriter, JPEGCoversEndInJpgWithTheirNameAsAltText)
{
    const QString site = exportBooks({{"A", "0261102214", {}, Qt::blue}},
        exportTemplate(10, {column("cover", "Cover", {{Writer::imageFormatKey, "jpeg"}})}));
    EXPECT_TRUE(page(site, "index.html").contains("<img src=\"images/0261102214.jpg\" alt=\"0261102214\" border=0>"));
    QImageReader reader(QDir(site).filePath("images/0261102214.jpg"));
    // Makes the reader judge by the bytes of the file. Going by the extension could hide a picture
    // of another format under a jpg name.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
}

// Values are escaped but the separator goes in as it is: " &amp; " must not turn into "&amp;amp;".
// A column without a separator joins its values directly, giving "JerryAnn".
TEST_F(HTMLPageWriter, ValuesAreEscapedAndTheSeparatorIsWrittenAsTheTemplateHoldsIt)
{
    const QString site = exportBooks(
        {
            {"<script>alert('x')</script> & caf\u00e9", {}, {}, {}, {}, {"Tom & Jerry", "Ann"}},
            {"Single", {}, {}, {}, {}, {"Tom & Jerry"}},
        },
        exportTemplate(10,
            {column("title", "Title"), column("keywords", "Keywords", {{Writer::multipleItemSeparatorKey, " &amp; "}}),
                column("keywords", "Run together")}));
    const QString index = page(site, "index.html");
    // The accented letter U+00E9 is written as its decimal reference, 233, while the apostrophes
    // stay unescaped.
    EXPECT_TRUE(index.contains("<td>&lt;script&gt;alert('x')&lt;/script&gt; &amp; caf&#233;</td>"
                               "<td>Tom &amp; Jerry &amp; Ann</td><td>Tom &amp; JerryAnn</td>"))
        << index.toStdString();
    // A single keyword gets no separator, so both keyword columns show the same text.
    EXPECT_TRUE(index.contains("<td>Single</td><td>Tom &amp; Jerry</td><td>Tom &amp; Jerry</td>"));
}

// A date known only to its year is no day of it: the cell shows what is known, as the window does.
TEST_F(HTMLPageWriter, APartialDateShowsWhatIsKnownOfIt)
{
    // The three books share one full date and differ only in the accuracy bit, so any difference
    // between their cells comes from that bit.
    const QDateTime published(QDate(1937, 9, 21), QTime(12, 0));
    const QString site = exportBooks({{"Year", {}, {}, {}, {40, 60}, {}, published, VLDateBitYear},
                                         {"Month", {}, {}, {}, {40, 60}, {}, published, VLDateBitMonth},
                                         {"Day", {}, {}, {}, {40, 60}, {}, published, VLDateBitDay}},
        exportTemplate(10, {column("title", "Title"), column("datepublished", "Published")}));
    const QString index = page(site, "index.html");
    EXPECT_TRUE(index.contains("<td>Year</td><td>1937</td>")) << index.toStdString();
    // The expected text comes from the formatter itself, so the test fixes no date pattern of its
    // own.
    EXPECT_TRUE(index.contains(QStringLiteral("<td>Month</td><td>%1</td>")
                                   .arg(VLDateUtil::standardDateWithYearMonthFormatter().stringFromDate(published))))
        << index.toStdString();
    EXPECT_TRUE(index.contains(
        QStringLiteral("<td>Day</td><td>%1</td>").arg(VLDateUtil::standardDateFormatter().stringFromDate(published))));
}

TEST_F(HTMLPageWriter, ALinkColumnWrapsOnlyCellsOfItemsWithAShopLink)
{
    const QString site = exportBooks({{"Linked", "0261102214"}, {"Plain"}},
        exportTemplate(10, {column("title", "Title", {{Writer::linkKey, "url"}})}));
    const QString index = page(site, "index.html");
    // The address is left open. It must only be non-empty and free of quotes and angle brackets,
    // which would break the attribute or the tag.
    static const QRegularExpression linked(QStringLiteral("<td><a href=\"[^\"<>]+\" target=_blank>Linked</a></td>"));
    EXPECT_TRUE(linked.match(index).hasMatch()) << index.toStdString();
    // Plain is the second row, hence the row tag without a class.
    EXPECT_TRUE(index.contains("<tr><td>Plain</td></tr>"));
}

// The smaller of the two ratios sets both sides, so the shape is kept. A picture is never
// enlarged, a limit of 0 or -1 does not restrict its side, and no side falls below one pixel.
TEST(ExportImage, PicturesFitBothLimitsByTheSmallerRatio)
{
    // For 1000 x 500 in 100 x 10 the ratios are 0.1 and 0.02; the smaller gives 20 x 10. For 3000
    // x 1 in 10 x 10 the height would be a fraction of a pixel, and is held at 1.
    const struct
    {
        QSize size;
        int maxWidth;
        int maxHeight;
        QSize fitted;
    } cases[] = {
        {{200, 100}, 50, 50, {50, 25}},
        {{1000, 500}, 100, 10, {20, 10}},
        {{40, 30}, 50, 50, {40, 30}},
        {{100, 400}, 0, 100, {25, 100}},
        {{400, 100}, 100, -1, {100, 25}},
        {{3000, 1}, 10, 10, {10, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLExportImage::fittedSize(c.size, c.maxWidth, c.maxHeight), c.fitted)
            << c.size.width() << "x" << c.size.height() << " at " << c.maxWidth << "x" << c.maxHeight;
}

// Two pages of three books as a reader's browser receives them, byte for byte.
TEST_F(HTMLPageWriter, PagesAreTheGoldenPages)
{
    // Two books fill the first page and the third goes to the second. Only the height of covers is
    // limited, so 40 x 80 becomes 20 x 40 and 30 x 30 stays.
    const QString site = exportBooks(
        {
            {"Fish & Chips <Tales>", "9780261102217", {}, QColor(10, 120, 200), {40, 80}, {"sea", "caf\u00e9"}},
            {"Zero", {}, {}, {}, {}, {}},
            {"\u00c5sa's Book", {}, "2001012345", QColor(200, 40, 10), {30, 30}, {"one"}},
        },
        exportTemplate(2,
            {column("title", "Title"), column("keywords", "Keywords", {{Writer::multipleItemSeparatorKey, "; "}}),
                column("ownedflag", "Owned"),
                column("cover", "Cover", {{Writer::imageFormatKey, "png"}, {Writer::maxImageHeightKey, 40}})}));
    for (const char *name : {"index.html", "index2.html"}) {
        const QByteArray written = ExportTesting::readAll(QDir(site).filePath(QString::fromLatin1(name)));
        // Raw bytes are compared, so encoding and line breaks count as well. An intended change to
        // the page markup has to be made in these fixture files too.
        EXPECT_EQ(written, VLTest::fixtureData(QStringLiteral("export/html/") + QString::fromLatin1(name))) << name;
    }
    // The third book lacks the first code, so its cover is named by the second one. The book Zero
    // has no cover and adds no file.
    EXPECT_EQ(entries(QDir(site).filePath("images")), (QStringList {"2001012345.png", "9780261102217.png"}));
}
