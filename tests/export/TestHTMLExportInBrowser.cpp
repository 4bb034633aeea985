/*
 * Exports thirty books as web pages and examines them in a headless browser, so the checks fall on
 * the rendered result and not on the text of the files. The fixture fills a library, sets the HTML
 * kind's options through its widgets and exports into a temporary folder. One test samples
 * screenshots for row and cover colours; the other reads the document tree for page links and for
 * traces of a script. Without a browser both are skipped.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FolderExportTesting.h"
#include "HTMLPageSampling.h"
#include "HeadlessBrowser.h"
#include "export/VLExportToHTMLController.h"

using namespace FolderExportTesting;

namespace {

constexpr int bookCount = 30;

// Spreads the hues evenly: 360 / 30 gives steps of 12 degrees, so book 10 gets 120 and book 29
// gets 348, and no two covers share a colour. The last modulo keeps the hue below 360, as fromHsv
// requires.
QColor coverColour(int n)
{
    return QColor::fromHsv((n * 360 / bookCount) % 360, 220, 200);
}

// Thirty books with covers of known colours, exported ten to a page with their titles and covers.
class HTMLExportInBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, so the library and site are never made and the test
        // body does not run.
        if (HeadlessBrowser::program().isEmpty())
            GTEST_SKIP() << HeadlessBrowser::skipMessage().toStdString();
        QList<Book> books;
        for (int n = 0; n < bookCount; ++n)
            books.append({QStringLiteral("Book %1").arg(n + 1), {}, {}, coverColour(n), {20, 30}});
        // A title that would mark the body element if it ran as script. Index 4 puts it among the
        // first ten books, on index.html, the page whose tree is read below.
        books[4].title = QStringLiteral("<script>document.body.setAttribute('data-x','1')</script>");
        const QStringList oids = addBooks(package, books);
        document = package.open();
        ASSERT_TRUE(document);
        VLExportToHTMLController kind(*document);
        for (const char *name : {"Title", "Cover"}) {
            kind.columnPopUpButton()->setCurrentIndex(kind.columnPopUpButton()->findText(QString::fromLatin1(name)));
            kind.addColumnButton()->click();
        }
        // Thirty books at ten to a page give three pages: index.html, index2.html and index3.html.
        kind.itemsPerPageField()->setText(QStringLiteral("10"));
        kind.setOids(oids);
        site = folders.filePath(QStringLiteral("Site"));
        QString error;
        ASSERT_TRUE(kind.exportToFile(site, &error)) << error.toStdString();
    }

    LibraryPackage package;
    std::unique_ptr<VLDocument> document;
    QTemporaryDir folders;
    QString site;
};

} // namespace

TEST_F(HTMLExportInBrowser, PagesShowTheStyleSheetsColoursAndEachCover)
{
    const struct
    {
        const char *page;
        // Index of the book in the page's first row; row 3 of the second page is therefore book
        // 13, with hue 156.
        int firstBook;
    } pages[] = {{"index.html", 0}, {"index2.html", 10}};
    for (const auto &p : pages) {
        QString error;
        // Pictures go to a folder set by the build and not to the temporary one, so they can still
        // be looked at after the test.
        const QDir kept(QStringLiteral(VELLUMO_SCREENSHOTS_DIR));
        ASSERT_TRUE(kept.mkpath(QStringLiteral(".")));
        const QImage shot = HeadlessBrowser::screenshot(QDir(site).filePath(p.page),
            kept.filePath(QStringLiteral("browser-%1.png").arg(QFileInfo(p.page).baseName())), &error);
        ASSERT_FALSE(shot.isNull()) << error.toStdString();
        const HTMLPageSampling::Rows rows = HTMLPageSampling::rows(shot);
        ASSERT_EQ(rows.items.size(), 10) << p.page;
        EXPECT_TRUE(HTMLPageSampling::near(rows.headerColour, HTMLPageSampling::headerColour)) << p.page;
        // Rows 0 and 1 together show the alternating row colours, tinted and then white.
        EXPECT_TRUE(HTMLPageSampling::near(rows.items.at(0).colour, HTMLPageSampling::evenColour)) << p.page;
        EXPECT_TRUE(HTMLPageSampling::near(rows.items.at(1).colour, Qt::white)) << p.page;
        for (int row = 0; row < 10; ++row)
            EXPECT_TRUE(HTMLPageSampling::rowShows(shot, rows.items.at(row), coverColour(p.firstBook + row)))
                << p.page << " row " << row + 1;
    }
}

TEST_F(HTMLExportInBrowser, TheDocumentLinksThePagesAndRunsNoTitleAsScript)
{
    QString error;
    const QString dom = HeadlessBrowser::dumpDom(QDir(site).filePath("index.html"), &error);
    ASSERT_FALSE(dom.isEmpty()) << error.toStdString();
    EXPECT_TRUE(dom.contains("<a href=\"index2.html\">2</a>")) << dom.toStdString();
    EXPECT_TRUE(dom.contains("<a href=\"index3.html\">3</a>"));
    // Matches the attribute inside an opening tag, as in a body tag with data-x="1". The title's
    // own text does not match, since there data-x follows a quote and not a space.
    static const QRegularExpression attribute(QStringLiteral("<[a-z]+[^<>]*\\sdata-x="));
    EXPECT_FALSE(attribute.match(dom).hasMatch()) << dom.toStdString();

    // The same title left unescaped runs, so the check above means something.
    QFile control(folders.filePath("control.html"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    control.write("<html><body><p><script>document.body.setAttribute('data-x','1')</script></p></body></html>");
    control.close();
    EXPECT_TRUE(attribute.match(HeadlessBrowser::dumpDom(control.fileName(), &error)).hasMatch())
        << error.toStdString();
}
