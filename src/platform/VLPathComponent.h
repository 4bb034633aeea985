#pragma once

#include <QString>

// A name that the program joins to a folder of its own (a temporary subfolder, an image file of a
// library). Such names may come from a stored library, so a name is used only when it cannot
// reach outside the folder it is joined to.
class VLPathComponent
{
public:
    // One plain path component: not empty, not "." or "..", without a slash or a NUL character.
    static bool isPlain(const QString &name);
};
