/*
 * Draws a grey gradient panel from a cached image and keeps its place in the user defaults. The
 * image is made for the exact size, band height, hairline colour and look, so a resize, a new band
 * height or a look-change notification makes it again, and painting just copies it. The frame is
 * kept as one text of eight numbers, written on move, resize and close once an autosave name is
 * set, and read back by name. Restore the frame before setting the autosave name, because a move
 * or resize after that replaces the kept text.
 */
#include "widgets/VLGradientPanel.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLLook.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLHUDDrawing.h"

namespace {

const QString preferencesWindowName = QStringLiteral("PreferencesWindow");
const QString frameKeyPrefix = QStringLiteral("NSWindow Frame ");
constexpr int smallestSide = 150;
constexpr int framePartCount = 8;
// The band fades in over its lowest tenth.
constexpr qreal bandFadeFraction = 0.1;

QColor whiteLevel(int level)
{
    return QColor(level, level, level);
}

} // namespace

VLGradientPanel::VLGradientPanel(QWidget *parent)
    : QDialog(parent)
    , m_sheet(parent != nullptr)
{
    // Done before the panel is first shown: changing the flags hides a visible widget, and a
    // change of modality has no effect while the window is visible.
    if (m_sheet) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setWindowModality(Qt::WindowModal);
    }
    // The callback holds this, so the destructor has to take the observer out, or a later look
    // change would call into a destroyed panel.
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLLookChangedNotification), this, [this](const VLNotification &) { rebuildBackground(); });
    // Also makes the first background, ahead of any resize event.
    setGradientHeaderHeight(0);
}

VLGradientPanel::~VLGradientPanel()
{
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

void VLGradientPanel::setGradientHeaderHeight(qreal height)
{
    m_gradientHeaderHeight = height;
    rebuildBackground();
}

void VLGradientPanel::setMinSize(const QSize &size)
{
    setMinimumSize(std::max(size.width(), smallestSide), std::max(size.height(), smallestSide));
}

QImage VLGradientPanel::styledBackground(
    const QSize &size, qreal headerHeight, const QColor &borderEdgeColor, bool light)
{
    QImage image = VLHUDDrawing::transparentImage(size);
    if (image.isNull())
        return image;
    const qreal width = size.width();
    const qreal height = size.height();
    QPainter painter(&image);

    QLinearGradient base(0, 0, 0, height);
    base.setColorAt(0, light ? whiteLevel(245) : whiteLevel(10));
    base.setColorAt(1, light ? whiteLevel(215) : whiteLevel(40));
    painter.fillRect(QRectF(0, 0, width, height), base);

    if (headerHeight > 0) {
        const qreal level = light ? 0.02 : 0.3;
        const QColor strong = VLHUDDrawing::calibratedWhite(level, 0.9);
        const QColor middle = VLHUDDrawing::calibratedWhite(level, 0.63);
        const QColor clear = VLHUDDrawing::calibratedWhite(level, 0);
        // With a header of 50 the upper part is 45 high and the lower part 5. The shared fill
        // starts at the bottom, so the upper part runs from alpha 0.63 at the seam to 0.9 at the
        // top, and the lower part from 0 up to 0.63. Both parts use the same middle colour at the
        // seam, which hides the join.
        const qreal upper = headerHeight * (1 - bandFadeFraction);
        QPainterPath upperPart;
        upperPart.addRect(QRectF(0, 0, width, upper));
        VLCategory::linearGradientFillWithStartColor(upperPart, painter, middle, strong);
        QPainterPath lowerPart;
        lowerPart.addRect(QRectF(0, upper, width, headerHeight - upper));
        VLCategory::linearGradientFillWithStartColor(lowerPart, painter, clear, middle);
    }

    const QColor hairline = borderEdgeColor.isValid() ? borderEdgeColor : whiteLevel(64);
    // Filled last, on the bottom pixel row, so that it lies over the gradient.
    painter.fillRect(QRectF(0, height - 1, width, 1), hairline);
    return image;
}

std::optional<QRect> VLGradientPanel::restoredPreferencesFrame(const QString &text)
{
    // "100 200 500 300 0 0 1920 1080" gives a frame at 100, 200 that is 500 wide and 364 high. Two
    // spaces in a row make an empty ninth part, and the text is refused.
    const QStringList parts = VLCategory::stringByTrimmingWhitespace(text).split(QLatin1Char(' '));
    if (parts.size() != framePartCount)
        return std::nullopt;
    double numbers[framePartCount];
    for (int index = 0; index < framePartCount; ++index) {
        bool ok = false;
        numbers[index] = parts.at(index).toDouble(&ok);
        if (!ok || !std::isfinite(numbers[index]))
            return std::nullopt;
    }
    const double width = numbers[2];
    const double height = numbers[3];
    // Bounds the values before they are rounded and cast, so that they fit an int.
    if (width < 1 || height < 1 || width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX
        || std::abs(numbers[0]) > QWIDGETSIZE_MAX || std::abs(numbers[1]) > QWIDGETSIZE_MAX)
        return std::nullopt;
    // The top edge stays where the user saw it; the height is the preferences window's own.
    const QRect frame(int(std::lround(numbers[0])), int(std::lround(numbers[1])), int(std::lround(width)),
        std::abs(height - preferencesHeight) >= 0.0001 ? preferencesHeight : int(std::lround(height)));
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Any overlap with one screen's usable area is enough. With no screens the frame is refused.
    const bool onScreen = std::any_of(screens.begin(), screens.end(),
        [&frame](const QScreen *screen) { return screen->availableGeometry().intersects(frame); });
    if (!onScreen)
        return std::nullopt;
    return frame;
}

QString VLGradientPanel::frameDescriptor(const QRect &frame, const QRect &screenArea)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(screenArea.x())
        .arg(screenArea.y())
        .arg(screenArea.width())
        .arg(screenArea.height());
}

bool VLGradientPanel::setFrameUsingName(const QString &name)
{
    if (name != preferencesWindowName)
        return false;
    const QString key = frameKeyPrefix + name;
    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    if (!defaults.hasKey(key))
        return false;
    const std::optional<QRect> frame = restoredPreferencesFrame(defaults.stringForKey(key));
    if (!frame)
        return false;
    setGeometry(*frame);
    return true;
}

void VLGradientPanel::setFrameAutosaveName(const QString &name)
{
    m_frameAutosaveName = name;
}

void VLGradientPanel::saveFrame()
{
    if (m_frameAutosaveName.isEmpty())
        return;
    const QScreen *place = screen();
    // Without a screen the area is written as four zeros, so the text still has the eight parts
    // the reader asks for.
    const QRect area = place ? place->availableGeometry() : QRect();
    // geometry() and setGeometry() both leave out the title bar and borders, so saving and
    // restoring does not shift the panel by their size.
    VLUserDefaults::standardUserDefaults().setObject(
        frameKeyPrefix + m_frameAutosaveName, frameDescriptor(geometry(), area));
}

void VLGradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Replaces the pixels, alpha included, instead of blending with what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_background);
}

void VLGradientPanel::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    rebuildBackground();
    saveFrame();
}

void VLGradientPanel::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    saveFrame();
}

void VLGradientPanel::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QDialog::closeEvent(event);
}

void VLGradientPanel::rebuildBackground()
{
    m_background = styledBackground(size(), m_gradientHeaderHeight, m_borderEdgeColor, VLCategory::isLightAppearance());
    update();
}
