// Fitting a column to its contents costs little beyond measuring its texts: fitting one text column
// of 100,000 rows takes at most 3 times as long as measuring the same 100,000 texts with
// QFontMetricsF directly. Both are measured in the same run, on the offscreen platform, and the
// ratio is printed; the program ends with status 1 above the goal.

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <algorithm>
#include <cstdio>

#include "widgets/VLColoredRowTableView.h"

namespace {

constexpr double goal = 3;
constexpr int rows = 100000;
constexpr int rounds = 5;

QString textOfRow(int row)
{
    return QStringLiteral("Title of the book number %1").arg(row);
}

// One column of titles under the raw value role, made when asked.
class Titles : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != VLColoredRowTableView::RawValueRole)
            return {};
        return textOfRow(index.row());
    }
};

// Nanoseconds to measure every title directly.
double measureDirectly(const QFont &font)
{
    QElapsedTimer timer;
    timer.start();
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (int row = 0; row < rows; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(textOfRow(row)));
    const double elapsed = double(timer.nsecsElapsed());
    if (widest <= 0)
        std::printf("nothing measured\n");
    return elapsed;
}

double fit(VLColoredRowTableView &table)
{
    QElapsedTimer timer;
    timer.start();
    table.resizeToFitColumnNumber(0);
    return double(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Titles model;
    VLColoredRowTableView table;
    table.setModel(&model);
    table.resize(600, 400);
    measureDirectly(table.font());
    fit(table);
    // Rounds taken in turn, each one's fastest kept, so that a busy moment falls on both alike.
    double directBest = 1e300;
    double fitBest = 1e300;
    for (int round = 0; round < rounds; ++round) {
        directBest = std::min(directBest, measureDirectly(table.font()));
        fitBest = std::min(fitBest, fit(table));
    }
    const double ratio = fitBest / directBest;
    std::printf("fitting a text column of %d rows:\n", rows);
    std::printf("  QFontMetricsF on the texts (baseline): %10.1f ms\n", directBest / 1e6);
    std::printf("  resizeToFitColumnNumber:               %10.1f ms\n", fitBest / 1e6);
    std::printf("  ratio: %.2f (goal: at most %.1f)\n", ratio, goal);
    return ratio <= goal ? 0 : 1;
}
