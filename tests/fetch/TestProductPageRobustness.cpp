/*
 * Feeds damaged and oversized product pages to ProductPageFetcher and checks that it returns with
 * values inside their limits, rather than that it reads a page well. The random and the hand-built
 * pages both go through scrapeEveryWay, which scrapes under three country codes and hands each
 * result to expectSaneResult. Time is not measured, so a reader that becomes slow on long pages
 * shows up only as a long run. Exact texts are asserted just for the repeated labels, the nested
 * lists and the start of the huge descriptions.
 */
#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "ProductPageFetcher.h"
#include "TestSupport.h"
#include "fetch/VLFetchedFieldCaps.h"

namespace {

// Asking for all of these also runs the readers that depend on a request; tracks, for one, are
// left out of a result when not requested.
const QStringList everyKey = {"title", "format", "artists", "tracks", "image", "asin"};

// What a result may hold whatever the page: converted keys within their ranges, lists of texts.
void expectSaneResult(const QVariantMap &result)
{
    // The bulleted layout converts these; the table layout keeps the page's text.
    const QVariant duration = result.value("duration");
    // A missing duration skips the range check, since an invalid variant has another type.
    if (duration.typeId() == QMetaType::LongLong) {
        EXPECT_GE(duration.toLongLong(), 1);
        EXPECT_LE(duration.toLongLong(), 999);
    }
    const QVariant actors = result.value("actors");
    if (actors.isValid()) {
        EXPECT_TRUE(actors.typeId() == QMetaType::QStringList || actors.typeId() == QMetaType::QString);
    }
    // The number is read only when its key exists, because a missing value would convert to 0.0
    // and pass unnoticed. The upper bound has to fit yen, which are not divided: the amount 99999
    // is 99999.0 in yen but 999.99 in dollars.
    for (const char *price : {"priceList", "priceNew", "priceUsed", "priceCollectible"}) {
        const QString decimal = QLatin1String(price) + QLatin1String("Decimal");
        if (result.contains(decimal)) {
            EXPECT_GE(result.value(decimal).toDouble(), 0.0);
            EXPECT_LT(result.value(decimal).toDouble(), 100000.0);
        }
    }
    // An absent key converts to an empty list, so a page without tracks passes.
    for (const QString &title : result.value("tracks").toStringList())
        EXPECT_FALSE(title.isEmpty());
}

// US prices are divided by 100, JP prices are not, and BR has no currency or labels, so the three
// rounds take different paths. The last three calls have no assertion; they pass if they return.
void scrapeEveryWay(const QString &page)
{
    for (const QString &locale : {QStringLiteral("US"), QStringLiteral("JP"), QStringLiteral("BR")}) {
        ProductPageFetcher fetcher;
        fetcher.setRequestedFetchKeys(everyKey);
        QVariantMap result
            = fetcher.dictionaryForString(page, locale, QUrl(QStringLiteral("https://www.amazon.com/x")));
        expectSaneResult(result);
        fetcher.processTitleForAlbumsWithResultDictionary(result);
        fetcher.processFormatForMoviesWithString(page);
        fetcher.processImagesFromMainSourceString(page);
    }
}

TEST(ProductPageRobustness, FixturesCutAndMutated)
{
    const QStringList markers = {"<h2>", "<h2>Product Details</h2>", "</li>", "<b>", "</b>", "</span>", "id=\"title\"",
        "<h1 ", "</h1>", "MusicTracksText", "dp_tracks_all", "<a href=\"", "condition=new", "List Price:</span>",
        "<td class='a-span3'>", "<div id='nonHeroSection", "<meta name=\"title\"", "/>", ":", "&nbsp;", "&", "(", "[",
        "All"};
    // The fixed seed makes a failing round repeat on the next run. All fixtures share the one
    // sequence, so adding or resizing a fixture changes the mutations of those that come after it.
    QRandomGenerator random(1234);
    const QDir folder(VLTest::fixturePath(QStringLiteral("fetch")));
    const QStringList fixtures = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    // Without this, an empty or misplaced folder would run no round and still pass.
    ASSERT_FALSE(fixtures.isEmpty());
    for (const QString &name : fixtures) {
        const QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("fetch/") + name));
        for (int round = 0; round < 40; ++round) {
            // The added 1 lets the cut fall anywhere from 0, an empty page, to the full length,
            // the whole page.
            QString mutated = page.left(random.bounded(int(page.size()) + 1));
            for (int change = random.bounded(6); change > 0; --change) {
                // The size is taken anew for each change because the one before may have altered
                // it. A position equal to the size appends on insertion and removes nothing on
                // removal.
                const int at = random.bounded(int(mutated.size()) + 1);
                if (random.bounded(3) == 0)
                    mutated.remove(at, random.bounded(20));
                else
                    mutated.insert(at, markers.at(random.bounded(int(markers.size()))));
            }
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(name).arg(round).toStdString());
            scrapeEveryWay(mutated);
        }
    }
}

TEST(ProductPageRobustness, HostilePages)
{
    QString labels = QStringLiteral("<h1 id=\"title\">T</h1><h2>Product Details</h2><ul>");
    // The remainder gives each label twice, as entries 4999 and 9999 both read "Label 4999: value
    // 4999". The values agree too, so the check below holds whichever of the two is kept.
    for (int label = 0; label < 10000; ++label)
        labels += QStringLiteral("<li><b>Label %1:</b> value %1</li>").arg(label % 5000);
    labels += QStringLiteral("</ul><h2>");

    QString unclosed;
    // Neither the tags nor their quotes are closed, so a search for an end can run on to the end
    // of the page from each of the 5000 repeats.
    for (int i = 0; i < 5000; ++i)
        unclosed += QStringLiteral("<h1 id=\"title\"<span class=\"author<b><a href=\"<td class=\"titleCol\">");

    const QString noDivEnd = QStringLiteral("<div id=\"bookDescription_feature_div\"><div id=\"productDescription\">")
        + QString(1024 * 1024, u'x');

    QString nested = QStringLiteral("<div id=\"productDescription\">");
    // No list or item is closed, which makes the nesting 10000 deep; code that recursed once per
    // level would need that much stack.
    for (int level = 0; level < 10000; ++level)
        nested += QStringLiteral("<ul><li>level %1").arg(level);
    nested += QStringLiteral("</div>");

    const struct
    {
        const char *name;
        QString page;
    } cases[] = {
        {"10,000 labels in the details", labels},
        {"unclosed markers", unclosed},
        {"1 MB without the end of a division", noDivEnd},
        {"10,000 nested lists in the description", nested},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scrapeEveryWay(c.page);
    }

    ProductPageFetcher fetcher;
    fetcher.setRequestedFetchKeys(everyKey);
    const QVariantMap result = fetcher.dictionaryForString(labels, QStringLiteral("US"));
    EXPECT_EQ(result.value("Label 4999"), QStringLiteral("value 4999"));
    // The nested lists keep their text in order as far as a description is kept.
    const QString description = fetcher.dictionaryForString(nested, "US").value("productDescription").toString();
    EXPECT_TRUE(description.contains(QLatin1String("level 0")));
    // Level 5000 is halfway down, proof that reading goes far past the first levels, while the
    // last ones may fall beyond the cap.
    EXPECT_TRUE(description.contains(QLatin1String("level 5000")));
    EXPECT_LE(description.size(), VLFetchedFieldCaps::longTextLength);
}

// A description of megabytes, whatever its markup, is read only as far as its field keeps, from
// each place a description is found; the product description keeps the page's references.
TEST(ProductPageRobustness, AHugeDescriptionIsReadOnlyAsFarAsItsFieldKeeps)
{
    const qsizetype size = 1024 * 1024;
    const struct
    {
        const char *name;
        QString piece;
        // Two pieces are enough to show the rule: the reference is decoded once, and a run of
        // opening tags gives a single line break, even the three of a table cell.
        QString start;
    } shapes[] = {
        {"plain words", QStringLiteral("word &amp; "), QStringLiteral("word & word")},
        {"paragraphs", QStringLiteral("<p>x&amp;"), QStringLiteral("x&\nx&\n")},
        {"nested divisions", QStringLiteral("<div>x&amp;"), QStringLiteral("x&\nx&\n")},
        {"nested tables", QStringLiteral("<table><tr><td>x&amp;"), QStringLiteral("x&\nx&\n")},
    };
    const struct
    {
        const char *name;
        QString open;
    } places[] = {
        {"book description", QStringLiteral("<div id=\"bookDescription_feature_div\">")},
        {"product description", QStringLiteral("<div id=\"productDescription\">")},
        {"description wrapper", QStringLiteral("<div class=\"productDescriptionWrapper\">")},
    };
    for (const auto &place : places) {
        for (const auto &shape : shapes) {
            SCOPED_TRACE(std::string(place.name) + ", " + shape.name);
            QString page = place.open;
            // Pieces are added whole, so the page may pass the size by part of one and never ends
            // inside a tag or a reference.
            while (page.size() < size)
                page += shape.piece;
            page += QStringLiteral("</div>");
            ProductPageFetcher fetcher;
            fetcher.setRequestedFetchKeys(everyKey);
            const QString description
                = fetcher.dictionaryForString(page, QStringLiteral("US")).value("productDescription").toString();
            EXPECT_LE(description.size(), VLFetchedFieldCaps::longTextLength);
            // The upper limit alone would accept an empty description; this one fails if reading
            // stops much too early.
            EXPECT_GT(description.size(), VLFetchedFieldCaps::longTextLength / 2);
            EXPECT_TRUE(description.startsWith(shape.start)) << description.left(40).toStdString();
        }
    }
}

} // namespace
