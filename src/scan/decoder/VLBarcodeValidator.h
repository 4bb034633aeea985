#pragma once

#include "scan/decoder/VLCodeString.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class VLScanArena;
class VLScanEdge;
class VLScanResult;

// Reads EAN-13 symbols (UPC-A as EAN-13 with leading 0) out of run lengths, for one threshold of
// one frame: finds start and end patterns on each scan line and gathers them into edges, pairs
// edges, decodes the symbols between pairs into code strings and keeps the best-supported result
// per pair of edges and per place. The edges and results it makes belong to the arena.
//
// Bar bands are passed as a pointer to their first run length: element 0 light, then bars and
// spaces alternating.
class VLBarcodeValidator
{
public:
    // What bsCount answers for a scan line without a start or end pattern.
    static constexpr int64_t noPatternWidth = 2147483647;

    VLBarcodeValidator(int64_t quietZoneInt, VLScanArena &arena);

    const std::vector<VLScanEdge *> &listOfStartingScanEdges() const { return m_listOfStartingScanEdges; }
    const std::vector<VLScanEdge *> &listOfEndingScanEdges() const { return m_listOfEndingScanEdges; }
    // A removed result's slot holds nullptr.
    const std::vector<VLScanResult *> &scanResults() const { return m_scanResults; }
    const std::vector<int64_t> &integerList() const { return m_integerList; }
    int64_t quietZoneInt() const { return m_quietZoneInt; }
    int64_t validatorIndex() const { return 1; }
    bool shouldEnforceChecksum() const { return true; }
    double dimensionStarting() const { return 9.5; }
    double dimensionEnding() const { return 9.5; }
    // A symbol is read from its first guard bar to its last: 7 + 5 * 4 + 5 + 5 * 4 + 7 elements.
    static int64_t modifiedBSForBS(int64_t bsCount) { return bsCount == 59 ? 59 : -1; }

    void setQuietZoneInt(int64_t quietZoneInt) { m_quietZoneInt = quietZoneInt; }

    // How clearly four element widths read as the digit of code index index (0-19) rather than as
    // any other digit of code index low..high: the summed distance in modules of the widths from
    // the nearest other pattern minus that from the index's own. 2 for widths exactly on their
    // pattern, 0 for widths halfway between two.
    static double digitMargin(const int64_t *widths, int64_t index, int64_t low, int64_t high);
    // A digit whose margin is below this is only a weak vote (VLWeakUnitFlag): a highlight that
    // moves one edge by half a module turns one digit into another, and several lines through the
    // same highlight agree on it.
    static constexpr double firmDigitMargin = 0.3;

    // The code index within low..high of lengthOfRun elements read as multiplier modules, or -1.
    static int64_t codeIndex(
        const int64_t *barBand, int64_t startIndex, int64_t lengthOfRun, int64_t multiplier, int64_t low, int64_t high);
    // Records the start and end patterns of one scan line of numberOfBars elements whose first pixel
    // is (x, y); answers the narrowest recorded pattern's width, or noPatternWidth.
    int64_t bsCount(
        int64_t x, int64_t y, int64_t numberOfBars, const int64_t *barBand, int64_t scanAngle, int64_t threshold);
    VLScanEdge *scanEdge(int64_t x, int64_t y, const int64_t *barBand, int64_t startIndex, int64_t runLength,
        int64_t scanAngle, int64_t val, bool isStartingEdge, int64_t threshold);
    void processWithValidatorIndex(int64_t validatorIndex);
    // Pairs every starting edge with the ending edges similar to it, and with those that may bound a
    // compressed symbol with it when readsAsOneSymbol confirms the pair; drops edges left alone.
    void updateScanEdges(const std::function<bool(VLScanEdge &, VLScanEdge &)> &readsAsOneSymbol = nullptr);
    // Whether the 59 elements of barBand (element 0 the first guard bar) show the start guard with
    // a left digit, the middle guard and a right digit with the end guard in their places.
    static bool hasGuardsInPlace(const int64_t *barBand);
    // Whether a line of bsCount elements between two edges may hold a symbol: 59, or a few more or
    // fewer where a highlight swallowed bars or specks split them.
    static bool mayHoldSymbol(int64_t bsCount) { return bsCount % 2 == 1 && std::abs(bsCount - 59) <= 8; }
    // Decodes the bsCount elements of barBand (element 0 the first guard bar) and records the code:
    // the whole symbol from 59 elements, else what reads from each guard inward, at least six
    // digits, the rest left undecoded.
    bool isValidWithBarSpaceCount(int64_t bsCount, const int64_t *barBand, VLScanEdge *startEdge, VLScanEdge *endEdge);
    void processIntegerCodeList(
        const std::vector<int64_t> &integerList, int64_t codeLength, VLScanEdge *startEdge, VLScanEdge *endEdge);
    void chooseBestScanResults();
    void processScanResults();

    static bool validateCheckDigit(const VLCodeString &code);
    // The code as decimal digits when its check digit holds.
    static std::optional<std::string> validCode(const VLCodeString &code);

private:
    // The edges of one kind, scan angle and code index, in list order: only those can take a run.
    std::vector<VLScanEdge *> &edgesLike(bool isStartingEdge, int64_t scanAngle, int64_t val);
    void rebuildEdgeIndex();

    VLScanArena &m_arena;
    std::vector<VLScanEdge *> m_listOfStartingScanEdges;
    std::vector<VLScanEdge *> m_listOfEndingScanEdges;
    std::vector<VLScanResult *> m_scanResults;
    std::vector<int64_t> m_integerList;
    int64_t m_quietZoneInt;
    std::map<std::tuple<bool, int64_t, int64_t>, std::vector<VLScanEdge *>> m_edgeIndex;
};
