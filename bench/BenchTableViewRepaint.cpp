// Repainting a screenful of a gradient table must not depend on how many rows the table holds or
// how many of them are selected: a table of 100,000 rows, all selected, repaints within 1.5 times
// the time of a table of 100 rows, all selected. Both are measured in the same run, on the
// offscreen platform, and the ratio is printed; the program ends with status 1 above the goal.

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "widgets/VLGradientTableView.h"

namespace {

constexpr double goal = 1.5;
constexpr int rounds = 7;
constexpr int repaintsPerRound = 40;

// Rows of three short texts, made when asked, so that the model costs the same at any size; the
// texts repeat every hundred rows, so that both tables lay out texts of the same lengths.
class NumberedRows : public QAbstractTableModel
{
public:
    explicit NumberedRows(int rows)
        : m_rows(rows)
    {
    }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("Row %1, column %2").arg(index.row() % 100).arg(index.column());
    }

private:
    int m_rows;
};

struct Table
{
    explicit Table(int rows)
        : model(rows)
    {
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(18);
        view.setUsesGradientSelection(true);
        view.setSelectionGradientIsContiguous(true);
        view.setLightAppearanceBackgroundColor(QColor(229, 237, 248));
        view.setDarkAppearanceBackgroundColor(QColor(50, 50, 50));
        view.resize(800, 600);
        view.selectAll();
        // The middle of the table, so that the selection runs beyond both edges of the screen.
        view.scrollTo(model.index(rows / 2, 0));
        target = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    // Nanoseconds per repaint of the whole viewport.
    double repaint()
    {
        QElapsedTimer timer;
        timer.start();
        for (int count = 0; count < repaintsPerRound; ++count)
            view.viewport()->render(&target);
        return double(timer.nsecsElapsed()) / repaintsPerRound;
    }

    NumberedRows model;
    VLGradientTableView view;
    QImage target;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Table small(100);
    Table large(100000);
    small.repaint();
    large.repaint();
    // Rounds taken in turn, each size's fastest kept, so that a busy moment of the machine falls on
    // both alike.
    double smallBest = 1e300;
    double largeBest = 1e300;
    for (int round = 0; round < rounds; ++round) {
        smallBest = std::min(smallBest, small.repaint());
        largeBest = std::min(largeBest, large.repaint());
    }
    const double ratio = largeBest / smallBest;
    std::printf("repaint of a screenful, all rows selected, gradient selection:\n");
    std::printf("  100 rows (baseline): %10.1f us\n", smallBest / 1000);
    std::printf("  100,000 rows:        %10.1f us\n", largeBest / 1000);
    std::printf("  ratio: %.2f (goal: at most %.1f)\n", ratio, goal);
    return ratio <= goal ? 0 : 1;
}
