/*
 * Plays still images as if they were camera frames. All images are read into memory on the
 * caller's thread before playback starts, so an unreadable path makes the start fail at once. The
 * playback thread then works on its own copy of the list until it is told to stop.
 */
#include "scan/camera/VLImageFileFrameSource.h"

#include "platform/VLLocalizedString.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

VLImageFileFrameSource::VLImageFileFrameSource(QString path, std::chrono::milliseconds interval)
    : m_path(std::move(path))
    , m_interval(interval)
{
}

VLImageFileFrameSource::~VLImageFileFrameSource()
{
    stop();
}

bool VLImageFileFrameSource::start(FrameHandler frameHandler, FailureHandler)
{
    stop();
    const QList<QImage> frames = readFrames();
    if (frames.isEmpty()) {
        m_errorString = VLLocalizedString(QStringLiteral("No frames could be read from %1.")).arg(m_path);
        return false;
    }
    m_errorString.clear();
    m_thread = std::jthread([this, frames, frameHandler = std::move(frameHandler)](std::stop_token stopToken) {
        // With three frames the index runs 0, 1, 2, 0; a single image is delivered again and
        // again.
        for (qsizetype next = 0; !stopToken.stop_requested(); next = (next + 1) % frames.size()) {
            frameHandler(frames.at(next));
            std::unique_lock lock(m_waitMutex);
            // The interval counts from the handler's return, and a stop request ends it early.
            m_wake.wait_for(lock, stopToken, m_interval, [] { return false; });
        }
    });
    return true;
}

void VLImageFileFrameSource::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        // Joining ensures no handler call follows, so the handler must not call stop() itself.
        m_thread.join();
    }
}

QList<QImage> VLImageFileFrameSource::readFrames() const
{
    QStringList files;
    const QFileInfo info(m_path);
    if (info.isDir()) {
        const QDir folder(m_path);
        // Plain name order puts frame10 before frame2, so numbered files need leading zeros.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Readable, QDir::Name))
            files.append(folder.filePath(name));
    } else {
        files.append(m_path);
    }
    QList<QImage> frames;
    for (const QString &file : files) {
        QImageReader reader(file);
        const QImage frame = reader.read();
        // Other files in the folder are not frames; they are passed over.
        if (!frame.isNull())
            frames.append(frame);
    }
    return frames;
}
