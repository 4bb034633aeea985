#pragma once

#include <QString>

// The application's delegate: what the rest of the program asks of the application as a whole.
class AppController
{
public:
    // The name of the application's own folders ("Vellumo").
    static QString appPathName();

    // Start-up work once the application object exists: the named value transformers and a clean
    // image staging folder.
    void applicationDidFinishLaunching();

    // Images in transit do not outlive a run.
    void applicationWillTerminate();

private:
    static void removeImageStagingFolder();
};
