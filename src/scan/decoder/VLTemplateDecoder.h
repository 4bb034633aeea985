#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reads an EAN-13 symbol from grey values instead of run lengths: the stretch of a row between two
// light margins, resampled to whole samples per module, each digit window matched against the
// digit templates by least squares.
namespace VLTemplateDecoder {

// The longest stretch read: 95 modules at 7 samples each.
inline constexpr int64_t maximumSamples = 665;

// Stretches the values to 0..255; a band of one value stays as it is.
void normalizeBarBand(int64_t *band, int64_t count);
void thresholdBarBand(int64_t *band, int64_t count, int64_t threshold);

// A band matched digit by digit against the templates, before it is accepted as a read.
struct Match
{
    std::string code; // the 13 digits matched, the check digit untested
    // The error of the twelve digit windows as a share of the largest error they can have.
    double error;
    // The same for the worst of the three guards: a stretch that is no whole symbol, or one cut
    // short or shifted, may still match digits and check by chance, but its guards seldom stand in
    // their places.
    double guardError;
    bool checkDigitHolds;
    // The least by which any digit window's best template beats its runner-up, as a share of the
    // largest error of one window: a highlight over a digit leaves two templates nearly as good,
    // and a check digit that holds by chance then makes a wrong code.
    double margin;
};
// The match of a band of 95 * multiplier samples; nothing when the left digits' parities name no
// leading digit.
std::optional<Match> matchBand(const int64_t *band, int64_t multiplier);
// Whether a match is a read: its guards in place, its check digit right and its error small.
bool isAccepted(const Match &match);
// Whether an accepted match also has every digit clear of its runner-up: what a scanning run tallies.
bool isFirm(const Match &match);
// The 13-digit code of a band of 95 * multiplier samples, or nothing.
std::optional<std::string> codeFromBarBand(const int64_t *band, int64_t multiplier);

// The stretch of one row of grey values between its first two kept light margins, as first pixel
// and length; nothing when the row has no two closed light runs.
struct Stretch
{
    int64_t start;
    int64_t length;
};
std::optional<Stretch> stretchOfRow(const uint8_t *greys, int64_t width);
// The stretch's grey values as a band of the next whole number of samples per module; answers
// the sample count, 0 when the stretch is too short or too long.
int64_t resampledBand(const uint8_t *greys, const Stretch &stretch, int64_t *band);

} // namespace VLTemplateDecoder
