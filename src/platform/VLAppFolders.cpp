/*
 * Builds both folder names from one literal, so they change together.
 */
#include "platform/VLAppFolders.h"

namespace VLAppFolders {

QString appPathName()
{
    return QStringLiteral("Vellumo");
}

QString imageStagingFolderName()
{
    return appPathName() + QStringLiteral("Images");
}

} // namespace VLAppFolders
