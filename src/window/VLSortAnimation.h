#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

#include "widgets/VLTableViewDelegate.h"

class QTimer;
class VLDynamicSortableTableView;

// The slide of one table's rows after a sort: for three quarters of a second each row is drawn on
// an eased path from the place it had before the sort to its new one, the rows near the part of
// the table the user looks at moving first. It is the table's delegate for the row rectangles;
// hit testing and the selection keep the rows' own places throughout.
class VLSortAnimation : public QObject, public VLTableViewDelegate
{
    Q_OBJECT

public:
    // Milliseconds on any steady scale; tests fix it.
    using Clock = std::function<qint64()>;
    // How many rows the table shows now; 0 once it is no longer the table shown.
    using RowCount = std::function<int()>;

    static constexpr double duration = 0.75;
    static constexpr int stepMilliseconds = 1000 / 30;

    // The share of the way a row has gone at the animation's progress p (0 to 1) with its
    // exponent e: (sin(pi g - pi/2) + 1) / 2 with g = (1 - (1 - p)^e)^(1/e), eased at both ends.
    static double easedFraction(double position, double exponent);
    // 0.7 to 1.3 across the rows: the top rows lead when the user looked at the top of the table,
    // else the bottom rows.
    static double rowExponent(int row, int rowCount, bool viewingTop);
    // Whether the visible rows ended above 60 % of the rows when the sort came.
    static bool isViewingTop(qsizetype rowCount, qsizetype visibleEnd);
    // The rectangle a fraction of the way from one place to the other, with the second's size.
    static QRect interpolated(const QRect &from, const QRect &to, double fraction);

    VLSortAnimation(VLDynamicSortableTableView *table, RowCount rowCount, QObject *parent = nullptr);

    bool isRunning() const;
    // 0 while no animation is shown.
    double position() const { return m_position; }
    bool viewingTop() const { return m_viewingTop; }
    // Element r: the row that the item now at row r had before the sort.
    const std::vector<int> &oldPositions() const { return m_oldPositions; }

    void setClock(Clock clock);

    // Starts the slide after a sort, ending the one running; the table shows the new order already.
    void start(std::vector<int> oldPositions);
    // One step: the progress follows the clock, and the table is drawn again at once.
    void step();
    void stop();

    std::optional<QRect> tableViewRectOfRow(const VLTableView *tableView, int row, const QRect &defaultRect) override;

private:
    VLDynamicSortableTableView *m_table;
    RowCount m_rowCount;
    Clock m_clock;
    QTimer *m_timer;
    qint64 m_start = 0;
    double m_position = 0;
    bool m_viewingTop = false;
    std::vector<int> m_oldPositions;
};
