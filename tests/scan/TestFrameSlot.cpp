/*
 * Checks that the slot stays empty until it gets a real image, converts what it gets for the
 * decoder, and lets go of the previous frame.
 */
#include "scan/camera/VLFrameSlot.h"

#include <gtest/gtest.h>

TEST(FrameSlot, IsEmptyUntilTheFirstFrame)
{
    VLFrameSlot slot;
    EXPECT_EQ(slot.frame(), nullptr);
    slot.putFrame(QImage());
    EXPECT_EQ(slot.frame(), nullptr);
}

TEST(FrameSlot, ScalesEachFrameTo480WideInTheDecodersFormat)
{
    struct Case
    {
        QSize frame;
        QSize stored;
    };
    // The height follows the width: 1080 * 480 / 1920 = 270. Smaller frames are enlarged, 320 by
    // 240 becoming 480 by 360.
    const Case cases[] = {
        {{1920, 1080}, {480, 270}},
        {{640, 480}, {480, 360}},
        {{480, 640}, {480, 640}},
        {{320, 240}, {480, 360}},
    };
    for (const Case &c : cases) {
        VLFrameSlot slot;
        QImage frame(c.frame, QImage::Format_ARGB32);
        frame.fill(Qt::gray);
        slot.putFrame(frame);
        ASSERT_NE(slot.frame(), nullptr);
        EXPECT_EQ(slot.frame()->size(), c.stored) << c.frame.width() << "x" << c.frame.height();
        EXPECT_EQ(slot.frame()->format(), QImage::Format_RGBA8888);
    }
}

TEST(FrameSlot, KeepsOnlyTheNewestFrame)
{
    VLFrameSlot slot;
    // Weak, since a shared pointer held here would keep the first frame alive and expired() would
    // stay false.
    std::weak_ptr<const QImage> first;
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::black);
    slot.putFrame(frame);
    first = slot.frame();
    frame.fill(Qt::white);
    slot.putFrame(frame);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(slot.frame()->pixelColor(0, 0), QColor(Qt::white));
}
