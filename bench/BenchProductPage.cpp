// The product-page scraper and the text helpers it leans on, each against a baseline of the same
// run:
//   - scraping a realistic page padded to about 300 kB, against one QString::indexOf search for a
//     marker that is not there (the least any reading of the page costs);
//   - a hostile page of the same size (thousands of labels, unclosed markers), against the
//     realistic one;
//   - flattening 10,000 nested lists, against flattening plain paragraphs of the same length;
//   - the list cutter over 10,000 elements in about 300 kB, against one indexOf scan for its
//     markers;
//   - reading pages whose description is hostile markup (15 MB of paragraphs, 2 MB of nested
//     divisions, 2 MB of nested tables), each against a page of the same size whose description is
//     plain words: the scraper and the field caps, as a fetch reads a page.
//
//     bench_product_page [fixture folder]      (default: the tests' fixtures of this tree)

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

#include "BenchTiming.h"
#include "fetch/VLFetchedFieldCaps.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "foundation/StringCategory.h"

namespace {

class BenchFetcher : public VLFetcherAmazon
{
public:
    BenchFetcher()
    {
        setRequestedFetchKeys({QStringLiteral("title"), QStringLiteral("artists"), QStringLiteral("tracks"),
            QStringLiteral("format"), QStringLiteral("k")});
    }
};

void report(const char *what, double time, const char *baselineName, double baseline, double goal)
{
    std::printf("%-44s %9.3f ms   %-32s %9.3f ms   ratio %7.2f (goal %.0f)\n", what, time, baselineName, baseline,
        time / baseline, goal);
}

QString readFixture(const QString &folder, const QString &name)
{
    QFile file(folder + QStringLiteral("/fetch/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

// The page with filler paragraphs before its details, up to the size.
QString padded(const QString &page, qsizetype size)
{
    QString filler;
    while (page.size() + filler.size() < size)
        filler += QStringLiteral("<p class=\"filler\">Words that no rule of the scraper looks at, again.</p>\n");
    QString result = page;
    result.insert(result.indexOf(QLatin1String("<h2>")), filler);
    return result;
}

// The page with its description replaced by `size` characters of the repeated piece.
QString withDescription(const QString &page, const QString &piece, qsizetype size)
{
    const QString start = QStringLiteral("<div id=\"bookDescription_feature_div\">");
    const qsizetype from = page.indexOf(start) + start.size();
    const qsizetype to = page.indexOf(QLatin1String("</div>"), from);
    QString description;
    description.reserve(size + piece.size());
    while (description.size() < size)
        description += piece;
    return QString(page).replace(from, to - from, description);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString fixtures = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELLUMO_FIXTURES_DIR);
    const qsizetype size = 300 * 1024;
    BenchFetcher fetcher;

    const QString realistic = padded(readFixture(fixtures, QStringLiteral("bulleted-movie.html")), size);
    const QString absent = QStringLiteral("<marker that is not there>");
    const double search = fastestMilliseconds([&] { (void)realistic.indexOf(absent); });
    const double scrape = fastestMilliseconds([&] { fetcher.dictionaryForString(realistic, QStringLiteral("US")); });
    report("scrape a 300 kB page", scrape, "one absent-marker search", search, 80);

    QString hostile = QStringLiteral("<h1 id=\"title\"><span>T</span><h2>Product Details</h2><ul>");
    for (int label = 0; hostile.size() < size / 2; ++label)
        hostile += QStringLiteral("<li><b>Label %1:</b> value</li>").arg(label);
    while (hostile.size() < size)
        hostile += QStringLiteral("<h1 <span class=\"author<b><a href=<div id=\"productDescription\"");
    const double hostileScrape
        = fastestMilliseconds([&] { fetcher.dictionaryForString(hostile, QStringLiteral("US")); }, 2);
    report("scrape a 300 kB hostile page", hostileScrape, "the realistic page", scrape, 20);

    QString nested;
    for (int level = 0; level < 10000; ++level)
        nested += QStringLiteral("<ul><li>");
    QString paragraphs;
    while (paragraphs.size() < nested.size())
        paragraphs += QStringLiteral("<p>x</p>");
    const double flatParagraphs = fastestMilliseconds([&] { VLCategory::flattenHTML(paragraphs); }, 2);
    const double flatNested = fastestMilliseconds([&] { VLCategory::flattenHTML(nested); }, 2);
    report("flatten 10,000 nested lists", flatNested, "plain paragraphs, same length", flatParagraphs, 10);

    QString list;
    for (int element = 0; element < 10000; ++element)
        list += QStringLiteral("<td class=\"t\">Track %1 with a longer title</td>").arg(element);
    const double scan = fastestMilliseconds([&] {
        (void)list.indexOf(QLatin1String("<td class=\"none\">"));
        (void)list.indexOf(QLatin1String("</td >"));
    });
    const double cut = fastestMilliseconds([&] {
        fetcher.updateMultipleStringForKey(
            QStringLiteral("k"), list, QStringLiteral("<td class=\"t\">"), QStringLiteral("</td>"), false);
    });
    report("list cutter, 10,000 elements", cut, "one scan for its markers", scan, 5);

    const QString movie = readFixture(fixtures, QStringLiteral("bulleted-movie.html"));
    const auto read = [&](const QString &page) {
        return fastestMilliseconds(
            [&] { (void)VLFetchedFieldCaps::capped(fetcher.dictionaryForString(page, QStringLiteral("US"))); }, 2);
    };
    const struct
    {
        const char *name;
        QString piece;
        qsizetype size;
    } hostilePages[] = {
        {"read 15 MB of <p>x paragraphs", QStringLiteral("<p>x"), 15 * 1000 * 1000},
        {"read 2 MB of nested <div>", QStringLiteral("<div>x"), 2 * 1000 * 1000},
        {"read 2 MB of nested tables", QStringLiteral("<table><tr><td>x"), 2 * 1000 * 1000},
    };
    for (const auto &hostile : hostilePages) {
        const double plainTime = read(withDescription(movie, QStringLiteral("word "), hostile.size));
        const double hostileTime = read(withDescription(movie, hostile.piece, hostile.size));
        report(hostile.name, hostileTime, "plain words, same size", plainTime, 5);
    }
    return 0;
}
