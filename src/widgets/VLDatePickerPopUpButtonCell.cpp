/*
 * Works out a centred square for the arrow and paints the named picture there, at full or reduced
 * opacity depending on the view.
 */
#include "widgets/VLDatePickerPopUpButtonCell.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "widgets/VLNamedImages.h"

namespace {

constexpr qreal disabledOpacity = 0.4;

int roundedHalvesToEven(qreal value)
{
    return int(std::nearbyint(value));
}

} // namespace

// For a 25 by 21 frame the side is 10.5 rounded to 10, and the offsets 7.5 and 5.5 round to 8 and
// 6.
QRect VLDatePickerPopUpButtonCell::arrowRect(const QRect &frame)
{
    const int side = roundedHalvesToEven(std::min(frame.width(), frame.height()) / 2.0);
    return QRect(frame.x() + roundedHalvesToEven((frame.width() - side) / 2.0),
        frame.y() + roundedHalvesToEven((frame.height() - side) / 2.0), side, side);
}

void VLDatePickerPopUpButtonCell::drawWithFrame(QPainter &painter, const QRect &frame, const QWidget *view) const
{
    // A null view counts as enabled.
    const bool enabled = !view || view->isEnabled();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(enabled ? 1.0 : disabledOpacity);
    VLNamedImages::draw(painter, QStringLiteral("arrow-right"), arrowRect(frame));
    painter.restore();
}
