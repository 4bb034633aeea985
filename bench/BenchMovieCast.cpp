// Reading the cast table of a movie database's full-credits page: a page of about 500 kB with
// 2,000 cast rows, read as the movie members read it, against one decodeHTML of the whole page
// (the least that turning its cells into text could cost). Goal: within 10 times the baseline.
//
//     bench_movie_cast

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "BenchTiming.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "foundation/StringCategory.h"

namespace {

// A full-credits page: crew tables before the cast, 2,000 cast rows, filler after, ~500 kB.
QString creditsPage()
{
    QString page = QStringLiteral("<html><body><div id=\"tn15content\"><h3>Directed by</h3><table class=\"crew\">"
                                  "<tr><td class=\"nm\"><a href=\"/name/nm1/\">Cy Director</a></td></tr></table>"
                                  "<h3>Cast</h3><table class=\"cast\">\n");
    for (int row = 0; row < 2000; ++row) {
        page += QStringLiteral("<tr class=\"%1\"><td class=\"hs\"><a href=\"/name/nm%2/\"><img src=\"/t/%2.jpg\" />"
                               "</a></td><td class=\"nm\"><a href=\"/name/nm%2/\">Actor Number %2</a></td>"
                               "<td class=\"ddd\"> ... </td><td class=\"char\"><a href=\"/character/ch%2/\">"
                               "Character &amp; Role %2</a></td></tr>\n")
                    .arg(row % 2 ? QStringLiteral("odd") : QStringLiteral("even"))
                    .arg(row);
    }
    page += QStringLiteral("</table><hr/>");
    while (page.size() < 500 * 1024)
        page += QStringLiteral("<p class=\"filler\">Crew, companies and other credits nobody reads here.</p>\n");
    return page + QStringLiteral("</div></body></html>");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString page = creditsPage();
    const VLMovieCastLookup lookup(VLMovieCastLookup::CellCleaner::DecodeHTML);
    qsizetype rows = 0;
    const double reading = fastestMilliseconds([&] { rows = lookup.read(page).cast.value_or(QVariantList()).size(); });
    qsizetype characters = 0;
    const double baseline = fastestMilliseconds([&] { characters = VLCategory::decodeHTML(page).size(); });
    if (rows != 2000 || characters == 0) {
        std::fprintf(stderr, "the page read as %lld rows\n", static_cast<long long>(rows));
        return 1;
    }
    const QByteArray what = QStringLiteral("cast table, 2,000 rows in %1 kB").arg(page.toUtf8().size() / 1024).toUtf8();
    std::printf("%-44s %9.3f ms   %-32s %9.3f ms   ratio %7.2f (goal 10)\n", what.constData(), reading,
        "decodeHTML of the whole page", baseline, reading / baseline);
    return 0;
}
