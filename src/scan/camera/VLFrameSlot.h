#pragma once

#include <QImage>
#include <memory>
#include <mutex>

// The newest camera frame, already in the decoder's width and pixel format. The capture side
// replaces it and the decode thread takes it, each holding the lock only to swap a pointer: a frame
// nobody took is dropped, so decoding samples the camera and never falls behind it.
class VLFrameSlot
{
public:
    static constexpr int frameWidth = 480;

    // The frame scaled to frameWidth (keeping its proportions) and converted to the decoder's
    // format, in the caller's thread; it then replaces the slot's frame. A null image is ignored.
    void putFrame(const QImage &frame);
    // The newest frame, or nullptr before the first one.
    std::shared_ptr<const QImage> frame() const;
    void clear();

private:
    void replaceFrame(std::shared_ptr<const QImage> frame);

    mutable std::mutex m_lock;
    std::shared_ptr<const QImage> m_frame;
};
