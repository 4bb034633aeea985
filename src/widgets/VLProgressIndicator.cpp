/*
 * Draws the share of the bar given by value divided by maximum, in one of two styles picked from
 * the widget's height at each paint. Both setters bring the value into range before they ask for a
 * repaint, and the paint methods only read the two numbers. A bar standing at zero or at its
 * maximum counts as idle and is drawn faintly.
 */
#include "widgets/VLProgressIndicator.h"

#include <QPainter>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal thinBarLimit = 10;
constexpr qreal leadingEdgeWidth = 4;
constexpr qreal trackInset = 1.5;
constexpr qreal cornerRadius = 6;
constexpr qreal dotSize = 5;
constexpr qreal busyAlpha = 0.8;
constexpr qreal idleAlpha = 0.3;

QColor named(VLNamedColors::Name name, qreal alpha = 1)
{
    QColor color = VLNamedColors::color(name);
    // Replaces whatever alpha the named colour has, even when the caller leaves the argument at
    // its default of 1.
    color.setAlphaF(float(alpha));
    return color;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QRectF insetKeepingWidth(const QRectF &rect)
{
    QRectF inset = rect.adjusted(trackInset, trackInset, -trackInset, -trackInset);
    // A fill 2 wide would come out at -1 after losing 1.5 on each side. Its width is held at 0
    // while its left edge stays at 1.5, from which the dot is then placed.
    inset.setWidth(std::max<qreal>(inset.width(), 0));
    return inset;
}

} // namespace

VLProgressIndicator::VLProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
}

void VLProgressIndicator::setDoubleValue(double value)
{
    // The maximum is tested first because std::clamp is undefined when its upper bound lies below
    // its lower one.
    const double clamped = m_maximum > 0 ? std::clamp(value, 0.0, m_maximum) : 0.0;
    // The comparison uses the limited value: with a maximum of 100, setting 120 and then 150
    // repaints only once.
    if (clamped == m_value)
        return;
    m_value = clamped;
    update();
}

void VLProgressIndicator::setMaxValue(double maximum)
{
    m_maximum = maximum;
    m_value = m_maximum > 0 ? std::clamp(m_value, 0.0, m_maximum) : 0.0;
    update();
}

bool VLProgressIndicator::isInProgress() const
{
    return m_maximum > 0 && m_value > 0 && m_value < m_maximum;
}

void VLProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool light = VLCategory::isLightAppearance();
    if (height() < thinBarLimit)
        drawThinBar(painter, rect(), light);
    else
        drawRoundedBar(painter, light);
}

void VLProgressIndicator::drawThinBar(QPainter &painter, const QRectF &rect, bool light) const
{
    using Name = VLNamedColors::Name;
    // An unstarted and a finished bar look the same in this style. Returning here also keeps a
    // maximum of 0 away from the division below.
    if (!isInProgress()) {
        painter.fillRect(rect, named(Name::LightGray, idleAlpha));
        return;
    }
    const qreal doneWidth = rect.width() * m_value / m_maximum;
    const QRectF done(rect.left(), rect.top(), doneWidth, rect.height());
    const QRectF remaining(done.right(), rect.top(), rect.width() - doneWidth, rect.height());
    const QColor remainingColor = named(light ? Name::LightGray : Name::DarkGray);
    // In a bar 200 wide at 25 of 100, the done part is 50: 46 of gray, then an edge of 4. At 1 of
    // 100 it is 2, too short for the edge, so it is filled plainly.
    if (doneWidth > leadingEdgeWidth) {
        painter.fillRect(done.adjusted(0, 0, -leadingEdgeWidth, 0), named(Name::Gray));
        painter.fillRect(remaining, remainingColor);
        painter.fillRect(QRectF(done.right() - leadingEdgeWidth, done.top(), leadingEdgeWidth, done.height()),
            named(light ? Name::DarkGray : Name::LightGray));
    } else {
        painter.fillRect(done, named(Name::Gray));
        painter.fillRect(remaining, remainingColor);
    }
}

void VLProgressIndicator::drawRoundedBar(QPainter &painter, bool light) const
{
    using Name = VLNamedColors::Name;
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal alpha = isInProgress() ? busyAlpha : idleAlpha;
    // Tests the value rather than isInProgress(), so a finished bar keeps its full fill here, only
    // fainter.
    const qreal fillWidth = m_maximum > 0 && m_value > 0 ? width() * m_value / m_maximum : 0;
    const QRectF track = insetKeepingWidth(QRectF(0, 0, width(), height()));
    const QRectF fill = insetKeepingWidth(QRectF(0, 0, fillWidth, height()));

    QPainterPath fillShape;
    // A bar 200 wide at 3 of 100 has a fill of 6, or 3 after the inset, so a round dot 5 across
    // stands in for the rounded shape and small progress stays visible.
    if (m_value > 0 && fill.width() > dotSize)
        fillShape = VLCategory::bezierPathWithRoundedRect(fill, cornerRadius);
    else if (m_value > 0)
        fillShape.addEllipse(QRectF(fill.x() + 1, fill.y() + (fill.height() - dotSize) / 2, dotSize, dotSize));

    const QPainterPath trackShape = VLCategory::bezierPathWithRoundedRect(track, cornerRadius);
    const QColor white = withAlpha(Qt::white, alpha);
    if (light) {
        VLCategory::linearGradientFillWithStartColor(trackShape, painter, named(Name::Gray, alpha), white);
        if (!fillShape.isEmpty())
            VLCategory::linearGradientFillWithStartColor(
                fillShape, painter, withAlpha(Qt::black, alpha), named(Name::LightGray, alpha));
    } else {
        painter.fillPath(trackShape, named(Name::DarkGray, alpha));
        if (!fillShape.isEmpty())
            VLCategory::linearGradientFillWithStartColor(fillShape, painter, named(Name::LightGray, alpha), white);
    }
    // Stroked last, over both fills, and at the busy strength even when the bar is idle.
    painter.setPen(QPen(light ? withAlpha(Qt::black, busyAlpha) : named(Name::Gray, busyAlpha), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trackShape);
}
