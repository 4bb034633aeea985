/*
 * Checks which camera is picked and how a start fails when there is none. The choice takes a count
 * and a callback that tries one index, so it is tested here without hardware.
 */
#include "scan/camera/VLCameraFrameSource.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <gtest/gtest.h>
#include <set>

TEST(CameraFrameSource, ChoosesTheLastListedDeviceThatOpens)
{
    struct Case
    {
        const char *name;
        qsizetype count;
        std::set<qsizetype> opening;
        qsizetype chosen;
    };
    const Case cases[] = {
        {"two usable devices: the last", 2, {0, 1}, 1},
        {"the last fails to open: the one before it", 2, {0}, 0},
        {"only the first of three opens", 3, {0}, 0},
        {"none opens", 2, {}, -1},
        {"no device", 0, {}, -1},
    };
    for (const Case &c : cases) {
        std::vector<qsizetype> tried;
        const qsizetype chosen = VLCameraFrameSource::chosenDeviceIndex(c.count, [&](qsizetype index) {
            tried.push_back(index);
            return c.opening.contains(index);
        });
        EXPECT_EQ(chosen, c.chosen) << c.name;
        // Nothing is opened past the one taken.
        if (chosen >= 0) {
            // A further attempt after the success would be the last entry here instead.
            EXPECT_EQ(tried.back(), chosen) << c.name;
        }
    }
}

TEST(CameraFrameSource, WithoutACameraRefusesToStartAndSaysSo)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    VLCameraFrameSource source;
    // One flag serves both callbacks: the refusal is reported through the return value and
    // errorString(), with no callback up to and including stop().
    bool called = false;
    EXPECT_FALSE(source.start([&](const QImage &) { called = true; }, [&](const QString &) { called = true; }));
    EXPECT_EQ(source.errorString(), QStringLiteral("No camera was found."));
    source.stop();
    EXPECT_FALSE(called);
}
