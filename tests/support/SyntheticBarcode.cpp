#include "SyntheticBarcode.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The symbology's digit patterns, 1 for a bar module: set A (odd) left digits; set B and the right
// digits follow from it.
const char *const leftOdd[10]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which left digits use set B, by leading digit.
const char *const parityOfLeading[10]
    = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

constexpr double paper = 230;
constexpr double ink = 20;
constexpr double middleGrey = 125;
constexpr int productGrey = 70;

std::string rightPattern(int digit)
{
    std::string pattern = leftOdd[digit];
    for (char &module : pattern)
        module = module == '1' ? '0' : '1';
    return pattern;
}

std::string evenPattern(int digit)
{
    const std::string right = rightPattern(digit);
    return {right.rbegin(), right.rend()};
}

using Grey = std::vector<float>;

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

void blur(Grey &grey, int width, int height, double sigma)
{
    if (sigma <= 0)
        return;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[std::size_t(i + radius)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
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

QImage imageOf(const Grey &grey, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int value
                = std::clamp(int(std::lround(grey[std::size_t(y) * std::size_t(width) + std::size_t(x)])), 0, 255);
            line[x] = qRgb(value, value, value);
        }
    }
    return image;
}

// Everything after the drawing: light, blur, noise and compression, in the order a camera adds them.
QImage degraded(const QImage &drawn, const SyntheticBarcode::Options &options)
{
    const int width = drawn.width();
    const int height = drawn.height();
    Grey grey = greyOf(drawn);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float &value = grey[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            value = float(middleGrey + options.contrast * (value - middleGrey)) * float(options.exposure);
            value *= float(1 - options.unevenLight * x / std::max(1, width - 1));
        }
    }
    blur(grey, width, height, options.blurSigma);
    if (options.noise > 0) {
        std::mt19937 random(options.seed);
        std::normal_distribution<float> noise(0, float(options.noise));
        for (float &value : grey)
            value += noise(random);
    }
    QImage image = imageOf(grey, width, height);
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

std::string SyntheticBarcode::withCheckDigit(const std::string &digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * ((digits.size() - i) % 2 == 1 ? 3 : 1);
    return digits + char('0' + (10 - sum % 10) % 10);
}

std::vector<bool> SyntheticBarcode::modules(const std::string &code)
{
    std::string pattern = "101";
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

QImage SyntheticBarcode::render(const std::string &code, const Options &options)
{
    QImage image(options.frameWidth, options.frameHeight, QImage::Format_RGB32);
    image.fill(qRgb(int(paper), int(paper), int(paper)));
    const double symbolWidth = (95 + 2 * options.quietModules) * options.moduleWidth;
    const QRectF symbol(-symbolWidth / 2, -options.barHeight / 2, symbolWidth, options.barHeight);
    QTransform placement;
    if (options.perspective > 0) {
        const double shrink = options.barHeight * options.perspective / 2;
        QPolygonF from({symbol.topLeft(), symbol.topRight(), symbol.bottomRight(), symbol.bottomLeft()});
        QPolygonF to({symbol.topLeft(), symbol.topRight() + QPointF(0, shrink),
            symbol.bottomRight() - QPointF(0, shrink), symbol.bottomLeft()});
        QTransform::quadToQuad(from, to, placement);
    }
    placement *= QTransform().rotate(options.rotation);
    placement *= QTransform::fromTranslate(
        options.frameWidth / 2.0 + options.offsetX, options.frameHeight / 2.0 + options.offsetY);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(placement);
    painter.setPen(Qt::NoPen);
    if (options.labelled) {
        painter.fillRect(
            placement.inverted().mapRect(QRectF(image.rect())), QColor(productGrey, productGrey, productGrey));
        painter.fillRect(symbol, QColor(int(paper), int(paper), int(paper)));
        const double stripe = symbol.right() + 4 * options.moduleWidth;
        painter.fillRect(QRectF(stripe, symbol.top(), 4 * options.moduleWidth, symbol.height()),
            QColor(int(paper), int(paper), int(paper)));
    }
    painter.setBrush(QColor(int(ink), int(ink), int(ink)));
    const std::vector<bool> bars = modules(code);
    const double left = symbol.left() + options.quietModules * options.moduleWidth;
    for (std::size_t i = 0; i < bars.size();) {
        std::size_t end = i;
        while (end < bars.size() && bars[end] == bars[i])
            ++end;
        if (bars[i])
            painter.drawRect(QRectF(left + double(i) * options.moduleWidth, symbol.top(),
                double(end - i) * options.moduleWidth, options.barHeight));
        i = end;
    }
    if (options.occlusion > 0) {
        // A blot over the upper left of the symbol, as a thumb holding the item would leave.
        const double blotHeight = options.occlusion * options.barHeight;
        painter.setBrush(QColor(150, 150, 150));
        painter.drawEllipse(
            QRectF(left, symbol.top() - blotHeight / 2, 95 * options.moduleWidth / 2, blotHeight * 1.5));
    }
    painter.end();
    return degraded(image, options);
}

QImage SyntheticBarcode::withoutSymbol(const Options &options, bool textLike)
{
    QImage image(options.frameWidth, options.frameHeight, QImage::Format_RGB32);
    image.fill(qRgb(int(paper), int(paper), int(paper)));
    std::mt19937 random(options.seed);
    if (textLike) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(int(ink), int(ink), int(ink)));
        std::uniform_real_distribution<double> stroke(1.0, 4.0);
        std::uniform_real_distribution<double> gap(1.0, 6.0);
        std::uniform_int_distribution<int> letters(2, 9);
        const double lineHeight = 14;
        for (double y = 20; y + lineHeight < options.frameHeight - 20; y += lineHeight * 1.8) {
            double x = 20;
            while (x < options.frameWidth - 40) {
                for (int letter = letters(random); letter > 0; --letter) {
                    painter.drawRect(QRectF(x, y, stroke(random), lineHeight * (letter % 3 == 0 ? 1.0 : 0.7)));
                    x += gap(random) + 2;
                }
                x += 12;
            }
        }
    }
    Options rest = options;
    rest.seed = options.seed + 1;
    if (!textLike && rest.noise <= 0)
        rest.noise = 40;
    return degraded(image, rest);
}
