#pragma once

#include "scan/decoder/VLRectangle.h"

#include <QPointF>
#include <string>

// A fitted edge from p1 to p2. Its bounds keep the extent it had when it was made, also after the
// end points are moved outward.
class VLLineSegment
{
public:
    VLLineSegment(double x1, double y1, double x2, double y2);

    double x1() const { return m_x1; }
    double x2() const { return m_x2; }
    double y1() const { return m_y1; }
    double y2() const { return m_y2; }
    QPointF p1() const { return {m_x1, m_y1}; }
    QPointF p2() const { return {m_x2, m_y2}; }
    const VLRectangle &bounds() const { return m_bounds; }

    void setX1(double x1) { m_x1 = x1; }
    void setX2(double x2) { m_x2 = x2; }
    void setY1(double y1) { m_y1 = y1; }
    void setY2(double y2) { m_y2 = y2; }
    void setBounds(const VLRectangle &bounds) { m_bounds = bounds; }

    // Distance from the infinite line through p1 and p2; from p1 itself when the two coincide.
    double distanceFromPoint(const QPointF &point) const;
    std::string description() const;

private:
    double m_x1;
    double m_x2;
    double m_y1;
    double m_y2;
    VLRectangle m_bounds;
};
