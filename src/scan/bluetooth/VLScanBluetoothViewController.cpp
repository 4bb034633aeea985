/*
 * Builds the Bluetooth panel from two stacks of pages, one for the status and one for the buttons,
 * and runs the glow on the status page. The glow is a fixed picture whose opacity effect is driven
 * by two animations: the fade in starts the fade out, and the end of the fade out leads to
 * glowEnded(). The two stacks are switched separately, so a caller that changes the panel's mode
 * has to set both.
 */
#include "scan/bluetooth/VLScanBluetoothViewController.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadialGradient>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/VLLocalizedString.h"

namespace {

// The length of one fade, so a whole glow takes twice this: 2000 ms by default.
std::chrono::milliseconds g_glowDuration {1000};

constexpr int panelWidth = 480;
constexpr int panelHeight = 120;
constexpr int glowSize = 64;

// A soft blue light with a bright core: the sign that the scanner is in use.
QPixmap glowPicture(qreal devicePixelRatio)
{
    // At a ratio of 2 the picture has 128 by 128 pixels, while the painter below still works in 64
    // by 64 units.
    QPixmap picture(QSize(glowSize, glowSize) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, which would show around the light.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient light(QPointF(glowSize / 2.0, glowSize / 2.0), glowSize / 2.0);
    light.setColorAt(0.0, QColor(235, 245, 255));
    light.setColorAt(0.25, QColor(90, 170, 255));
    // Alpha 0 at the rim lets the light fade away without a hard edge.
    light.setColorAt(1.0, QColor(20, 90, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawEllipse(QRectF(0, 0, glowSize, glowSize));
    return picture;
}

// Adds a page at the next free index, so the order of the calls decides the page numbers.
QWidget *page(QStackedWidget *tabView)
{
    auto *page = new QWidget(tabView);
    tabView->addWidget(page);
    return page;
}

} // namespace

VLScanBluetoothViewController::VLScanBluetoothViewController(QWidget *parent)
    : QWidget(parent)
    , m_bluetoothTabView(new QStackedWidget(this))
    , m_bluetoothButtonTabView(new QStackedWidget(this))
    , m_bluetoothSelectButton(new QPushButton(this))
    , m_bluetoothStatusField(new QLabel(this))
    , m_onGlowView(new QLabel(this))
    , m_glowOpacity(new QGraphicsOpacityEffect(m_onGlowView))
    , m_onInGlowAnimation(new QPropertyAnimation(m_glowOpacity, "opacity", this))
    , m_onOutGlowAnimation(new QPropertyAnimation(m_glowOpacity, "opacity", this))
{
    setObjectName(QStringLiteral("scanBluetoothView"));
    m_bluetoothTabView->setObjectName(QStringLiteral("bluetoothTabView"));
    m_bluetoothButtonTabView->setObjectName(QStringLiteral("bluetoothButtonTabView"));
    m_bluetoothSelectButton->setObjectName(QStringLiteral("bluetoothSelectButton"));
    m_bluetoothStatusField->setObjectName(QStringLiteral("bluetoothStatusField"));
    m_onGlowView->setObjectName(QStringLiteral("onGlowView"));

    m_bluetoothSelectButton->setText(
        QStringLiteral("%1…").arg(VLLocalizedString(QStringLiteral("Select Bluetooth Scanner"))));
    // In a dialog, push buttons are otherwise auto-default, and Return could open the chooser.
    m_bluetoothSelectButton->setAutoDefault(false);
    m_bluetoothStatusField->setText(VLLocalizedString(QStringLiteral("Scanning…")));
    m_onGlowView->setFixedSize(glowSize, glowSize);
    m_onGlowView->setPixmap(glowPicture(devicePixelRatioF()));
    // The picture stays in the layout but is invisible until an animation raises the opacity.
    m_glowOpacity->setOpacity(0.0);
    // The label takes ownership of the effect, which both animations change.
    m_onGlowView->setGraphicsEffect(m_glowOpacity);

    // Page 0 of the status: nothing to show but the choice below; page 1: the glow and the status.
    page(m_bluetoothTabView);
    auto *scannerLayout = new QHBoxLayout(page(m_bluetoothTabView));
    // The panel is low: a page's own margins would push the glow past its bottom edge.
    scannerLayout->setContentsMargins(0, 0, 0, 0);
    scannerLayout->addStretch(1);
    scannerLayout->addWidget(m_onGlowView);
    scannerLayout->addWidget(m_bluetoothStatusField);
    scannerLayout->addStretch(1);
    // Page 0 of the buttons: the choice; page 1: none while the scanner is in use (the Edit menu
    // still chooses another).
    auto *buttonLayout = new QHBoxLayout(page(m_bluetoothButtonTabView));
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_bluetoothSelectButton);
    buttonLayout->addStretch(1);
    page(m_bluetoothButtonTabView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->addWidget(m_bluetoothTabView, 1);
    layout->addWidget(m_bluetoothButtonTabView);
    showPage(noScannerPage);
    showButtonPage(noScannerPage);

    // The curve squares the elapsed share of the time: halfway through, the fade in has reached
    // 0.25 and the fade out is still at 0.75.
    for (QPropertyAnimation *fade : {m_onInGlowAnimation, m_onOutGlowAnimation})
        fade->setEasingCurve(QEasingCurve::InQuad);
    m_onInGlowAnimation->setStartValue(0.0);
    m_onInGlowAnimation->setEndValue(1.0);
    m_onOutGlowAnimation->setStartValue(1.0);
    m_onOutGlowAnimation->setEndValue(0.0);
    // Only a fade that runs to its end gets here, so stopping the first one also keeps the second
    // from starting.
    connect(m_onInGlowAnimation, &QPropertyAnimation::finished, m_onOutGlowAnimation,
        [this] { m_onOutGlowAnimation->start(); });
    connect(m_onOutGlowAnimation, &QPropertyAnimation::finished, this, &VLScanBluetoothViewController::glowEnded);
    connect(m_bluetoothSelectButton, &QPushButton::clicked, this,
        &VLScanBluetoothViewController::clickSelectBluetoothScannerButton);
    resize(panelWidth, panelHeight);
}

// Takes effect at the next startBluetoothAnimation(); a glow already running keeps its length.
void VLScanBluetoothViewController::setGlowDuration(std::chrono::milliseconds duration)
{
    g_glowDuration = duration;
}

std::chrono::milliseconds VLScanBluetoothViewController::glowDuration()
{
    return g_glowDuration;
}

void VLScanBluetoothViewController::showPage(Page page)
{
    // The enum value is used directly as the stack index, so it must match the order in which the
    // constructor adds the pages.
    m_bluetoothTabView->setCurrentIndex(page);
}

void VLScanBluetoothViewController::showButtonPage(Page page)
{
    m_bluetoothButtonTabView->setCurrentIndex(page);
}

void VLScanBluetoothViewController::startBluetoothAnimation()
{
    // A start during a glow begins again from dark, and the fade out of the earlier glow cannot
    // run against the new fade in.
    stopBluetoothAnimation();
    for (QPropertyAnimation *fade : {m_onInGlowAnimation, m_onOutGlowAnimation})
        fade->setDuration(int(g_glowDuration.count()));
    m_onInGlowAnimation->start();
}

void VLScanBluetoothViewController::stopBluetoothAnimation()
{
    // Stopped animations do not finish: no glowEnded() follows.
    m_onInGlowAnimation->stop();
    m_onOutGlowAnimation->stop();
    // Stopping leaves the opacity where the fade had brought it, so it is set back to dark here.
    m_glowOpacity->setOpacity(0.0);
}

bool VLScanBluetoothViewController::isGlowing() const
{
    // The fades run one after the other, so both must be asked to cover the whole glow.
    return m_onInGlowAnimation->state() == QAbstractAnimation::Running
        || m_onOutGlowAnimation->state() == QAbstractAnimation::Running;
}
