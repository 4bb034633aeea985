#pragma once

#include <QString>
#include <functional>
#include <memory>

// Speaks the titles of scanned items in the desktop's default voice. A machine without a speech
// engine, voice or audio device stays silent: nothing here reports a failure. Main thread only.
class VLTitleSpeaker
{
public:
    virtual ~VLTitleSpeaker() = default;

    virtual void speak(const QString &text) = 0;
    virtual void stop() = 0;

    // A new speaker of the kind the program uses: the desktop's speech, or what a test installed.
    using Maker = std::function<std::unique_ptr<VLTitleSpeaker>()>;
    static std::unique_ptr<VLTitleSpeaker> make();
    // An empty maker gives the desktop's speech back.
    static void setMaker(Maker maker);
};
