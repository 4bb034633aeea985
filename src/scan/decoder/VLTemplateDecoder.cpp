#include "scan/decoder/VLTemplateDecoder.h"

#include "scan/decoder/VLDigitTemplates.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace VLTemplateDecoder {

namespace {

// The largest error of twelve windows of seven modules: 84 * 255 * 255, per sample per module.
constexpr double largestError = 5462100;
// Chosen from the generated frames of the decoder benchmark, every degradation class and frames
// without a symbol: of the matches whose check digit held, the wrong ones all had a digit error of
// 0.12 or more, while nearly all right ones stayed below 0.10. The guards' bound only keeps out
// bands whose guards are not there: a guard with two of its modules wrong (0.4 for the middle
// guard, 0.67 for the others) fails, while a sharp symbol off the pixel grid stays near 0.2.
constexpr double errorBound = 0.10;
constexpr double guardErrorBound = 0.35;
// From the same frames and glare bands over two or three digits at several slants: every wrong
// match whose check digit held and whose error stayed under the bounds had a digit whose runner-up
// came below 0.02 of the largest error of its window; three in four right ones reach it.
constexpr double marginBound = 0.02;

int64_t windowError(const int64_t *band, int64_t from, int64_t multiplier, const VLDigitTemplates::Digit &digit)
{
    int64_t error = 0;
    for (int64_t j = 0; j < 7 * multiplier; ++j) {
        const int64_t difference = band[from + j] - 255 * int64_t(digit[std::size_t(j / multiplier)]);
        error += difference * difference;
    }
    return error;
}

// The three guards, 1 for a light module, with the module each begins at.
struct Guard
{
    int64_t from;
    VLDigitTemplates::Digit modules;
    int64_t length;
};
constexpr Guard guards[] = {{0, {0, 1, 0}, 3}, {45, {1, 0, 1, 0, 1}, 5}, {92, {0, 1, 0}, 3}};

// The largest error of the three guards, each as a share of the largest error it can have.
double guardError(const int64_t *band, int64_t k)
{
    double worst = 0;
    for (const Guard &guard : guards) {
        int64_t error = 0;
        for (int64_t j = 0; j < guard.length * k; ++j) {
            const int64_t difference = band[guard.from * k + j] - 255 * int64_t(guard.modules[std::size_t(j / k)]);
            error += difference * difference;
        }
        worst = std::max(worst, double(error) / (double(k * guard.length) * 255 * 255));
    }
    return worst;
}

struct Light
{
    int64_t start;
    int64_t end; // the first dark pixel after the run
};

} // namespace

void normalizeBarBand(int64_t *band, int64_t count)
{
    int64_t lowest = 255;
    int64_t highest = 0;
    for (int64_t i = 0; i < count; ++i) {
        lowest = std::min(lowest, band[i]);
        highest = std::max(highest, band[i]);
    }
    if (highest <= lowest)
        return;
    for (int64_t i = 0; i < count; ++i)
        band[i] = (band[i] - lowest) * 255 / (highest - lowest);
}

void thresholdBarBand(int64_t *band, int64_t count, int64_t threshold)
{
    for (int64_t i = 0; i < count; ++i)
        band[i] = band[i] >= threshold ? 1 : 0;
}

// The best template of one digit window and how far the runner-up's error lies above its own.
struct WindowChoice
{
    int64_t best = -1;
    int64_t bestError = 0;
    int64_t runnerUpError = -1;

    void offer(int64_t candidate, int64_t error)
    {
        if (best < 0 || error < bestError) {
            runnerUpError = best < 0 ? -1 : bestError;
            best = candidate;
            bestError = error;
        } else if (runnerUpError < 0 || error < runnerUpError) {
            runnerUpError = error;
        }
    }
    int64_t lead() const { return runnerUpError - bestError; }
};

std::optional<Match> matchBand(const int64_t *band, int64_t multiplier)
{
    const int64_t k = multiplier;
    int64_t total = 0;
    int64_t digits[13] = {};
    int64_t leastLead = -1;
    const auto keepLead = [&](const WindowChoice &choice) {
        leastLead = leastLead < 0 ? choice.lead() : std::min(leastLead, choice.lead());
    };
    std::string parities;
    for (int64_t i = 0; i < 6; ++i) {
        const int64_t from = 3 * k + 7 * k * i;
        WindowChoice choice;
        for (int64_t digit = 0; digit < 10; ++digit) {
            // L before G for each digit; the first left digit is always L-coded. A G-coded
            // candidate is digit + 10.
            for (int64_t even = 0; even < (i == 0 ? 1 : 2); ++even) {
                choice.offer(digit + 10 * even,
                    windowError(band, from, k,
                        even ? VLDigitTemplates::leftEven[std::size_t(digit)]
                             : VLDigitTemplates::left[std::size_t(digit)]));
            }
        }
        digits[i + 1] = choice.best % 10;
        parities += char('0' + choice.best / 10);
        total += choice.bestError;
        keepLead(choice);
    }
    const auto leading = std::find_if(VLDigitTemplates::parityPatterns.begin(), VLDigitTemplates::parityPatterns.end(),
        [&](const char *pattern) { return parities == pattern; });
    if (leading == VLDigitTemplates::parityPatterns.end())
        return std::nullopt;
    digits[0] = leading - VLDigitTemplates::parityPatterns.begin();
    for (int64_t i = 0; i < 6; ++i) {
        const int64_t from = 50 * k + 7 * k * i;
        WindowChoice choice;
        for (int64_t digit = 0; digit < 10; ++digit)
            choice.offer(digit, windowError(band, from, k, VLDigitTemplates::right[std::size_t(digit)]));
        digits[i + 7] = choice.best;
        total += choice.bestError;
        keepLead(choice);
    }
    int64_t sum = 0;
    for (int64_t i = 0; i < 12; ++i)
        sum += digits[i] * (i % 2 ? 3 : 1);
    Match match {std::string(), double(total) / (double(k) * largestError), guardError(band, k),
        digits[12] == (10 - sum % 10) % 10, double(leastLead) / (double(7 * k) * 255 * 255)};
    for (int64_t digit : digits)
        match.code += char('0' + digit);
    return match;
}

bool isAccepted(const Match &match)
{
    return match.checkDigitHolds && match.error < errorBound && match.guardError < guardErrorBound;
}

bool isFirm(const Match &match)
{
    return isAccepted(match) && match.margin >= marginBound;
}

std::optional<std::string> codeFromBarBand(const int64_t *band, int64_t multiplier)
{
    const std::optional<Match> match = matchBand(band, multiplier);
    if (!match || !isAccepted(*match))
        return std::nullopt;
    return match->code;
}

std::optional<Stretch> stretchOfRow(const uint8_t *greys, int64_t width)
{
    int64_t lowest = 255;
    int64_t highest = 0;
    for (int64_t x = 0; x < width; ++x) {
        lowest = std::min<int64_t>(lowest, greys[x]);
        highest = std::max<int64_t>(highest, greys[x]);
    }
    const auto light = [&](int64_t x) {
        const int64_t value = highest > lowest ? (greys[x] - lowest) * 255 / (highest - lowest) : greys[x];
        return value >= 128;
    };
    // The newest light run is always kept; of the three before it the shortest goes, checked
    // from the first.
    std::array<Light, 3> kept {};
    std::size_t count = 0;
    int64_t start = -1;
    for (int64_t x = 0; x < width; ++x) {
        if (light(x)) {
            if (start < 0)
                start = x;
            continue;
        }
        if (start < 0)
            continue;
        const Light closed {start, x};
        start = -1;
        if (count < 3) {
            kept[count++] = closed;
            continue;
        }
        const auto length = [&](std::size_t i) { return kept[i].end - kept[i].start; };
        std::size_t dropped = 2;
        if (length(0) < length(1) && length(0) < length(2))
            dropped = 0;
        else if (length(1) < length(2))
            dropped = 1;
        for (std::size_t i = dropped; i < 2; ++i)
            kept[i] = kept[i + 1];
        kept[2] = closed;
    }
    if (count < 2)
        return std::nullopt;
    return Stretch {kept[0].end + 1, kept[1].start - kept[0].end - 1};
}

int64_t resampledBand(const uint8_t *greys, const Stretch &stretch, int64_t *band)
{
    const int64_t length = stretch.length;
    if (length < 95 || length > maximumSamples)
        return 0;
    const uint8_t *pixels = greys + stretch.start;
    if (length % 95 == 0) {
        for (int64_t i = 0; i < length; ++i)
            band[i] = pixels[i];
        return length;
    }
    const int64_t samples = (length / 95) * 95 + 95;
    // Sample j covers pixels j * length / samples to (j + 1) * length / samples; measured in
    // 1/samples of a pixel the overlaps are whole numbers and the mean is exact.
    for (int64_t j = 0; j < samples; ++j) {
        const int64_t from = j * length;
        const int64_t to = (j + 1) * length;
        int64_t weighted = 0;
        for (int64_t p = from / samples; p * samples < to; ++p) {
            const int64_t overlap = std::min(to, (p + 1) * samples) - std::max(from, p * samples);
            weighted += overlap * pixels[p];
        }
        int64_t value = weighted / length;
        const int64_t twice = 2 * (weighted % length);
        if (twice > length || (twice == length && value % 2 == 1))
            ++value;
        band[j] = value;
    }
    return samples;
}

} // namespace VLTemplateDecoder
