/*
 * Paints a share between 0 and 1 as a filled track. percentOfLibrary works out the share,
 * handlePercent stores it and schedules a repaint, and paintEvent turns it into a width. The
 * appearance is asked for at each paint, so colours are never stored.
 */
#include "widgets/VLListProgressView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal dotSize = 3;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor named(VLNamedColors::Name name, qreal alpha)
{
    return withAlpha(VLNamedColors::color(name), alpha);
}

} // namespace

double VLListProgressView::percentOfLibrary(quint64 listCount, quint64 totalCount)
{
    // Checked first because the division below would have no usable result.
    if (totalCount == 0)
        return 1;
    // A count above the total, such as 12 of 10, still gives 1, so the fill never outgrows the
    // track.
    return std::clamp(double(listCount) / double(totalCount), 0.0, 1.0);
}

void VLListProgressView::handlePercent(double percent)
{
    m_percent = percent;
    update();
}

void VLListProgressView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool light = VLCategory::isLightAppearance();
    const qreal fillWidth = m_percent * r.width();

    QPainterPath fill;
    if (m_percent > 0) {
        // In a view 100 wide, a share of 0.02 gives 2, not above 3, so a dot 3 across is drawn at
        // x 1.
        if (fillWidth > dotSize)
            fill = VLCategory::bezierPathWithRoundedRect(QRectF(r.x(), r.y(), fillWidth, r.height()), cornerRadius);
        else
            fill.addEllipse(QRectF(r.x() + 1, r.y() + (r.height() - dotSize) / 2, dotSize, dotSize));
    }
    const QPainterPath track = VLCategory::bezierPathWithRoundedRect(r, cornerRadius);

    // The view is not flipped: each gradient starts at the bottom edge.
    if (light)
        VLCategory::linearGradientFillWithStartColor(
            track, painter, named(VLNamedColors::Name::Gray, 0.7), withAlpha(Qt::white, 0.7));
    else
        painter.fillPath(track, named(VLNamedColors::Name::DarkGray, 0.7));
    // At a share of 0 the path stays empty and only the track is painted.
    if (!fill.isEmpty()) {
        if (light)
            VLCategory::linearGradientFillWithStartColor(
                fill, painter, withAlpha(Qt::black, 0.7), named(VLNamedColors::Name::LightGray, 0.7));
        else
            VLCategory::linearGradientFillWithStartColor(
                fill, painter, named(VLNamedColors::Name::LightGray, 0.7), withAlpha(Qt::white, 0.7));
    }
    // Drawn last so that the outline stays visible over the fill.
    painter.setPen(QPen(light ? withAlpha(Qt::black, 0.8) : named(VLNamedColors::Name::Gray, 0.8), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(track);
}
