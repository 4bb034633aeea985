#include "SyntheticBarcode.h"
#include "scan/decoder/VLDecodingSession.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Stage = VLDecodingSession::Stage;

// Two symbols, one above the other.
QImage twoSymbols(const std::string &top, const std::string &bottom)
{
    SyntheticBarcode::Options half;
    half.frameHeight = 240;
    half.barHeight = 120;
    QImage frame(640, 480, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.drawImage(0, 0, SyntheticBarcode::render(top, half));
    painter.drawImage(0, 240, SyntheticBarcode::render(bottom, half));
    return frame;
}

TEST(DecodingSession, OfTwoResultsTheFirstIsHandedOver)
{
    VLDecodingSession session;
    const VLDecodingSession::Outcome outcome = session.scan(twoSymbols("4006381333931", "0036000291452"));
    EXPECT_EQ(outcome.code, "4006381333931");
    EXPECT_EQ(outcome.stage, Stage::FirstPass);
    EXPECT_EQ(outcome.stagesRun, std::vector<Stage> {Stage::FirstPass});
}

TEST(DecodingSession, ADimFrameIsReadByTheRetryOverManyThresholds)
{
    SyntheticBarcode::Options dim;
    dim.frameWidth = 320;
    dim.frameHeight = 240;
    dim.moduleWidth = 2.1; // edges between pixels: more than two grey levels
    dim.barHeight = 100;
    dim.exposure = 0.45; // paper at about 103: every pixel is dark at 128 and at 140
    VLDecodingSession session;
    session.scanContext().threshold = 140;
    const VLDecodingSession::Outcome outcome = session.scan(SyntheticBarcode::render("4006381333931", dim));
    EXPECT_EQ(outcome.code, "4006381333931");
    EXPECT_EQ(outcome.stage, Stage::Retry);
    EXPECT_EQ(outcome.stagesRun, (std::vector<Stage> {Stage::FirstPass, Stage::Retry}));
    // The run's settings keep their threshold; the retry leaves margin 0 and delta 10.
    EXPECT_EQ(session.scanContext().threshold, 140);
    EXPECT_EQ(session.scanContext().thresholdMargin, 0);
    EXPECT_EQ(session.scanContext().thresholdDelta, 10);
}

TEST(DecodingSession, FramesWhereNothingIsFoundHandNothingOver)
{
    struct Row
    {
        const char *name;
        QImage frame;
        std::vector<Stage> stagesRun;
    };
    QImage twoLevels(320, 240, QImage::Format_RGB32);
    twoLevels.fill(qRgb(200, 200, 200));
    QPainter(&twoLevels).fillRect(0, 0, 100, 240, qRgb(40, 40, 40));
    SyntheticBarcode::Options options;
    options.frameWidth = 320;
    options.frameHeight = 240;
    const Row rows[] = {
        // At most two grey levels: no retry, straight to the template matcher.
        {"two grey levels", twoLevels, {Stage::FirstPass, Stage::Template}},
        {"grey noise", SyntheticBarcode::withoutSymbol(options, SyntheticBarcode::Scene::Noise),
            {Stage::FirstPass, Stage::Retry, Stage::Template}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VLDecodingSession session;
        const VLDecodingSession::Outcome outcome = session.scan(row.frame);
        EXPECT_EQ(outcome.code, std::nullopt);
        EXPECT_EQ(outcome.stage, std::nullopt);
        EXPECT_EQ(outcome.stagesRun, row.stagesRun);
    }
}

// A symbol on a label, blurred beyond what the run lengths can read, with fresh noise each frame.
// A symbol on a label with fresh noise each frame, marked from top to bottom by a dark line two
// pixels wide through the middle of its first space of four modules: every scan line then meets
// two more elements than a symbol has, which the run lengths do not read, while the grey values
// still match the digit templates well.
QImage markedFrame(uint32_t seed)
{
    const std::string code = "4006381333931";
    SyntheticBarcode::Options options;
    options.frameWidth = 440;
    options.frameHeight = 240;
    options.barHeight = 100;
    options.labelled = true;
    options.moduleWidth = 3;
    options.noise = 3;
    options.seed = seed;
    QImage frame = SyntheticBarcode::render(code, options);
    const std::vector<bool> bars = SyntheticBarcode::modules(code);
    std::size_t wide = 0;
    while (bars[wide] || bars[wide + 1] || bars[wide + 2] || bars[wide + 3])
        ++wide;
    const double firstModule = options.frameWidth / 2.0 - (95 / 2.0) * options.moduleWidth;
    QPainter(&frame).fillRect(
        QRectF(firstModule + double(wide + 2) * options.moduleWidth - 1, 0, 2, options.frameHeight), Qt::black);
    return frame;
}

TEST(DecodingSession, AMarkTheRunLengthsMissIsReadByTheTemplateMatcherOnTheSixthFrame)
{
    VLDecodingSession session;
    for (uint32_t frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        const VLDecodingSession::Outcome outcome = session.scan(markedFrame(frame));
        EXPECT_EQ(outcome.stagesRun.back(), Stage::Template);
        if (frame < 6) {
            EXPECT_EQ(outcome.code, std::nullopt);
        } else {
            EXPECT_EQ(outcome.code, "4006381333931");
            EXPECT_EQ(outcome.stage, Stage::Template);
        }
    }
}

TEST(DecodingSession, AResetRunStartsCountingAfresh)
{
    VLDecodingSession session;
    for (uint32_t frame = 1; frame <= 5; ++frame)
        session.scan(markedFrame(frame));
    EXPECT_FALSE(session.templateTally().secondaryCodeTally().empty());
    session.reset();
    EXPECT_TRUE(session.templateTally().secondaryCodeTally().empty());
    // The sixth frame of the earlier run is the first of this one: reads of that run decide nothing.
    EXPECT_EQ(session.scan(markedFrame(6)).code, std::nullopt);
}

} // namespace
