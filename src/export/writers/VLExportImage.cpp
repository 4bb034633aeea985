/*
 * Turns an item's stored bytes into a picture, scales it to an export's limits and encodes it to a
 * device. Reading and decoding are separate steps, so a caller can fetch the bytes in one place
 * and decode them in another. The one shared state is the installed encoder, which encode() asks
 * before it falls back to QImageWriter.
 */
#include "export/writers/VLExportImage.h"

#include <QImageWriter>
#include <algorithm>
#include <cmath>

#include "foundation/ImageCategory.h"
#include "model/VLItem.h"

namespace {

const QString coverKeypath = QStringLiteral("largestImageAvailable");

VLExportImage::Encoder &installedEncoder()
{
    static VLExportImage::Encoder encoder;
    return encoder;
}

} // namespace

QImage VLExportImage::imageForItem(const VLItem &item, const QString &keypath)
{
    return imageFromData(imageDataForItem(item, keypath));
}

QByteArray VLExportImage::imageDataForItem(const VLItem &item, const QString &keypath)
{
    return keypath == coverKeypath ? item.largestImageAvailableUncached() : item.value(keypath).toByteArray();
}

QImage VLExportImage::imageFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QImage image = QImage::fromData(data);
    // Only a picture that was really decoded is normalized; bytes that hold none come back as a
    // null image, which callers test for.
    if (!image.isNull())
        VLCategory::normalizeSize(image);
    return image;
}

QSize VLExportImage::fittedSize(const QSize &size, int maxWidth, int maxHeight)
{
    // Starting at 1.0 means a picture is never enlarged. For 400 by 300 with limits 200 and 100,
    // the width gives 0.5 and the height 0.333, so the result is 133 by 100.
    double ratio = 1.0;
    if (maxWidth > 0 && size.width() > maxWidth)
        ratio = std::min(ratio, double(maxWidth) / size.width());
    if (maxHeight > 0 && size.height() > maxHeight)
        ratio = std::min(ratio, double(maxHeight) / size.height());
    if (ratio >= 1.0)
        return size;
    // Rounding could bring a thin side to 0: 1000 by 2 at a ratio of 0.1 gives 100 by 0, which is
    // raised to 100 by 1.
    return {std::max(1, int(std::lround(size.width() * ratio))), std::max(1, int(std::lround(size.height() * ratio)))};
}

QImage VLExportImage::fittedImage(const QImage &image, int maxWidth, int maxHeight)
{
    const QSize size = fittedSize(image.size(), maxWidth, maxHeight);
    return size == image.size() ? image : VLCategory::imageWithSize(image, QSizeF(size));
}

bool VLExportImage::encode(const QImage &image, const QByteArray &format, QIODevice &device, QString *error)
{
    // The encoder is read here without a lock, so setEncoder() must not run while pictures are
    // being written.
    if (installedEncoder())
        return installedEncoder()(image, format, device, error);
    QImageWriter writer(&device, format);
    if (writer.write(image))
        return true;
    // A device that failed says why itself; the writer's text then only says "Unknown error".
    if (error && writer.error() != QImageWriter::UnknownError)
        *error = writer.errorString();
    return false;
}

void VLExportImage::setEncoder(Encoder encoder)
{
    installedEncoder() = std::move(encoder);
}
