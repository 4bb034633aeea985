#pragma once

#include "scan/decoder/VLCodeString.h"
#include "scan/decoder/VLRectangle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VLBarcodeValidator;
class VLLineSegment;
class VLScanEdge;

// One barcode candidate: the two edges that bound it and every code string read between them with
// how often it was read. Settled once by a vote per position.
class VLScanResult
{
public:
    using Reads = std::vector<std::pair<VLCodeString, int64_t>>;

    VLScanResult(const VLCodeString &code, int64_t codeLength, VLScanEdge *startEdge, VLScanEdge *endEdge,
        int64_t validatorIndex);

    int64_t codeCount() const { return m_codeCount; }
    int64_t threshold() const { return m_threshold; }
    VLScanEdge *startingScanEdge() const { return m_startingScanEdge; }
    VLScanEdge *endingScanEdge() const { return m_endingScanEdge; }
    const VLRectangle &boundingRectangle() const { return m_boundingRectangle; }
    const std::optional<std::string> &decodedString() const { return m_decodedString; }
    int64_t fixedLengthOfCode() const { return m_fixedLengthOfCode; }
    int64_t validatorIndex() const { return m_validatorIndex; }
    int64_t scanAngle() const { return m_scanAngle; }
    // The reads in the order they first came, each with its count; empty once settled.
    const Reads &codeDict() const { return m_codeDict; }
    int64_t codeLength() const { return m_codeLength; }
    // How many scan lines agree on the settled code: the fewest reads behind the unit voted at any
    // position, or the reads of the whole code taken when the vote fell back to whole codes; 0 until
    // settled and for a candidate without a code.
    int64_t agreeingReads() const { return m_agreeingReads; }
    const VLLineSegment *startingEdge() const;
    const VLLineSegment *endingEdge() const;

    void setCodeCount(int64_t codeCount) { m_codeCount = codeCount; }
    void setThreshold(int64_t threshold) { m_threshold = threshold; }
    void setBoundingRectangle(const VLRectangle &rectangle) { m_boundingRectangle = rectangle; }
    void setDecodedString(const std::optional<std::string> &decoded) { m_decodedString = decoded; }

    void addCode(const VLCodeString &code);
    bool hasSimilarCode(const VLCodeString &code) const;
    // Votes per position over the reads, falls back to whole reads when the vote cannot settle, and
    // lets go of the reads. A candidate that ends without a decoded string is not valid.
    bool isValidWithCodeValidator(const VLBarcodeValidator &validator);
    void updateBoundingRectangle();
    bool isSimilarToScanResult(const VLScanResult &other) const;

private:
    std::optional<std::string> settle(const VLBarcodeValidator &validator);
    // The leading digit that the parities of a 13-unit code's six left units name, or nothing.
    static std::optional<int64_t> leadingDigitOfLeftUnits(const VLCodeString &code);
    const VLCodeString *mostFrequentRead() const;
    int64_t countOfRead(const VLCodeString &code) const;

    int64_t m_codeCount = 1;
    int64_t m_threshold = 0;
    VLScanEdge *m_startingScanEdge;
    VLScanEdge *m_endingScanEdge;
    VLRectangle m_boundingRectangle;
    std::optional<std::string> m_decodedString;
    int64_t m_fixedLengthOfCode;
    int64_t m_validatorIndex;
    int64_t m_scanAngle;
    Reads m_codeDict;
    bool m_settled = false;
    int64_t m_agreeingReads = 0;
    int64_t m_codeLength;
};
