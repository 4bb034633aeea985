#include "export/writers/VLExportImage.h"

#include <algorithm>
#include <cmath>

#include "foundation/ImageCategory.h"
#include "model/VLItem.h"

namespace {

const QString coverKeypath = QStringLiteral("largestImageAvailable");

} // namespace

QImage VLExportImage::imageForItem(const VLItem &item, const QString &keypath)
{
    const QByteArray data
        = keypath == coverKeypath ? item.largestImageAvailableUncached() : item.value(keypath).toByteArray();
    if (data.isEmpty())
        return {};
    QImage image = QImage::fromData(data);
    if (!image.isNull())
        VLCategory::normalizeSize(image);
    return image;
}

QSize VLExportImage::fittedSize(const QSize &size, int maxWidth, int maxHeight)
{
    double ratio = 1.0;
    if (maxWidth > 0 && size.width() > maxWidth)
        ratio = std::min(ratio, double(maxWidth) / size.width());
    if (maxHeight > 0 && size.height() > maxHeight)
        ratio = std::min(ratio, double(maxHeight) / size.height());
    if (ratio >= 1.0)
        return size;
    return {std::max(1, int(std::lround(size.width() * ratio))), std::max(1, int(std::lround(size.height() * ratio)))};
}

QImage VLExportImage::fittedImage(const QImage &image, int maxWidth, int maxHeight)
{
    const QSize size = fittedSize(image.size(), maxWidth, maxHeight);
    return size == image.size() ? image : VLCategory::imageWithSize(image, QSizeF(size));
}
