// The Danish catalogue's MARC display and the Norwegian catalogue's MARC text, each read at
// 100,000 rows against the same at 1,000 rows, measured in the same run. Goal: the time per row
// of the large page within 1.5 times that of the small one, so that a reader never goes back over
// the page it has read.
//
//     bench_catalogue_tables

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <functional>

#include "BenchTiming.h"
#include "fetch/catalogues/VLDanishMarcDisplay.h"
#include "fetch/catalogues/VLNorwegianMarcText.h"

namespace {

constexpr int smallRows = 1000;
constexpr int largeRows = 100000;
constexpr double goal = 1.5;
// The fastest of this many runs of each size, so that a busy machine does not decide the ratio.
constexpr int runs = 15;

// Rows of the tags a record has, repeated.
const char *const tags[] = {"00800", "04100", "08200", "10000", "24500", "26000", "30000", "49000", "65000", "70000"};

QString danishDisplay(int rows)
{
    QString page = QStringLiteral("<html><body><table>\n");
    for (int row = 0; row < rows; ++row)
        page += QStringLiteral("<tr><td class=td1 nowrap valign=top><p style=\"margin-left=10\">%1</td>"
                               "<td class=td3>|a Overskrift nummer %2 |b anden del |c %3</td></tr>\n")
                    .arg(QLatin1String(tags[row % 10]))
                    .arg(row)
                    .arg(row % 2000);
    return page + QStringLiteral("</table></body></html>");
}

QString norwegianText(int rows)
{
    QString page = QStringLiteral("<html><body><pre>\n");
    for (int row = 0; row < rows; ++row) {
        page += QStringLiteral("*%1 0$aOverskrift nummer %2$bannen del")
                    .arg(QLatin1String(tags[row % 10]).left(3))
                    .arg(row);
        // Every fifth field goes on over a second line.
        page += row % 5 == 0 ? QStringLiteral("\nfortsatt$c%1\n").arg(row) : QStringLiteral("\n");
    }
    return page + QStringLiteral("</pre></body></html>");
}

// Per row at both sizes, the ratio printed; true when it is within the goal.
bool compare(
    const char *name, const std::function<QString(int)> &make, const std::function<qsizetype(const QString &)> &read)
{
    const QString small = make(smallRows);
    const QString large = make(largeRows);
    qsizetype smallFields = 0;
    qsizetype largeFields = 0;
    // The small page is read as often as the large one has rows more, so both take long enough.
    const int repeats = largeRows / smallRows;
    const double smallTime = fastestMilliseconds(
                                 [&] {
                                     for (int repeat = 0; repeat < repeats; ++repeat)
                                         smallFields = read(small);
                                 },
                                 runs)
        / repeats;
    const double largeTime = fastestMilliseconds([&] { largeFields = read(large); }, runs);
    const double smallPerRow = smallTime / smallRows * 1e6;
    const double largePerRow = largeTime / largeRows * 1e6;
    const double ratio = largePerRow / smallPerRow;
    std::printf("%-22s %7d rows %9.1f ns/row (%lld fields)   %7d rows %9.1f ns/row (%lld fields)   ratio %5.2f "
                "(goal %.1f)\n",
        name, largeRows, largePerRow, static_cast<long long>(largeFields), smallRows, smallPerRow,
        static_cast<long long>(smallFields), ratio, goal);
    return ratio <= goal;
}

qsizetype fieldCount(const std::optional<VLMarcFieldTable> &table)
{
    qsizetype count = 0;
    if (table) {
        for (const QString &key : table->keys())
            count += table->fields(key).size();
    }
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const bool danish = compare("Danish MARC display", danishDisplay,
        [](const QString &page) { return fieldCount(VLDanishMarcDisplay::read(page)); });
    const bool norwegian = compare("Norwegian MARC text", norwegianText,
        [](const QString &page) { return fieldCount(VLNorwegianMarcText::read(page)); });
    return danish && norwegian ? 0 : 1;
}
