#include "scan/camera/VLFrameSlot.h"

#include "foundation/ImageCategory.h"

void VLFrameSlot::putFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    // The decoder reads RGBA bytes; converting here, once per frame, keeps the conversion off the
    // decode thread.
    auto scaled = std::make_shared<const QImage>(
        VLCategory::imageWithWidth(frame, frameWidth).convertToFormat(QImage::Format_RGBA8888));
    replaceFrame(std::move(scaled));
}

std::shared_ptr<const QImage> VLFrameSlot::frame() const
{
    const std::lock_guard lock(m_lock);
    return m_frame;
}

void VLFrameSlot::clear()
{
    replaceFrame(nullptr);
}

void VLFrameSlot::replaceFrame(std::shared_ptr<const QImage> frame)
{
    {
        const std::lock_guard lock(m_lock);
        m_frame.swap(frame);
    }
    // The frame replaced, if nobody holds it any more, is freed here, outside the lock.
}
