#pragma once

#include "scan/camera/VLFrameSource.h"

#include <QList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Frames from an image file, or from the image files of a folder in name order, played in a loop
// at a set rate on a thread of its own: a camera for machines that have none.
class VLImageFileFrameSource : public VLFrameSource
{
public:
    explicit VLImageFileFrameSource(QString path, std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~VLImageFileFrameSource() override;

    bool start(FrameHandler frameHandler, FailureHandler failureHandler) override;
    void stop() override;
    QString errorString() const override { return m_errorString; }

private:
    QList<QImage> readFrames() const;

    QString m_path;
    std::chrono::milliseconds m_interval;
    QString m_errorString;
    std::mutex m_waitMutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};
