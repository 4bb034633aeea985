// The column browser's work must not grow with the number of values beyond one pass over their
// counts: a screenful of a value column of 100,000 values paints within 1.5 times a column of 100,
// and the histogram outline of 100,000 counts takes at most 15 times that of 10,000 counts (ten
// times the values, one linear pass). Both pairs are measured in the same run, on the offscreen
// platform, and the ratios are printed; the program ends with status 1 above either goal.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserDelegate.h"
#include "widgets/VLBrowserHistogram.h"
#include "widgets/VLBrowserMatrix.h"

namespace {

constexpr double paintGoal = 1.5;
constexpr double outlineGoal = 15;
constexpr int rounds = 7;

// Values whose titles repeat every hundred rows, so that both columns lay out texts of the same
// lengths.
class NumberedValues : public VLBrowserDelegate
{
public:
    explicit NumberedValues(int values)
        : m_counts(values)
    {
        for (int i = 0; i < values; ++i)
            m_counts[i] = (i * 7919) % 1000;
    }

    int numberOfRowsInColumn(VLBrowser *, int column) override { return column == 0 ? 3 : int(m_counts.size()); }
    VLBrowserCellContents contentsOfCell(VLBrowser *, int column, int row) override
    {
        if (column == 0)
            return {QStringLiteral("Attribute %1").arg(row), {}, 0, 0, false};
        return {QStringLiteral("Value %1").arg(row % 100), {}, quint64(m_counts[row]), 1000, true};
    }
    QString titleOfColumn(VLBrowser *, int) override { return QStringLiteral("Values"); }
    QVariantMap filterDictionary() override { return {}; }
    std::optional<VLBrowserCounts> filterCountDictionary() override
    {
        return VLBrowserCounts {m_counts, 999, QStringLiteral("string")};
    }
    void itemBrowserChanged(VLBrowser *) override { }

    const std::vector<qint64> &counts() const { return m_counts; }

private:
    std::vector<qint64> m_counts;
};

struct Column
{
    explicit Column(int values)
        : owner(values)
    {
        browser.setDelegate(&owner);
        browser.resize(800, 600);
        browser.loadColumnZero();
        // A value in the middle, so that the screen shows rows far from the first.
        browser.selectRow(values / 2, 1);
        target = QImage(browser.matrix(1)->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void paint() { browser.matrix(1)->viewport()->render(&target); }

    NumberedValues owner;
    VLBrowser browser;
    QImage target;
};

// Nanoseconds per call, the fastest of the rounds.
double fastest(const std::function<void()> &work, int repeats)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int count = 0; count < repeats; ++count)
            work();
        best = std::min(best, double(timer.nsecsElapsed()) / repeats);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    Column small(100);
    Column large(100000);
    small.paint();
    large.paint();
    const double smallPaint = fastest([&] { small.paint(); }, 20);
    const double largePaint = fastest([&] { large.paint(); }, 20);

    const QRectF strip(0, 0, 400, 20);
    const NumberedValues tenThousand(10000);
    const NumberedValues hundredThousand(100000);
    qsizetype points = 0;
    const double smallOutline = fastest(
        [&] { points += VLBrowserHistogram::outline(tenThousand.counts(), 999, false, 5000, strip).points.size(); },
        50);
    const double largeOutline = fastest(
        [&] {
            points += VLBrowserHistogram::outline(hundredThousand.counts(), 999, false, 50000, strip).points.size();
        },
        50);

    const double paintRatio = largePaint / smallPaint;
    const double outlineRatio = largeOutline / smallOutline;
    std::printf("paint of a screenful of the value column:\n");
    std::printf("  100 values (baseline): %10.1f us\n", smallPaint / 1000);
    std::printf("  100,000 values:        %10.1f us\n", largePaint / 1000);
    std::printf("  ratio: %.2f (goal: at most %.1f)\n", paintRatio, paintGoal);
    std::printf("histogram outline in 400 pixels (%lld points in all):\n", qlonglong(points));
    std::printf("  10,000 counts (baseline): %10.1f us\n", smallOutline / 1000);
    std::printf("  100,000 counts:           %10.1f us\n", largeOutline / 1000);
    std::printf("  ratio: %.2f (goal: at most %.1f)\n", outlineRatio, outlineGoal);
    return paintRatio <= paintGoal && outlineRatio <= outlineGoal ? 0 : 1;
}
