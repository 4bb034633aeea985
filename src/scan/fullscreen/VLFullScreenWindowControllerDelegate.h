#pragma once

#include <QString>

// What the full-screen scanning mode tells the window that opened it: each code typed in the mode,
// first to show it and then to take it in, and the end of the mode.
class VLFullScreenWindowControllerDelegate
{
public:
    virtual ~VLFullScreenWindowControllerDelegate() = default;

    virtual void handleFullScreenCode(const QString &code) = 0;
    virtual void addCode(const QString &code) = 0;
    // Before the mode fades out.
    virtual void endingFullScreen() = 0;
};
