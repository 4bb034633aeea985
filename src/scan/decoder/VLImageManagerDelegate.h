#pragma once

#include <array>
#include <cstdint>

// The grey-level histogram of a frame's first direction pass, and the threshold between its two
// levels when the frame has exactly two.
class VLImageManagerDelegate
{
public:
    int64_t pixelHistogramValue(int64_t grey) const { return m_pixelHistogram[std::size_t(grey)]; }
    bool hasCalculatedThreshold() const { return m_hasCalculatedThreshold; }
    int64_t numberOfPositiveHistogramValues() const { return m_numberOfPositiveHistogramValues; }
    int64_t threshold() const { return m_threshold; }

    void incrementPixelValueAtIndex(int64_t grey) { ++m_pixelHistogram[std::size_t(grey)]; }
    void setHasCalculatedThreshold(bool calculated) { m_hasCalculatedThreshold = calculated; }
    void setNumberOfPositiveHistogramValues(int64_t count) { m_numberOfPositiveHistogramValues = count; }
    void setThreshold(int64_t threshold) { m_threshold = threshold; }

private:
    std::array<int64_t, 256> m_pixelHistogram {};
    bool m_hasCalculatedThreshold = false;
    int64_t m_numberOfPositiveHistogramValues = 0;
    int64_t m_threshold = 0;
};
