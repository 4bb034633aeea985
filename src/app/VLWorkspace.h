#pragma once

#include <QString>

// What the program asks of the desktop about files: showing one in the file manager.
class VLWorkspace
{
public:
    virtual ~VLWorkspace() = default;

    // Shows the file or folder selected in the user's file manager.
    virtual void revealPath(const QString &path) = 0;
};
