/*
 * Builds, compares and joins rectangles, treating one with a width or height of zero or less as
 * having no area.
 */
#include "scan/decoder/VLRectangle.h"

#include "scan/decoder/VLDecoderMath.h"
#include "scan/decoder/VLLineSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

VLRectangle::VLRectangle(int64_t x, int64_t y, int64_t width, int64_t height)
    : m_x(double(x))
    , m_y(double(y))
    , m_width(double(width))
    , m_height(double(height))
{
}

VLRectangle VLRectangle::fromLineSegment(const VLLineSegment &segment)
{
    // A horizontal or vertical segment yields a height or width of 0, so its rectangle counts as
    // empty in both tests below.
    VLRectangle rectangle;
    rectangle.m_x = std::min(segment.x1(), segment.x2());
    rectangle.m_y = std::min(segment.y1(), segment.y2());
    rectangle.m_width = std::abs(segment.x2() - segment.x1());
    rectangle.m_height = std::abs(segment.y2() - segment.y1());
    return rectangle;
}

bool VLRectangle::intersects(const VLRectangle &other) const
{
    if (isEmpty() || other.isEmpty())
        return false;
    // Rectangles that merely touch do not intersect: x = 0 with width 10 ends where x = 10 begins.
    return !(m_x + m_width <= other.m_x || other.m_x + other.m_width <= m_x || m_y + m_height <= other.m_y
        || other.m_y + other.m_height <= m_y);
}

VLRectangle VLRectangle::unionWithRectangle(const VLRectangle &other) const
{
    VLRectangle joined;
    // Two empty rectangles give the default one at the origin, not the position of either.
    if (isEmpty() && other.isEmpty())
        return joined;
    if (isEmpty())
        joined = other;
    else if (other.isEmpty())
        joined = *this;
    else {
        joined.m_x = std::min(m_x, other.m_x);
        joined.m_y = std::min(m_y, other.m_y);
        // The far edge minus the new origin: x = 2, width 4 and x = 5, width 6 give 11 - 2 = 9.
        joined.m_width = std::max(m_x + m_width, other.m_x + other.m_width) - joined.m_x;
        joined.m_height = std::max(m_y + m_height, other.m_y + other.m_height) - joined.m_y;
    }
    return VLRectangle(VLDecoderMath::truncated(joined.m_x), VLDecoderMath::truncated(joined.m_y),
        VLDecoderMath::truncated(joined.m_width), VLDecoderMath::truncated(joined.m_height));
}

std::string VLRectangle::description() const
{
    char text[160];
    std::snprintf(text, sizeof text, "Rect = [x=%f,y=%f,width=%f,height=%f]", m_x, m_y, m_width, m_height);
    return text;
}
