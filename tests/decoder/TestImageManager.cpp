#include "DecoderTestSupport.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLImageManager.h"
#include "scan/decoder/VLResultListChoice.h"
#include "scan/decoder/VLScanArena.h"

#include <QColor>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage greyFrame(int width, int height, const std::function<int(int, int)> &grey)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int value = grey(x, y);
            image.setPixel(x, y, qRgb(value, value, value));
        }
    }
    return image;
}

// A symbol of exactly two grey levels, 3 pixels a module, upright, after a 40-pixel quiet zone.
QImage twoLevelFrame(const std::string &code, int dark, int light)
{
    const std::vector<bool> bars = SyntheticBarcode::modules(code);
    return greyFrame(400, 60, [&](int x, int) {
        const int module = (x - 40) / 3;
        return x >= 40 && module < 95 && bars[std::size_t(module)] ? dark : light;
    });
}

std::vector<std::string> codesOf(const std::vector<VLScanResult *> &results)
{
    std::vector<std::string> codes;
    for (const VLScanResult *result : results)
        codes.push_back(result->decodedString().value_or("(none)"));
    return codes;
}

TEST(ImageManager, GreyValuesWeighRedGreenAndBlue)
{
    struct Row
    {
        QColor colour;
        int64_t grey;
    };
    const Row rows[] = {{Qt::white, 253}, {Qt::black, 0}, {Qt::red, 31}, {Qt::green, 159}, {Qt::blue, 63}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour.name().toStdString());
        // The frame's own byte order does not matter.
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBA8888, QImage::Format_RGB888}) {
            QImage image(2, 2, format);
            image.fill(row.colour);
            VLImageManager manager(image);
            EXPECT_EQ(manager.pixelAtColumn(1, 1), row.grey);
        }
    }
    VLImageManager manager(greyFrame(2, 2, [](int, int) { return 0; }));
    EXPECT_EQ(manager.pixelAtColumn(-1, 0), 255);
    EXPECT_EQ(manager.pixelAtColumn(0, 2), 255);
}

TEST(ImageManager, AColumnOfTheCacheHoldsThatPixelOfEveryRow)
{
    VLImageManager manager(greyFrame(7, 5, [](int x, int y) { return (x * 37 + y * 11) % 256; }));
    for (int64_t column = 0; column < 7; ++column) {
        const uint8_t *greys = manager.pixelsForColumn(column);
        for (int64_t row = 0; row < 5; ++row)
            EXPECT_EQ(greys[row], manager.pixelsForRow(row)[column]) << column << "," << row;
    }
}

TEST(ImageManager, ThresholdListsWidenAroundTheStartValue)
{
    struct Row
    {
        int64_t threshold;
        int64_t delta;
        int64_t margin;
        std::vector<int64_t> list;
    };
    const Row rows[] = {
        {128, 10, 0, {128}},
        {128, 10, 100,
            {128, 118, 138, 108, 148, 98, 158, 88, 168, 78, 178, 68, 188, 58, 198, 48, 208, 38, 218, 28, 228}},
        {250, 10, 20, {250, 240, 230}},
        {5, 10, 30, {5, 15, 25, 35}},
        {128, 0, 100, {128}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(VLImageManager::thresholdList(row.threshold, row.delta, row.margin), row.list) << row.threshold;
}

TEST(ImageManager, FramesOfTwoGreyLevelsAreReadBetweenTheirLevels)
{
    struct Row
    {
        int dark;
        int light;
        int64_t threshold;
    };
    // Grey bytes 40, 151 and 201 weigh 40, 150 and 200. 150 and 200 are both light at 128, so the
    // first pass runs again between them.
    for (const Row row : {Row {40, 201, 128}, Row {151, 201, 175}}) {
        SCOPED_TRACE(row.dark);
        VLImageManager manager(twoLevelFrame("4006381333931", row.dark, row.light));
        EXPECT_EQ(
            codesOf(manager.scanResultsForScanContext(VLScanContext())), std::vector<std::string> {"4006381333931"});
        EXPECT_EQ(manager.delegate().numberOfPositiveHistogramValues(), 2);
        EXPECT_EQ(manager.delegate().threshold(), row.threshold);
        EXPECT_FALSE(manager.hasCalculatedThreshold());
    }
}

TEST(ImageManager, ACodeReadOnOneScanLineIsNoResult)
{
    // The guards and the two outer digits of each half are black on every row; the other digits
    // are a grey of 139, light up to threshold 139 and dark above it. Row 40 alone draws them black
    // as another code with the same outer digits and check digit: up to 139 that row reads it, once.
    const std::string right = "4006381333931";
    const std::string once = "4005681333931";
    const std::vector<bool> rightBars = SyntheticBarcode::modules(right);
    const std::vector<bool> onceBars = SyntheticBarcode::modules(once);
    const auto outer = [](int module) { return module < 17 || (module >= 45 && module < 50) || module >= 78; };
    const QImage frame = greyFrame(360, 80, [&](int x, int y) {
        const int module = (x - 40) / 3;
        if (x < 40 || module >= 95)
            return 230;
        if (y == 40)
            return onceBars[std::size_t(module)] ? 20 : 230;
        if (!rightBars[std::size_t(module)])
            return 230;
        return outer(module) ? 20 : 140;
    });
    VLScanContext context;
    context.thresholdMargin = 100;
    VLImageManager manager(frame);
    // 128, 118, 138 and 108 read only the one row; 148 reads the symbol on every row.
    const std::vector<VLScanResult *> results = manager.scanResultsForScanContext(context);
    EXPECT_EQ(codesOf(results), std::vector<std::string> {right});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front()->threshold(), 148);
}

TEST(ImageManager, DefaultPassesReadRowsOnly)
{
    struct Row
    {
        double rotation;
        bool down;
        bool up;
        bool reads;
    };
    // Turned a quarter clockwise the symbol starts at the top; a quarter back, at the bottom.
    const Row rows[] = {
        {90, false, false, false},
        {90, true, false, true},
        {-90, true, false, false},
        {-90, false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.rotation) + (row.down ? " down" : "") + (row.up ? " up" : ""));
        SyntheticBarcode::Options options;
        options.frameWidth = 360;
        options.frameHeight = 480;
        options.rotation = row.rotation;
        VLScanContext context;
        context.scanDown = row.down;
        context.scanUp = row.up;
        VLImageManager manager(SyntheticBarcode::render("4006381333931", options));
        const std::vector<std::string> codes = codesOf(manager.scanResultsForScanContext(context));
        EXPECT_EQ(codes, row.reads ? std::vector<std::string> {"4006381333931"} : std::vector<std::string> {});
    }
}

TEST(ImageManager, WholeLineRunsStartWithALightRun)
{
    VLImageManager manager(greyFrame(10, 2, [](int x, int y) { return y == 0 && x < 3 ? 0 : 200; }));
    VLBarBand band(20, -1);
    ASSERT_EQ(manager.numberOfBarsForColumn(0, 0, band, 128, 90), 3);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 4), (VLBarBand {0, 3, 7, 0}));
    ASSERT_EQ(manager.numberOfBarsForColumn(9, 0, band, 128, 270), 2);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 3), (VLBarBand {7, 3, 0}));
    ASSERT_EQ(manager.numberOfBarsForColumn(1, 0, band, 128, 180), 3);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 4), (VLBarBand {0, 1, 1, 0}));
    ASSERT_EQ(manager.numberOfBarsForColumn(1, 1, band, 128, 360), 2);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 3), (VLBarBand {1, 1, 0}));
}

TEST(ImageManager, AWalkBetweenTwoPixelsStepsSideBySide)
{
    // On a checkerboard every pixel of a walk whose pixels share sides is a run of its own.
    VLImageManager manager(greyFrame(40, 40, [](int x, int y) { return (x + y) % 2 ? 200 : 0; }));
    struct Row
    {
        int64_t col1, row1, col2, row2;
    };
    const Row rows[] = {{2, 2, 30, 9}, {30, 9, 2, 2}, {5, 5, 12, 30}, {20, 20, 4, 4}, {7, 3, 7, 3}, {10, 2, 10, 20}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.col1) + "," + std::to_string(row.row1) + " to " + std::to_string(row.col2) + ","
            + std::to_string(row.row2));
        VLBarBand band;
        const int64_t count = manager.numberOfBarsAndSpaces(row.col1, row.row1, row.col2, row.row2, band, 128);
        const int64_t pixels = std::abs(row.col2 - row.col1) + std::abs(row.row2 - row.row1) + 1;
        const bool startsLight = (row.col1 + row.row1) % 2 == 1;
        EXPECT_EQ(count, pixels + (startsLight ? 1 : 0));
        EXPECT_EQ(band[0], startsLight ? 0 : 8);
        for (int64_t i = 1; i < count; ++i)
            EXPECT_EQ(band[std::size_t(i)], 8) << i;
        EXPECT_EQ(band[std::size_t(count)], 0);
    }
}

TEST(ImageManager, AnIsolatedSpeckInsideABarIsAbsorbed)
{
    VLImageManager manager(greyFrame(30, 11, [](int x, int y) {
        const bool bar = x >= 10 && x < 20;
        return bar && !(x == 15 && y == 5) ? 0 : 200;
    }));
    VLBarBand band;
    ASSERT_EQ(manager.numberOfBarsAndSpaces(5, 5, 25, 5, band, 128, true), 4);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 5), (VLBarBand {0, 40, 80, 48, 0}));
    ASSERT_EQ(manager.numberOfBarsAndSpaces(5, 5, 25, 5, band, 128, false), 6);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 7), (VLBarBand {0, 40, 40, 8, 32, 48, 0}));
    // On the border nothing is isolated.
    EXPECT_FALSE(manager.isOutlierWithColumn(0, 5, 128));
    EXPECT_TRUE(manager.isOutlierWithColumn(15, 5, 128));
    EXPECT_FALSE(manager.isOutlierWithColumn(14, 5, 128));
}

TEST(ImageManager, OnePixelGapsInABandMergeIntoAWholeSymbol)
{
    const std::string code = "4006381333931";
    const VLBarBand symbol = DecoderTest::scaled(SyntheticBarcode::elementWidths(code), 24);
    // Element 3 is a space of 3 modules (72 eighths), element 4 a bar of 2 (48).
    struct Row
    {
        const char *name;
        std::size_t at;
        VLBarBand pieces;
    };
    const Row rows[] = {
        {"one gap in a space", 3, {32, 8, 32}},
        // Two one-pixel runs sharing their middle neighbour: all five become one element.
        {"two gaps sharing a neighbour", 3, {24, 8, 16, 8, 16}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VLBarBand band = symbol;
        band.erase(band.begin() + std::ptrdiff_t(row.at));
        band.insert(band.begin() + std::ptrdiff_t(row.at), row.pieces.begin(), row.pieces.end());
        const int64_t count = int64_t(band.size()) - 1;
        ASSERT_EQ(VLImageManager::mergedOnePixelRuns(band, count), 59);
        EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 60), symbol);
        VLScanArena arena;
        VLBarcodeValidator validator(1, arena);
        VLScanEdge *edge = arena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
        EXPECT_TRUE(validator.isValidWithBarSpaceCount(59, band.data(), edge, edge));
    }
    // A gap beside a one-pixel element is no gap, and a count that stays wrong changes nothing.
    VLBarBand narrow = {24, 8, 8, 8, 24, 0};
    EXPECT_EQ(VLImageManager::mergedOnePixelRuns(narrow, 5), -1);
    EXPECT_EQ(narrow, (VLBarBand {24, 8, 8, 8, 24, 0}));
}

TEST(ResultListChoice, KeepsTheLongerListThenTheMoreReadsTheEarlierOnATie)
{
    VLScanArena arena;
    VLScanEdge *edge = arena.makeEdge(90, 20, VLRectangle(0, 0, 30, 1), true, 9.5, 7, 128);
    const auto result = [&](int64_t reads) {
        VLScanResult *made = arena.makeResult(DecoderTest::codeString("4006381333931"), 12, edge, edge, 1);
        made->setCodeCount(reads);
        return made;
    };
    const std::vector<VLScanResult *> single = {result(5)};
    const std::vector<VLScanResult *> pairOfTwo = {result(1), result(1)};
    const std::vector<VLScanResult *> pairOfThree = {result(2), result(1)};
    const std::vector<VLScanResult *> otherPairOfThree = {result(1), result(2)};
    VLResultListChoice choice;
    choice.offer(single);
    EXPECT_EQ(choice.best(), single);
    // More results win even with fewer reads, and their sum becomes the one to beat.
    choice.offer(pairOfTwo);
    EXPECT_EQ(choice.best(), pairOfTwo);
    EXPECT_EQ(choice.bestSum(), 2);
    choice.offer(pairOfThree);
    EXPECT_EQ(choice.best(), pairOfThree);
    choice.offer(otherPairOfThree);
    EXPECT_EQ(choice.best(), pairOfThree);
    choice.offer(single);
    EXPECT_EQ(choice.best(), pairOfThree);
}

} // namespace

namespace {

TEST(ImageManager, RunsBetweenPixelsEndWhereTheGreyValuesCrossTheThreshold)
{
    // A bar from column 10 to 19; white reads as grey 253. At threshold 64 each border of the bar
    // lies three quarters of the way from the white pixel to the black one: the bar loses a quarter
    // pixel (2 eighths) on each side to the spaces.
    VLImageManager manager(greyFrame(30, 11, [](int x, int) { return x >= 10 && x < 20 ? 0 : 255; }));
    VLBarBand band;
    ASSERT_EQ(manager.numberOfBarsAndSpaces(5, 5, 25, 5, band, 64, true, false), 4);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 5), (VLBarBand {0, 40, 80, 48, 0}));
    ASSERT_EQ(manager.numberOfBarsAndSpaces(5, 5, 25, 5, band, 64, true, true), 4);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 5), (VLBarBand {0, 42, 76, 50, 0}));
    // Half way between the two greys the border stays where it was.
    ASSERT_EQ(manager.numberOfBarsAndSpaces(5, 5, 25, 5, band, 127, true, true), 4);
    EXPECT_EQ(VLBarBand(band.begin(), band.begin() + 5), (VLBarBand {0, 40, 80, 48, 0}));
}

} // namespace
