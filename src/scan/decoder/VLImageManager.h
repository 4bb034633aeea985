#pragma once

#include "scan/decoder/VLBarBand.h"
#include "scan/decoder/VLBarSpaceReader.h"
#include "scan/decoder/VLImageManagerDelegate.h"
#include "scan/decoder/VLScanArena.h"
#include "scan/decoder/VLScanContext.h"
#include "scan/decoder/VLTemplateDecoder.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VLBarcodeValidator;
class VLScanEdge;
class VLScanResult;
class VLTemplateTally;

// The analysis of one frame: grey values cached per row and per column, the threshold search,
// scan lines in up to four directions cut into runs, and the reading of the band between each pair
// of edges. The results it answers, and their edges, live as long as the manager.
class VLImageManager : public VLBarSpaceReader
{
public:
    explicit VLImageManager(const QImage &image);

    int64_t imageWidth() const { return m_imageWidth; }
    int64_t imageHeight() const { return m_imageHeight; }
    const QImage &image() const { return m_image; }
    const VLImageManagerDelegate &delegate() const { return m_delegate; }
    int64_t quietZoneInt() const { return m_quietZoneInt; }
    // The first direction pass's histogram was taken and shows more than two grey levels.
    bool hasCalculatedThreshold() const;

    void setQuietZoneInt(int64_t quietZoneInt) { m_quietZoneInt = quietZoneInt; }

    // A code is a result only when this many scan lines agree on it: one line alone misreads too
    // often, and a wrong code is the worst answer a scanner can give.
    static constexpr int64_t minimumAgreeingReads = 2;

    // The thresholds tried from a start value: t, t - d, t + d, t - 2d, ... within t +- margin and 0..255.
    static std::vector<int64_t> thresholdList(int64_t threshold, int64_t delta, int64_t margin);
    // Tries the thresholds in turn until one gives as many results as wanted, counting at each only
    // the results that enough scan lines agree on.
    std::vector<VLScanResult *> scanResultsForScanContext(const VLScanContext &context);
    std::vector<VLScanResult *> validationResultsWithThreshold(int64_t threshold, const VLScanContext &context);
    // One direction pass over every validator; answers the threshold for the next pass.
    int64_t adjustedThresholdWithValidatorList(const std::vector<VLBarcodeValidator *> &validators, VLBarBand &barBand,
        int64_t threshold, int64_t scanAngle, int64_t scanDelta);
    // The runs of a whole row (angles 90, 270) or column (180, 360) in pixels, first run light.
    int64_t numberOfBarsForColumn(
        int64_t column, int64_t row, VLBarBand &barBand, int64_t threshold, int64_t scanAngle);
    int64_t numberOfBarsAndSpaces(
        int64_t col1, int64_t row1, int64_t col2, int64_t row2, VLBarBand &barBand, int64_t threshold) override;
    // The runs in eighths between two pixels, first run dark; with absorbSpecks, an isolated pixel
    // that would make a run of its own joins the run around it. With betweenPixels, each change of
    // colour lies where the grey values of its two pixels cross the threshold instead of at their
    // common border, so that a run's width is known to a fraction of a pixel.
    int64_t numberOfBarsAndSpaces(int64_t col1, int64_t row1, int64_t col2, int64_t row2, VLBarBand &barBand,
        int64_t threshold, bool absorbSpecks, bool betweenPixels = false);
    void scanCountWithValidator(VLBarcodeValidator &validator, VLScanEdge &startEdge, VLScanEdge &endEdge,
        VLBarBand &barBand, int64_t threshold);
    // Whether the middle line of a pair scan between two edges shows one whole symbol, its guards
    // in place: what confirms a pair that only a compressed symbol could make.
    bool readsAsOneSymbol(const VLScanEdge &startEdge, const VLScanEdge &endEdge, VLBarBand &barBand, int64_t threshold);
    // The pair scan's lines run k = 0 .. pairScanLines; pairScanRuns reads line k into barBand and
    // answers its count of runs when they may hold a symbol, else -1.
    static int64_t pairScanLines(const VLScanEdge &startEdge, const VLScanEdge &endEdge);
    int64_t pairScanRuns(
        const VLScanEdge &startEdge, const VLScanEdge &endEdge, int64_t k, VLBarBand &barBand, int64_t threshold);
    // Joins each one-pixel run between two longer runs with both neighbours when that makes a whole
    // symbol; answers the new count, or -1 when the band stays as it was.
    static int64_t mergedOnePixelRuns(VLBarBand &barBand, int64_t count);
    // Eighths of a pixel by which a change of colour between two neighbouring pixels lies beyond
    // their border, towards the second: -4 .. 4.
    int64_t crossingShift(int64_t column1, int64_t row1, int64_t column2, int64_t row2, int64_t threshold);
    bool isOutlierWithColumn(int64_t column, int64_t row, int64_t threshold);
    int64_t intOfColumn(int64_t column, int64_t row, int64_t threshold);
    int64_t pixelAtColumn(int64_t column, int64_t row);
    const uint8_t *pixelsForRow(int64_t row);
    const uint8_t *pixelsForColumn(int64_t column);
    // The template matcher over the middle half of the rows: tallies its reads and answers a code
    // when the tally decides.
    std::optional<std::string> secondaryScanCode(VLTemplateTally &tally);
    // What the template matcher matches on the middle half of the rows, accepted or not, each row's
    // stretch as it is and a sample later.
    std::vector<VLTemplateDecoder::Match> templateMatches();

private:
    static std::vector<VLScanResult *> agreedResults(std::vector<VLScanResult *> results);
    bool isInside(int64_t column, int64_t row) const;
    bool isLight(int64_t column, int64_t row, int64_t threshold);
    uint8_t grey(const uchar *pixel) const;
    void runDirectionPass(const std::vector<VLBarcodeValidator *> &validators, VLBarBand &barBand, int64_t threshold,
        int64_t scanAngle, int64_t scanDelta);
    VLBarBand scratchBand() const;

    QImage m_image;
    int64_t m_imageWidth = 0;
    int64_t m_imageHeight = 0;
    VLImageManagerDelegate m_delegate;
    int64_t m_quietZoneInt = 1;
    std::vector<uint8_t> m_rows; // row r at r * width
    std::vector<uint8_t> m_columns; // column c at c * height
    std::vector<bool> m_rowReady;
    std::vector<bool> m_columnReady;
    VLScanArena m_arena;
};
