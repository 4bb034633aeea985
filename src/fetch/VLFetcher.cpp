#include "VLFetcher.h"

#include <QImage>

bool VLFetcher::isValidImage(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    const QImage picture = QImage::fromData(data);
    return !picture.isNull() && picture.width() > 1 && picture.height() > 1;
}
