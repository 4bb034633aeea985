#pragma once

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "scan/fullscreen/VLFullScreenWindow.h"
#include "scan/fullscreen/VLFullScreenWindowController.h"
#include "scan/fullscreen/VLFullScreenWindowControllerDelegate.h"
#include "widgets/VLFetchGridViewDelegate.h"

// Names every attribute by its own key, so that the grid's row labels are the keys.
class KeyNamer : public VLFetchGridViewDelegate
{
public:
    std::optional<QString> displayAttributeKeyForKey(const QString &key) override { return key; }
};

// What the full-screen mode told its window, in order, with the window's state at the end's news.
class HeardFromFullScreen : public VLFullScreenWindowControllerDelegate
{
public:
    void handleFullScreenCode(const QString &code) override { heard << QStringLiteral("show ") + code; }
    void addCode(const QString &code) override { heard << QStringLiteral("add ") + code; }
    void endingFullScreen() override
    {
        heard << QStringLiteral("ending");
        const VLFullScreenWindow *window = controller ? controller->window() : nullptr;
        visibleAtEnding = window && window->isVisible();
        opacityAtEnding = window ? window->windowOpacity() : -1;
    }

    VLFullScreenWindowController *controller = nullptr;
    QStringList heard;
    bool visibleAtEnding = false;
    qreal opacityAtEnding = -1;
};

// Shortens the camera pane's delay and the fades for the test, and puts them back after it.
class ShortFullScreenTimes
{
public:
    ShortFullScreenTimes()
        : m_videoDelay(VLFullScreenWindowController::videoDelay())
        , m_fade(VLFullScreenWindowController::fadeDuration())
    {
        VLFullScreenWindowController::setVideoDelay(std::chrono::milliseconds(5));
        VLFullScreenWindowController::setFadeDuration(std::chrono::milliseconds(20));
    }
    ~ShortFullScreenTimes()
    {
        VLFullScreenWindowController::setVideoDelay(m_videoDelay);
        VLFullScreenWindowController::setFadeDuration(m_fade);
    }
    ShortFullScreenTimes(const ShortFullScreenTimes &) = delete;
    ShortFullScreenTimes &operator=(const ShortFullScreenTimes &) = delete;

private:
    std::chrono::milliseconds m_videoDelay;
    std::chrono::milliseconds m_fade;
};

namespace FullScreenTest {

inline bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// Shown and fully faded in.
inline bool waitForShown(const VLFullScreenWindowController &controller)
{
    return waitFor([&controller] {
        return controller.window() && controller.window()->isVisible() && controller.window()->windowOpacity() >= 1.0;
    });
}

inline bool waitForHidden(const VLFullScreenWindowController &controller)
{
    return waitFor([&controller] { return controller.window() && !controller.window()->isVisible(); });
}

} // namespace FullScreenTest
