/*
 * Exports a small book library as a folder of static web pages and checks the folder's entries,
 * the pages' text and the pictures' sizes. Most tests let the fixture's library write a site and
 * read its pages back by relative path, while those about refusals drive the export controller
 * themselves to see its error. The image encoder and the round sizes are settings that outlive a
 * test, so the tests that change them put them back before they end, with an empty encoder or with
 * zeros.
 */
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

#include "DocumentTestHelpers.h"
#include "PhoneSiteLibrary.h"
#include "TestSupport.h"
#include "export/writers/VLExportImage.h"
#include "export/writers/VLPhoneSiteWriter.h"
#include "widgets/VLNamedImages.h"

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts from its own library and
// not from what an earlier one exported.
class PhoneSite : public ::testing::Test
{
protected:
    // How often a fragment occurs in the page.
    int count(const QString &site, const QString &page, const QString &fragment) const
    {
        return int(library.page(site, page).count(fragment));
    }
    QSize pictureSize(const QString &site, const QString &name) const
    {
        // The size is invalid when the file is missing or is no picture, so comparing it with an
        // expected size also proves that the file is there.
        return QImageReader(QDir(site).filePath(name)).size();
    }

    PhoneSiteLibrary library;
};

// An encoder that refuses the pictures the predicate picks and writes the others.
VLExportImage::Encoder refusing(const std::function<bool(const QImage &)> &refused)
{
    // The predicate is captured by value, because the caller's function object may be a temporary
    // that is gone by the time the export calls the encoder.
    return [refused](const QImage &image, const QByteArray &format, QIODevice &device, QString *error) {
        if (refused(image)) {
            *error = QStringLiteral("refused");
            // Returning false with the text set makes the export fail, and the text ends up after
            // the colon in its message.
            return false;
        }
        return image.save(&device, format.constData());
    };
}

} // namespace

TEST_F(PhoneSite, PagesHoldNoLineFeeds)
{
    const QString site = library.exportSite();
    for (const char *page : {"index.html", "0.html", "1.html", "2.html", "library.html", "items/Cafe.html"})
        EXPECT_FALSE(library.page(site, QLatin1String(page)).contains(QLatin1Char('\n'))) << page;
}

TEST_F(PhoneSite, TheWholeLibraryGivesAPagePerListAndPerItemAndTheSitesOwnFiles)
{
    const QString site = library.exportSite();
    // The list is compared in order, so it stands sorted by character code with folders among the
    // files: "iphone.js" comes before "iphoneItem.js" because a full stop sorts before a capital.
    QStringList expected = {"0.html", "1.html", "2.html", "images", "index.html", "iphone.css", "iphone.js",
        "iphoneItem.js", "items", "jquery.js", "library.html"};
    EXPECT_EQ(FolderExportTesting::entries(site), expected);
    QStringList items;
    for (const QString &oid : library.oids)
        items.append(oid + QStringLiteral(".html"));
    // The oids stand in the library's own order, while the folder's entries come sorted.
    items.sort();
    // The book on no list has its page too.
    EXPECT_EQ(FolderExportTesting::entries(site + QStringLiteral("/items")), items);

    QStringList images;
    for (const VLPhoneSiteWriter::Picture &picture : VLPhoneSiteWriter::pictures(QStringLiteral("book"))) {
        images.append(picture.name + QStringLiteral(".png"));
        EXPECT_EQ(pictureSize(site, QStringLiteral("images/") + picture.name + QStringLiteral(".png")), picture.size)
            << picture.name.toStdString();
    }
    // Three of the five books have covers, each giving a small picture under its oid and a large
    // one with "_L" added; the other two must add no file.
    for (int book : {PhoneSiteLibrary::Cafe, PhoneSiteLibrary::Wide, PhoneSiteLibrary::Square})
        images << library.oids.at(book) + QStringLiteral(".jpg") << library.oids.at(book) + QStringLiteral("_L.jpg");
    images.sort();
    EXPECT_EQ(FolderExportTesting::entries(site + QStringLiteral("/images")), images);
    EXPECT_TRUE(ExportTesting::readAll(QDir(site).filePath("jquery.js")).contains("jQuery"));

    // The index lists the lists in the sidebar's order, the smart one with its own picture.
    const QString index = library.page(site, QStringLiteral("index.html"));
    const qsizetype shelf
        = index.indexOf("<li href=\"0.html\"><img src=\"images/listNormal.png\" class=\"iconNormal\"");
    const qsizetype loans
        = index.indexOf("<li href=\"1.html\"><img src=\"images/listNormal.png\" class=\"iconNormal\"");
    const qsizetype recent = index.indexOf("<li href=\"2.html\"><img src=\"images/listSmart.png\" class=\"iconSmart\"");
    // A fragment that is not found has position -1, which breaks the chain of comparisons, so this
    // proves that the three entries exist as well as their order.
    EXPECT_TRUE(shelf > 0 && loans > shelf && recent > loans) << index.toStdString();
    EXPECT_TRUE(index.contains("Library</span><span class=\"dd\">5 books</span>"));
    // One item takes the singular, where none or several take the plural.
    EXPECT_TRUE(index.contains("Recent</span><span class=\"dd\">1 book</span>"));
}

TEST(PhoneSitePictures, EveryKindsPicturesHaveDrawingsOfOurOwn)
{
    // A set, because a picture name that two kinds share must count once in the total below.
    QSet<QString> names;
    for (const char *tag : {"book", "album", "movie", "comic"}) {
        for (const VLPhoneSiteWriter::Picture &picture : VLPhoneSiteWriter::pictures(QLatin1String(tag))) {
            // The drawings are looked up under "site-" and the picture's name, so a picture added
            // to a kind needs a drawing of that name or this gets a null image.
            EXPECT_FALSE(VLNamedImages::image(QStringLiteral("site-") + picture.name, picture.size).isNull())
                << picture.name.toStdString();
            names.insert(picture.name);
        }
    }
    EXPECT_EQ(names.size(), 17);
}

TEST_F(PhoneSite, ABookInTwoListsHasOnePageOnePairOfCoversAndThreeEntries)
{
    // The covers are encoded on a few threads at once.
    std::atomic<int> jpegs = 0;
    // The counter is atomic because the encoder may run on several threads at once; pictures in
    // other formats are written but not counted.
    VLExportImage::setEncoder([&jpegs](const QImage &image, const QByteArray &format, QIODevice &device, QString *) {
        jpegs += format == "jpg" ? 1 : 0;
        return image.save(&device, format.constData());
    });
    const QString site = library.exportSite();
    // The encoder holds a reference to the local counter, so it has to be taken out before the
    // test returns.
    VLExportImage::setEncoder({});
    // Each cover once at each size, however often its book is listed.
    EXPECT_EQ(jpegs.load(), 3 * 2);
    const QString entry = QStringLiteral("<li href=\"items/Cafe.html\">");
    EXPECT_EQ(count(site, "0.html", entry) + count(site, "1.html", entry) + count(site, "library.html", entry), 3);
    // The café book is on both plain lists but not on the smart one, so its three entries are two
    // lists and the library page.
    EXPECT_EQ(count(site, "2.html", entry), 0);
}

TEST_F(PhoneSite, ARefusedCoverFailsTheExportNamingTheFirstRefusedInItsOrder)
{
    // Every large cover is refused; the café book's is the first met.
    VLExportImage::setEncoder(refusing([](const QImage &image) {
        // The encoder is not told the file's name, so a large cover is recognised by its longer
        // side: 67 by 100 and 100 by 75 are both refused, 33 by 50 is not.
        return std::max(image.width(), image.height()) == VLPhoneSiteWriter::largeCoverSide;
    }));
    VLExportToHTMLiPhoneController kind(*library.document);
    const QString site = library.folders.filePath(QStringLiteral("refused"));
    QString error;
    EXPECT_FALSE(kind.exportToFile(site, &error));
    VLExportImage::setEncoder({});
    // All three large covers are refused, perhaps on different threads, yet the message has to
    // name the same one on each run.
    EXPECT_EQ(error,
        QStringLiteral("The picture \u201cimages/%1_L.jpg\u201d could not be saved: refused")
            .arg(library.oids.at(PhoneSiteLibrary::Cafe)));
    // The parent folder must be empty: neither the site nor a half-written copy under another name
    // may stay behind.
    EXPECT_TRUE(FolderExportTesting::entries(library.folders.path()).isEmpty());
}

// In rounds of one cover and two items, each page waits for its cover in an earlier round: the
// site is the one a single round gives, file for file.
TEST_F(PhoneSite, ManyRoundsGiveTheSiteOfOneRound)
{
    const QString single = library.exportSite();
    // Five item pages at two a round take three rounds, and at one a round five, so the pairs let
    // the covers run ahead of the pages, behind them or level with them.
    for (const auto &[covers, items] : {std::pair {1, 2}, std::pair {2, 1}, std::pair {1, 1}}) {
        SCOPED_TRACE(testing::Message() << covers << " covers and " << items << " items a round");
        VLPhoneSiteWriter::setRoundSizes(covers, items);
        const QString rounds = library.exportSite();
        VLPhoneSiteWriter::setRoundSizes(0, 0);
        EXPECT_EQ(VLDocumentTest::snapshot(rounds), VLDocumentTest::snapshot(single));
    }
}

// The last cover fails in the last round, after the pages of the earlier rounds were written.
TEST_F(PhoneSite, ACoverRefusedInALaterRoundFailsTheExportAndLeavesNothing)
{
    // Only the square book's large cover is a hundred pixels each way.
    VLExportImage::setEncoder(refusing([](const QImage &image) {
        // Both sides are compared, so the large covers of 67 by 100 and 100 by 75 pass, as does
        // the square book's small one of 50 by 50.
        return image.size() == QSize(VLPhoneSiteWriter::largeCoverSide, VLPhoneSiteWriter::largeCoverSide);
    }));
    // With one cover a round the square book's cover comes after the other two, when there are
    // already files to clear away.
    VLPhoneSiteWriter::setRoundSizes(1, 1);
    VLExportToHTMLiPhoneController kind(*library.document);
    QString error;
    EXPECT_FALSE(kind.exportToFile(library.folders.filePath(QStringLiteral("refused")), &error));
    VLPhoneSiteWriter::setRoundSizes(0, 0);
    VLExportImage::setEncoder({});
    EXPECT_EQ(error,
        QStringLiteral("The picture \u201cimages/%1_L.jpg\u201d could not be saved: refused")
            .arg(library.oids.at(PhoneSiteLibrary::Square)));
    EXPECT_TRUE(FolderExportTesting::entries(library.folders.path()).isEmpty());
}

TEST_F(PhoneSite, ChosenListsGiveTheUnionOfTheirItemsOnceWithItsCount)
{
    // The false turns off the export of the whole library, so the named lists alone decide which
    // books are written.
    const QString site = library.exportSite(false, {"Loans", "Recent"});
    EXPECT_TRUE(QFileInfo::exists(site + "/1.html"));
    EXPECT_FALSE(QFileInfo::exists(site + "/2.html"));
    const QString page = library.page(site, "library.html");
    static const QRegularExpression entries(QStringLiteral("<li href=\"items/([A-Za-z]+)\\.html\">"));
    QStringList listed;
    for (auto match = entries.globalMatch(page); match.hasNext();)
        listed.append(match.next().captured(1));
    // A list and not a set is compared, so a book that came in through both lists would show up
    // twice here.
    EXPECT_EQ(listed, (QStringList {"Cafe", "Wide", "Square"}));
    EXPECT_EQ(FolderExportTesting::entries(site + "/items").size(), 3);
    EXPECT_TRUE(library.page(site, "index.html").contains("Library</span><span class=\"dd\">3 books</span>"));
    EXPECT_TRUE(library.page(site, "index.html").contains("<li href=\"0.html\">"));
    // Pages are numbered among the chosen lists: Loans is 1.html in the whole library's site but
    // 0.html here.
    EXPECT_TRUE(library.page(site, "0.html").contains("<h1 id=\"pageTitle\">Loans</h1>"));
}

TEST_F(PhoneSite, NoListChosenGivesAnEmptyLibraryAndNoBooks)
{
    // No chosen list must not be taken for the whole library, which is what the first argument
    // would have to ask for.
    const QString site = library.exportSite(false, {});
    EXPECT_FALSE(QFileInfo::exists(site + "/0.html"));
    EXPECT_TRUE(FolderExportTesting::entries(site + "/items").isEmpty());
    EXPECT_FALSE(library.page(site, "library.html").contains("<li href"));
    EXPECT_TRUE(library.page(site, "index.html").contains("Library</span><span class=\"dd\">0 books</span>"));
}

TEST_F(PhoneSite, CoversAreScaledByTheirLongerSideToFiftyAndAHundred)
{
    const QString site = library.exportSite();
    const struct
    {
        PhoneSiteLibrary::Book book;
        // Each size is rounded from the original and not from the other size: sides of about 2 to
        // 3 give 33.3 and 66.7, so 33 and 67, and 4 to 3 gives 37.5 and 75, so 38 and 75.
        QSize small;
        QSize large;
    } cases[] = {
        // Tall: by height, the width rounded.
        {PhoneSiteLibrary::Cafe, {33, 50}, {67, 100}},
        // Wide and smaller than both: by width, enlarged.
        {PhoneSiteLibrary::Wide, {50, 38}, {100, 75}},
        // Square: by height.
        {PhoneSiteLibrary::Square, {50, 50}, {100, 100}},
    };
    for (const auto &c : cases) {
        const QString oid = library.oids.at(c.book);
        SCOPED_TRACE(c.book);
        EXPECT_EQ(pictureSize(site, "images/" + oid + ".jpg"), c.small);
        EXPECT_EQ(pictureSize(site, "images/" + oid + "_L.jpg"), c.large);
        // The pages state the pictures' sizes in their markup, so these numbers have to agree with
        // the files measured above.
        const QString entrySize
            = QStringLiteral("width=\"%1\" height=\"%2\"").arg(c.small.width()).arg(c.small.height());
        EXPECT_TRUE(library.page(site, "library.html").contains(entrySize + " />"));
        const QString largeSize
            = QStringLiteral("width=\"%1\" height=\"%2\"").arg(c.large.width()).arg(c.large.height());
        EXPECT_TRUE(library.page(site, "items/" + oid + ".html").contains(largeSize));
    }
    // A list's page closes the picture's tag without the space that the library page has before
    // the slash.
    EXPECT_TRUE(library.page(site, "0.html").contains("width=\"33\" height=\"50\"/>"));
}

TEST_F(PhoneSite, ABlankTitleShowsAPlaceholderAndUntitledAndEveryItemPageStartsWithATopRow)
{
    const QString site = library.exportSite();
    const QString untitled = library.page(site, "items/Untitled.html");
    EXPECT_TRUE(untitled.contains("<title>Untitled</title>"));
    EXPECT_TRUE(untitled.contains("<h1 id=\"pageTitle\">Untitled</h1>"));
    // The page's title and heading fall back to a word, but the item's header keeps a non-breaking
    // space in place of each missing text.
    EXPECT_TRUE(untitled.contains("<div class=\"itemTitle\">&nbsp;</div><div class=\"itemSubtitle\">&nbsp;</div>"));
    EXPECT_TRUE(
        library.page(site, "0.html")
            .contains("<li href=\"items/Untitled.html\"><span class=\"content\"><span class=\"dt\">&nbsp;</span><span "
                      "class=\"dd\">&nbsp;</span>"));

    for (const QString &oid : library.oids) {
        const QString page = library.page(site, "items/" + oid + ".html");
        // Every book has at least its owned flag.
        EXPECT_EQ(page.count("<tr><th class=\"top\">"), 1) << oid.toStdString();
        // This also demands a plain row after the top one: without any, the right side would be -1
        // and the comparison would fail.
        EXPECT_LT(page.indexOf("<tr><th class=\"top\">"), page.indexOf("<tr><th>")) << oid.toStdString();
    }
    // The café book's first value is its ISBN; its flags are labelled as the kind names them.
    const QString cafe = library.page(site, "items/Cafe.html");
    EXPECT_TRUE(cafe.contains("<tr><th class=\"top\">isbn</th><td class=\"top\">9780306406157</td></tr>"))
        << cafe.toStdString();
    EXPECT_TRUE(cafe.contains("<tr><th>pages</th><td>320</td></tr>"));
    EXPECT_TRUE(cafe.contains("<tr><th>read</th><td>Yes</td></tr>"));
    EXPECT_TRUE(cafe.contains("<tr><th>owned</th><td>Yes</td></tr>"));
}

TEST_F(PhoneSite, EveryTextIsEscapedAndADestinationThatExistsIsRefused)
{
    const QString site = library.exportSite();
    for (const char *page : {"0.html", "library.html", "items/Cafe.html"}) {
        const QString text = library.page(site, QLatin1String(page));
        // Characters outside ASCII become numeric references, so é, which is U+00E9, is written as
        // 233.
        EXPECT_TRUE(text.contains("Caf&#233; &amp; &lt;Tea&gt;")) << page;
        EXPECT_FALSE(text.contains("<Tea>")) << page;
    }
    // In a cell's text the apostrophes stay as they are; the ampersand and the angle brackets are
    // what gets replaced.
    EXPECT_TRUE(
        library.page(site, "items/Cafe.html")
            .contains("<td>Tea &amp; &lt;script&gt;document.body.setAttribute('data-x','1')&lt;/script&gt;</td>"));

    VLExportToHTMLiPhoneController kind(*library.document);
    // Even with leave to replace what exists, this kind refuses a destination that is already
    // there.
    kind.setReplacesExisting(true);
    QString error;
    EXPECT_FALSE(kind.exportToFile(site, &error));
    EXPECT_TRUE(error.contains(QFileInfo(site).fileName())) << error.toStdString();
    // The first site is still the one entry, so the refused export left nothing beside it.
    EXPECT_EQ(FolderExportTesting::entries(library.folders.path()), QStringList {QFileInfo(site).fileName()});
}

TEST_F(PhoneSite, TheKindAnswersItsTitleAndCommandAndResetChoosesTheWholeLibrary)
{
    VLExportToHTMLiPhoneController kind(*library.document);
    EXPECT_EQ(kind.title(), "HTML (iPhone/iPod touch)");
    EXPECT_EQ(kind.selectorString(), "exportItemsToHTMLiPhone");
    EXPECT_EQ(kind.view(), nullptr);
    // Both settings are moved away from what reset() must give, or the checks after it could pass
    // without it doing anything.
    kind.setExportAll(false);
    kind.setLists({library.list("Shelf")});
    kind.reset();
    EXPECT_TRUE(kind.exportAll());
    EXPECT_TRUE(kind.lists().isEmpty());
}

// The pages a phone receives, byte for byte, with each book's oid written as its name in the
// fixture: the lists' pages, the library's, and an item page with and one without a title.
TEST_F(PhoneSite, PagesAreTheKeptPages)
{
    const QString site = library.exportSite();
    for (const char *name :
        {"index.html", "0.html", "1.html", "2.html", "library.html", "items/Cafe.html", "items/Untitled.html"}) {
        const QString page = QString::fromLatin1(name);
        // Comparing bytes makes a change of spacing or escaping fail here, so a wanted change of
        // markup needs the fixture files changed with it.
        EXPECT_EQ(library.page(site, page).toUtf8(), VLTest::fixtureData(QStringLiteral("export/phone-site/") + page))
            << name;
    }
}
