/*
 * Runs the full-screen mode: it builds the window at the first start, fades it in and out, and
 * hands scan results to its views. The window is kept between uses, so later starts only show it
 * again. Attributes, fetchers and the row count that arrive before the window exists wait in
 * m_startupDict, and loadWindow replays them; once there is a window they go straight to the grid.
 * m_shown tells the shared fade animation's end whether to hide the window. Typed codes and the
 * end of the mode are reported to m_delegate.
 */
#include "scan/fullscreen/VLFullScreenWindowController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "platform/VLLocalizedString.h"
#include "scan/VLScanCodeViewController.h"
#include "scan/camera/VLScanVideoMirrorView.h"
#include "scan/camera/VLScanVideoViewController.h"
#include "scan/fullscreen/VLFullScreenDetailView.h"
#include "scan/fullscreen/VLFullScreenFetchGridView.h"
#include "scan/fullscreen/VLFullScreenHistoryView.h"
#include "scan/fullscreen/VLFullScreenWindow.h"
#include "scan/fullscreen/VLFullScreenWindowControllerDelegate.h"
#include "widgets/VLNamedImages.h"

namespace {

// Both times are shared by all controllers, and a new value applies to timers and fades started
// after it is set.
std::chrono::milliseconds g_videoDelay {1000};
std::chrono::milliseconds g_fadeDuration {300};

const QString closeGlyphName = QStringLiteral("ExitFullScreen");
const QString bluetoothPictureName = QStringLiteral("FullScreenBluetooth");
constexpr int closeGlyphScale = 4;
constexpr int bluetoothPictureSide = 256;
// The camera panel's own size, for a mirror made before the scan window has a camera panel.
const QSize defaultVideoSize(480, 360);

// The drawing at the scale, white wherever it has paint.
QImage whiteGlyph(const QString &name, int scale)
{
    QImage glyph = VLNamedImages::image(name, VLNamedImages::naturalSize(name) * scale);
    // A null image has nothing to paint on, so it is returned as it is.
    if (glyph.isNull())
        return glyph;
    glyph = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&glyph);
    // SourceAtop keeps the alpha already in the image and replaces only the colour, so smooth
    // edges survive: a half-opaque pixel becomes half-opaque white.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(glyph.rect(), Qt::white);
    return glyph;
}

} // namespace

VLFullScreenWindowController::VLFullScreenWindowController(QObject *parent)
    : QObject(parent)
{
}

VLFullScreenWindowController::~VLFullScreenWindowController()
{
    // The mirror leaves the window's pane first, so that each is deleted once.
    m_scanVideoView.reset();
}

int VLFullScreenWindowController::tabViewWidth(int screenWidth)
{
    // Half the screen in whole pixels, up to the limit; the grid gets the rest of the row.
    return std::min(screenWidth / 2, largestTabViewWidth);
}

void VLFullScreenWindowController::setVideoDelay(std::chrono::milliseconds delay)
{
    g_videoDelay = delay;
}

std::chrono::milliseconds VLFullScreenWindowController::videoDelay()
{
    return g_videoDelay;
}

void VLFullScreenWindowController::setFadeDuration(std::chrono::milliseconds duration)
{
    g_fadeDuration = duration;
}

std::chrono::milliseconds VLFullScreenWindowController::fadeDuration()
{
    return g_fadeDuration;
}

VLFullScreenFetchGridView *VLFullScreenWindowController::fetchGridView() const
{
    return m_window ? m_window->fetchGridView() : nullptr;
}

VLFullScreenDetailView *VLFullScreenWindowController::detailView() const
{
    return m_window ? m_window->detailView() : nullptr;
}

VLFullScreenHistoryView *VLFullScreenWindowController::historyView() const
{
    return m_window ? m_window->historyView() : nullptr;
}

void VLFullScreenWindowController::setStatusString(const QString &statusString)
{
    // Kept as well as signalled, because the label exists only once the window does; loadWindow
    // gives it the stored text.
    m_statusString = statusString;
    Q_EMIT statusStringChanged(statusString);
}

void VLFullScreenWindowController::setVideoSource(VLScanVideoViewController *source)
{
    // Remembered for handleVideo, which may make the mirror later; a mirror that already exists
    // changes over at once.
    m_videoSource = source;
    if (m_scanVideoView)
        m_scanVideoView->setSource(source);
}

// --- The window ---------------------------------------------------------------------------------------

void VLFullScreenWindowController::loadWindow()
{
    m_window = std::make_unique<VLFullScreenWindow>();
    VLFullScreenWindow &window = *m_window;
    const QImage glyph = whiteGlyph(closeGlyphName, closeGlyphScale);
    window.closeFullScreenButton()->setIconSize(glyph.size());
    window.closeFullScreenButton()->setIcon(QIcon(QPixmap::fromImage(glyph)));
    window.closeFullScreenButton()->setToolTip(VLLocalizedString(QStringLiteral("Exit Full Screen")));
    window.bluetoothImageView()->setPixmap(QPixmap::fromImage(
        VLNamedImages::image(bluetoothPictureName, QSize(bluetoothPictureSide, bluetoothPictureSide))));
    window.codeLabel()->setText(VLLocalizedString(QStringLiteral("Code")));
    window.statusField()->setText(m_statusString);
    connect(this, &VLFullScreenWindowController::statusStringChanged, window.statusField(), &QLabel::setText);
    connect(window.closeFullScreenButton(), &QToolButton::clicked, this, &VLFullScreenWindowController::stopFullScreen);
    connect(&window, &VLFullScreenWindow::escapePressed, this, &VLFullScreenWindowController::stopFullScreen);
    connect(window.codeTextField(), &QLineEdit::returnPressed, this, &VLFullScreenWindowController::processCode);
    // The animation is a child of the window and goes with it, so m_fade may be used only while
    // m_window is set.
    m_fade = new QPropertyAnimation(&window, "windowOpacity", &window);
    // One handler serves both directions. After a fade-in m_shown is true and nothing happens;
    // after a fade-out the window is hidden and hidden() is emitted. Stopping a fade halfway does
    // not emit finished, so a fade-out that is reversed never hides the window.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_shown || !m_window)
            return;
        m_window->hide();
        Q_EMIT hidden();
    });

    const int panes = window.tabView()->count();
    // An m_statusFlag outside the stack's indexes falls back to the first pane.
    window.tabView()->setCurrentIndex(m_statusFlag >= 0 && m_statusFlag < panes ? m_statusFlag : 0);

    VLFullScreenFetchGridView *grid = window.fetchGridView();
    // Replays what was stored before the window existed, with empty lists and 0 rows for whatever
    // never came. The store is emptied afterwards, as the feed methods now go straight to the
    // grid.
    grid->handleAttributeArray(
        m_startupDict.attributeArray.value_or(QStringList()), m_startupDict.attributeArrayDelegate);
    grid->handleFetchers(m_startupDict.fetchers.value_or(QStringList()));
    grid->setRows(m_startupDict.rows.value_or(0));
    m_startupDict = StartupDict();
    // Calls to reset() and start() made before there was a window had no effect, so the new grid
    // is started here.
    grid->reset();
    grid->start();
}

void VLFullScreenWindowController::startFullScreen(QScreen *screen)
{
    // Only the first start builds the window; later ones find its views as they were left.
    if (!m_window)
        loadWindow();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a given screen the primary one is used, and without any screen a fixed 1024 by 768
    // rectangle.
    const QRect frame = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    m_window->setGeometry(frame);
    m_window->setTabViewWidth(tabViewWidth(frame.width()));
    // Set before the fade starts, so that the handler at its end leaves the window visible.
    m_shown = true;
    // The opacity is brought down before the window is shown; the other way round it could appear
    // at full strength for a moment.
    beginFadingInWindow();
    m_window->showFullScreen();
    m_window->raise();
    m_window->activateWindow();
    // The code pane needs its field ready for typing. With the other panes the window takes the
    // keyboard itself, so that Escape reaches it.
    if (m_window->tabView()->currentIndex() == VLFullScreenWindow::codePane)
        m_window->codeTextField()->setFocus();
    else
        m_window->setFocus();
}

void VLFullScreenWindowController::beginFadingInWindow()
{
    m_fade->stop();
    // A window caught fading out comes back from where it is.
    if (!m_window->isVisible() || m_window->windowOpacity() >= 1.0)
        m_window->setWindowOpacity(0.0);
    const qreal from = m_window->windowOpacity();
    // The time shrinks with the way left to go, which keeps the speed the same: from an opacity of
    // 0.25, a fade of 300 ms takes about 225. The minimum of 1 ms also covers a fade duration of
    // zero.
    m_fade->setDuration(std::max(1, int(qreal(g_fadeDuration.count()) * (1.0 - from))));
    m_fade->setStartValue(from);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void VLFullScreenWindowController::stopFullScreen()
{
    // A second Escape or click during the fade-out ends here, so the delegate is told once for
    // each start.
    if (!m_window || !m_shown)
        return;
    // Cleared before the delegate is called, so that a call back into this method returns at once.
    // The delegate hears of the end when the fade begins, while hidden() follows when it is over.
    m_shown = false;
    if (m_delegate)
        m_delegate->endingFullScreen();
    m_fade->stop();
    const qreal from = m_window->windowOpacity();
    // The mirror image of the fade-in: from full opacity it takes the whole duration, from 0.25
    // about a quarter of it.
    m_fade->setDuration(std::max(1, int(qreal(g_fadeDuration.count()) * from)));
    m_fade->setStartValue(from);
    m_fade->setEndValue(0.0);
    m_fade->start();
}

// --- Panes --------------------------------------------------------------------------------------------

void VLFullScreenWindowController::selectPane(int pane)
{
    // Without a window the choice is not stored; loadWindow takes its first pane from
    // m_statusFlag.
    if (m_window)
        m_window->tabView()->setCurrentIndex(pane);
}

void VLFullScreenWindowController::handleVideo()
{
    selectPane(VLFullScreenWindow::videoPane);
    if (!m_scanVideoView) {
        m_scanVideoView = std::make_unique<VLScanVideoMirrorView>();
        m_scanVideoView->setSource(m_videoSource);
    }
    // The mirror is taken out of the pane at each call, so the pane stays empty until the timer
    // puts the mirror back.
    m_scanVideoView->hide();
    m_scanVideoView->setParent(nullptr);
    // Each call gets its own number, and a timer whose number is no longer the latest does
    // nothing. Of two calls in quick succession only the second places the mirror.
    const quint64 generation = ++m_videoGeneration;
    // The picture comes a moment after the pane, once the window has settled on its screen.
    QTimer::singleShot(g_videoDelay, this, [this, generation] {
        if (generation != m_videoGeneration || !m_window || !m_scanVideoView)
            return;
        QWidget *container = m_window->videoMirrorView();
        // Sizes are read when the timer fires, as the container may have been laid out again since
        // the call.
        const QSize size = m_videoSource ? m_videoSource->size() : defaultVideoSize;
        m_scanVideoView->setParent(container);
        // Centres the mirror: 480 wide in a container of 960 starts at 240. In a container of 300
        // it starts at -90, so both sides are cut off equally.
        m_scanVideoView->setGeometry((container->width() - size.width()) / 2, (container->height() - size.height()) / 2,
            size.width(), size.height());
        m_scanVideoView->setSource(m_videoSource);
        // setParent leaves a widget hidden, so showing it has to come after.
        m_scanVideoView->show();
    });
}

void VLFullScreenWindowController::handleBluetooth()
{
    selectPane(VLFullScreenWindow::bluetoothPane);
}

void VLFullScreenWindowController::handleCode()
{
    selectPane(VLFullScreenWindow::codePane);
}

// --- The feed -----------------------------------------------------------------------------------------

void VLFullScreenWindowController::handleAttributeArray(const QStringList &keys, VLFetchGridViewDelegate *delegate)
{
    if (m_window) {
        m_window->fetchGridView()->handleAttributeArray(keys, delegate);
        return;
    }
    // Until there is a window, a later list replaces an earlier one.
    m_startupDict.attributeArray = keys;
    // Without a namer the one given before stays.
    if (delegate)
        m_startupDict.attributeArrayDelegate = delegate;
}

void VLFullScreenWindowController::handleFetchers(const QStringList &names)
{
    if (m_window)
        m_window->fetchGridView()->handleFetchers(names);
    else
        m_startupDict.fetchers = names;
}

void VLFullScreenWindowController::setRows(quint64 rows)
{
    if (m_window)
        m_window->fetchGridView()->setRows(rows);
    else
        m_startupDict.rows = rows;
}

void VLFullScreenWindowController::reset()
{
    if (m_window)
        m_window->fetchGridView()->reset();
}

void VLFullScreenWindowController::start()
{
    if (m_window)
        m_window->fetchGridView()->start();
}

void VLFullScreenWindowController::finish()
{
    if (m_window)
        m_window->fetchGridView()->finish();
}

void VLFullScreenWindowController::handleFetchDictionary(const QVariantMap &result)
{
    // Unlike the lists and the row count, a result that comes before the window exists is not
    // stored.
    if (m_window)
        m_window->fetchGridView()->handleFetchDictionary(result);
}

void VLFullScreenWindowController::handleCoverImage(const QImage &image)
{
    if (!m_window)
        return;
    // A null image goes to both views as well; the history view keeps its place with a
    // placeholder.
    m_window->detailView()->setImage(image);
    // repaint draws at once, where update would wait for the event loop, so the cover is visible
    // even if the caller goes on working.
    m_window->detailView()->repaint();
    m_window->historyView()->addImage(image);
    m_window->historyView()->repaint();
}

void VLFullScreenWindowController::handleTitle(const QString &title)
{
    if (!m_window)
        return;
    m_window->detailView()->setText(title);
    m_window->detailView()->repaint();
}

// --- Typed codes --------------------------------------------------------------------------------------

void VLFullScreenWindowController::processCode()
{
    if (!m_window)
        return;
    QLineEdit *field = m_window->codeTextField();
    // When the text decodes as reader output, the field shows the decoded code before the delegate
    // starts on it, hence the immediate repaint. Other text stays as typed.
    if (const std::optional<QString> decoded = VLScanCodeViewController::decodedReaderOutput(field->text())) {
        field->setText(*decoded);
        field->repaint();
    }
    // The scan window decides what it takes, an empty code included.
    const QString code = field->text();
    // The delegate gets the code twice, first through handleFullScreenCode and then through
    // addCode, so the first can act before the code is added.
    if (m_delegate) {
        m_delegate->handleFullScreenCode(code);
        m_delegate->addCode(code);
    }
    // Cleared with or without a delegate, so the next code starts in an empty field.
    field->clear();
    field->selectAll();
}
