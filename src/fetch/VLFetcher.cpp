#include "fetch/VLFetcher.h"

#include "foundation/ImageCategory.h"

bool VLFetcher::isValidImage(const QByteArray &data)
{
    return VLCategory::isValidImage(data);
}
