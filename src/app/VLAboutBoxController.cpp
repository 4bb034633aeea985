#include "app/VLAboutBoxController.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cmath>

#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"

const QString VLAboutBoxController::frameAutosaveName = QStringLiteral("AboutBox");

namespace {

int &fadeTick()
{
    static int milliseconds = VLAboutBoxController::defaultFadeTickMilliseconds;
    return milliseconds;
}

// A fade in whole steps, as a timer adding one step per tick makes it; the last tick lands on the
// target.
class SteppedFade : public QPropertyAnimation
{
public:
    using QPropertyAnimation::QPropertyAnimation;

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override
    {
        const double start = from.toDouble();
        const double distance = to.toDouble() - start;
        const double steps = std::ceil(std::abs(distance) / VLAboutBoxController::fadeStep - 1e-6);
        const double done = std::floor(progress * steps + 1e-6) * VLAboutBoxController::fadeStep;
        return start + std::copysign(std::min(done, std::abs(distance)), distance);
    }
};

} // namespace

VLAboutBoxController &VLAboutBoxController::sharedInstance()
{
    // Kept for the whole run, like the program's other shared windows.
    static QPointer<VLAboutBoxController> shared;
    if (!shared)
        shared = new VLAboutBoxController(VLUserDefaults::standardUserDefaults());
    return *shared;
}

void VLAboutBoxController::setFadeTickInterval(int milliseconds)
{
    fadeTick() = std::max(1, milliseconds);
}

int VLAboutBoxController::fadeTickInterval()
{
    return fadeTick();
}

VLAboutBoxController::VLAboutBoxController(VLUserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_defaults(defaults)
{
    setWindowTitle(VLLocalizedString(QStringLiteral("About Vellumo")));
    // Closing the last library window ends the program even while the panel is up.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_aboutBoxTextView = new QTextBrowser(this);
    m_aboutBoxTextView->setOpenExternalLinks(true);
    m_aboutBoxTextView->setFrameShape(QFrame::NoFrame);
    m_aboutBoxTextView->setHtml(
        QString::fromUtf8(VLBundle::dataForResource(QStringLiteral("credits"), QStringLiteral("html"))));
    m_versionNumberField = new QLabel(QStringLiteral("v%1").arg(QStringLiteral(VELLUMO_VERSION)), this);
    m_versionNumberField->setAlignment(Qt::AlignCenter);
    m_versionNumberField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_aboutBoxTextView, 1);
    layout->addWidget(m_versionNumberField);
    resize(360, 260);
    const QByteArray frame = m_defaults.objectForKey(frameAutosaveName).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
    m_frameRestored = true;

    m_fade = new SteppedFade(this, "windowOpacity", this);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_fadingOut)
            return;
        // Where the platform shows no opacity the panel still goes at this moment.
        m_fadingOut = false;
        hide();
    });
    setWindowOpacity(0.0);
}

VLAboutBoxController::~VLAboutBoxController() = default;

void VLAboutBoxController::togglePanel()
{
    if (isVisible() && !m_fadingOut) {
        beginFadingOutWindow();
        return;
    }
    show();
    raise();
    activateWindow();
    beginFadingInWindow();
}

void VLAboutBoxController::beginFadingInWindow()
{
    m_fadingOut = false;
    if (windowOpacity() >= 1.0)
        setWindowOpacity(0.0);
    fadeTo(1.0);
}

void VLAboutBoxController::fadeTo(double target)
{
    m_fade->stop();
    const double from = windowOpacity();
    const int steps = std::max(1, int(std::ceil(std::abs(target - from) / fadeStep - 1e-6)));
    m_fade->setStartValue(from);
    m_fade->setEndValue(target);
    m_fade->setDuration(steps * fadeTickInterval());
    m_fade->start();
}

void VLAboutBoxController::beginFadingOutWindow()
{
    if (m_fadingOut)
        return;
    m_fadingOut = true;
    fadeTo(0.0);
}

void VLAboutBoxController::closeEvent(QCloseEvent *event)
{
    // The person's close fades the panel out, the program going on meanwhile. The program's own
    // closing of its windows (at quit) is obeyed at once: a refused close would cancel the quit.
    if (!event->spontaneous()) {
        m_fade->stop();
        m_fadingOut = false;
        setWindowOpacity(0.0);
        event->accept();
        return;
    }
    event->ignore();
    beginFadingOutWindow();
}

void VLAboutBoxController::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    saveFrame();
}

void VLAboutBoxController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    saveFrame();
}

void VLAboutBoxController::saveFrame()
{
    if (m_frameRestored && isVisible())
        m_defaults.setObject(frameAutosaveName, saveGeometry());
}
