/*
 * Turns one frame into grey values and reads barcodes from it in two ways. For each threshold,
 * direction passes cut whole rows and columns into runs for a validator, whose pairs of edges are
 * then scanned line by line to gather agreeing reads; the template matcher instead works on the
 * grey values of rows alone. The grey caches serve all passes and thresholds, since a grey value
 * depends on neither. The histogram is filled by the first direction pass only, and its number of
 * levels decides whether further thresholds are tried.
 */
#include "scan/decoder/VLImageManager.h"

#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLDecoderMath.h"
#include "scan/decoder/VLResultListChoice.h"
#include "scan/decoder/VLScanEdge.h"
#include "scan/decoder/VLScanResult.h"
#include "scan/decoder/VLTemplateTally.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

VLImageManager::VLImageManager(const QImage &image)
    // Bytes 0, 1 and 2 of every pixel are then red, green and blue whatever the frame's own format.
    : m_image(image.convertToFormat(QImage::Format_RGBA8888))
    , m_imageWidth(m_image.width())
    , m_imageHeight(m_image.height())
{
    // Both caches get their full size here and are never resized, so the pointers that
    // pixelsForRow and pixelsForColumn hand out stay valid while other lines are being filled.
    const std::size_t pixels = std::size_t(m_imageWidth) * std::size_t(m_imageHeight);
    m_rows.resize(pixels);
    m_columns.resize(pixels);
    m_rowReady.assign(std::size_t(m_imageHeight), false);
    m_columnReady.assign(std::size_t(m_imageWidth), false);
}

bool VLImageManager::hasCalculatedThreshold() const
{
    // The delegate's own flag is also set for a frame of one or two levels; this answer stays
    // false for those.
    return m_delegate.hasCalculatedThreshold() && m_delegate.numberOfPositiveHistogramValues() > 2;
}

uint8_t VLImageManager::grey(const uchar *pixel) const
{
    // The weights add up to 0.993: white is 253.
    return uint8_t(VLDecoderMath::roundedHalfEven(0.247 * pixel[2] + (0.624 * pixel[1] + 0.122 * pixel[0])));
}

const uint8_t *VLImageManager::pixelsForRow(int64_t row)
{
    // The row must lie inside the frame, as nothing here checks it. A row is converted on its
    // first use and only looked up afterwards.
    uint8_t *cached = m_rows.data() + std::size_t(row) * std::size_t(m_imageWidth);
    if (!m_rowReady[std::size_t(row)]) {
        const uchar *line = m_image.constScanLine(int(row));
        for (int64_t x = 0; x < m_imageWidth; ++x)
            cached[x] = grey(line + 4 * x);
        m_rowReady[std::size_t(row)] = true;
    }
    return cached;
}

const uint8_t *VLImageManager::pixelsForColumn(int64_t column)
{
    // Columns are kept as a second, transposed copy, so that a scan down a column walks
    // consecutive bytes just as a scan along a row does.
    uint8_t *cached = m_columns.data() + std::size_t(column) * std::size_t(m_imageHeight);
    if (!m_columnReady[std::size_t(column)]) {
        for (int64_t y = 0; y < m_imageHeight; ++y)
            cached[y] = grey(m_image.constScanLine(int(y)) + 4 * column);
        m_columnReady[std::size_t(column)] = true;
    }
    return cached;
}

bool VLImageManager::isInside(int64_t column, int64_t row) const
{
    return column >= 0 && column < m_imageWidth && row >= 0 && row < m_imageHeight;
}

int64_t VLImageManager::pixelAtColumn(int64_t column, int64_t row)
{
    // Outside the frame counts as white, in step with isLight, so a line that leaves the frame
    // sees a light margin there.
    if (!isInside(column, row))
        return 255;
    return pixelsForRow(row)[column];
}

int64_t VLImageManager::intOfColumn(int64_t column, int64_t row, int64_t threshold)
{
    // A grey equal to the threshold is light. There is no bounds check: isLight and
    // isOutlierWithColumn test the position before they call this.
    return pixelsForRow(row)[column] >= threshold ? 1 : 0;
}

bool VLImageManager::isLight(int64_t column, int64_t row, int64_t threshold)
{
    return !isInside(column, row) || intOfColumn(column, row, threshold) == 1;
}

bool VLImageManager::isOutlierWithColumn(int64_t column, int64_t row, int64_t threshold)
{
    // A pixel on the frame's border lacks some of its eight neighbours and is never an outlier;
    // leaving here also keeps the unchecked reads below inside the frame.
    if (column <= 0 || row <= 0 || column >= m_imageWidth - 1 || row >= m_imageHeight - 1)
        return false;
    const int64_t own = intOfColumn(column, row, threshold);
    for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            if ((dx != 0 || dy != 0) && intOfColumn(column + dx, row + dy, threshold) == own)
                return false;
        }
    }
    return true;
}

std::vector<int64_t> VLImageManager::thresholdList(int64_t threshold, int64_t delta, int64_t margin)
{
    std::vector<int64_t> list {threshold};
    // With a delta of 0 the loop below would append the start value without end.
    if (delta == 0 || margin == 0)
        return list;
    // Each round tries one step down, then one step up, and a side that has left its range is
    // skipped while the other goes on. From 120 with delta 20 and margin 40 this gives 120, 100,
    // 140, 80, 160; from 240 it gives 240, 220, 200, because 260 and 280 exceed 255.
    for (int64_t k = 1;; ++k) {
        bool appended = false;
        const int64_t lower = threshold - k * delta;
        if (lower >= threshold - margin && lower >= 0) {
            list.push_back(lower);
            appended = true;
        }
        const int64_t upper = threshold + k * delta;
        if (upper <= threshold + margin && upper <= 255) {
            list.push_back(upper);
            appended = true;
        }
        if (!appended)
            return list;
    }
}

std::vector<VLScanResult *> VLImageManager::agreedResults(std::vector<VLScanResult *> results)
{
    // Only the pointers leave the list; the results themselves are not deleted here.
    std::erase_if(results, [](const VLScanResult *result) { return result->agreeingReads() < minimumAgreeingReads; });
    return results;
}

std::vector<VLScanResult *> VLImageManager::scanResultsForScanContext(const VLScanContext &context)
{
    // Every call starts again from 1, whatever setQuietZoneInt stored before.
    m_quietZoneInt = 1;
    // True only when an earlier call has already taken the histogram. The threshold found then is
    // reused, because the histogram is not taken a second time.
    const bool twoLevels = m_delegate.hasCalculatedThreshold() && m_delegate.numberOfPositiveHistogramValues() == 2;
    const std::vector<int64_t> thresholds = thresholdList(
        twoLevels ? m_delegate.threshold() : context.threshold, context.thresholdDelta, context.thresholdMargin);
    std::vector<VLScanResult *> current = agreedResults(validationResultsWithThreshold(thresholds.front(), context));
    // With two levels or fewer, another threshold can only split the pixels the same way or not at
    // all, so the first list is final. The count is also still 0 when no direction was enabled.
    if (m_delegate.numberOfPositiveHistogramValues() < 3)
        return current;
    VLResultListChoice choice;
    for (std::size_t next = 1;; ++next) {
        if (int64_t(current.size()) >= context.barcodeCount)
            return current;
        // Only lists shorter than the wanted count get here. They are collected so that there is
        // still an answer to choose once the thresholds run out.
        choice.offer(current);
        if (next >= thresholds.size())
            return choice.best();
        current = agreedResults(validationResultsWithThreshold(thresholds[next], context));
        if (m_delegate.numberOfPositiveHistogramValues() < 3)
            return current;
    }
}

VLBarBand VLImageManager::scratchBand() const
{
    // A line between two pixels of the frame needs at most width + height + 1 entries, so this
    // size spares the pair scans from growing the band. Lines that reach outside the frame may
    // still grow it.
    return VLBarBand(std::size_t(std::max<int64_t>(m_imageWidth + m_imageHeight + 4, 100)), 0);
}

std::vector<VLScanResult *> VLImageManager::validationResultsWithThreshold(
    int64_t threshold, const VLScanContext &context)
{
    // The validator ends with this call but its results must not, which is why it works with the
    // manager's arena.
    VLBarcodeValidator validator(m_quietZoneInt, m_arena);
    const std::vector<VLBarcodeValidator *> validators {&validator};
    VLBarBand barBand = scratchBand();
    // The order matters on a frame of two levels: the first enabled pass may replace the
    // threshold, and the later passes and pair scans then use the new one.
    const std::pair<bool, int64_t> passes[]
        = {{context.scanToRight, 90}, {context.scanDown, 180}, {context.scanToLeft, 270}, {context.scanUp, 360}};
    for (const auto &[enabled, angle] : passes) {
        if (enabled)
            threshold = adjustedThresholdWithValidatorList(validators, barBand, threshold, angle, context.scanDelta);
    }
    std::vector<VLScanResult *> answer;
    for (VLBarcodeValidator *each : validators) {
        each->processWithValidatorIndex(each->validatorIndex());
        each->updateScanEdges([&](VLScanEdge &start, VLScanEdge &end) {
            return readsAsOneSymbol(start, end, barBand, threshold);
        });
        // All lines of all pairs are read before the best results are chosen, as the choice
        // depends on how the reads add up.
        for (VLScanEdge *start : each->listOfStartingScanEdges()) {
            for (VLScanEdge *end : start->listOfScanEdges())
                scanCountWithValidator(*each, *start, *end, barBand, threshold);
        }
        for (const auto *edges : {&each->listOfStartingScanEdges(), &each->listOfEndingScanEdges()}) {
            for (VLScanEdge *edge : *edges)
                edge->reset();
        }
        each->chooseBestScanResults();
        // Only the results listed after the choice have their edges worked out against the image,
        // and the rectangle is updated once both edges are done.
        for (VLScanResult *result : each->scanResults()) {
            result->startingScanEdge()->processWithImageManager(*this, barBand, threshold);
            result->endingScanEdge()->processWithImageManager(*this, barBand, threshold);
            result->updateBoundingRectangle();
        }
        each->processScanResults();
        for (VLScanResult *result : each->scanResults()) {
            // An entry can be null after processScanResults and is left out of the answer.
            if (result) {
                // This is the threshold the reads were made with, which on a frame of two levels
                // may differ from the one passed in.
                result->setThreshold(threshold);
                answer.push_back(result);
            }
        }
    }
    return answer;
}

void VLImageManager::runDirectionPass(const std::vector<VLBarcodeValidator *> &validators, VLBarBand &barBand,
    int64_t threshold, int64_t scanAngle, int64_t scanDelta)
{
    int64_t lines = 0;
    // 90 reads rows from the left, 180 columns from the top, 270 rows from the right and 360
    // columns from the bottom. Any other angle does nothing.
    switch (scanAngle) {
    case 90:
    case 270:
        lines = m_imageHeight;
        break;
    case 180:
    case 360:
        lines = m_imageWidth;
        break;
    default:
        return;
    }
    int64_t step = scanDelta;
    int64_t countdown = 0;
    // The step can be 0 or negative, from scanDelta or from a negative width below; the lower
    // limit of 1 keeps the loop moving forward.
    for (int64_t p = 0; p < lines; p += std::max<int64_t>(step, 1)) {
        int64_t x = 0;
        int64_t y = 0;
        switch (scanAngle) {
        case 90:
            y = p;
            break;
        case 180:
            x = p;
            break;
        case 270:
            // The reading itself depends only on the row here; the column tells the validator at
            // which side the line begins.
            x = m_imageWidth - 1;
            y = p;
            break;
        default:
            x = p;
            y = m_imageHeight - 1;
            break;
        }
        const int64_t count = numberOfBarsForColumn(x, y, barBand, threshold, scanAngle);
        int64_t narrowest = VLBarcodeValidator::noPatternWidth;
        for (VLBarcodeValidator *validator : validators)
            narrowest = std::min(narrowest, validator->bsCount(x, y, count, barBand.data(), scanAngle, threshold));
        // A line that shows a narrow pattern makes the next lines denser, for 8 lines.
        const int64_t dense = narrowest < -7 || narrowest > 7 ? narrowest / 8 : 1;
        // With scanDelta 10, a narrowest width of 24 gives dense 3, so the next lines lie 3 apart.
        // A later width of 64 gives 8, which is still below 10: it renews the countdown but leaves
        // the step at 3. After eight lines in a row without such a pattern the step returns to 10.
        if (dense < scanDelta) {
            countdown = 8;
            step = std::min(dense, step);
        } else if (countdown > 0 && --countdown == 0) {
            step = scanDelta;
        }
    }
}

int64_t VLImageManager::adjustedThresholdWithValidatorList(const std::vector<VLBarcodeValidator *> &validators,
    VLBarBand &barBand, int64_t threshold, int64_t scanAngle, int64_t scanDelta)
{
    runDirectionPass(validators, barBand, threshold, scanAngle, scanDelta);
    // The histogram belongs to the first pass alone, so later passes keep the threshold they were
    // given.
    if (m_delegate.hasCalculatedThreshold())
        return threshold;
    int64_t levels = 0;
    int64_t lowest = -1;
    int64_t second = -1;
    // Greys are visited in rising order, so the first two levels met are the darkest two. The
    // levels are those of the lines scanned, not of the whole frame.
    for (int64_t grey = 0; grey < 256; ++grey) {
        if (m_delegate.pixelHistogramValue(grey) == 0)
            continue;
        if (levels == 0)
            lowest = grey;
        else if (levels == 1)
            second = grey;
        ++levels;
    }
    m_delegate.setNumberOfPositiveHistogramValues(levels);
    // Must be set before the pass is repeated below: numberOfBarsForColumn counts pixels as long
    // as it is false, and the repeat would count them twice.
    m_delegate.setHasCalculatedThreshold(true);
    if (levels != 2)
        return threshold;
    // Dark means below the threshold, so the two levels are told apart when lowest < threshold <=
    // second. Levels 30 and 50 with a threshold of 128 are both dark; the new threshold of 40
    // makes 30 dark and 50 light.
    if (!(lowest < threshold && threshold <= second)) {
        // The given threshold sees one level only: the pass runs again between the two.
        threshold = (lowest + second) / 2;
        runDirectionPass(validators, barBand, threshold, scanAngle, scanDelta);
    }
    // Kept for later calls of scanResultsForScanContext, which start from it instead of the
    // context's threshold.
    m_delegate.setThreshold(threshold);
    return threshold;
}

int64_t VLImageManager::numberOfBarsForColumn(
    int64_t column, int64_t row, VLBarBand &barBand, int64_t threshold, int64_t scanAngle)
{
    const bool alongRow = scanAngle == 90 || scanAngle == 270;
    const int64_t length = alongRow ? m_imageWidth : m_imageHeight;
    // The worst case is a line that starts dark and changes at every pixel: an empty light run,
    // one run for each pixel and the closing 0.
    if (int64_t(barBand.size()) < length + 2)
        barBand.resize(std::size_t(length + 2));
    const uint8_t *greys = alongRow ? pixelsForRow(row) : pixelsForColumn(column);
    // Angles 270 and 360 read from the far end, so the runs come in the order in which the scan
    // meets them.
    const bool backward = scanAngle == 270 || (scanAngle != 90 && scanAngle != 180);
    const bool counting = !m_delegate.hasCalculatedThreshold();
    std::size_t entry = 0;
    barBand[0] = 0;
    // Even entries are thus light and odd ones dark. At threshold 128 the greys 200, 200, 50, 50,
    // 50, 210 give 2, 3, 1; a line that begins dark has 0 as its first entry.
    bool light = true;
    for (int64_t i = 0; i < length; ++i) {
        const uint8_t value = greys[backward ? length - 1 - i : i];
        if (counting)
            m_delegate.incrementPixelValueAtIndex(value);
        const bool pixelLight = value >= threshold;
        if (pixelLight != light) {
            barBand[++entry] = 0;
            light = pixelLight;
        }
        ++barBand[entry];
    }
    // The closing 0 is not part of the count answered.
    barBand[entry + 1] = 0;
    return int64_t(entry) + 1;
}

int64_t VLImageManager::numberOfBarsAndSpaces(
    int64_t col1, int64_t row1, int64_t col2, int64_t row2, VLBarBand &barBand, int64_t threshold)
{
    return numberOfBarsAndSpaces(col1, row1, col2, row2, barBand, threshold, true);
}

int64_t VLImageManager::numberOfBarsAndSpaces(int64_t col1, int64_t row1, int64_t col2, int64_t row2,
    VLBarBand &barBand, int64_t threshold, bool absorbSpecks, bool betweenPixels)
{
    const int64_t dx = std::abs(col2 - col1);
    const int64_t dy = std::abs(row2 - row1);
    // The line visits dx + dy + 1 pixels. Each may start a run, an empty dark run may come first,
    // and the closing 0 needs one entry more.
    if (int64_t(barBand.size()) < dx + dy + 3)
        barBand.resize(std::size_t(dx + dy + 3));
    const bool columnMajor = dx > dy;
    const int64_t major = std::max(dx, dy);
    const int64_t minor = std::min(dx, dy);
    // With equal columns the step comes out as -1 but is never taken, since dx is then 0; the same
    // holds for rows.
    const int64_t stepColumn = col2 > col1 ? 1 : -1;
    const int64_t stepRow = row2 > row1 ? 1 : -1;

    std::size_t entry = 0;
    barBand[0] = 0;
    bool dark = true;
    int64_t shift = 0;
    // The first pixel is its own predecessor. If it is light, crossingShift sees two equal greys
    // and answers 0, so the empty dark run in front stays empty.
    int64_t previousColumn = col1;
    int64_t previousRow = row1;
    const auto visit = [&](int64_t column, int64_t row) {
        const bool pixelDark = !isLight(column, row, threshold);
        if (pixelDark != dark) {
            // The run just ended is one pixel long and none of that pixel's eight neighbours is on
            // its side of the threshold. For runs of 24 dark and 8 light followed by a dark pixel,
            // the dark run becomes 32 here and 40 once this pixel is added below. Stepping back
            // one entry keeps dark and light alternating.
            if (absorbSpecks && entry > 0 && barBand[entry] == 8
                && isOutlierWithColumn(previousColumn, previousRow, threshold)) {
                // The speck joins the run before it, and this pixel carries that run on.
                barBand[--entry] += 8;
            } else {
                barBand[++entry] = 0;
                if (betweenPixels)
                    shift = crossingShift(previousColumn, previousRow, column, row, threshold);
            }
            dark = pixelDark;
        }
        barBand[entry] += 8;
        // A shift of 2 turns runs of 16 and 8 into 18 and 6. The limit matters for a single light
        // pixel whose grey equals the threshold: a shift of 4 leaves it 4, and the next shift of
        // -4 is cut to -3 so that 1 remains.
        if (shift != 0) {
            // The previous run ends where the grey values cross the threshold; each run keeps at
            // least one eighth.
            shift = std::clamp(shift, 1 - barBand[entry - 1], barBand[entry] - 1);
            barBand[entry - 1] += shift;
            barBand[entry] -= shift;
            shift = 0;
        }
        previousColumn = column;
        previousRow = row;
    };

    int64_t column = col1;
    int64_t row = row1;
    int64_t error = major / 2;
    visit(column, row);
    for (int64_t step = 0; step < major; ++step) {
        if (columnMajor)
            column += stepColumn;
        else
            row += stepRow;
        error -= minor;
        visit(column, row);
        // The step sideways is visited as a pixel of its own, so the line moves only to pixels
        // that share a side. From (0, 0) to (4, 2) it visits (0,0), (1,0), (2,0), (2,1), (3,1),
        // (4,1), (4,2): 7 pixels or 56 eighths, which is dx + dy + 1.
        if (error < 0) {
            error += major;
            if (columnMajor)
                row += stepRow;
            else
                column += stepColumn;
            visit(column, row);
        }
    }
    barBand[entry + 1] = 0;
    return int64_t(entry) + 1;
}

int64_t VLImageManager::crossingShift(int64_t column1, int64_t row1, int64_t column2, int64_t row2, int64_t threshold)
{
    const int64_t from = pixelAtColumn(column1, row1);
    const int64_t to = pixelAtColumn(column2, row2);
    // Equal greys have no crossing between them, and the division below would be by 0.
    if (from == to)
        return 0;
    // The crossing lies the share (threshold - from) / (to - from) of the way from the first
    // pixel's centre to the second's; their border is half way.
    const double share = std::clamp(double(threshold - from) / double(to - from), 0.0, 1.0);
    // For greys 40 and 200 at threshold 100 the share is 60 / 160 = 0.375, which gives -1: the
    // change lies an eighth before the border and the first run gets shorter.
    return VLDecoderMath::roundedHalfEven(8 * (share - 0.5));
}

int64_t VLImageManager::mergedOnePixelRuns(VLBarBand &barBand, int64_t count)
{
    std::vector<bool> marked(std::size_t(std::max<int64_t>(count, 0)), false);
    int64_t merges = 0;
    // The first and last runs have only one neighbour and are never marked. Since a neighbour must
    // be longer than 8, two marked runs never stand side by side.
    for (int64_t i = 1; i + 1 < count; ++i) {
        const auto longer = [&](int64_t j) { return !marked[std::size_t(j)] && barBand[std::size_t(j)] > 8; };
        if (barBand[std::size_t(i)] == 8 && longer(i - 1) && longer(i + 1)) {
            marked[std::size_t(i)] = true;
            ++merges;
        }
    }
    // Each merge turns three runs into one. The new count is tested before anything is written, so
    // a refusal leaves the band untouched, which pairScanRuns relies on.
    const int64_t merged = count - 2 * merges;
    if (merges == 0 || VLBarcodeValidator::modifiedBSForBS(merged) < 0)
        return -1;
    // Each marked run and its two neighbours become one; two marks sharing a neighbour make one run
    // of all five, each element counted once.
    std::size_t out = 0;
    // Runs of 24, 8, 16, 8, 32 have both 8s marked and become a single run of 88. Writing in place
    // works because out never gets ahead of i.
    for (int64_t i = 0; i < count; ++i) {
        int64_t length = barBand[std::size_t(i)];
        while (i + 2 < count && marked[std::size_t(i + 1)]) {
            length += barBand[std::size_t(i + 1)] + barBand[std::size_t(i + 2)];
            i += 2;
        }
        barBand[out++] = length;
    }
    barBand[out] = 0;
    return merged;
}

void VLImageManager::scanCountWithValidator(
    VLBarcodeValidator &validator, VLScanEdge &startEdge, VLScanEdge &endEdge, VLBarBand &barBand, int64_t threshold)
{
    const int64_t lines = pairScanLines(startEdge, endEdge);
    // Both ends are included, so even edges without extent get one line. Lines that cannot hold a
    // symbol never reach the validator.
    for (int64_t k = 0; k <= lines; ++k) {
        const int64_t count = pairScanRuns(startEdge, endEdge, k, barBand, threshold);
        if (count >= 0)
            validator.isValidWithBarSpaceCount(count, barBand.data(), &startEdge, &endEdge);
    }
}

bool VLImageManager::readsAsOneSymbol(
    const VLScanEdge &startEdge, const VLScanEdge &endEdge, VLBarBand &barBand, int64_t threshold)
{
    const int64_t count = pairScanRuns(startEdge, endEdge, pairScanLines(startEdge, endEdge) / 2, barBand, threshold);
    // The count is tested again because pairScanRuns also answers counts that merely may hold a
    // symbol. The guards are looked at only once the count fits.
    return VLBarcodeValidator::modifiedBSForBS(count) >= 0 && VLBarcodeValidator::hasGuardsInPlace(barBand.data());
}

int64_t VLImageManager::pairScanLines(const VLScanEdge &startEdge, const VLScanEdge &endEdge)
{
    const bool alongRows = startEdge.scanAngle() == 90 || startEdge.scanAngle() == 270;
    const auto extent = [&](const VLScanEdge &edge) {
        const auto coordinate
            = [&](const QPointF &point) { return VLDecoderMath::truncated(alongRows ? point.y() : point.x()); };
        return std::abs(coordinate(edge.endingPoint()) - coordinate(edge.startingPoint()));
    };
    // The shorter edge sets the number of lines; pairScanRuns spreads them over the longer one.
    return std::min(extent(startEdge), extent(endEdge));
}

int64_t VLImageManager::pairScanRuns(
    const VLScanEdge &startEdge, const VLScanEdge &endEdge, int64_t k, VLBarBand &barBand, int64_t threshold)
{
    const int64_t angle = startEdge.scanAngle();
    const bool alongRows = angle == 90 || angle == 270;
    const auto extent
        = [&](const QPointF &point) { return VLDecoderMath::truncated(alongRows ? point.y() : point.x()); };
    const int64_t startFirst = std::min(extent(startEdge.startingPoint()), extent(startEdge.endingPoint()));
    const int64_t endFirst = std::min(extent(endEdge.startingPoint()), extent(endEdge.endingPoint()));
    // An edge is stored as column = slope * row + intercept for scans along rows, and with the
    // roles swapped for scans along columns. An upright edge in a row scan therefore simply has
    // slope 0.
    const auto pointOn = [&](const VLScanEdge &edge, int64_t position) {
        const int64_t onLine = VLDecoderMath::truncated(edge.slope() * double(position) + edge.intercept());
        return alongRows ? std::pair {onLine, position} : std::pair {position, onLine};
    };
    // Which way each end moves to reach the symbol's first dark pixel, and how far it may go.
    int64_t startStepColumn = 0, startStepRow = 0, endStepColumn = 0, endStepRow = 0;
    switch (angle) {
    case 90:
        startStepColumn = 1;
        endStepColumn = -1;
        break;
    case 180:
        startStepRow = 1;
        endStepRow = -1;
        break;
    case 270:
        startStepColumn = -1;
        endStepColumn = 1;
        break;
    default:
        startStepRow = -1;
        endStepRow = 1;
        break;
    }
    // Everything outside the frame is light, so without the reach test a line with no dark pixel
    // would never stop. A point that starts outside on its own side still walks into the frame.
    const auto moveInward = [&](std::pair<int64_t, int64_t> &point, int64_t stepColumn, int64_t stepRow) {
        const auto withinReach = [&] {
            if (stepColumn > 0)
                return point.first < m_imageWidth;
            if (stepColumn < 0)
                return point.first > -1;
            if (stepRow > 0)
                return point.second < m_imageHeight;
            return point.second > -1;
        };
        while (withinReach() && isLight(point.first, point.second, threshold)) {
            point.first += stepColumn;
            point.second += stepRow;
        }
    };
    // Line k runs the same share of the way along both edges: where one end of the symbol stands
    // taller than the other, as on a label turned from the camera, the line follows the symbol's
    // own rows instead of the frame's.
    const int64_t lines = pairScanLines(startEdge, endEdge);
    const auto along = [&](const VLScanEdge &edge, int64_t first) {
        const int64_t length = std::abs(extent(edge.endingPoint()) - extent(edge.startingPoint()));
        return first + (lines > 0 ? k * length / lines : 0);
    };
    auto from = pointOn(startEdge, along(startEdge, startFirst));
    auto to = pointOn(endEdge, along(endEdge, endFirst));
    moveInward(from, startStepColumn, startStepRow);
    moveInward(to, endStepColumn, endStepRow);
    const int64_t count
        = numberOfBarsAndSpaces(from.first, from.second, to.first, to.second, barBand, threshold, true, true);
    // A count that already fits is taken as it is; merging is tried only after that, so that real
    // bars one pixel wide are not joined without need.
    if (VLBarcodeValidator::modifiedBSForBS(count) >= 0)
        return count;
    const int64_t merged = mergedOnePixelRuns(barBand, count);
    if (merged >= 0)
        return merged;
    // The failed merge has left the band unchanged, so count still describes it.
    return VLBarcodeValidator::mayHoldSymbol(count) ? count : -1;
}

std::vector<VLTemplateDecoder::Match> VLImageManager::templateMatches()
{
    std::vector<VLTemplateDecoder::Match> matches;
    int64_t band[VLTemplateDecoder::maximumSamples];
    int64_t shifted[VLTemplateDecoder::maximumSamples];
    // For a height of 480 these are rows 120 to 359.
    for (int64_t row = m_imageHeight / 4; row < 3 * m_imageHeight / 4; ++row) {
        const uint8_t *greys = pixelsForRow(row);
        const std::optional<VLTemplateDecoder::Stretch> stretch = VLTemplateDecoder::stretchOfRow(greys, m_imageWidth);
        if (!stretch)
            continue;
        const int64_t samples = VLTemplateDecoder::resampledBand(greys, *stretch, band);
        if (samples == 0)
            continue;
        VLTemplateDecoder::normalizeBarBand(band, samples);
        // An EAN-13 symbol is 95 modules wide, so the quotient is the number of samples in a
        // module.
        if (std::optional<VLTemplateDecoder::Match> match = VLTemplateDecoder::matchBand(band, samples / 95))
            matches.push_back(std::move(*match));
        // Once more a sample later, for a stretch that begins half a module early.
        shifted[0] = 0;
        // The last sample drops out, so the band keeps its length and the samples per module stay
        // the same. One row can thus add two matches.
        std::copy(band, band + samples - 1, shifted + 1);
        if (std::optional<VLTemplateDecoder::Match> match = VLTemplateDecoder::matchBand(shifted, samples / 95))
            matches.push_back(std::move(*match));
    }
    return matches;
}

std::optional<std::string> VLImageManager::secondaryScanCode(VLTemplateTally &tally)
{
    for (const VLTemplateDecoder::Match &match : templateMatches()) {
        if (VLTemplateDecoder::isFirm(match))
            tally.addCode(match.code);
    }
    // Called even when no match was firm, so each frame is closed in the tally, which the session
    // keeps from frame to frame.
    return tally.finishCall();
}
