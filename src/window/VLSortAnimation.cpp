/*
 * Makes rows glide to their new places after a sort. start() records where each row came from and
 * the time; a timer then calls step(), which turns the elapsed time into a position and repaints;
 * tableViewRectOfRow() supplies each row's place in between. A position of 0 means that no slide
 * is shown, and that method then answers nothing.
 */
#include "window/VLSortAnimation.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "widgets/VLDynamicSortableTableView.h"

namespace {

constexpr double smallestExponent = 0.7;
constexpr double exponentSpread = 0.6;
constexpr double viewingTopShare = 0.6;
// A step this close to the end shows the rows at their own places.
constexpr double endTolerance = 0.01;

qint64 steadyMilliseconds()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

double VLSortAnimation::easedFraction(double position, double exponent)
{
    // A larger exponent runs ahead: at position 0.5, an exponent of 1.3 gives about 0.75 of the
    // way, 1 gives 0.5 and 0.7 gives about 0.15.
    const double g = std::pow(1 - std::pow(1 - position, exponent), 1 / exponent);
    return (std::sin(std::numbers::pi * g - std::numbers::pi / 2) + 1) / 2;
}

double VLSortAnimation::rowExponent(int row, int rowCount, bool viewingTop)
{
    // With 100 rows and the top in view, row 0 gets 1.3 and row 50 gets 1.0; otherwise row 0 gets
    // 0.7.
    const double share = rowCount > 0 ? double(row) / rowCount : 0;
    return smallestExponent + exponentSpread * (viewingTop ? 1 - share : share);
}

bool VLSortAnimation::isViewingTop(qsizetype rowCount, qsizetype visibleEnd)
{
    // For 100 rows the limit is 60, so a visible end at 40 counts as the top and one at 80 does
    // not.
    return viewingTopShare * double(rowCount) > double(visibleEnd);
}

QRect VLSortAnimation::interpolated(const QRect &from, const QRect &to, double fraction)
{
    const QPointF origin = QPointF(from.topLeft()) + fraction * QPointF(to.topLeft() - from.topLeft());
    return QRect(origin.toPoint(), to.size());
}

VLSortAnimation::VLSortAnimation(VLDynamicSortableTableView *table, RowCount rowCount, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_rowCount(std::move(rowCount))
    , m_clock(&steadyMilliseconds)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(stepMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &VLSortAnimation::step);
}

bool VLSortAnimation::isRunning() const
{
    return m_timer->isActive();
}

void VLSortAnimation::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(&steadyMilliseconds);
}

void VLSortAnimation::start(std::vector<int> oldPositions)
{
    stop();
    // Counted before the move below, which leaves the argument empty.
    const qsizetype rows = qsizetype(oldPositions.size());
    m_oldPositions = std::move(oldPositions);
    const VLRange visible = m_table->rowsInRect(m_table->viewport()->rect());
    m_viewingTop = isViewingTop(rows, visible.location + visible.length);
    m_start = m_clock();
    m_timer->start();
}

void VLSortAnimation::step()
{
    if (!isRunning())
        return;
    // A table that is no longer shown slides on by the clock, its rows in their own places (it
    // reports no rows), and takes up the slide where it has got to if it is shown again.
    const double elapsed = std::abs(double(m_clock() - m_start)) / 1000.0;
    m_position = std::min(1.0, elapsed / duration);
    // Reached from 743 ms on. stop() has to come before the repaint because it resets the position
    // to 0, so the last drawing uses no in-between rectangles.
    if (std::abs(1 - m_position) <= endTolerance)
        stop();
    m_table->viewport()->repaint();
}

void VLSortAnimation::stop()
{
    m_timer->stop();
    m_position = 0;
}

std::optional<QRect> VLSortAnimation::tableViewRectOfRow(
    const VLTableView *tableView, int row, const QRect &defaultRect)
{
    Q_UNUSED(defaultRect);
    const int rows = m_rowCount();
    // A row beyond the recorded positions has no earlier place to slide from.
    if (tableView != m_table || m_position <= 0 || rows <= 0 || row < 0 || std::size_t(row) >= m_oldPositions.size())
        return std::nullopt;
    const QRect from = m_table->standardRectOfRow(m_oldPositions[std::size_t(row)]);
    const QRect to = m_table->standardRectOfRow(row);
    return interpolated(from, to, easedFraction(m_position, rowExponent(row, rows, m_viewingTop)));
}
