/*
 * Keeps the handlers given to start() and calls them directly from deliver() and fail(), which do
 * nothing before a start, after a stop or when the start was refused.
 */
#include "FakeFrameSource.h"

FakeFrameSource::FakeFrameSource(QString refusal)
    : m_refusal(std::move(refusal))
{
}

bool FakeFrameSource::start(FrameHandler frameHandler, FailureHandler failureHandler)
{
    if (!m_refusal.isEmpty())
        return false;
    m_frameHandler = std::move(frameHandler);
    m_failureHandler = std::move(failureHandler);
    return true;
}

void FakeFrameSource::stop()
{
    m_frameHandler = nullptr;
    m_failureHandler = nullptr;
}

void FakeFrameSource::deliver(const QImage &frame)
{
    if (m_frameHandler)
        m_frameHandler(frame);
}

void FakeFrameSource::fail(const QString &reason)
{
    if (m_failureHandler)
        m_failureHandler(reason);
}
