/*
 * Draws an EAN-13 symbol, or a scene without one, as a clean grey picture and then passes it
 * through a simulated camera. render() turns the code into modules, merges equal neighbours into
 * bars and paints them through a placement transform and a LabelShape, while withoutSymbol()
 * paints marks or stripes straight into the frame. Both finish in degraded(), which works on a
 * float copy of the pixels so that the steps do not round in between. Random numbers come from
 * generators seeded with fixed offsets from the seed, which keeps a frame repeatable.
 */
#include "SyntheticBarcode.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace {

// The symbology's digit patterns, 1 for a bar module: set A (odd) left digits; set B and the right
// digits follow from it.
const char *const leftOdd[10]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which left digits use set B, by leading digit.
const char *const parityOfLeading[10]
    = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Paper and ink stay short of 255 and 0, so noise can move a pixel either way before imageOf()
// clamps it. The middle grey is their mean, (230 + 20) / 2 = 125, so a change of contrast moves
// both by the same amount.
constexpr double paper = 230;
constexpr double ink = 20;
constexpr double middleGrey = 125;
constexpr int productGrey = 70;

// The complement of the set A pattern: digit 0 is 0001101 on the left and 1110010 on the right.
std::string rightPattern(int digit)
{
    std::string pattern = leftOdd[digit];
    for (char &module : pattern)
        module = module == '1' ? '0' : '1';
    return pattern;
}

// Set B is the right-hand pattern read backwards: digit 0 gives 1110010 and from it 0100111. Like
// set A it starts with a space and ends with a bar, so the two can be mixed freely in the left
// half.
std::string evenPattern(int digit)
{
    const std::string right = rightPattern(digit);
    return {right.rbegin(), right.rend()};
}

using Grey = std::vector<float>;

// Reads the red channel alone, which is enough because the drawing uses equal red, green and blue.
// The cast to QRgb needs an image of 32 bits a pixel.
Grey greyOf(const QImage &image)
{
    Grey grey(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            grey[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = float(qRed(line[x]));
    }
    return grey;
}

// A Gaussian blur in two passes, rows into a second buffer and then columns back into the frame,
// which gives the same result as a square kernel for far fewer multiplications. The kernel ends at
// three standard deviations: a sigma of 1 gives radius 3 and 7 weights.
void blur(Grey &grey, int width, int height, double sigma)
{
    if (sigma <= 0)
        return;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[std::size_t(i + radius)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
    // Weights that add up to 1 keep an even area at its grey level.
    for (float &weight : kernel)
        weight /= sum;
    Grey pass(grey.size());
    const auto at = [&](const Grey &source, int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return source[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float value = 0;
            for (int i = -radius; i <= radius; ++i)
                value += kernel[std::size_t(i + radius)] * at(grey, x + i, y);
            pass[std::size_t(y) * std::size_t(width) + std::size_t(x)] = value;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float value = 0;
            for (int i = -radius; i <= radius; ++i)
                value += kernel[std::size_t(i + radius)] * at(pass, x, y + i);
            grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] = value;
        }
    }
}

// Every pixel the weighted mean of its neighbours at the given offsets, the frame's border repeated.
void convolve(Grey &grey, int width, int height, const std::vector<std::pair<QPoint, float>> &kernel)
{
    // An empty kernel means the effect is switched off, and a single entry is the centre pixel
    // with weight 1; both leave the frame as it is.
    if (kernel.size() < 2)
        return;
    // The result is written over the frame, so the neighbours have to be read from a copy that
    // still holds the old values.
    const Grey source = grey;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float value = 0;
            for (const auto &[offset, weight] : kernel) {
                const int sx = std::clamp(x + offset.x(), 0, width - 1);
                const int sy = std::clamp(y + offset.y(), 0, height - 1);
                value += weight * source[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
            }
            grey[std::size_t(y) * std::size_t(width) + std::size_t(x)] = value;
        }
    }
}

// A defocused lens spreads a point over a disc, each pixel weighted by how much of it the disc covers.
std::vector<std::pair<QPoint, float>> discKernel(double radius)
{
    std::vector<std::pair<QPoint, float>> kernel;
    if (radius <= 0)
        return kernel;
    const int reach = int(std::ceil(radius));
    // Coverage is estimated from 8 by 8 sample points in each pixel. With radius 1 all 64 points
    // of the centre pixel lie inside the disc, but only 30 of those in the pixel to its right.
    constexpr int steps = 8;
    float sum = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            int inside = 0;
            for (int sy = 0; sy < steps; ++sy) {
                for (int sx = 0; sx < steps; ++sx) {
                    const double px = dx - 0.5 + (sx + 0.5) / steps;
                    const double py = dy - 0.5 + (sy + 0.5) / steps;
                    inside += px * px + py * py <= radius * radius ? 1 : 0;
                }
            }
            if (inside > 0) {
                kernel.emplace_back(QPoint(dx, dy), float(inside));
                sum += float(inside);
            }
        }
    }
    for (auto &entry : kernel)
        entry.second /= sum;
    return kernel;
}

// A sideways shake spreads a point evenly over a horizontal segment of the given length.
std::vector<std::pair<QPoint, float>> motionKernel(double length)
{
    std::vector<std::pair<QPoint, float>> kernel;
    // A shake of a pixel or less stays within the centre pixel.
    if (length <= 1)
        return kernel;
    const double half = length / 2;
    float sum = 0;
    for (int dx = -int(std::ceil(half)); dx <= int(std::ceil(half)); ++dx) {
        // The overlap of this pixel, half a pixel to each side of dx, with the segment. A length
        // of 4 gives 0.5, 1, 1, 1, 0.5, which become 0.125, 0.25, 0.25, 0.25, 0.125 once divided
        // by their sum.
        const double covered = std::min(double(dx) + 0.5, half) - std::max(double(dx) - 0.5, -half);
        if (covered > 0) {
            kernel.emplace_back(QPoint(dx, 0), float(covered));
            sum += float(covered);
        }
    }
    for (auto &entry : kernel)
        entry.second /= sum;
    return kernel;
}

QImage imageOf(const Grey &grey, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Noise, exposure and gain can carry a value outside 0 to 255, and qRgb() keeps just
            // the low eight bits, so without the clamp 260 would come out as 4.
            const int value
                = std::clamp(int(std::lround(grey[std::size_t(y) * std::size_t(width) + std::size_t(x)])), 0, 255);
            line[x] = qRgb(value, value, value);
        }
    }
    return image;
}

// How much of a glare band's light falls on a pixel: the band is slanted from the rows, so that
// each row meets it over a few modules at a place of its own.
double glareShare(const SyntheticBarcode::Options &options, int x, int y)
{
    const double slant = options.glareSlant * M_PI / 180;
    // The band is placed in frame coordinates: it moves with the symbol's offset but does not turn
    // with its rotation.
    const double centreX = options.frameWidth / 2.0 + options.offsetX + options.glareCentre * options.moduleWidth;
    const double centreY = options.frameHeight / 2.0 + options.offsetY;
    // The signed distance from the band's centre line. At 90 degrees it is simply x - centreX; at
    // 70 degrees the centre line shifts about 0.36 pixels to the right with every row further
    // down.
    const double across = (x - centreX) * std::sin(slant) - (y - centreY) * std::cos(slant);
    const double sigma = options.glareWidth * options.moduleWidth;
    return std::exp(-across * across / (2 * sigma * sigma));
}

// The sensor in low light: few photons, so shot noise that grows with the signal, the sensor's own
// read noise, clipping at white, then the gain that brings the frame back towards its brightness.
void exposeInLowLight(Grey &grey, double light, std::mt19937 &random)
{
    if (light >= 1)
        return;
    // Up to a gain of 4 the mean brightness is restored; below a light of 0.25 the frame stays
    // dark as well as noisy. At 0.1, a grey of 230 becomes 23 and then 92.
    const double gain = std::min(1 / light, 4.0);
    std::normal_distribution<float> unit(0, 1);
    for (float &value : grey) {
        const double signal = value * light;
        // The variance is half the signal plus 9 for the read noise. At a light of 0.25 a grey of
        // 200 becomes a signal of 50 with sigma about 5.8, which the gain of 4 turns into about 23
        // grey levels.
        const double sigma = std::sqrt(0.5 * signal + 9);
        value = float(std::clamp(signal + sigma * unit(random), 0.0, 255.0) * gain);
    }
}

// Everything after the drawing: light, optics, sensor, noise and compression, in the order a
// camera adds them.
QImage degraded(const QImage &drawn, const SyntheticBarcode::Options &options)
{
    const int width = drawn.width();
    const int height = drawn.height();
    Grey grey = greyOf(drawn);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float &value = grey[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // Contrast scales the distance from the middle grey before exposure scales the whole:
            // at contrast 0.5, paper goes from 230 to 177.5 and ink from 20 to 72.5.
            value = float(middleGrey + options.contrast * (value - middleGrey)) * float(options.exposure);
            value *= float(1 - options.unevenLight * x / std::max(1, width - 1));
            // Clipping here, before the blur, loses detail for good. With 235 levels of glare on
            // an otherwise unchanged frame, ink at the band's centre reaches 20 + 235 = 255 and
            // cannot be told from paper.
            if (options.glare > 0)
                value = std::min(255.0f, value + float(options.glare * glareShare(options, x, y)));
        }
    }
    blur(grey, width, height, options.blurSigma);
    convolve(grey, width, height, discKernel(options.defocus));
    convolve(grey, width, height, motionKernel(options.motionBlur));
    // Sensor noise has a generator of its own, so switching low light on or off does not change
    // the numbers drawn for the plain noise below.
    std::mt19937 sensor(options.seed + 2);
    exposeInLowLight(grey, options.lowLight, sensor);
    if (options.noise > 0) {
        std::mt19937 random(options.seed);
        std::normal_distribution<float> noise(0, float(options.noise));
        for (float &value : grey)
            value += noise(random);
    }
    QImage image = imageOf(grey, width, height);
    // Compression comes last and works on whole grey levels, so its artefacts include the effect
    // of the noise. The decoded picture is converted back so that the caller gets the same pixel
    // format with or without compression.
    if (options.jpegQuality >= 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", options.jpegQuality);
        image = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

} // namespace

// Weights alternate 3, 1, 3 from the last digit leftwards. For 123456789012 the sum is 92, so the
// check digit is 10 - 2 = 8; the outer modulo turns 10 into 0 when the sum is already a multiple
// of ten.
std::string SyntheticBarcode::withCheckDigit(const std::string &digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * ((digits.size() - i) % 2 == 1 ? 3 : 1);
    return digits + char('0' + (10 - sum % 10) % 10);
}

// Expects 13 decimal digits, since each one is used as a table index unchecked. The length is 3 +
// 6 * 7 + 5 + 6 * 7 + 3 = 95.
std::vector<bool> SyntheticBarcode::modules(const std::string &code)
{
    std::string pattern = "101";
    // The leading digit has no modules of its own; it shows only in the choice of sets for the
    // next six. A leading 5 gives ABBAAB, so the second and third of them use set B.
    const char *parity = parityOfLeading[code[0] - '0'];
    for (int i = 1; i <= 6; ++i) {
        const int digit = code[std::size_t(i)] - '0';
        pattern += parity[i - 1] == 'A' ? std::string(leftOdd[digit]) : evenPattern(digit);
    }
    pattern += "01010";
    for (int i = 7; i <= 12; ++i)
        pattern += rightPattern(code[std::size_t(i)] - '0');
    pattern += "101";
    std::vector<bool> bars;
    for (char module : pattern)
        bars.push_back(module == '1');
    return bars;
}

// Counts runs of equal modules. Every digit adds four runs and none merges with its neighbour,
// because colours alternate where patterns meet: 3 + 24 + 5 + 24 + 3 = 59.
std::vector<int> SyntheticBarcode::elementWidths(const std::string &code)
{
    std::vector<int> widths;
    bool previous = false;
    for (bool bar : modules(code)) {
        if (widths.empty() || bar != previous)
            widths.push_back(0);
        ++widths.back();
        previous = bar;
    }
    return widths;
}

namespace {

// Where a point of the flat label lands once the label is curved round a cylinder and turned away
// from the camera; (u, v) and the answer are pixels from the symbol's centre. A flat label that
// faces the camera stays as it is.
class LabelShape
{
public:
    explicit LabelShape(const SyntheticBarcode::Options &options)
        : m_turn(options.tilt * M_PI / 180)
        , m_distance(options.frameWidth)
    {
        // The radius at which half the symbol's width, taken as arc length, spans the given angle.
        // At 45 degrees and 3 pixels a module that is 142.5 / 0.785, about 181 pixels. A radius of
        // 0 stands for a flat label.
        if (options.curvature > 0)
            m_radius = 95 / 2.0 * options.moduleWidth / (options.curvature * M_PI / 180);
    }

    bool isFlat() const { return m_radius == 0 && m_turn == 0; }

    QPointF operator()(double u, double v) const
    {
        double x = u;
        double z = 0; // away from the camera
        if (m_radius > 0) {
            // u is a length along the curved surface, so u / m_radius is the angle from the
            // middle. In the 45 degree example the symbol's end lands at about 128 pixels instead
            // of 142.5.
            x = m_radius * std::sin(u / m_radius);
            z = m_radius * (1 - std::cos(u / m_radius));
        }
        const double turnedX = x * std::cos(m_turn) - z * std::sin(m_turn);
        const double turnedZ = x * std::sin(m_turn) + z * std::cos(m_turn);
        // Pinhole projection, with scale 1 at the symbol's centre. With a tilt of 30 degrees and a
        // distance of 640, u = -100 lands at about -94 and u = 100 at about 80.
        const double scale = m_distance / (m_distance + turnedZ);
        return {turnedX * scale, v * scale};
    }

    // A rectangle of the label, its long sides followed in small steps so that they bend with it.
    QPolygonF operator()(const QRectF &rectangle) const
    {
        constexpr int steps = 48;
        QPolygonF polygon;
        for (int i = 0; i <= steps; ++i)
            polygon << (*this)(rectangle.left() + rectangle.width() * i / steps, rectangle.top());
        // The lower side is followed backwards so that the outline closes without crossing itself.
        for (int i = steps; i >= 0; --i)
            polygon << (*this)(rectangle.left() + rectangle.width() * i / steps, rectangle.bottom());
        return polygon;
    }

private:
    double m_radius = 0;
    double m_turn;
    double m_distance;
};

} // namespace

QImage SyntheticBarcode::render(const std::string &code, const Options &options)
{
    QImage image(options.frameWidth, options.frameHeight, QImage::Format_RGB32);
    image.fill(qRgb(int(paper), int(paper), int(paper)));
    const double symbolWidth = (95 + 2 * options.quietModules) * options.moduleWidth;
    const QRectF symbol(-symbolWidth / 2, -options.barHeight / 2, symbolWidth, options.barHeight);
    QTransform placement;
    if (options.perspective > 0) {
        // Taken off both the top and the bottom of the right end: at 0.5 and a height of 160 that
        // is 40 pixels each, leaving 80.
        const double shrink = options.barHeight * options.perspective / 2;
        QPolygonF from({symbol.topLeft(), symbol.topRight(), symbol.bottomRight(), symbol.bottomLeft()});
        QPolygonF to({symbol.topLeft(), symbol.topRight() + QPointF(0, shrink),
            symbol.bottomRight() - QPointF(0, shrink), symbol.bottomLeft()});
        QTransform::quadToQuad(from, to, placement);
    }
    // Each factor applies after those before it, so the symbol is foreshortened and turned about
    // its own centre, and only then moved to its place in the frame.
    placement *= QTransform().rotate(options.rotation);
    placement *= QTransform::fromTranslate(
        options.frameWidth / 2.0 + options.offsetX, options.frameHeight / 2.0 + options.offsetY);
    const LabelShape shape(options);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(placement);
    painter.setPen(Qt::NoPen);
    if (options.labelled) {
        // The painter already carries the placement, so the frame's rectangle is mapped back
        // through its inverse to cover every pixel of the frame.
        painter.fillRect(
            placement.inverted().mapRect(QRectF(image.rect())), QColor(productGrey, productGrey, productGrey));
        const auto paperOver = [&](const QRectF &area) {
            if (shape.isFlat()) {
                painter.fillRect(area, QColor(int(paper), int(paper), int(paper)));
                return;
            }
            painter.setBrush(QColor(int(paper), int(paper), int(paper)));
            painter.drawPolygon(shape(area));
        };
        paperOver(symbol);
        const double stripe = symbol.right() + 4 * options.moduleWidth;
        paperOver(QRectF(stripe, symbol.top(), 4 * options.moduleWidth, symbol.height()));
    }
    // Set after the label is painted, because paperOver() leaves the paper brush behind when the
    // label is bent.
    painter.setBrush(QColor(int(ink), int(ink), int(ink)));
    const std::vector<bool> bars = modules(code);
    const double left = symbol.left() + options.quietModules * options.moduleWidth;
    std::mt19937 printing(options.seed + 3);
    std::uniform_real_distribution<double> misplaced(-options.barJitter, options.barJitter);
    const auto edgeAt = [&](std::size_t module, double grown) {
        // One draw for each bar edge, so a bar's width varies as well as its position.
        const double off = options.barJitter > 0 ? misplaced(printing) : 0;
        return left + (double(module) + grown + off) * options.moduleWidth;
    };
    // Equal modules are joined into one bar before drawing. Drawn singly, anti-aliasing would
    // leave faint seams between them at fractional widths, and ink spread would be added inside
    // the bar.
    for (std::size_t i = 0; i < bars.size();) {
        std::size_t end = i;
        while (end < bars.size() && bars[end] == bars[i])
            ++end;
        if (bars[i]) {
            // An ink spread of 0.4 moves each side out by 0.2 modules: at 3 pixels a module, a
            // single-module bar grows from 3 to 4.2 pixels and the spaces beside it shrink to
            // match.
            const double from = edgeAt(i, -options.inkSpread / 2);
            const double to = edgeAt(end, options.inkSpread / 2);
            const QRectF bar(from, symbol.top(), to - from, options.barHeight);
            // A bar's sides stay straight on a cylinder whose axis runs along the bars.
            if (shape.isFlat())
                painter.drawRect(bar);
            else
                painter.drawPolygon(QPolygonF({shape(bar.left(), bar.top()), shape(bar.right(), bar.top()),
                    shape(bar.right(), bar.bottom()), shape(bar.left(), bar.bottom())}));
        }
        i = end;
    }
    if (options.occlusion > 0) {
        // A blot over the upper left of the symbol, as a thumb holding the item would leave.
        const double blotHeight = options.occlusion * options.barHeight;
        // The ellipse starts half a blot height above the symbol and is one and a half high, so it
        // reaches exactly blotHeight below the top edge.
        painter.setBrush(QColor(150, 150, 150));
        painter.drawEllipse(
            QRectF(left, symbol.top() - blotHeight / 2, 95 * options.moduleWidth / 2, blotHeight * 1.5));
    }
    painter.end();
    return degraded(image, options);
}

QImage SyntheticBarcode::withoutSymbol(const Options &options, Scene scene)
{
    QImage image(options.frameWidth, options.frameHeight, QImage::Format_RGB32);
    image.fill(qRgb(int(paper), int(paper), int(paper)));
    std::mt19937 random(options.seed);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(int(ink), int(ink), int(ink)));
    if (scene == Scene::Text) {
        std::uniform_real_distribution<double> stroke(1.0, 4.0);
        std::uniform_real_distribution<double> gap(1.0, 6.0);
        std::uniform_int_distribution<int> letters(2, 9);
        const double lineHeight = 14;
        for (double y = 20; y + lineHeight < options.frameHeight - 20; y += lineHeight * 1.8) {
            double x = 20;
            while (x < options.frameWidth - 40) {
                // The width is tested only between words, so the last word of a line may run past
                // the right border, where it is cut off.
                for (int letter = letters(random); letter > 0; --letter) {
                    painter.drawRect(QRectF(x, y, stroke(random), lineHeight * (letter % 3 == 0 ? 1.0 : 0.7)));
                    x += gap(random) + 2;
                }
                x += 12;
            }
        }
    } else if (scene == Scene::Stripes) {
        // Bars and spaces of one to four modules in blocks with light margins, the stuff of which
        // a false start or end pattern is made.
        std::uniform_int_distribution<int> modules(1, 4);
        std::uniform_int_distribution<int> blockLength(20, 70);
        const double module = options.moduleWidth;
        for (double top = 10; top + 60 < options.frameHeight; top += 90) {
            double x = 15 * module * (0.5 + std::uniform_real_distribution<double>(0, 1)(random));
            while (x < options.frameWidth - 20 * module) {
                // Setting the lowest bit makes the count odd, 20 becoming 21, so that each block
                // both starts and ends with a bar.
                for (int element = blockLength(random) | 1; element > 0; --element) {
                    const double width = modules(random) * module;
                    if (element % 2 == 1)
                        painter.drawRect(QRectF(x, top, width, 70));
                    x += width;
                }
                x += 12 * module;
            }
        }
    }
    painter.end();
    Options rest = options;
    // Another seed for the camera steps, so that their noise does not repeat the numbers that laid
    // out the scene.
    rest.seed = options.seed + 1;
    // Nothing is drawn for the noise scene, so without some noise the frame would be blank paper.
    if (scene == Scene::Noise && rest.noise <= 0)
        rest.noise = 40;
    return degraded(image, rest);
}
