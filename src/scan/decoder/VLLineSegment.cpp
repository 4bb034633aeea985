/*
 * Holds the two end points of an edge and measures how far a point lies from it.
 */
#include "scan/decoder/VLLineSegment.h"

#include <cmath>
#include <cstdio>

// m_bounds is declared last, so the coordinates are set when fromLineSegment reads them.
VLLineSegment::VLLineSegment(double x1, double y1, double x2, double y2)
    : m_x1(x1)
    , m_x2(x2)
    , m_y1(y1)
    , m_y2(y2)
    , m_bounds(VLRectangle::fromLineSegment(*this))
{
}

double VLLineSegment::distanceFromPoint(const QPointF &point) const
{
    if (m_x1 == m_x2 && m_y1 == m_y2)
        return std::hypot(point.x() - m_x1, point.y() - m_y1);
    if (m_x1 == m_x2)
        return std::abs(point.x() - m_x1);
    const double m = (m_y1 - m_y2) / (m_x1 - m_x2);
    const double b = m_y1 - m * m_x1;
    // For (0,0)-(4,3), m is 0.75 and b is 0, so (0,5) lies 5 / 1.25 = 4 away.
    return std::abs(m * point.x() - point.y() + b) / std::sqrt(m * m + 1);
}

std::string VLLineSegment::description() const
{
    char text[160];
    std::snprintf(text, sizeof text, "(%f,%f)-(%f,%f)", m_x1, m_y1, m_x2, m_y2);
    return text;
}
