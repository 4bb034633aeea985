#pragma once

#include <QTemporaryDir>

#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "platform/VLUserDefaults.h"

// The application's shell as the window pictures need it: settings of their own in a scratch
// folder, holding the first run's values (the statistics line among them), the document controller
// and the application's delegate.
struct GalleryShell
{
    QTemporaryDir scratch;
    VLUserDefaults &defaults = firstRunDefaultsIn(scratch);
    VLDocumentController documents {defaults};
    AppController controller {defaults, documents};

private:
    static VLUserDefaults &firstRunDefaultsIn(const QTemporaryDir &folder)
    {
        VLUserDefaults::setStandardFolder(folder.filePath(QStringLiteral("defaults")));
        VLUserDefaults &standard = VLUserDefaults::standardUserDefaults();
        AppController::initialize(standard);
        return standard;
    }
};
