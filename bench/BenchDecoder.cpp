// Read rate and speed of the barcode decoder on generated camera frames (fixed seeds): clean symbols,
// every degradation class at several levels (among them what photos taken by hand show: a label
// turned up to 30 degrees away, a curved cover, defocus, shake, glare, ink spread and uneven bars,
// low light, compression and small symbols), and frames without a symbol, in 640x480 and 1280x720.
// Levels that depend on the symbol's size are given in modules, so that both frame sizes meet the
// same degradation once scaled to the 480 pixels the camera panel reads.
// Three ways of running ours: as the live path does (scaled to 480 wide, rows only), unscaled, and
// scaled with the column passes on. Beside them, in the same run on the same frames, two open-source
// readers limited to EAN-13 and UPC-A: zxing-cpp and zbar. Each frame is read alone (a fresh run) and
// as a sequence of six frames with fresh noise (one run, so the template matcher can decide). A
// further speed floor is the least any reader pays: turning every pixel of the frame into a grey
// value once. Prints counts per class, the median and 95th percentile per frame, and whether ours
// reads as often, misreads as seldom and runs as fast as each baseline.
#include "SyntheticBarcode.h"
#include "foundation/ImageCategory.h"
#include "scan/decoder/VLDecodingSession.h"
#include "scan/decoder/VLImageManager.h"
#include "scan/decoder/VLTemplateDecoder.h"

// zbar before zxing-cpp: the latter defines macros named like zbar's exception classes.
#include <zbar.h>

#include <ZXing/ReadBarcode.h>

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

// The processor time of the whole process: Qt scales and converts large images on its own pool of
// threads, which the time of the calling thread alone would leave out.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Level
{
    std::string name;
    std::function<void(Options &)> apply;
    SyntheticBarcode::Scene scene = SyntheticBarcode::Scene::Noise; // for frames without a symbol
};

struct FrameClass
{
    std::string name;
    bool hasSymbol;
    std::vector<Level> levels;
};

void smallSymbol(Options &options, double pixelsPerModule)
{
    options.moduleWidth = pixelsPerModule * options.frameWidth / 480.0;
    options.barHeight = 60 * options.moduleWidth;
}

void glareBand(Options &options, double slant, double strength, double centre)
{
    options.glare = strength;
    options.glareWidth = 6;
    options.glareSlant = slant;
    options.glareCentre = centre;
}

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
        {"tilt", true,
            {level("10", [](Options &o) { o.tilt = 10; }), level("20", [](Options &o) { o.tilt = 20; }),
                level("30", [](Options &o) { o.tilt = 30; })}},
        {"curved cover", true,
            {level("15", [](Options &o) { o.curvature = 15; }), level("25", [](Options &o) { o.curvature = 25; }),
                level("35", [](Options &o) { o.curvature = 35; })}},
        {"defocus", true,
            {level("0.5", [](Options &o) { o.defocus = 0.5 * o.moduleWidth; }),
                level("0.8", [](Options &o) { o.defocus = 0.8 * o.moduleWidth; }),
                level("1.1", [](Options &o) { o.defocus = 1.1 * o.moduleWidth; })}},
        {"motion blur", true,
            {level("0.7", [](Options &o) { o.motionBlur = 0.7 * o.moduleWidth; }),
                level("1.2", [](Options &o) { o.motionBlur = 1.2 * o.moduleWidth; }),
                level("1.8", [](Options &o) { o.motionBlur = 1.8 * o.moduleWidth; })}},
        {"glare", true,
            {level("120", [](Options &o) { o.glare = 120; }), level("180", [](Options &o) { o.glare = 180; }),
                level("240", [](Options &o) { o.glare = 240; })}},
        {"ink, uneven bars", true,
            {level("spread 0.25", [](Options &o) { o.inkSpread = 0.25; }),
                level("uneven 0.15", [](Options &o) { o.barJitter = 0.15; }),
                level("both",
                    [](Options &o) {
                        o.inkSpread = 0.25;
                        o.barJitter = 0.2;
                    })}},
        {"low light", true,
            {level("0.5", [](Options &o) { o.lowLight = 0.5; }), level("0.25", [](Options &o) { o.lowLight = 0.25; }),
                level("0.12", [](Options &o) { o.lowLight = 0.12; })}},
        {"low contrast", true,
            {level("0.5", [](Options &o) { o.contrast = 0.5; }), level("0.25", [](Options &o) { o.contrast = 0.25; }),
                level("dim", [](Options &o) { o.exposure = 0.45; })}},
        {"uneven light", true,
            {level("0.3", [](Options &o) { o.unevenLight = 0.3; }),
                level("0.6", [](Options &o) { o.unevenLight = 0.6; })}},
        {"occlusion", true,
            {level("0.3", [](Options &o) { o.occlusion = 0.3; }), level("0.6", [](Options &o) { o.occlusion = 0.6; })}},
        {"jpeg", true,
            {level("60", [](Options &o) { o.jpegQuality = 60; }), level("25", [](Options &o) { o.jpegQuality = 25; }),
                level("60, soft and noisy",
                    [](Options &o) {
                        o.jpegQuality = 60;
                        o.defocus = 0.5 * o.moduleWidth;
                        o.noise = 6;
                    })}},
        // Pixels per module in the 480 pixels wide frame that the camera panel reads.
        {"small symbol", true,
            {level("2.0", [](Options &o) { smallSymbol(o, 2.0); }),
                level("1.6", [](Options &o) { smallSymbol(o, 1.6); }),
                level("1.3", [](Options &o) { smallSymbol(o, 1.3); })}},
        {"no symbol", false,
            {level("noise", [](Options &) {}), Level {"text", [](Options &) {}, SyntheticBarcode::Scene::Text},
                Level {"stripes", [](Options &) {}, SyntheticBarcode::Scene::Stripes},
                Level {"stripes, jpeg", [](Options &o) { o.jpegQuality = 60; }, SyntheticBarcode::Scene::Stripes}}},
        // A narrower highlight over two or three digits at several slants, where lines through the
        // same highlight agree on the same wrong widths: what must never give a wrong code. Last, so
        // that the classes before it keep their seeds.
        {"glare band", true,
            {level("60", [](Options &o) { glareBand(o, 60, 160, 20); }),
                level("90", [](Options &o) { glareBand(o, 90, 200, -20); }),
                level("120", [](Options &o) { glareBand(o, 120, 140, 20); }),
                level("150", [](Options &o) { glareBand(o, 150, 220, -8); })}},
    };
}

QImage frameOf(const FrameClass &frameClass, const Level &level, const std::string &code, Options options)
{
    level.apply(options);
    if (frameClass.hasSymbol)
        return SyntheticBarcode::render(code, options);
    return SyntheticBarcode::withoutSymbol(options, level.scene);
}

// Every answer as 13 digits: UPC-A is the EAN-13 symbol with a leading 0.
std::string thirteenDigits(const std::string &code)
{
    return code.size() == 12 ? "0" + code : code;
}

std::optional<std::string> scanWithOurs(VLDecodingSession &session, const QImage &frame, bool scaled, bool columns)
{
    session.scanContext().scanDown = columns;
    session.scanContext().scanUp = columns;
    return session.scan(scaled ? VLCategory::imageWithWidth(frame, 480) : frame).code;
}

// The 32-bit frame as it is: zxing-cpp converts it to grey itself.
std::vector<std::string> readWithZXing(const QImage &frame)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::UPCA);
    const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(),
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ZXing::ImageFormat::BGRX : ZXing::ImageFormat::XRGB,
        int(frame.bytesPerLine()));
    // One symbol at most: the Debian build keeps an assertion that fires when it compares two
    // linear results found on several rows each, which reading several symbols does.
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? std::vector<std::string> {thirteenDigits(result.text())} : std::vector<std::string> {};
}

// zbar reads 8-bit grey only; the conversion is part of what it costs.
std::vector<std::string> readWithZbar(const QImage &frame)
{
    static zbar::ImageScanner scanner = [] {
        zbar::ImageScanner configured;
        configured.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        configured.set_config(zbar::ZBAR_EAN13, zbar::ZBAR_CFG_ENABLE, 1);
        configured.set_config(zbar::ZBAR_UPCA, zbar::ZBAR_CFG_ENABLE, 1);
        return configured;
    }();
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    std::vector<uint8_t> packed(std::size_t(grey.width()) * std::size_t(grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), packed.data() + std::size_t(y) * std::size_t(grey.width()));
    zbar::Image image(unsigned(grey.width()), unsigned(grey.height()), "Y800", packed.data(), packed.size());
    scanner.scan(image);
    std::vector<std::string> codes;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        codes.push_back(thirteenDigits(symbol->get_data()));
    image.set_data(nullptr, 0);
    return codes;
}

// One reader; the session is a scanning run of ours, which the baselines do not need.
struct Reader
{
    const char *name;
    bool ours;
    std::function<std::vector<std::string>(VLDecodingSession &, const QImage &)> read;
};

std::vector<Reader> allReaders()
{
    const auto ours = [](bool scaled, bool columns) {
        return [scaled, columns](VLDecodingSession &session, const QImage &frame) {
            const std::optional<std::string> code = scanWithOurs(session, frame, scaled, columns);
            return code ? std::vector<std::string> {*code} : std::vector<std::string> {};
        };
    };
    return {
        {"live (480 wide, rows)", true, ours(true, false)},
        {"unscaled, rows", true, ours(false, false)},
        {"480 wide, rows and columns", true, ours(true, true)},
        {"zxing-cpp", false, [](VLDecodingSession &, const QImage &frame) { return readWithZXing(frame); }},
        {"zbar", false, [](VLDecodingSession &, const QImage &frame) { return readWithZbar(frame); }},
    };
}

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

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

struct Size
{
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

Options optionsFor(const Size &size, uint32_t seed)
{
    Options options;
    options.frameWidth = size.width;
    options.frameHeight = size.height;
    // The symbol spans about half the frame, as held at reading distance.
    options.moduleWidth = size.width / 210.0;
    options.barHeight = size.height / 3.0;
    options.labelled = true;
    options.seed = seed;
    return options;
}

// What one reader did on one class.
struct Tally
{
    Counts single;
    Counts sequence;
};

void printGoal(const std::string &goal, const std::vector<std::string> &misses)
{
    std::string where;
    for (const std::string &miss : misses)
        where += (where.empty() ? "" : ", ") + miss;
    std::printf("  %-58s %s%s%s\n", goal.c_str(), misses.empty() ? "met" : "missed (", where.c_str(),
        misses.empty() ? "" : ")");
}

// Where the template matcher's error bounds lie: every match of the live frames whose check digit
// holds, right or wrong, counted under pairs of bounds on the digits' and the guards' error.
class TemplateStudy
{
public:
    void add(const QImage &frame, const std::string &expected)
    {
        VLImageManager manager(VLCategory::imageWithWidth(frame, 480));
        for (const VLTemplateDecoder::Match &match : manager.templateMatches()) {
            if (match.checkDigitHolds)
                m_matches.push_back({match.error, match.guardError, match.code == expected});
        }
    }

    void print() const
    {
        const double digitBounds[] = {0.06, 0.08, 0.10, 0.12, 0.14, 0.17};
        const double guardBounds[] = {0.20, 0.25, 0.30, 0.35, 0.50, 1.01};
        std::printf("\ntemplate matches whose check digit holds, right/wrong, under bounds on the error of the\n"
                    "digits (rows) and of the guards (columns)\n%8s",
            "");
        for (double guard : guardBounds)
            std::printf(" %11.2f", guard);
        std::printf("\n");
        for (double digits : digitBounds) {
            std::printf("%8.2f", digits);
            for (double guard : guardBounds) {
                int right = 0;
                int wrong = 0;
                for (const Sample &sample : m_matches) {
                    if (sample.error < digits && sample.guardError < guard)
                        ++(sample.right ? right : wrong);
                }
                std::printf(" %6d/%-4d", right, wrong);
            }
            std::printf("\n");
        }
    }

private:
    struct Sample
    {
        double error;
        double guardError;
        bool right;
    };
    std::vector<Sample> m_matches;
};

} // namespace

int main(int argc, char **argv)
{
    // Measured headless, as every benchmark is: nothing here needs a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::vector<std::string> codes
        = {"4006381333931", "0036000291452", SyntheticBarcode::withCheckDigit("978030640615")};
    const Size sizes[] = {{640, 480}, {1280, 720}};
    // --live leaves out the two other ways of running ours, for a quicker run of the goals.
    std::vector<Reader> readers = allReaders();
    if (argc > 1 && std::string(argv[1]) == "--live") {
        const std::string live = readers.front().name;
        std::erase_if(readers, [&](const Reader &reader) { return reader.ours && reader.name != live; });
    }

    // The generator must make frames every reader reads when clean, else nothing below means anything.
    for (const Size &size : sizes) {
        for (const std::string &code : codes) {
            const QImage frame = SyntheticBarcode::render(code, optionsFor(size, 1));
            for (const Reader &reader : readers) {
                // Of ours, the unscaled reader vouches for the frames; the others are measured below.
                if (reader.ours && std::string(reader.name) != "unscaled, rows")
                    continue;
                VLDecodingSession session;
                if (reader.read(session, frame) != std::vector<std::string> {code}) {
                    std::printf("%s does not read the clean %s frame of %s: the generator is wrong\n", reader.name,
                        size.name().c_str(), code.c_str());
                    return 1;
                }
            }
        }
    }

    TemplateStudy study;
    std::map<std::string, std::vector<double>> times; // by reader and size
    std::map<std::string, std::vector<double>> floors; // by size
    std::map<std::string, std::vector<Tally>> tallies; // by class, one per reader
    std::printf("%-14s %-28s %22s %22s\n", "class", "reader", "single: ok/wrong/none", "six frames: ok/wrong/none");
    uint32_t seed = 100;
    const std::vector<FrameClass> classes = frameClasses();
    for (const FrameClass &frameClass : classes) {
        std::vector<Tally> &tally = tallies[frameClass.name];
        tally.resize(readers.size());
        for (const Size &size : sizes) {
            for (const Level &level : frameClass.levels) {
                for (const std::string &code : codes) {
                    const std::string expected = frameClass.hasSymbol ? code : std::string();
                    seed += 10;
                    const QImage frame = frameOf(frameClass, level, code, optionsFor(size, seed));
                    {
                        const double start = processorSeconds();
                        VLImageManager floor(frame);
                        for (int64_t row = 0; row < floor.imageHeight(); ++row)
                            floor.pixelsForRow(row);
                        floors[size.name()].push_back(processorSeconds() - start);
                    }
                    std::vector<QImage> sequence;
                    for (uint32_t frameNumber = 1; frameNumber <= 6; ++frameNumber)
                        sequence.push_back(frameOf(frameClass, level, code, optionsFor(size, seed + frameNumber)));
                    for (const QImage &each : sequence)
                        study.add(each, expected);
                    for (std::size_t r = 0; r < readers.size(); ++r) {
                        {
                            VLDecodingSession session;
                            const double start = processorSeconds();
                            const std::vector<std::string> read = readers[r].read(session, frame);
                            times[std::string(readers[r].name) + " " + size.name()].push_back(
                                processorSeconds() - start);
                            count(tally[r].single, read, expected);
                        }
                        VLDecodingSession session;
                        std::vector<std::string> reads;
                        for (const QImage &next : sequence) {
                            const std::vector<std::string> read = readers[r].read(session, next);
                            reads.insert(reads.end(), read.begin(), read.end());
                        }
                        count(tally[r].sequence, reads, expected);
                    }
                }
            }
        }
        for (std::size_t r = 0; r < readers.size(); ++r) {
            std::printf("%-14s %-28s %12d/%d/%d %20d/%d/%d\n", frameClass.name.c_str(), readers[r].name,
                tally[r].single.correct, tally[r].single.misread, tally[r].single.noRead, tally[r].sequence.correct,
                tally[r].sequence.misread, tally[r].sequence.noRead);
        }
    }

    study.print();

    std::printf("\nprocessor time per frame, conversion included (frame interval 200 ms)\n");
    std::map<std::string, double> medians; // by reader and size
    for (const Size &size : sizes) {
        const double floor = percentile(floors[size.name()], 0.5);
        std::printf(
            "  %s grey conversion of the whole frame (floor): median %7.2f ms\n", size.name().c_str(), floor * 1000);
        for (const Reader &reader : readers) {
            const std::vector<double> &measured = times[std::string(reader.name) + " " + size.name()];
            const double median = percentile(measured, 0.5);
            medians[std::string(reader.name) + " " + size.name()] = median;
            std::printf("  %s %-28s median %7.2f ms (%.1fx floor, %.3f of the interval), 95th %7.2f ms\n",
                size.name().c_str(), reader.name, median * 1000, median / floor, median / 0.2,
                percentile(measured, 0.95) * 1000);
        }
    }

    // Each way of running ours against the baselines; the live path is the one the goals are about.
    for (std::size_t o = 0; o < readers.size(); ++o) {
        if (!readers[o].ours)
            continue;
        std::printf("\ngoals for ours, %s\n", readers[o].name);
        std::vector<std::string> slow;
        for (const Size &size : sizes) {
            if (medians[std::string(readers[o].name) + " " + size.name()] >= 0.2)
                slow.push_back(size.name());
        }
        printGoal("median time per frame under the 200 ms interval", slow);
        std::vector<std::string> misreads, fewerSingle, fewerSequence;
        for (const FrameClass &frameClass : classes) {
            const std::vector<Tally> &tally = tallies[frameClass.name];
            if (tally[o].single.misread > 0 || tally[o].sequence.misread > 0)
                misreads.push_back(frameClass.name);
            int bestSingle = 0;
            int bestSequence = 0;
            for (std::size_t b = 0; b < readers.size(); ++b) {
                if (!readers[b].ours) {
                    bestSingle = std::max(bestSingle, tally[b].single.correct);
                    bestSequence = std::max(bestSequence, tally[b].sequence.correct);
                }
            }
            if (frameClass.hasSymbol && tally[o].single.correct < bestSingle)
                fewerSingle.push_back(frameClass.name);
            if (frameClass.hasSymbol && tally[o].sequence.correct < bestSequence)
                fewerSequence.push_back(frameClass.name);
        }
        printGoal("no wrong read in any class, frames without a symbol included", misreads);
        printGoal("reads as often as the better baseline, single frames", fewerSingle);
        printGoal("reads as often as the better baseline, six frames", fewerSequence);
        for (std::size_t b = 0; b < readers.size(); ++b) {
            if (readers[b].ours)
                continue;
            std::vector<std::string> slower;
            for (const Size &size : sizes) {
                if (medians[std::string(readers[o].name) + " " + size.name()]
                    > medians[std::string(readers[b].name) + " " + size.name()])
                    slower.push_back(size.name());
            }
            printGoal(std::string("median time per frame at most ") + readers[b].name + "'s", slower);
        }
    }
    return 0;
}
