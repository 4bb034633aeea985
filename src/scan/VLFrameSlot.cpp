#include "scan/VLFrameSlot.h"

#include "foundation/ImageCategory.h"

void VLFrameSlot::putFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    // The decoder reads RGBA bytes; converting here, once per frame, keeps the conversion off the
    // decode thread.
    auto scaled = std::make_shared<const QImage>(
        VLCategory::imageWithWidth(frame, frameWidth).convertToFormat(QImage::Format_RGBA8888));
    m_frame.store(std::move(scaled));
}
