#include "scan/decoder/VLBarcodeValidator.h"

#include "scan/decoder/VLBarcodePatterns.h"
#include "scan/decoder/VLScanArena.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

constexpr int64_t startingRange[] = {20, 39};
constexpr int64_t endingRange[] = {40, 49};

// A piece of a symbol's 59 elements: the start guard with the first left digit, one digit, the
// middle guard, or the last right digit with the end guard.
struct SymbolPiece
{
    int64_t from; // its first element
    int64_t elements;
    int64_t modules;
    int64_t low; // the code indexes it may read as
    int64_t high;
    int64_t position; // its digit's code position, 0 for the middle guard
    int64_t digitFrom; // its digit's first element within the piece
    int64_t indexBase; // what its code index has more than its digit's
};

constexpr std::array<SymbolPiece, 13> symbolPieces = {{
    {0, 7, 10, startingRange[0], startingRange[1], 1, 3, 20},
    {7, 4, 7, 0, 19, 2, 0, 0},
    {11, 4, 7, 0, 19, 3, 0, 0},
    {15, 4, 7, 0, 19, 4, 0, 0},
    {19, 4, 7, 0, 19, 5, 0, 0},
    {23, 4, 7, 0, 19, 6, 0, 0},
    {27, 5, 5, 50, 50, 0, 0, 50},
    {32, 4, 7, 0, 9, 7, 0, 0},
    {36, 4, 7, 0, 9, 8, 0, 0},
    {40, 4, 7, 0, 9, 9, 0, 0},
    {44, 4, 7, 0, 9, 10, 0, 0},
    {48, 4, 7, 0, 9, 11, 0, 0},
    {52, 7, 10, endingRange[0], endingRange[1], 12, 0, 40},
}};

// One rounding pass of a run's widths into module counts; answers the width pattern (or -1 when a
// count is no decimal digit) and leaves each element's carry in residuals.
int64_t roundingPass(const int64_t *widths, int64_t n, int64_t modules, int64_t total, bool backward, int64_t inverted,
    std::vector<int64_t> &residuals)
{
    std::vector<int64_t> counts(std::size_t(n), 0);
    int64_t carry = 0;
    for (int64_t step = 0; step < n; ++step) {
        const int64_t i = backward ? n - 1 - step : step;
        const int64_t v = widths[i] * modules + carry;
        const int64_t q = v / total;
        const int64_t r = v % total;
        const bool roundUp = q == 0 || (i != inverted && r > total / 2) || (i == inverted && r <= total / 2);
        counts[std::size_t(i)] = roundUp ? q + 1 : q;
        carry = roundUp ? r - total : r;
        residuals[std::size_t(i)] = carry;
    }
    int64_t pattern = 0;
    for (int64_t count : counts) {
        if (count < 1 || count > 9)
            return -1;
        pattern = pattern * 10 + count;
    }
    return pattern;
}

// The position of the largest absolute residual over first..last (stepping towards last), the first
// met on ties.
int64_t largestResidual(const std::vector<int64_t> &residuals, int64_t first, int64_t last)
{
    const int64_t step = first <= last ? 1 : -1;
    int64_t best = first;
    for (int64_t i = first; i != last + step; i += step) {
        if (std::abs(residuals[std::size_t(i)]) > std::abs(residuals[std::size_t(best)]))
            best = i;
    }
    return best;
}

// Whether a digit read from its four element widths also fits the distances between like edges
// of neighbouring elements (an element and the next together), which a bar grown or thinned by
// ink, blur or a threshold off the middle of the grey levels leaves as they are: a read whose
// widths round into another digit's is refused instead of answering a wrong code.
bool likeEdgesAgree(const int64_t *widths, int64_t digitIndex)
{
    const int64_t total = widths[0] + widths[1] + widths[2] + widths[3];
    if (total <= 0)
        return false;
    const int64_t pattern = VLBarcodePatterns::entries[std::size_t(digitIndex)].widthPattern;
    const int64_t first = pattern / 1000;
    const int64_t second = pattern / 100 % 10;
    const int64_t third = pattern / 10 % 10;
    // Seven modules make a digit. Each distance must lie within 0.6 of a module of the digit's: a
    // tighter rule refuses right reads of symbols seen at an angle, whose pixels cut modules
    // unevenly, and a looser one let through a misread of a small symbol in the generated frames.
    const auto near
        = [&](int64_t width, int64_t modules) { return std::abs(70 * width - 10 * modules * total) < 6 * total; };
    return near(widths[0] + widths[1], first + second) && near(widths[1] + widths[2], second + third);
}

int64_t unitValue(uint16_t unit)
{
    return unit > 9 ? int64_t(unit) - 10 : int64_t(unit);
}

// The summed distance in modules of four widths of a digit from a digit pattern (code index 0-19).
double patternDistance(const int64_t *widths, int64_t total, int64_t index)
{
    int64_t pattern = VLBarcodePatterns::entries[std::size_t(index)].widthPattern;
    double distance = 0;
    for (int64_t i = 3; i >= 0; --i, pattern /= 10)
        distance += std::abs(7.0 * double(widths[i]) / double(total) - double(pattern % 10));
    return distance;
}

// The digit a piece reads as at element from (0 for the middle guard), or -1.
int64_t pieceIndex(const SymbolPiece &piece, const int64_t *barBand, int64_t from)
{
    const int64_t index
        = VLBarcodeValidator::codeIndex(barBand, from, piece.elements, piece.modules, piece.low, piece.high);
    if (index < 0)
        return -1;
    const int64_t digit = index - piece.indexBase;
    if (piece.position > 0 && !likeEdgesAgree(barBand + from + piece.digitFrom, digit))
        return -1;
    return digit;
}

int64_t widthOf(const int64_t *barBand, int64_t from, int64_t elements)
{
    int64_t width = 0;
    for (int64_t i = from; i < from + elements; ++i)
        width += barBand[i];
    return width;
}

// Whether a piece at from is as wide as the modules of the piece read beside it make it, within
// one of those modules.
bool fitsBeside(const SymbolPiece &piece, const int64_t *barBand, int64_t from, const SymbolPiece &beside,
    int64_t besideFrom)
{
    const int64_t width = widthOf(barBand, from, piece.elements);
    const int64_t besideWidth = widthOf(barBand, besideFrom, beside.elements);
    return std::abs(width * beside.modules - piece.modules * besideWidth) < besideWidth;
}

// Reads the pieces of a line of count elements in order from the start guard, or backward from
// the end guard with every place moved by the elements the line has more or fewer than a symbol,
// until one does not read, lies outside the line or below element floor, or (when checked) is
// not as wide as the piece read before it; answers how many were read.
template <typename Record>
std::size_t piecesRead(
    const int64_t *barBand, int64_t count, bool backward, int64_t floor, bool checkWidths, const Record &record)
{
    const int64_t shift = backward ? count - 59 : 0;
    std::size_t read = 0;
    for (; read < symbolPieces.size(); ++read) {
        const std::size_t at = backward ? symbolPieces.size() - 1 - read : read;
        const SymbolPiece &piece = symbolPieces[at];
        const int64_t from = piece.from + shift;
        if (from < floor || from + piece.elements > count)
            break;
        const int64_t index = pieceIndex(piece, barBand, from);
        if (index < 0)
            break;
        if (checkWidths && read > 0) {
            const SymbolPiece &beside = symbolPieces[backward ? at + 1 : at - 1];
            if (!fitsBeside(piece, barBand, from, beside, beside.from + shift))
                break;
        }
        record(piece, from, index);
    }
    return read;
}

} // namespace

VLBarcodeValidator::VLBarcodeValidator(int64_t quietZoneInt, VLScanArena &arena)
    : m_arena(arena)
    , m_quietZoneInt(quietZoneInt)
{
}

double VLBarcodeValidator::digitMargin(const int64_t *widths, int64_t index, int64_t low, int64_t high)
{
    const int64_t total = widths[0] + widths[1] + widths[2] + widths[3];
    if (total <= 0)
        return 0;
    const double own = patternDistance(widths, total, index);
    double nearestOther = 2 + own;
    for (int64_t other = low; other <= high; ++other) {
        if (other != index)
            nearestOther = std::min(nearestOther, patternDistance(widths, total, other));
    }
    return nearestOther - own;
}

int64_t VLBarcodeValidator::codeIndex(
    const int64_t *barBand, int64_t startIndex, int64_t lengthOfRun, int64_t multiplier, int64_t low, int64_t high)
{
    const int64_t *widths = barBand + startIndex;
    const int64_t n = lengthOfRun;
    int64_t total = 0;
    for (int64_t i = 0; i < n; ++i)
        total += widths[i];
    if (n <= 0 || total <= 0)
        return -1;
    std::vector<int64_t> residuals(std::size_t(n), 0);
    const auto attempt = [&](bool backward, int64_t inverted) {
        const int64_t pattern = roundingPass(widths, n, multiplier, total, backward, inverted, residuals);
        const int64_t index = pattern < 0 ? -1 : VLBarcodePatterns::codeIndex(pattern);
        return index >= low && index <= high ? index : -1;
    };
    // Forward, then forward with the worst-rounded element rounded the other way, then the same two
    // backward.
    int64_t index = attempt(false, -1);
    if (index >= 0)
        return index;
    index = attempt(false, n < 3 ? 0 : largestResidual(residuals, 0, n - 2));
    if (index >= 0)
        return index;
    index = attempt(true, -1);
    if (index >= 0)
        return index;
    return attempt(true, n < 3 ? n - 1 : largestResidual(residuals, n - 1, 1));
}

int64_t VLBarcodeValidator::bsCount(
    int64_t x, int64_t y, int64_t numberOfBars, const int64_t *barBand, int64_t scanAngle, int64_t threshold)
{
    const int64_t n = numberOfBars;
    int64_t k = barBand[0] > 0 ? 0 : 2;
    if (k + 8 > n)
        return noPatternWidth;
    int64_t narrowest = noPatternWidth;
    int64_t width = 0;
    for (int64_t i = k + 1; i <= k + 7; ++i)
        width += barBand[i];
    while (k + 8 <= n) {
        const int64_t sevenModules = 7 * width / 10;
        const int64_t quietZone = sevenModules / m_quietZoneInt;
        bool endTest = true;
        if (k == 0 || barBand[k] > quietZone) {
            // A light run as wide as the whole window behind it makes this an end instead.
            if (barBand[k + 8] < sevenModules) {
                endTest = false;
                const int64_t index = codeIndex(barBand, k + 1, 7, 10, startingRange[0], startingRange[1]);
                if (index >= 0) {
                    scanEdge(x, y, barBand, k + 1, 7, scanAngle, index, true, threshold);
                    narrowest = std::min(narrowest, width);
                }
            }
        }
        if (endTest && barBand[k] < sevenModules && (k + 9 == n || barBand[k + 8] > quietZone)) {
            const int64_t index = codeIndex(barBand, k + 1, 7, 10, endingRange[0], endingRange[1]);
            if (index >= 0) {
                scanEdge(x, y, barBand, k + 1, 7, scanAngle, index, false, threshold);
                narrowest = std::min(narrowest, width);
            }
        }
        if (k + 10 > n)
            break;
        width += barBand[k + 8] + barBand[k + 9] - barBand[k + 1] - barBand[k + 2];
        k += 2;
    }
    return narrowest;
}

VLScanEdge *VLBarcodeValidator::scanEdge(int64_t x, int64_t y, const int64_t *barBand, int64_t startIndex,
    int64_t runLength, int64_t scanAngle, int64_t val, bool isStartingEdge, int64_t threshold)
{
    int64_t before = 0;
    for (int64_t i = 0; i < startIndex; ++i)
        before += barBand[i];
    int64_t width = 0;
    for (int64_t i = startIndex; i < startIndex + runLength; ++i)
        width += barBand[i];
    // Lines of 270 and 360 run towards smaller coordinates from their first pixel.
    VLRectangle rectangle;
    switch (scanAngle) {
    case 90:
        rectangle = VLRectangle(x + before, y, width, 1);
        break;
    case 180:
        rectangle = VLRectangle(x, y + before, 1, width);
        break;
    case 270:
        rectangle = VLRectangle(x - before - width + 1, y, width, 1);
        break;
    default:
        rectangle = VLRectangle(x, y - before - width + 1, 1, width);
        break;
    }
    // Searched from the last edge to the first. Only edges of the same angle and index can take the
    // run, so only those are looked at: a noisy frame holds many edges, and every run is offered.
    std::vector<VLScanEdge *> &alike = edgesLike(isStartingEdge, scanAngle, val);
    for (auto edge = alike.rbegin(); edge != alike.rend(); ++edge) {
        VLScanEdge &candidate = **edge;
        const int64_t average = candidate.averageLongDimension();
        if (average > 2 * width / 3 && average < 3 * width / 2 && candidate.doesIntersectRectangle(rectangle)) {
            candidate.handleRectangle(rectangle);
            return &candidate;
        }
    }
    VLScanEdge *edge = m_arena.makeEdge(scanAngle, val, rectangle, isStartingEdge,
        isStartingEdge ? dimensionStarting() : dimensionEnding(), runLength, threshold);
    (isStartingEdge ? m_listOfStartingScanEdges : m_listOfEndingScanEdges).push_back(edge);
    alike.push_back(edge);
    return edge;
}

std::vector<VLScanEdge *> &VLBarcodeValidator::edgesLike(bool isStartingEdge, int64_t scanAngle, int64_t val)
{
    return m_edgeIndex[{isStartingEdge, scanAngle, val}];
}

void VLBarcodeValidator::rebuildEdgeIndex()
{
    m_edgeIndex.clear();
    for (const auto *edges : {&m_listOfStartingScanEdges, &m_listOfEndingScanEdges}) {
        for (VLScanEdge *edge : *edges)
            edgesLike(edge->isStartingEdge(), edge->scanAngle(), edge->val()).push_back(edge);
    }
}

void VLBarcodeValidator::processWithValidatorIndex(int64_t validatorIndex)
{
    for (std::vector<VLScanEdge *> *edges : {&m_listOfStartingScanEdges, &m_listOfEndingScanEdges})
        std::erase_if(*edges, [&](VLScanEdge *edge) { return !edge->isValidWithValidatorIndex(validatorIndex); });
    rebuildEdgeIndex();
}

void VLBarcodeValidator::updateScanEdges(const std::function<bool(VLScanEdge &, VLScanEdge &)> &readsAsOneSymbol)
{
    for (VLScanEdge *start : m_listOfStartingScanEdges) {
        for (VLScanEdge *end : m_listOfEndingScanEdges) {
            if (start->isSimilarToScanEdge(*end)
                || (readsAsOneSymbol && start->mayBoundCompressedSymbolWith(*end) && readsAsOneSymbol(*start, *end))) {
                start->addScanEdgeToList(end);
                end->addScanEdgeToList(start);
            }
        }
    }
    for (std::vector<VLScanEdge *> *edges : {&m_listOfStartingScanEdges, &m_listOfEndingScanEdges})
        std::erase_if(*edges, [](VLScanEdge *edge) { return !edge->hasPartners(); });
    rebuildEdgeIndex();
}

bool VLBarcodeValidator::hasGuardsInPlace(const int64_t *barBand)
{
    return codeIndex(barBand, 0, 7, 10, startingRange[0], startingRange[1]) >= 0
        && codeIndex(barBand, 27, 5, 5, 50, 50) >= 0 && codeIndex(barBand, 52, 7, 10, endingRange[0], endingRange[1]) >= 0;
}

bool VLBarcodeValidator::isValidWithBarSpaceCount(
    int64_t bsCount, const int64_t *barBand, VLScanEdge *startEdge, VLScanEdge *endEdge)
{
    // A left digit's parity names the leading digit; it is firm when no digit of the other parity
    // comes near the widths, even when the digit itself is not.
    bool parityFirm = true;
    std::string parity(6, ' ');
    int64_t digitsRead = 0;
    m_integerList.assign(13, VLUndecodedUnit);
    const auto record = [&](const SymbolPiece &piece, int64_t from, int64_t index) {
        if (piece.position == 0)
            return;
        const int64_t *widths = barBand + from + piece.digitFrom;
        const bool left = piece.position <= 6;
        const bool firm = digitMargin(widths, index, 0, left ? 19 : 9) >= firmDigitMargin;
        if (left) {
            const bool even = index > 9;
            parity[std::size_t(piece.position - 1)] = even ? 'B' : 'A';
            parityFirm = parityFirm && digitMargin(widths, index, even ? 0 : 10, even ? 9 : 19) >= firmDigitMargin;
        }
        m_integerList[std::size_t(piece.position)] = firm ? index : index | VLWeakUnitFlag;
        ++digitsRead;
    };
    // A line whose elements are all in their places reads from the start guard to the end guard.
    // Otherwise, as when a highlight swallows a bar or a speck splits one, it reads from each guard
    // inward as far as the pieces read, each piece as wide as the modules of the one read beside
    // it make it: a window that takes in a swallowed bar takes two more elements, two modules or
    // more, and reads as nothing. Other lines fill in what lies between.
    const bool whole = bsCount == 59;
    const std::size_t forward = piecesRead(barBand, bsCount, false, 0, !whole, record);
    if (forward < symbolPieces.size()) {
        // With every element in its place, a middle guard that is not there is no symbol.
        if (whole && pieceIndex(symbolPieces[6], barBand, symbolPieces[6].from) < 0)
            return false;
        piecesRead(barBand, bsCount, true, symbolPieces[forward].from, true, record);
        if (digitsRead < 6)
            return false;
    }
    if (parity.find(' ') == std::string::npos) {
        const std::optional<int64_t> leading = VLBarcodePatterns::leadingDigit(parity);
        if (!leading)
            return false;
        m_integerList[0] = parityFirm ? *leading : *leading | VLWeakUnitFlag;
    }
    processIntegerCodeList(m_integerList, 12, startEdge, endEdge);
    return true;
}

void VLBarcodeValidator::processIntegerCodeList(
    const std::vector<int64_t> &integerList, int64_t codeLength, VLScanEdge *startEdge, VLScanEdge *endEdge)
{
    VLCodeString code;
    for (int64_t value : integerList)
        code.push_back(uint16_t(value));
    for (auto result = m_scanResults.rbegin(); result != m_scanResults.rend(); ++result) {
        VLScanResult *candidate = *result;
        if (candidate && candidate->startingScanEdge() == startEdge && candidate->endingScanEdge() == endEdge
            && candidate->hasSimilarCode(code)) {
            candidate->addCode(code);
            return;
        }
    }
    m_scanResults.push_back(m_arena.makeResult(code, codeLength, startEdge, endEdge, validatorIndex()));
}

void VLBarcodeValidator::chooseBestScanResults()
{
    for (VLScanResult *result : m_scanResults) {
        if (result && !result->isValidWithCodeValidator(*this))
            result->setCodeCount(0);
    }
    // Per pair of edges, the first of the highest counts.
    std::map<std::pair<VLScanEdge *, VLScanEdge *>, VLScanResult *> best;
    for (VLScanResult *result : m_scanResults) {
        if (!result || result->codeCount() <= 0)
            continue;
        VLScanResult *&leader = best[{result->startingScanEdge(), result->endingScanEdge()}];
        if (!leader || result->codeCount() > leader->codeCount())
            leader = result;
    }
    for (VLScanResult *result : m_scanResults) {
        if (result && result->codeCount() > 0 && best[{result->startingScanEdge(), result->endingScanEdge()}] != result)
            result->setCodeCount(0);
    }
    std::erase_if(m_scanResults, [](VLScanResult *result) { return !result || result->codeCount() <= 0; });
}

void VLBarcodeValidator::processScanResults()
{
    for (std::size_t i = 0; i < m_scanResults.size(); ++i) {
        VLScanResult *result = m_scanResults[i];
        if (!result)
            continue;
        // The result goes on comparing after its own slot has gone, and can still remove others.
        for (std::size_t j = i + 1; j < m_scanResults.size(); ++j) {
            VLScanResult *other = m_scanResults[j];
            if (!other || !result->boundingRectangle().intersects(other->boundingRectangle())
                || !result->isSimilarToScanResult(*other))
                continue;
            if (result->codeCount() > other->codeCount())
                m_scanResults[j] = nullptr;
            else
                m_scanResults[i] = nullptr;
        }
    }
}

bool VLBarcodeValidator::validateCheckDigit(const VLCodeString &code)
{
    const int64_t n = int64_t(code.size());
    if (n == 0)
        return false;
    int64_t sum = 0;
    for (int64_t i = n - 2; i >= 0; i -= 2)
        sum += 3 * unitValue(code[std::size_t(i)]);
    for (int64_t i = n - 3; i >= 0; i -= 2)
        sum += unitValue(code[std::size_t(i)]);
    const int64_t r = sum % 10;
    const int64_t last = code.back() & 0xFF;
    return last == 10 - r || (last == 0 && r == 0);
}

std::optional<std::string> VLBarcodeValidator::validCode(const VLCodeString &code)
{
    // A gap is no digit, whatever the check digit's sum makes of it, and a weak unit is no
    // evidence on its own.
    const bool allFirm = std::all_of(
        code.begin(), code.end(), [](uint16_t unit) { return unit != VLUndecodedUnit && unit == VLBareUnit(unit); });
    if (!allFirm || !validateCheckDigit(code))
        return std::nullopt;
    std::string digits;
    for (uint16_t unit : code)
        digits += std::to_string(unitValue(unit));
    return digits;
}
