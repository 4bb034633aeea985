/*
 * Collects the runs at one end of a symbol, fits a line through their end pixels and tests that
 * line against other edges and the image. While runs arrive, doesIntersectRectangle asks and
 * handleRectangle adds to the list and the running sums. isValidWithValidatorIndex must follow
 * while the runs still exist, since it sets the line and the segment; reset then freezes the
 * average width. The pair tests need the segment, and isNearScanEdge and processWithImageManager
 * also read the frozen width. Rows and columns share this code by swapping coordinates in along
 * and across.
 */
#include "scan/decoder/VLScanEdge.h"

#include "scan/decoder/VLBarSpaceReader.h"
#include "scan/decoder/VLDecoderMath.h"
#include "scan/decoder/VLScanEdgeDelegate.h"

#include <algorithm>
#include <cmath>

VLScanEdge::VLScanEdge(int64_t scanAngle, int64_t val, const VLRectangle &rectangle, bool isStartingEdge,
    double dimension, int64_t runLength, int64_t threshold)
    : m_isStartingEdge(isStartingEdge)
    , m_val(val)
    , m_scanAngle(scanAngle)
    , m_dimension(dimension)
    , m_runLength(runLength)
    , m_threshold(threshold)
{
    // The first run takes the same path as later ones; angle and edge kind must be set by now,
    // because edgePoint reads them.
    handleRectangle(rectangle);
}

bool VLScanEdge::isRowScan() const
{
    return m_scanAngle == 90 || m_scanAngle == 270;
}

// The run's first pixel in reading order for a starting edge, its last for an ending edge.
VLScanEdge::EdgePoint VLScanEdge::edgePoint(const VLRectangle &rectangle) const
{
    const int64_t x = VLDecoderMath::truncated(rectangle.x());
    const int64_t y = VLDecoderMath::truncated(rectangle.y());
    // The last pixel belongs to the run, hence the - 1: x = 10 with width 7 covers pixels 10 to
    // 16.
    const int64_t right = VLDecoderMath::truncated(rectangle.x() + rectangle.width() - 1);
    const int64_t bottom = VLDecoderMath::truncated(rectangle.y() + rectangle.height() - 1);
    switch (m_scanAngle) {
    case 90:
        return m_isStartingEdge ? EdgePoint {x, y} : EdgePoint {right, y};
    case 270:
        return m_isStartingEdge ? EdgePoint {right, y} : EdgePoint {x, y};
    case 360:
        return m_isStartingEdge ? EdgePoint {x, bottom} : EdgePoint {x, y};
    default: // 180
        return m_isStartingEdge ? EdgePoint {x, y} : EdgePoint {x, bottom};
    }
}

// The coordinate in scan direction, which the fit predicts from the across coordinate, the scan
// line's own position.
int64_t VLScanEdge::along(const EdgePoint &point) const
{
    return isRowScan() ? point.x : point.y;
}

int64_t VLScanEdge::across(const EdgePoint &point) const
{
    return isRowScan() ? point.y : point.x;
}

double VLScanEdge::longDimension(const VLRectangle &rectangle) const
{
    return isRowScan() ? rectangle.width() : rectangle.height();
}

// A sign of -1 takes a run out again. The sums hold whole numbers, so removal restores them
// exactly while they stay below 2^53.
void VLScanEdge::addToSums(const EdgePoint &point, double sign)
{
    m_sumWidth += sign * double(point.x);
    m_sumHeight += sign * double(point.y);
    m_sumArea += sign * double(point.x * point.y);
    m_sumWidthSquared += sign * double(point.x * point.x);
    m_sumHeightSquared += sign * double(point.y * point.y);
}

void VLScanEdge::handleRectangle(const VLRectangle &rectangle)
{
    m_sumLongDimension = VLDecoderMath::truncated(double(m_sumLongDimension) + longDimension(rectangle));
    addToSums(edgePoint(rectangle), 1);
    m_rectangleScans.push_back(rectangle);
}

int64_t VLScanEdge::averageLongDimension() const
{
    // The value -1 means not frozen yet; after reset the stored average answers, since the runs
    // are gone.
    if (m_storedAverageLongDimension != -1)
        return m_storedAverageLongDimension;
    if (m_rectangleScans.empty())
        return 0;
    return m_sumLongDimension / int64_t(m_rectangleScans.size());
}

void VLScanEdge::reset()
{
    // Must come before the clear, because the average divides by the number of runs. A second call
    // finds the stored value and leaves it as it is.
    m_storedAverageLongDimension = averageLongDimension();
    m_rectangleScans.clear();
    m_rectangleScans.shrink_to_fit();
}

std::optional<VLScanEdge::Fit> VLScanEdge::fit() const
{
    const double n = double(m_rectangleScans.size());
    const double su = isRowScan() ? m_sumHeight : m_sumWidth;
    const double sv = isRowScan() ? m_sumWidth : m_sumHeight;
    const double suu = isRowScan() ? m_sumHeightSquared : m_sumWidthSquared;
    const double denominator = n * suu - su * su;
    // Also 0 for a single run. The exact comparison works because the sums are whole numbers.
    if (denominator == 0)
        return std::nullopt;
    // Here u is the across and v the along coordinate. Points (u,v) of (0,1), (1,3), (2,5) give su
    // = 3, sv = 9, suu = 5, m_sumArea = 13 and a denominator of 6, so the slope is 12 / 6 = 2 and
    // the intercept 6 / 6 = 1.
    return Fit {(n * m_sumArea - m_sumWidth * m_sumHeight) / denominator, (sv * suu - su * m_sumArea) / denominator};
}

bool VLScanEdge::doesIntersectRectangle(const VLRectangle &rectangle) const
{
    if (m_rectangleScans.empty())
        return false;
    const VLRectangle &last = m_rectangleScans.back();
    const int64_t halfAverage = averageLongDimension() / 2;
    // Measured from the run added last, so a gap in the scan lines ends the edge once it exceeds
    // half the average run width.
    const double acrossDistance = isRowScan() ? std::abs(rectangle.y() - last.y()) : std::abs(rectangle.x() - last.x());
    if (acrossDistance > double(halfAverage))
        return false;
    // One point fixes no line, so the second run only has to overlap the first in scan direction.
    if (m_rectangleScans.size() == 1) {
        if (isRowScan())
            return last.x() <= rectangle.x() + rectangle.width() - 1 && rectangle.x() <= last.x() + last.width() - 1;
        return last.y() <= rectangle.y() + rectangle.height() - 1 && rectangle.y() <= last.y() + last.height() - 1;
    }
    const std::optional<Fit> line = fit();
    if (!line)
        return false;
    const EdgePoint point = edgePoint(rectangle);
    // With slope 0.5, intercept 100 and across 20 the line predicts 110; an average width of 21
    // gives a half of 10, and end pixels from 101 to 119 continue the edge.
    const int64_t predicted = VLDecoderMath::truncated(line->slope * double(across(point)) + line->intercept);
    return std::abs(predicted - along(point)) < halfAverage;
}

bool VLScanEdge::isValidWithValidatorIndex(int64_t)
{
    // Each pass either accepts the fit or drops one run, so the loop ends at the latest when two
    // are left.
    while (m_rectangleScans.size() >= 3) {
        const std::optional<Fit> line = fit();
        if (!line)
            return false;
        m_slope = line->slope;
        m_intercept = line->intercept;
        double largest = 0;
        std::size_t worst = 0;
        int64_t lowest = 0;
        int64_t highest = 0;
        for (std::size_t i = 0; i < m_rectangleScans.size(); ++i) {
            const EdgePoint point = edgePoint(m_rectangleScans[i]);
            const int64_t u = across(point);
            const double residual = std::abs(double(along(point)) - double(u) * m_slope - m_intercept);
            if (i == 0 || u < lowest)
                lowest = u;
            if (i == 0 || u > highest)
                highest = u;
            if (residual > largest) {
                largest = residual;
                worst = i;
            }
        }
        // The quarter is an integer division: an average of 23 allows 5 pixels, and one below 4
        // allows only an exact line.
        if (largest <= double(averageLongDimension() / 4)) {
            // The segment runs from the lowest to the highest across position of the runs kept.
            // processWithImageManager relies on that order when it walks from p1 to p2.
            const QPointF from = pointOnLine(double(lowest));
            const QPointF to = pointOnLine(double(highest));
            m_lineSegment.emplace(from.x(), from.y(), to.x(), to.y());
            return true;
        }
        // Copied before the erase, because the sums and the total width must lose the same run for
        // the next fit to match the list.
        const VLRectangle dropped = m_rectangleScans[worst];
        m_rectangleScans.erase(m_rectangleScans.begin() + std::ptrdiff_t(worst));
        addToSums(edgePoint(dropped), -1);
        m_sumLongDimension -= VLDecoderMath::truncated(longDimension(dropped));
    }
    // Slope and intercept may now come from a rejected fit, so other methods test m_lineSegment to
    // learn whether there is a line.
    return false;
}

QPointF VLScanEdge::pointOnLine(double position) const
{
    const double onLine = m_slope * position + m_intercept;
    return isRowScan() ? QPointF(onLine, position) : QPointF(position, onLine);
}

bool VLScanEdge::isSimilarToScanEdge(const VLScanEdge &endingEdge) const
{
    if (!facesScanEdge(endingEdge))
        return false;
    const int64_t a = averageLongDimension();
    const int64_t b = endingEdge.averageLongDimension();
    // In integers, b = 20 admits a from 13 to 30.
    if (a < 2 * b / 3 || a > 3 * b / 2)
        return false;
    // A camera seldom faces a label square on: seen at an angle or on a curved cover, one end of a
    // symbol is wider than the other, and the symbol's length follows the mean of its two ends.
    const double meanWidth = double(a + b) / 2;
    return std::abs(distanceToScanEdge(endingEdge) - expectedLength(endingEdge)) <= meanWidth;
}

bool VLScanEdge::mayBoundCompressedSymbolWith(const VLScanEdge &endingEdge) const
{
    if (!facesScanEdge(endingEdge))
        return false;
    const int64_t a = averageLongDimension();
    const int64_t b = endingEdge.averageLongDimension();
    if (a < b / 2 || a > 2 * b)
        return false;
    // A cylinder narrows the modules towards both ends: wrapped 40 degrees each side, the symbol is
    // tan(40) / 40 degrees, 1.2 times, as long as its ends' modules make it, and the ends lie
    // further from the camera than its middle, which shrinks them a little more.
    const double meanWidth = double(a + b) / 2;
    const double distance = distanceToScanEdge(endingEdge);
    // An expected length of 200 and a mean width of 20 admit distances from 180 to 1.3 * 200 + 20
    // = 280.
    return distance >= expectedLength(endingEdge) - meanWidth
        && distance <= longestCompression * expectedLength(endingEdge) + meanWidth;
}

double VLScanEdge::expectedLength(const VLScanEdge &endingEdge) const
{
    // The dimension serves as the symbol's length in run widths: dimensions 10 and 12 with widths
    // 20 and 24 give 11 * 22 = 242.
    return (m_dimension + endingEdge.m_dimension) / 2
        * (double(averageLongDimension() + endingEdge.averageLongDimension()) / 2);
}

double VLScanEdge::distanceToScanEdge(const VLScanEdge &e) const
{
    // The gap is taken in scan direction at this segment's first end, not at a right angle to the
    // edge, so swapping the two edges can change it slightly.
    const QPointF p = startingPoint();
    const double position = isRowScan() ? p.y() : p.x();
    return std::abs((m_slope * position + m_intercept) - (e.m_slope * position + e.m_intercept));
}

bool VLScanEdge::facesScanEdge(const VLScanEdge &e) const
{
    if (m_scanAngle != e.m_scanAngle || !m_lineSegment || !e.m_lineSegment)
        return false;
    if (std::abs(m_slope - e.m_slope) > 0.3)
        return false;

    // Where the perpendicular through this segment's middle meets the other edge's line.
    const QPointF middle = (m_lineSegment->p1() + m_lineSegment->p2()) / 2;
    const double mAlong = isRowScan() ? middle.y() : middle.x();
    const double mAcross = isRowScan() ? middle.x() : middle.y();
    // Here mAlong runs along the edge, which makes it the across coordinate. The value t solves (t
    // - mAlong) + m_slope * (v - mAcross) = 0 with v on the other line. The slope limit above
    // keeps the product of the slopes at -0.0225 or more, so the divisor cannot reach 0.
    const double t = (mAlong + m_slope * mAcross - m_slope * e.m_intercept) / (m_slope * e.m_slope + 1);
    const QPointF meeting = e.pointOnLine(t);
    const QPointF ep1 = e.m_lineSegment->p1();
    const QPointF ep2 = e.m_lineSegment->p2();
    const double length = std::hypot(ep2.x() - ep1.x(), ep2.y() - ep1.y());
    const double d1 = std::hypot(meeting.x() - ep1.x(), meeting.y() - ep1.y());
    const double d2 = std::hypot(meeting.x() - ep2.x(), meeting.y() - ep2.y());
    const int64_t a = averageLongDimension();
    // The meeting point lies between the other segment's ends or overshoots one by less than a run
    // width: with length 100 and a = 20, a point 15 beyond ep2 has d1 = 115 and passes.
    return (d1 < length && d2 < length) || std::abs(d1 - length) < double(a) || std::abs(d2 - length) < double(a);
}

bool VLScanEdge::isNearScanEdge(const VLScanEdge &other) const
{
    if (&other == this)
        return true;
    if (!m_lineSegment || !other.m_lineSegment)
        return false;
    // Needs reset first: with the initial -1 the tolerance is negative and only the edge itself
    // counts as near.
    const double tolerance = 0.25 * double(m_storedAverageLongDimension);
    const VLLineSegment &mine = *m_lineSegment;
    const VLLineSegment &theirs = *other.m_lineSegment;
    if (std::abs(mine.x1() - theirs.x1()) < tolerance && std::abs(mine.y1() - theirs.y1()) < tolerance
        && std::abs(mine.x2() - theirs.x2()) < tolerance && std::abs(mine.y2() - theirs.y2()) < tolerance)
        return true;
    // These distances go to the infinite lines, so two pieces of one straight edge are near
    // however far apart they lie.
    const double closest = std::min({mine.distanceFromPoint(theirs.p1()), mine.distanceFromPoint(theirs.p2()),
        theirs.distanceFromPoint(mine.p1()), theirs.distanceFromPoint(mine.p2())});
    return closest < tolerance;
}

void VLScanEdge::addScanEdgeToList(VLScanEdge *partner)
{
    m_listOfScanEdges.push_back(partner);
}

QPointF VLScanEdge::startingPoint() const
{
    return m_lineSegment ? m_lineSegment->p1() : QPointF();
}

QPointF VLScanEdge::endingPoint() const
{
    return m_lineSegment ? m_lineSegment->p2() : QPointF();
}

VLRectangle VLScanEdge::lineSegmentBounds() const
{
    return m_lineSegment ? m_lineSegment->bounds() : VLRectangle();
}

bool VLScanEdge::isValidWithValidationIndex(int64_t validationIndex, std::vector<double> &valArray, int64_t bsCount,
    const VLBarBand &barBand, int64_t bsWidth) const
{
    if (bsCount <= 0)
        return false;
    // The widths come in eighths of a pixel and the probe width in pixels; they are compared as
    // they are, so the quiet zone needs only 3/32 of the probe width.
    int64_t k = 0;
    // Finds element k, where the quiet zone is complete. With bsWidth 40 and widths 4, 36 the sum
    // reaches 30 at k = 1, and 36 passes the minimum of 20; a run length of 7 then needs 5 to 9
    // further elements.
    int64_t sum = 0;
    for (; k < bsCount; ++k) {
        sum += barBand[std::size_t(k)];
        if (sum >= 3 * bsWidth / 4)
            break;
    }
    if (k >= bsCount || k % 2 == 0)
        return false;
    const int64_t r = m_runLength;
    const int64_t after = bsCount - k - 1;
    if (barBand[std::size_t(k)] < bsWidth / 2 || after < r - 2 || after > r + 2)
        return false;
    if (validationIndex == 0)
        return true;
    const auto width = [&](int64_t j) { return double(barBand[std::size_t(k + 1 + j)]); };
    if (validationIndex < 0) {
        // Covers the first r - 3 widths after the quiet zone. At least r - 2 elements follow k, so
        // the index stays within the band.
        for (int64_t j = 0; j <= r - 4 && j < int64_t(valArray.size()); ++j)
            valArray[std::size_t(j)] += width(j);
        return true;
    }
    bool matches = true;
    for (int64_t j = 0; j <= r - 4 && j < int64_t(valArray.size()); ++j) {
        const double reference = valArray[std::size_t(j)];
        const double w = width(j);
        // A reference of 8 accepts widths from 2 to 16; the slack of 2.0 around half the reference
        // spares narrow elements.
        if (std::abs(w - reference / 2) > 2.0 && (w < reference / 2 || w > 2 * reference))
            matches = false;
    }
    return matches;
}

bool VLScanEdge::probe(VLBarSpaceReader &reader, VLBarBand &barBand, int64_t threshold, int64_t position,
    int64_t validationIndex, std::vector<double> &valArray, int64_t width, int64_t offset) const
{
    const int64_t onLine = VLDecoderMath::truncated(m_slope * double(position) + m_intercept);
    int64_t col = onLine;
    int64_t row = position;
    int64_t dx = width;
    int64_t dy = -offset;
    // The step (dx, dy) stands at a right angle to the edge: a row edge runs along (slope, 1) and
    // the step is proportional to (1, -slope). Angles 270 and 360 reverse it to follow their
    // reading direction.
    switch (m_scanAngle) {
    case 180:
        col = position;
        row = onLine;
        dx = -offset;
        dy = width;
        break;
    case 270:
        dx = -width;
        dy = offset;
        break;
    case 360:
        col = position;
        row = onLine;
        dx = offset;
        dy = -width;
        break;
    default:
        break;
    }
    // Both kinds of edge probe from their quiet zone into the symbol.
    if (!m_isStartingEdge) {
        dx = -dx;
        dy = -dy;
    }
    // The probe is centred on the edge and reaches one step to either side.
    const int64_t count = reader.numberOfBarsAndSpaces(col - dx, row - dy, col + dx, row + dy, barBand, threshold);
    return isValidWithValidationIndex(validationIndex, valArray, count, barBand, width);
}

void VLScanEdge::processWithImageManager(VLBarSpaceReader &reader, VLBarBand &barBand, int64_t threshold)
{
    if (m_hasBeenProcessed)
        return;
    m_hasBeenProcessed = true;
    if (!m_lineSegment)
        return;
    const double m = m_slope;
    const double c = 1 / std::sqrt(m * m + 1);
    const double a = double(m_storedAverageLongDimension);
    // Divides by slope squared plus 1: a slope of 0.5 and an average of 42 give 33.6 and 16.8
    // before both are made whole.
    const int64_t width = VLDecoderMath::truncated(a * c * c);
    const int64_t offset = VLDecoderMath::truncated(a * c * m / std::sqrt(m * m + 1));
    const int64_t reach = width / 2;
    VLLineSegment &segment = *m_lineSegment;
    const int64_t u1 = VLDecoderMath::truncated(isRowScan() ? segment.y1() : segment.x1());
    const int64_t u2 = VLDecoderMath::truncated(isRowScan() ? segment.y2() : segment.x2());

    std::vector<double> reference(std::size_t(std::max<int64_t>(m_runLength - 3, 0)), 0.0);
    int64_t accepted = 0;
    for (int64_t u = u1; u <= u2; ++u) {
        if (probe(reader, barBand, threshold, u, -1, reference, width, offset))
            ++accepted;
    }
    // Turns the sums into mean widths. When no probe was accepted, the index passed below is 0,
    // which skips the comparison with the zero reference.
    if (accepted > 0) {
        for (double &value : reference)
            value /= double(accepted);
    }

    VLScanEdgeDelegate downward(u1, false);
    for (int64_t u = u1;; --u) {
        // A miss ends the walk only when u lies more than reach beyond downward.x(), so a short
        // damaged stretch does not stop it.
        if (probe(reader, barBand, threshold, u, accepted, reference, width, offset))
            downward.shift(u);
        else if (downward.x() - u > reach)
            break;
    }
    // The end moves outward only, and onto the fitted line, so slope and intercept still describe
    // the segment.
    if (downward.x() < u1) {
        const QPointF moved = pointOnLine(double(downward.x()));
        segment.setX1(moved.x());
        segment.setY1(moved.y());
    }

    // The far end is walked in the same way against the same reference, which the first walk left
    // unchanged.
    VLScanEdgeDelegate upward(u2, true);
    for (int64_t u = u2;; ++u) {
        if (probe(reader, barBand, threshold, u, accepted, reference, width, offset))
            upward.shift(u);
        else if (u - upward.x() > reach)
            break;
    }
    if (upward.x() > u2) {
        const QPointF moved = pointOnLine(double(upward.x()));
        segment.setX2(moved.x());
        segment.setY2(moved.y());
    }
}
