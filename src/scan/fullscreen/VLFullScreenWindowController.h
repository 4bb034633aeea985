#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

class QPropertyAnimation;
class QScreen;
class VLFetchGridViewDelegate;
class VLFullScreenDetailView;
class VLFullScreenFetchGridView;
class VLFullScreenHistoryView;
class VLFullScreenWindow;
class VLFullScreenWindowControllerDelegate;
class VLScanVideoMirrorView;
class VLScanVideoViewController;

// The full-screen scanning mode: a screen-filling window for scanning a pile of items, with the
// pane of the scan window's way of scanning, the fetch grid of the look-up in progress, the cover
// and title of the item just added and the strip of the covers added so far. The scan window makes
// one, is its delegate, opens it and feeds it during every look-up; the mode hands typed codes back
// and says when the person leaves it. It looks nothing up itself.
//
// The window is made at the first start and kept. What the scan window feeds the grid before then
// is kept in the start-up dictionary and handed over when the window is made; the rest of the feed
// (reset, start, finish, results, covers and titles) has nothing to go to and is dropped.
//
// Main thread only.
class VLFullScreenWindowController : public QObject
{
    Q_OBJECT

public:
    // What the scan window fed the grid before the window was made.
    struct StartupDict
    {
        std::optional<QStringList> attributeArray;
        VLFetchGridViewDelegate *attributeArrayDelegate = nullptr;
        std::optional<QStringList> fetchers;
        std::optional<quint64> rows;

        bool isEmpty() const { return !attributeArray && !attributeArrayDelegate && !fetchers && !rows; }
    };

    // The widest the scan mode's pane gets.
    static constexpr int largestTabViewWidth = 640;

    explicit VLFullScreenWindowController(QObject *parent = nullptr);
    ~VLFullScreenWindowController() override;

    // The pane's width on a screen of the width: half of it, at most largestTabViewWidth.
    static int tabViewWidth(int screenWidth);

    // The pause before the camera pane shows the picture, and the length of a fade; tests shorten
    // them.
    static void setVideoDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds videoDelay();
    static void setFadeDuration(std::chrono::milliseconds duration);
    static std::chrono::milliseconds fadeDuration();

    int statusFlag() const { return m_statusFlag; }
    VLFullScreenWindowControllerDelegate *delegate() const { return m_delegate; }
    QString statusString() const { return m_statusString; }
    const StartupDict &startupDict() const { return m_startupDict; }
    // The window and its widgets, once the first start has made them; nullptr before.
    VLFullScreenWindow *window() const { return m_window.get(); }
    VLFullScreenFetchGridView *fetchGridView() const;
    VLFullScreenDetailView *detailView() const;
    VLFullScreenHistoryView *historyView() const;
    // The camera pane's picture, once a camera pane was asked for.
    VLScanVideoMirrorView *scanVideoViewController() const { return m_scanVideoView.get(); }
    // Shown or fading in; false from the moment the person leaves the mode.
    bool isShown() const { return m_shown; }

    void setDelegate(VLFullScreenWindowControllerDelegate *delegate) { m_delegate = delegate; }
    // The scan mode whose pane the window shows when it is made: 0 camera, 1 Bluetooth, 2 code;
    // any other value shows the camera pane.
    void setStatusFlag(int statusFlag) { m_statusFlag = statusFlag; }
    void setStatusString(const QString &statusString);
    // The camera panel whose picture the camera pane shows.
    void setVideoSource(VLScanVideoViewController *source);

    // The panes of the three scan modes.
    void handleVideo();
    void handleBluetooth();
    void handleCode();

    // The grid's feed, kept until the window is made.
    void handleAttributeArray(const QStringList &keys, VLFetchGridViewDelegate *delegate);
    void handleFetchers(const QStringList &names);
    void setRows(quint64 rows);
    // The grid's progress; nothing before the window is made.
    void reset();
    void start();
    void finish();
    void handleFetchDictionary(const QVariantMap &result);
    // The item just added: its cover (or none) and title.
    void handleCoverImage(const QImage &image);
    void handleTitle(const QString &title);

    // Shows the mode on the screen (the primary one when none is given), fading in.
    void startFullScreen(QScreen *screen = nullptr);
    // The close button and Escape: the delegate hears of it first, then the window fades out and
    // hides. The program goes on meanwhile.
    void stopFullScreen();
    // The code field's text goes to the delegate, decoded first when it is a keyboard reader's
    // encoded output; the field is then emptied for the next code.
    void processCode();

Q_SIGNALS:
    void statusStringChanged(const QString &statusString);
    // The fade-out ended and the window is hidden.
    void hidden();

private:
    void loadWindow();
    void selectPane(int pane);
    void beginFadingInWindow();

    int m_statusFlag = 0;
    VLFullScreenWindowControllerDelegate *m_delegate = nullptr;
    QString m_statusString;
    StartupDict m_startupDict;
    QPointer<VLScanVideoViewController> m_videoSource;
    bool m_shown = false;
    // Each camera pane request outdates the pending showing of an earlier one.
    quint64 m_videoGeneration = 0;

    std::unique_ptr<VLFullScreenWindow> m_window;
    // After the window: it is taken out of the window's pane before the window goes.
    std::unique_ptr<VLScanVideoMirrorView> m_scanVideoView;
    QPropertyAnimation *m_fade = nullptr;
};
