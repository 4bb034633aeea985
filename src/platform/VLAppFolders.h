#pragma once

#include <QString>

// The names under which the program keeps its own folders, in the user's configuration, cache and
// temporary folders. Every layer that makes such a folder takes its name from here.
namespace VLAppFolders {

// The name of the application's own folders ("Vellumo").
QString appPathName();

// The subfolder of the private temporary folder where new cover files wait for their library's
// next save ("VellumoImages").
QString imageStagingFolderName();

} // namespace VLAppFolders
