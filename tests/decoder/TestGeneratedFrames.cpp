#include "SyntheticBarcode.h"
#include "foundation/ImageCategory.h"
#include "scan/decoder/VLDecodingSession.h"
#include "scan/decoder/VLImageManager.h"
#include "scan/decoder/VLScanResult.h"

#include <gtest/gtest.h>

namespace {

// The codes of a frame's results under the default settings, a result without one as "(none)".
std::vector<std::string> read(const QImage &frame)
{
    VLImageManager manager(frame);
    std::vector<std::string> codes;
    for (const VLScanResult *result : manager.scanResultsForScanContext(VLScanContext()))
        codes.push_back(result->decodedString().value_or("(none)"));
    return codes;
}

std::vector<std::string> sampleCodes()
{
    std::vector<std::string> codes;
    for (char leading = '0'; leading <= '9'; ++leading)
        codes.push_back(SyntheticBarcode::withCheckDigit(std::string(1, leading) + "71234567890"));
    for (const char *upc : {"036000291452", "725272730706"})
        codes.push_back("0" + std::string(upc));
    return codes;
}

TEST(GeneratedFrames, CleanSymbolsReadInEveryFrameSize)
{
    struct Size
    {
        int width;
        int height;
    };
    const double moduleWidths[] = {2.0, 2.6, 3.3};
    std::size_t turn = 0;
    for (const std::string &code : sampleCodes()) {
        for (const Size size : {Size {480, 360}, Size {640, 480}, Size {1280, 720}}) {
            for (double rotation : {0.0, 180.0}) {
                SyntheticBarcode::Options options;
                options.frameWidth = size.width;
                options.frameHeight = size.height;
                options.rotation = rotation;
                options.moduleWidth = moduleWidths[turn++ % 3];
                options.barHeight = size.height / 3.0;
                SCOPED_TRACE(code + " in " + std::to_string(size.width) + "x" + std::to_string(size.height) + " at "
                    + std::to_string(options.moduleWidth) + " px turned " + std::to_string(rotation));
                EXPECT_EQ(read(SyntheticBarcode::render(code, options)), std::vector<std::string> {code});
            }
        }
    }
}

TEST(GeneratedFrames, MildlyDegradedSymbolsRead)
{
    struct Degradation
    {
        const char *name;
        SyntheticBarcode::Options options;
    };
    const auto degraded = [](auto change) {
        SyntheticBarcode::Options options;
        change(options);
        return options;
    };
    using Options = SyntheticBarcode::Options;
    const Degradation rows[] = {
        {"blur 0.5", degraded([](Options &o) { o.blurSigma = 0.5; })},
        {"blur 0.8", degraded([](Options &o) { o.blurSigma = 0.8; })},
        {"noise 6", degraded([](Options &o) { o.noise = 6; })},
        {"noise 12", degraded([](Options &o) { o.noise = 12; })},
        {"turned 5 degrees", degraded([](Options &o) { o.rotation = 5; })},
        {"turned 10 degrees", degraded([](Options &o) { o.rotation = 10; })},
        {"turned -10 degrees", degraded([](Options &o) { o.rotation = -10; })},
        {"contrast halved", degraded([](Options &o) { o.contrast = 0.5; })},
        {"uneven light", degraded([](Options &o) { o.unevenLight = 0.3; })},
        {"slight perspective", degraded([](Options &o) { o.perspective = 0.08; })},
        {"compressed", degraded([](Options &o) { o.jpegQuality = 70; })},
        {"blur, noise and a turn", degraded([](Options &o) {
             o.blurSigma = 0.6;
             o.noise = 5;
             o.rotation = 4;
         })},
        {"off centre, small modules", degraded([](Options &o) {
             o.offsetX = -90;
             o.offsetY = 120;
             o.moduleWidth = 2.2;
             o.barHeight = 90;
         })},
    };
    uint32_t seed = 10;
    for (const Degradation &row : rows) {
        for (const std::string &code : {std::string("4006381333931"), std::string("0725272730706")}) {
            SCOPED_TRACE(std::string(row.name) + " " + code);
            Options options = row.options;
            options.seed = ++seed;
            EXPECT_EQ(read(SyntheticBarcode::render(code, options)), std::vector<std::string> {code});
        }
    }
}

TEST(GeneratedFrames, FramesWithoutASymbolGiveNoCode)
{
    using Scene = SyntheticBarcode::Scene;
    for (Scene scene : {Scene::Noise, Scene::Text}) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(scene == Scene::Text ? "text" : "noise") + " " + std::to_string(seed));
            SyntheticBarcode::Options options;
            options.seed = seed;
            options.blurSigma = seed % 2 ? 0.7 : 0;
            EXPECT_EQ(read(SyntheticBarcode::withoutSymbol(options, scene)), std::vector<std::string> {});
        }
    }
}

} // namespace

namespace {

// A frame as the camera panel reads it: 640x480 scaled to 480 wide, a glare band over two or three
// digits at the given slant from the rows.
QImage glareBandFrame(const std::string &code, double slant, double strength, double centre, uint32_t seed)
{
    SyntheticBarcode::Options options;
    options.moduleWidth = 640 / 210.0;
    options.labelled = true;
    options.glare = strength;
    options.glareWidth = 6;
    options.glareSlant = slant;
    options.glareCentre = centre;
    options.seed = seed;
    return VLCategory::imageWithWidth(SyntheticBarcode::render(code, options), 480);
}

TEST(GeneratedFrames, AGlareBandOverTwoDigitsGivesNoWrongCode)
{
    // The first row once read as 5901834123451: two digits wrong under the band, check digit valid.
    struct Row
    {
        double slant;
        double strength;
        double centre;
    };
    const Row rows[] = {{120, 140, 20}, {60, 140, 20}, {75, 140, -20}, {105, 140, -8}, {120, 200, 8}, {90, 200, -20}};
    const std::string code = "5901234123457";
    for (const Row &row : rows) {
        for (uint32_t seed : {9540u, 9541u, 9542u}) {
            SCOPED_TRACE(std::to_string(row.slant) + " degrees, " + std::to_string(row.strength) + " at "
                + std::to_string(row.centre) + ", seed " + std::to_string(seed));
            VLDecodingSession session;
            const std::optional<std::string> read
                = session.scan(glareBandFrame(code, row.slant, row.strength, row.centre, seed)).code;
            EXPECT_TRUE(!read || *read == code) << *read;
        }
    }
}

} // namespace

namespace {

// A frame as the camera panel reads it: a label at reading distance on a darker product, 640x480
// scaled to 480 wide, shaped as the options say.
QImage liveFrame(const std::string &code, SyntheticBarcode::Options options)
{
    options.moduleWidth = 640 / 210.0;
    options.labelled = true;
    return VLCategory::imageWithWidth(SyntheticBarcode::render(code, options), 480);
}

// Three codes, each in a live frame of the given shape at each seed, read as themselves.
void expectReadInLiveFrames(SyntheticBarcode::Options options, std::initializer_list<uint32_t> seeds)
{
    for (const std::string code : {"4006381333931", "0036000291452", "9780306406157"}) {
        for (uint32_t seed : seeds) {
            SCOPED_TRACE(code + " seed " + std::to_string(seed));
            options.seed = seed;
            VLDecodingSession session;
            EXPECT_EQ(session.scan(liveFrame(code, options)).code, code);
        }
    }
}

TEST(GeneratedFrames, ASymbolOnAStronglyCurvedCoverReads)
{
    // Wrapped 35 degrees each side, the ends' modules are three quarters of the middle's and the
    // symbol is 1.2 times as long as its ends make a flat one.
    for (double curvature : {35.0, 40.0}) {
        SCOPED_TRACE("curved " + std::to_string(curvature));
        SyntheticBarcode::Options options;
        options.curvature = curvature;
        expectReadInLiveFrames(options, {31});
    }
}

TEST(GeneratedFrames, StrongGlareAcrossTheBarsCostsEachLineADigitNotTheSymbol)
{
    // The highlight clips a slanted band of several modules to white: every line loses a bar or
    // two, each line in another place.
    SyntheticBarcode::Options options;
    options.glare = 240;
    expectReadInLiveFrames(options, {41, 42});
}

TEST(GeneratedFrames, ALabelTurnedFarFromTheCameraReadsAlongItsOwnRows)
{
    // Turned 30 degrees, the near end stands a third taller than the far one: lines that pair the
    // ends' rows one for one run off the far end's bars towards the top and bottom.
    SyntheticBarcode::Options options;
    options.tilt = 30;
    expectReadInLiveFrames(options, {51, 52});
}

} // namespace
