/*
 * Sets up a fixture in which a book library's window and a scan window work together: menu
 * commands go in through the library window's menu bar, typed codes through the scan window's text
 * field, and tests wait on the scan window's visibility and opacity. Sound names go to a list and
 * speech goes nowhere. The scan window lives from SetUp() to TearDown(), and the shared sheet
 * registry knows it by plain pointer in between.
 */
#pragma once

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "../window/WindowLibrary.h"
#include "ScanTestSupport.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocumentKind.h"
#include "platform/VLUserDefaults.h"
#include "scan/VLScanCodeViewController.h"
#include "scan/VLScanWindowController.h"
#include "scan/VLTitleSpeaker.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSheetRegistry.h"

// Says nothing aloud.
class Silent : public VLTitleSpeaker
{
public:
    void speak(const QString &) override { }
    void stop() override { }
};

// A sample book library in its window, and a scan window of the test's installed as the program's
// scan services, as the registration does.
class ScanWindowPanels : public ShortDecodingTimes
{
protected:
    void SetUp() override
    {
        ShortDecodingTimes::SetUp();
        VLNamedSounds::setListener([this](const QString &name) { sounds << name; });
        VLTitleSpeaker::setMaker([]() -> std::unique_ptr<VLTitleSpeaker> { return std::make_unique<Silent>(); });
        m_interval = VLScanWindowController::fetchInterval();
        m_fade = VLScanWindowController::fadeDuration();
        VLScanWindowController::setFetchInterval(std::chrono::milliseconds(5));
        VLScanWindowController::setFadeDuration(std::chrono::milliseconds(20));
        // Nothing is looked up online: "now" leaves the codes waiting.
        VLUserDefaults::standardUserDefaults().setObject(VLDocumentKind::book().localeArrayKey, QVariantList());
        // A failure here skips the test body but not TearDown(), so the times put back there are
        // saved above; scan is then still null.
        ASSERT_NE(library.open(), nullptr);
        scan = std::make_unique<VLScanWindowController>(&library.documents);
        VLSheetRegistry::shared().setScanServices(scan.get());
    }
    void TearDown() override
    {
        // The registry has only a plain pointer, so it is cleared before the window is destroyed.
        VLSheetRegistry::shared().setScanServices(nullptr);
        scan.reset();
        VLNamedSounds::setListener({});
        VLTitleSpeaker::setMaker({});
        VLScanWindowController::setFetchInterval(m_interval);
        VLScanWindowController::setFadeDuration(m_fade);
        qunsetenv("VELLUMO_CAMERA_FRAMES");
        VLUserDefaults::standardUserDefaults().removeObject(VLDocumentKind::book().localeArrayKey);
        // Undone last, as the base was set up first.
        ShortDecodingTimes::TearDown();
    }

    // Triggers the menu item with this tag, provided the menu's rules leave it enabled. A failed
    // assertion returns from this helper only; the calling test goes on.
    void command(VLMenuTag tag)
    {
        QAction *action = VLMainMenu::actionForTag(library.window->menuBar(), tag);
        ASSERT_NE(action, nullptr);
        // The menu asks its rules as it opens.
        library.window->updateMenuItemStates();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }
    bool waitForOpen()
    {
        // Visibility alone could be true partway through the fade; full opacity marks its end.
        return waitFor([this] { return scan->isVisible() && scan->windowOpacity() >= 1.0; });
    }
    bool waitForClosed()
    {
        return waitFor([this] { return !scan->isVisible(); });
    }
    void type(const QString &text)
    {
        QLineEdit *field = scan->scanCodeViewController()->codeTextField();
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    void chooseLater() { scan->addNowLaterPopUpButton()->setCurrentIndex(VLScanWindowController::searchLater); }

    WindowLibrary library;
    std::unique_ptr<VLScanWindowController> scan;
    QStringList sounds;

private:
    std::chrono::milliseconds m_interval {};
    std::chrono::milliseconds m_fade {};
};
