#pragma once

#include "scan/camera/VLFrameSource.h"

// A source that delivers what the test hands it, on the test's thread, and can refuse to start or
// fail later as a camera does.
class FakeFrameSource : public VLFrameSource
{
public:
    explicit FakeFrameSource(QString refusal = QString());

    bool isStarted() const { return static_cast<bool>(m_frameHandler); }

    bool start(FrameHandler frameHandler, FailureHandler failureHandler) override;
    void stop() override;
    QString errorString() const override { return m_refusal; }

    void deliver(const QImage &frame);
    void fail(const QString &reason);

private:
    QString m_refusal;
    FrameHandler m_frameHandler;
    FailureHandler m_failureHandler;
};
