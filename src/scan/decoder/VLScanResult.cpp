/*
 * Keeps the differing reads of one candidate with their counts and boils them down to one decoded
 * string. addCode gathers reads until isValidWithCodeValidator runs settle, which votes on each
 * position separately and turns to whole reads only if that gives no valid code. Afterwards the
 * reads are gone and just the outcome stays. The bounding rectangle and the comparison with
 * another candidate use the edges alone, so they work before and after settling.
 */
#include "scan/decoder/VLScanResult.h"

#include "scan/decoder/VLBarcodePatterns.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLIntegerAccumulator.h"
#include "scan/decoder/VLScanEdge.h"

#include <algorithm>

// The first read fixes m_codeLength, and settle sizes its tallies by it, so later reads must have
// the same number of units; hasSimilarCode turns down other lengths. The codeLength argument is
// kept apart and plays no part in the vote.
VLScanResult::VLScanResult(
    const VLCodeString &code, int64_t codeLength, VLScanEdge *startEdge, VLScanEdge *endEdge, int64_t validatorIndex)
    : m_startingScanEdge(startEdge)
    , m_endingScanEdge(endEdge)
    , m_fixedLengthOfCode(codeLength)
    , m_validatorIndex(validatorIndex)
    , m_scanAngle(startEdge ? startEdge->scanAngle() : 0)
    , m_codeDict {{code, 1}}
    , m_codeLength(int64_t(code.size()))
{
}

const VLLineSegment *VLScanResult::startingEdge() const
{
    return m_startingScanEdge && m_startingScanEdge->lineSegment() ? &*m_startingScanEdge->lineSegment() : nullptr;
}

const VLLineSegment *VLScanResult::endingEdge() const
{
    return m_endingScanEdge && m_endingScanEdge->lineSegment() ? &*m_endingScanEdge->lineSegment() : nullptr;
}

void VLScanResult::addCode(const VLCodeString &code)
{
    // The total goes on rising after settling, though the read itself is then dropped and the list
    // stays empty.
    ++m_codeCount;
    if (m_settled)
        return;
    for (auto &[read, count] : m_codeDict) {
        if (read == code) {
            ++count;
            return;
        }
    }
    m_codeDict.emplace_back(code, 1);
}

bool VLScanResult::hasSimilarCode(const VLCodeString &code) const
{
    if (int64_t(code.size()) != m_codeLength)
        return false;
    // Agreements add up over all the reads rather than starting again for each: with 13 units the
    // bar is 13 / 2 = 6, which two reads matching in three positions each reach together.
    // Undecoded units on either side count for nothing.
    int64_t agreeing = 0;
    for (const auto &[read, count] : m_codeDict) {
        if (read == code)
            return true;
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (read[i] != VLUndecodedUnit && code[i] != VLUndecodedUnit && VLBareUnit(read[i]) == VLBareUnit(code[i]))
                ++agreeing;
        }
    }
    return agreeing >= m_codeLength / 2;
}

int64_t VLScanResult::countOfRead(const VLCodeString &code) const
{
    for (const auto &[read, count] : m_codeDict) {
        if (read == code)
            return count;
    }
    return 0;
}

const VLCodeString *VLScanResult::mostFrequentRead() const
{
    const VLCodeString *best = nullptr;
    int64_t bestCount = 0;
    for (const auto &[read, count] : m_codeDict) {
        // The strict comparison leaves a tie to the read that came first.
        if (!best || count > bestCount) {
            best = &read;
            bestCount = count;
        }
    }
    return best;
}

// Needs units 1 to 6 decoded. A bare unit above 9 stands for parity B, so 3, 14, 5, 17, 8, 12 give
// "ABABAB".
std::optional<int64_t> VLScanResult::leadingDigitOfLeftUnits(const VLCodeString &code)
{
    std::string parity;
    for (std::size_t i = 1; i <= 6; ++i)
        parity += VLBareUnit(code[i]) > 9 ? 'B' : 'A';
    return VLBarcodePatterns::leadingDigit(parity);
}

std::optional<std::string> VLScanResult::settle(const VLBarcodeValidator &validator)
{
    // Every read votes; the firm reads are counted apart as well.
    std::vector<VLIntegerAccumulator> positions(static_cast<std::size_t>(m_codeLength));
    std::vector<VLIntegerAccumulator> firmPositions(static_cast<std::size_t>(m_codeLength));
    for (const auto &[read, count] : m_codeDict) {
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (read[i] == VLUndecodedUnit)
                continue;
            // A read votes with its count, so a code seen five times outweighs two codes seen
            // twice each. A unit equal to its bare form is a firm one.
            positions[i].addInteger(VLBareUnit(read[i]), count);
            if (read[i] == VLBareUnit(read[i]))
                firmPositions[i].addInteger(read[i], count);
        }
    }
    VLCodeString voted;
    bool voteFailed = false;
    int64_t agreeing = 0;
    // Starting from the number of all reads lets the minimum below only lower it: of 5 reads, a
    // position whose winner has 3 votes brings the result to 3.
    for (const auto &[read, count] : m_codeDict)
        agreeing += count;
    // The check digit catches any one wrong digit but not two that make up for each other, so it
    // can vouch for one position that no line read firmly, never for two: lines through one
    // highlight, or a symbol so small that its edges fall between pixels, agree on the same
    // doubtful widths.
    int64_t doubtful = 0;
    bool leftDoubtful = false;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::optional<int64_t> unit = positions[i].highestCount();
        if (!unit) {
            // No read knew this position; the leading digit may still follow from the left digits.
            if (i != 0 || positions.size() != 13)
                voteFailed = true;
            // The placeholder keeps the later units at their own positions.
            voted.push_back(VLUndecodedUnit);
            continue;
        }
        // One firm read of the winning unit is enough, however many doubtful ones stand behind it.
        const bool firm = firmPositions[i].countOf(*unit) > 0;
        if (!firm && ++doubtful > 1)
            voteFailed = true;
        leftDoubtful = leftDoubtful || (!firm && i >= 1 && i <= 6);
        voted.push_back(uint16_t(*unit));
        agreeing = std::min(agreeing, positions[i].countOf(*unit));
    }
    // A gap at position 0 fails the vote for any length but 13, and a gap elsewhere fails it too,
    // so units 1 to 6 exist and are known here.
    if (!voted.empty() && voted[0] == VLUndecodedUnit && !voteFailed) {
        // Lines that each lost a left digit: the voted left digits' parities name the leading
        // digit, which is only as sure as the least sure of them.
        const std::optional<int64_t> leading = leadingDigitOfLeftUnits(voted);
        // A leading digit drawn from a doubtful left digit is a second doubt and fails the vote; a
        // single doubtful digit on the right leaves the parities untouched and passes.
        if (!leading || (leftDoubtful && ++doubtful > 1))
            voteFailed = true;
        else
            voted[0] = uint16_t(*leading);
    }
    if (!voteFailed) {
        m_decodedString = validator.validCode(voted);
        if (m_decodedString) {
            m_agreeingReads = agreeing;
            return m_decodedString;
        }
    }
    if (!validator.shouldEnforceChecksum())
        return std::nullopt;

    // Copies, because the loop below erases entries from the list these reads come from.
    std::vector<VLCodeString> partial;
    for (const auto &[read, count] : m_codeDict) {
        const bool hasGap = std::find(read.begin(), read.end(), VLUndecodedUnit) != read.end();
        if (hasGap && !validator.validCode(read))
            partial.push_back(read);
    }
    if (partial.empty())
        return std::nullopt;
    for (const VLCodeString &read : partial) {
        // The list cannot be empty here, since the partial read of this pass is erased only at its
        // end. The chosen read is a reference into the list, so its count has to be taken before
        // the erasure. Each pass overwrites the result of the one before.
        const VLCodeString &chosen = *mostFrequentRead();
        m_decodedString = validator.validCode(chosen);
        m_agreeingReads = m_decodedString ? countOfRead(chosen) : 0;
        std::erase_if(m_codeDict, [&](const auto &entry) { return entry.first == read; });
    }
    return m_decodedString;
}

bool VLScanResult::isValidWithCodeValidator(const VLBarcodeValidator &validator)
{
    const bool valid = settle(validator).has_value();
    // The reads may go only after settle has used them. A second call would have none to vote on,
    // so this is meant to be called once per candidate.
    m_codeDict.clear();
    m_codeDict.shrink_to_fit();
    m_settled = true;
    return valid;
}

void VLScanResult::updateBoundingRectangle()
{
    // With an edge missing, the former rectangle stays.
    if (!m_startingScanEdge || !m_endingScanEdge)
        return;
    m_boundingRectangle
        = m_startingScanEdge->lineSegmentBounds().unionWithRectangle(m_endingScanEdge->lineSegmentBounds());
}

bool VLScanResult::isSimilarToScanResult(const VLScanResult &other) const
{
    if (m_startingScanEdge == other.m_startingScanEdge || m_endingScanEdge == other.m_endingScanEdge)
        return true;
    if (!m_startingScanEdge || !m_endingScanEdge || !other.m_startingScanEdge || !other.m_endingScanEdge)
        return false;
    // Edges are also compared crosswise, so two candidates with start and end swapped still match.
    return (m_startingScanEdge->isNearScanEdge(*other.m_startingScanEdge)
               && m_endingScanEdge->isNearScanEdge(*other.m_endingScanEdge))
        || (m_startingScanEdge->isNearScanEdge(*other.m_endingScanEdge)
            && m_endingScanEdge->isNearScanEdge(*other.m_startingScanEdge));
}
