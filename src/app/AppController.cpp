#include "AppController.h"

#include "foundation/VLValueTransformer.h"
#include "platform/VLAppFolders.h"
#include "platform/VLTemporaryFolder.h"

QString AppController::appPathName()
{
    return VLAppFolders::appPathName();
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
    VLTemporaryFolder::shared().removeSubfolder(VLAppFolders::imageStagingFolderName());
}
