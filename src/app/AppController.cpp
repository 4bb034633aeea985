#include "AppController.h"

#include "foundation/VLValueTransformer.h"
#include "platform/VLTemporaryFolder.h"

namespace {
const QString imageStagingFolderName = QStringLiteral("VellumoImages");
}

QString AppController::appPathName()
{
    return QStringLiteral("Vellumo");
}

void AppController::applicationDidFinishLaunching()
{
    VLValueTransformer::registerStandardTransformers();
    removeImageStagingFolder();
}

void AppController::applicationWillTerminate()
{
    removeImageStagingFolder();
}

void AppController::removeImageStagingFolder()
{
    // Another running instance may still be staging covers there; the folder then stays.
    VLTemporaryFolder::shared().removeSubfolder(imageStagingFolderName);
}
