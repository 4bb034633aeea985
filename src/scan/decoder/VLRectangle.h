#pragma once

#include <cstdint>
#include <string>

class VLLineSegment;

// An axis-aligned rectangle in frame pixels, origin at its smallest x and y. The decoder's run
// rectangles, segment bounds and result areas.
class VLRectangle
{
public:
    VLRectangle() = default;
    VLRectangle(int64_t x, int64_t y, int64_t width, int64_t height);
    static VLRectangle fromLineSegment(const VLLineSegment &segment);

    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }
    void setWidth(double width) { m_width = width; }
    void setHeight(double height) { m_height = height; }

    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }
    // Shared area only: a rectangle without width or height meets nothing.
    bool intersects(const VLRectangle &other) const;
    // The smallest rectangle around both, an empty one left out, in whole pixels.
    VLRectangle unionWithRectangle(const VLRectangle &other) const;
    std::string description() const;

    bool operator==(const VLRectangle &) const = default;

private:
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
};
