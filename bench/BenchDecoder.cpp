// Read rate and speed of the barcode decoder on generated camera frames (fixed seeds): clean symbols,
// every degradation class at several levels, and frames without a symbol, in 640x480 and 1280x720.
// Three ways of running ours: as the live path does (scaled to 480 wide, rows only), unscaled, and
// scaled with the column passes on. Each frame is read alone (a fresh run) and as a sequence of six
// frames with fresh noise (one run, so the template matcher can decide). The speed baseline, measured
// in the same run on the same frames, is the least any reader pays: turning every pixel of the frame
// into a grey value once. Prints counts per class and the median and 95th percentile per frame.
#include "SyntheticBarcode.h"
#include "foundation/ImageCategory.h"
#include "scan/decoder/VLDecodingSession.h"
#include "scan/decoder/VLImageManager.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Options = SyntheticBarcode::Options;

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Level
{
    std::string name;
    std::function<void(Options &)> apply;
    bool textLike = false; // for frames without a symbol: word-like marks instead of noise
};

struct FrameClass
{
    std::string name;
    bool hasSymbol;
    std::vector<Level> levels;
};

std::vector<FrameClass> frameClasses()
{
    const auto level = [](std::string name, std::function<void(Options &)> apply) {
        return Level {std::move(name), std::move(apply)};
    };
    return {
        {"clean", true, {level("", [](Options &) {})}},
        {"blur", true,
            {level("0.8", [](Options &o) { o.blurSigma = 0.8; }), level("1.2", [](Options &o) { o.blurSigma = 1.2; }),
                level("1.8", [](Options &o) { o.blurSigma = 1.8; })}},
        {"noise", true,
            {level("8", [](Options &o) { o.noise = 8; }), level("16", [](Options &o) { o.noise = 16; }),
                level("28", [](Options &o) { o.noise = 28; })}},
        {"rotation", true,
            {level("5", [](Options &o) { o.rotation = 5; }), level("10", [](Options &o) { o.rotation = 10; }),
                level("20", [](Options &o) { o.rotation = 20; })}},
        {"perspective", true,
            {level("0.05", [](Options &o) { o.perspective = 0.05; }),
                level("0.15", [](Options &o) { o.perspective = 0.15; })}},
        {"low contrast", true,
            {level("0.5", [](Options &o) { o.contrast = 0.5; }), level("0.25", [](Options &o) { o.contrast = 0.25; }),
                level("dim", [](Options &o) { o.exposure = 0.45; })}},
        {"uneven light", true,
            {level("0.3", [](Options &o) { o.unevenLight = 0.3; }),
                level("0.6", [](Options &o) { o.unevenLight = 0.6; })}},
        {"occlusion", true,
            {level("0.3", [](Options &o) { o.occlusion = 0.3; }), level("0.6", [](Options &o) { o.occlusion = 0.6; })}},
        {"jpeg", true,
            {level("60", [](Options &o) { o.jpegQuality = 60; }), level("25", [](Options &o) { o.jpegQuality = 25; })}},
        {"no symbol", false, {level("noise", [](Options &) {}), Level {"text", [](Options &) {}, true}}},
    };
}

QImage frameOf(const FrameClass &frameClass, const Level &level, const std::string &code, Options options)
{
    level.apply(options);
    if (frameClass.hasSymbol)
        return SyntheticBarcode::render(code, options);
    return SyntheticBarcode::withoutSymbol(options, level.textLike);
}

struct Reader
{
    const char *name;
    bool scaled;
    bool columns;
};

const Reader readers[] = {
    {"live (480 wide, rows)", true, false},
    {"unscaled, rows", false, false},
    {"480 wide, rows and columns", true, true},
};

struct Counts
{
    int correct = 0;
    int misread = 0;
    int noRead = 0;
};

void count(Counts &counts, const std::vector<std::string> &codes, const std::string &expected)
{
    const bool wrong = std::any_of(codes.begin(), codes.end(), [&](const std::string &c) { return c != expected; });
    if (wrong)
        ++counts.misread;
    else if (!codes.empty())
        ++counts.correct;
    else
        ++counts.noRead;
}

std::optional<std::string> scanFrame(VLDecodingSession &session, const Reader &reader, const QImage &frame)
{
    session.scanContext().scanDown = reader.columns;
    session.scanContext().scanUp = reader.columns;
    return session.scan(reader.scaled ? VLCategory::imageWithWidth(frame, 480) : frame).code;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const std::vector<std::string> codes
        = {"4006381333931", "0036000291452", SyntheticBarcode::withCheckDigit("978030640615")};
    struct Size
    {
        int width;
        int height;
    };
    const Size sizes[] = {{640, 480}, {1280, 720}};
    const auto optionsFor = [](const Size &size, uint32_t seed) {
        Options options;
        options.frameWidth = size.width;
        options.frameHeight = size.height;
        // The symbol spans about half the frame, as held at reading distance.
        options.moduleWidth = size.width / 210.0;
        options.barHeight = size.height / 3.0;
        options.labelled = true;
        options.seed = seed;
        return options;
    };

    // The generator must make frames every reader of ours reads when clean, else nothing below means
    // anything.
    for (const Size &size : sizes) {
        for (const std::string &code : codes) {
            VLDecodingSession session;
            const QImage frame = SyntheticBarcode::render(code, optionsFor(size, 1));
            if (scanFrame(session, readers[1], frame) != code) {
                std::printf("a clean %dx%d frame of %s does not read: the generator is wrong\n", size.width,
                    size.height, code.c_str());
                return 1;
            }
        }
    }

    std::map<std::string, std::vector<double>> times; // by reader and size
    std::map<std::string, std::vector<double>> floors; // by size
    std::printf("%-14s %-28s %22s %22s\n", "class", "reader", "single: ok/wrong/none", "six frames: ok/wrong/none");
    uint32_t seed = 100;
    for (const FrameClass &frameClass : frameClasses()) {
        std::vector<Counts> single(std::size(readers));
        std::vector<Counts> sequence(std::size(readers));
        for (const Size &size : sizes) {
            const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
            for (const Level &level : frameClass.levels) {
                for (const std::string &code : codes) {
                    const std::string expected = frameClass.hasSymbol ? code : std::string();
                    seed += 10;
                    const QImage frame = frameOf(frameClass, level, code, optionsFor(size, seed));
                    {
                        const double start = threadSeconds();
                        VLImageManager floor(frame);
                        for (int64_t row = 0; row < floor.imageHeight(); ++row)
                            floor.pixelsForRow(row);
                        floors[sizeName].push_back(threadSeconds() - start);
                    }
                    for (std::size_t r = 0; r < std::size(readers); ++r) {
                        VLDecodingSession session;
                        const double start = threadSeconds();
                        const std::optional<std::string> read = scanFrame(session, readers[r], frame);
                        times[std::string(readers[r].name) + " " + sizeName].push_back(threadSeconds() - start);
                        count(
                            single[r], read ? std::vector<std::string> {*read} : std::vector<std::string> {}, expected);
                    }
                    for (std::size_t r = 0; r < std::size(readers); ++r) {
                        VLDecodingSession session;
                        std::vector<std::string> reads;
                        for (uint32_t frameNumber = 1; frameNumber <= 6; ++frameNumber) {
                            const QImage next = frameOf(frameClass, level, code, optionsFor(size, seed + frameNumber));
                            if (const std::optional<std::string> read = scanFrame(session, readers[r], next))
                                reads.push_back(*read);
                        }
                        count(sequence[r], reads, expected);
                    }
                }
            }
        }
        for (std::size_t r = 0; r < std::size(readers); ++r) {
            std::printf("%-14s %-28s %12d/%d/%d %20d/%d/%d\n", frameClass.name.c_str(), readers[r].name,
                single[r].correct, single[r].misread, single[r].noRead, sequence[r].correct, sequence[r].misread,
                sequence[r].noRead);
        }
    }

    std::printf("\nprocessor time per frame, conversion included (frame interval 200 ms)\n");
    for (const Size &size : sizes) {
        const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
        const double floor = percentile(floors[sizeName], 0.5);
        std::printf(
            "  %s grey conversion of the whole frame (baseline): median %7.2f ms\n", sizeName.c_str(), floor * 1000);
        for (const Reader &reader : readers) {
            const std::vector<double> &measured = times[std::string(reader.name) + " " + sizeName];
            const double median = percentile(measured, 0.5);
            std::printf("  %s %-28s median %7.2f ms (%.1fx baseline, %.3f of the interval), 95th %7.2f ms\n",
                sizeName.c_str(), reader.name, median * 1000, median / floor, median / 0.2,
                percentile(measured, 0.95) * 1000);
        }
    }
    return 0;
}
