#pragma once

#include <QImage>
#include <QString>
#include <functional>

// Where the camera panel's frames come from. A source calls its frame handler on a thread of its
// own, one frame at a time and in order, and the handler never keeps it waiting. A failure after a
// good start (the camera unplugged or taken) goes to the failure handler on the main thread.
class VLFrameSource
{
public:
    using FrameHandler = std::function<void(const QImage &frame)>;
    using FailureHandler = std::function<void(const QString &reason)>;

    virtual ~VLFrameSource() = default;

    // Answers false, with the reason in errorString(), when no frame can come.
    virtual bool start(FrameHandler frameHandler, FailureHandler failureHandler) = 0;
    // Once it returns, neither handler is called again.
    virtual void stop() = 0;
    virtual QString errorString() const = 0;
};
