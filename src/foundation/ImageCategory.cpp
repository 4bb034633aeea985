#include "foundation/ImageCategory.h"

#include <QPainter>
#include <cmath>

namespace {

// Rounded half to even; a picture has at least one pixel each way, also for sizes that round to 0,
// are negative or are not numbers. Absurd sizes stop at a bound so that the conversion stays
// defined; no picture that large can be made anyway.
int pixelCount(double length)
{
    if (!(length >= 1.0))
        return 1;
    constexpr double largest = 1 << 20;
    return static_cast<int>(std::nearbyint(std::min(length, largest)));
}

// The other side of a picture scaled to one given side; 1 when the proportion is not a number or
// not positive.
double proportionalLength(double other, double given, double original)
{
    const double length = other * given / original;
    return length > 0 ? length : 1.0;
}

} // namespace

namespace VLCategory {

void normalizeSize(QImage &image)
{
    if (image.devicePixelRatio() != 1.0)
        image.setDevicePixelRatio(1.0);
}

QImage imageWithSize(const QImage &image, const QSizeF &size)
{
    QImage result(pixelCount(size.width()), pixelCount(size.height()), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    result.fill(Qt::transparent);
    QImage source = image;
    normalizeSize(source);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(result.size())), source);
    return result;
}

QImage imageWithHeight(const QImage &image, double height)
{
    const double width = proportionalLength(image.width(), height, image.height());
    return imageWithSize(image, QSizeF(width, height));
}

QImage imageWithWidth(const QImage &image, double width)
{
    const double height = proportionalLength(image.height(), width, image.width());
    return imageWithSize(image, QSizeF(width, height));
}

bool isValidImage(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    const QImage picture = QImage::fromData(data);
    return !picture.isNull() && picture.width() > 1 && picture.height() > 1;
}

} // namespace VLCategory
