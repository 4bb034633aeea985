#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

// Camera-like test frames of EAN-13 symbols (UPC-A is the EAN-13 symbol with leading digit 0),
// drawn from the published module patterns, at a fractional module width with anti-aliased edges,
// and degraded on request. The patterns are written out here on purpose: the decoder's own tables
// are what the frames check. Deterministic for one seed.
class SyntheticBarcode
{
public:
    struct Options
    {
        int frameWidth = 640;
        int frameHeight = 480;
        double moduleWidth = 3.0; // pixels
        double barHeight = 160; // pixels
        double quietModules = 12; // each side
        double offsetX = 0; // symbol centre from the frame centre, pixels
        double offsetY = 0;
        double rotation = 0; // degrees, clockwise on screen
        double perspective = 0; // how much shorter the right end is than the left, 0 .. 0.5
        // Degrees the label turns away about its vertical axis before a camera whose focal length is
        // the frame's width: the left end comes nearer, its modules wider than the right end's.
        double tilt = 0;
        // Degrees of a cylinder that each half of the symbol wraps round, its axis along the bars, as
        // on a curved cover or a can: modules narrow towards both ends. 0 for a flat label.
        double curvature = 0;
        double inkSpread = 0; // modules every bar gains, half on each side, as ink spreads in print
        double barJitter = 0; // modules each bar edge lies off its place at most, at random
        double contrast = 1; // 1 full, 0.5 half, around the middle grey
        double exposure = 1; // every grey level times this: below 1 a dim frame
        // The symbol on a light label on a darker product, a light stripe beside it, instead of on
        // light paper filling the frame.
        bool labelled = false;
        double unevenLight = 0; // how much darker the right border is than the left, 0 .. 1
        // Light a glossy cover reflects: grey levels added at the centre of a slanted band across
        // the bars, before the sensor clips at white. The light falls off across the band as a bell
        // curve whose standard deviation is glareWidth modules (4: about 10 modules wide); the band
        // is glareSlant degrees from the rows (90: along the bars) and its centre meets the
        // symbol's middle row glareCentre modules right of the symbol's centre.
        double glare = 0;
        double glareWidth = 4;
        double glareSlant = 70;
        double glareCentre = 15;
        double blurSigma = 0; // pixels
        double defocus = 0; // radius of the disc a defocused lens spreads each point over, pixels
        double motionBlur = 0; // pixels a hand shakes the camera sideways during the exposure
        // Share of the light that reaches the sensor: the camera's gain (up to 4) makes up for it and
        // amplifies the shot noise of the few photons and the sensor's own read noise.
        double lowLight = 1;
        double noise = 0; // standard deviation, grey levels
        double occlusion = 0; // share of the bar height hidden under a blot at the left half
        int jpegQuality = -1; // -1: no compression
        uint32_t seed = 1;
    };

    // The 12 digits followed by their modulo-10 check digit.
    static std::string withCheckDigit(const std::string &digits);
    // The 95 modules of a 13-digit code, true for a bar.
    static std::vector<bool> modules(const std::string &code);
    // The 59 element widths in modules, from the first guard bar to the last.
    static std::vector<int> elementWidths(const std::string &code);

    static QImage render(const std::string &code, const Options &options);
    enum class Scene { Noise, Text, Stripes };
    // A frame without a symbol: grey noise, lines of word-like dark marks, or stripes of random
    // widths such as a ruled page, fabric or another kind of barcode shows.
    static QImage withoutSymbol(const Options &options, Scene scene);
};
