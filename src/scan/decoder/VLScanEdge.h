#pragma once

#include "scan/decoder/VLBarBand.h"
#include "scan/decoder/VLLineSegment.h"
#include "scan/decoder/VLRectangle.h"

#include <QPointF>
#include <cstdint>
#include <optional>
#include <vector>

class VLBarSpaceReader;

// One end of a symbol gathered over many scan lines: the 7-element runs of a start guard with its
// first digit (a starting edge) or of the last digit with its end guard (an ending edge). The edge
// fits a straight line through the runs' end pixels, drops runs that stray from it, and answers
// whether it can bound one symbol with an edge of the other kind.
//
// For angles 90 and 270 (rows) the line is x = slope * y + intercept; for 180 and 360 (columns)
// it is y = slope * x + intercept.
class VLScanEdge
{
public:
    VLScanEdge(int64_t scanAngle, int64_t val, const VLRectangle &rectangle, bool isStartingEdge, double dimension,
        int64_t runLength, int64_t threshold);

    bool isStartingEdge() const { return m_isStartingEdge; }
    bool hasBeenProcessed() const { return m_hasBeenProcessed; }
    int64_t val() const { return m_val; }
    int64_t scanAngle() const { return m_scanAngle; }
    double slope() const { return m_slope; }
    double intercept() const { return m_intercept; }
    double dimension() const { return m_dimension; }
    const std::optional<VLLineSegment> &lineSegment() const { return m_lineSegment; }
    const std::vector<VLScanEdge *> &listOfScanEdges() const { return m_listOfScanEdges; }
    bool hasPartners() const { return !m_listOfScanEdges.empty(); }
    int64_t runLength() const { return m_runLength; }
    int64_t storedAverageLongDimension() const { return m_storedAverageLongDimension; }
    int64_t sumLongDimension() const { return m_sumLongDimension; }
    const std::vector<VLRectangle> &rectangleScans() const { return m_rectangleScans; }
    double sumWidth() const { return m_sumWidth; }
    double sumHeight() const { return m_sumHeight; }
    double sumArea() const { return m_sumArea; }
    double sumWidthSquared() const { return m_sumWidthSquared; }
    double sumHeightSquared() const { return m_sumHeightSquared; }
    int64_t threshold() const { return m_threshold; }

    int64_t averageLongDimension() const;
    QPointF startingPoint() const;
    QPointF endingPoint() const;
    VLRectangle lineSegmentBounds() const;

    void setHasBeenProcessed(bool processed) { m_hasBeenProcessed = processed; }
    void setVal(int64_t val) { m_val = val; }
    void setScanAngle(int64_t scanAngle) { m_scanAngle = scanAngle; }
    void setSlope(double slope) { m_slope = slope; }
    void setIntercept(double intercept) { m_intercept = intercept; }
    void setDimension(double dimension) { m_dimension = dimension; }
    void setLineSegment(const std::optional<VLLineSegment> &segment) { m_lineSegment = segment; }
    void setIsStartingEdge(bool isStartingEdge) { m_isStartingEdge = isStartingEdge; }
    void setRunLength(int64_t runLength) { m_runLength = runLength; }
    void setStoredAverageLongDimension(int64_t average) { m_storedAverageLongDimension = average; }
    void setThreshold(int64_t threshold) { m_threshold = threshold; }

    void handleRectangle(const VLRectangle &rectangle);
    // Freezes the average run width and lets go of the runs.
    void reset();
    // Whether a run of a further scan line continues this edge; asked while runs are gathered.
    bool doesIntersectRectangle(const VLRectangle &rectangle) const;
    // Fits the line through the runs, dropping the worst run until the rest lie within a quarter of
    // the average run width; sets the segment and answers true, or false when fewer than 3 remain.
    bool isValidWithValidatorIndex(int64_t validatorIndex);
    // Asked of a starting edge about an ending edge: whether the two can bound one symbol: their
    // widths within 3 : 2 of each other, their lines nearly parallel and as far apart as the symbol
    // is long at the mean of their widths, within one mean width.
    bool isSimilarToScanEdge(const VLScanEdge &endingEdge) const;
    // Asked of a starting edge about an ending edge that is not similar: whether the two may still
    // bound one symbol on a curved cover or a label turned far from the camera, whose modules
    // narrow towards one or both ends: their widths within 2 : 1 of each other, the symbol up to
    // longestCompression times as long as its ends' mean width makes it. Such a pair holds only
    // when a line read between the two confirms it.
    bool mayBoundCompressedSymbolWith(const VLScanEdge &endingEdge) const;
    static constexpr double longestCompression = 1.3;
    bool isNearScanEdge(const VLScanEdge &other) const;
    void addScanEdgeToList(VLScanEdge *partner);

    // Moves the segment's ends outward as far as probes across the edge still show a quiet zone
    // followed by the symbol. Only the first call does anything.
    void processWithImageManager(VLBarSpaceReader &reader, VLBarBand &barBand, int64_t threshold);
    // One probe of widths barBand[0 .. bsCount - 1] and probe width bsWidth: a negative validation
    // index adds the widths after the quiet zone to valArray, a positive one compares with it.
    bool isValidWithValidationIndex(int64_t validationIndex, std::vector<double> &valArray, int64_t bsCount,
        const VLBarBand &barBand, int64_t bsWidth) const;

private:
    struct EdgePoint
    {
        int64_t x;
        int64_t y;
    };
    struct Fit
    {
        double slope;
        double intercept;
    };

    bool isRowScan() const;
    EdgePoint edgePoint(const VLRectangle &rectangle) const;
    int64_t along(const EdgePoint &point) const;
    int64_t across(const EdgePoint &point) const;
    double longDimension(const VLRectangle &rectangle) const;
    void addToSums(const EdgePoint &point, double sign);
    // Least squares of the along coordinate over the across one; nothing when every point shares
    // one across coordinate, which leaves no line to fit.
    std::optional<Fit> fit() const;
    QPointF pointOnLine(double position) const;
    // Whether the other edge's line is nearly parallel and lies across from this segment.
    bool facesScanEdge(const VLScanEdge &other) const;
    double distanceToScanEdge(const VLScanEdge &other) const;
    // The length of a flat symbol facing the camera square on between this edge and the other.
    double expectedLength(const VLScanEdge &endingEdge) const;
    bool probe(VLBarSpaceReader &reader, VLBarBand &barBand, int64_t threshold, int64_t position,
        int64_t validationIndex, std::vector<double> &valArray, int64_t width, int64_t offset) const;

    bool m_isStartingEdge;
    bool m_hasBeenProcessed = false;
    int64_t m_val;
    int64_t m_scanAngle;
    double m_slope = 0;
    double m_intercept = 0;
    double m_dimension;
    std::optional<VLLineSegment> m_lineSegment;
    std::vector<VLScanEdge *> m_listOfScanEdges;
    int64_t m_runLength;
    int64_t m_storedAverageLongDimension = -1;
    int64_t m_sumLongDimension = 0;
    std::vector<VLRectangle> m_rectangleScans;
    double m_sumWidth = 0;
    double m_sumHeight = 0;
    double m_sumArea = 0;
    double m_sumWidthSquared = 0;
    double m_sumHeightSquared = 0;
    int64_t m_threshold;
};
