/*
 * Picks one of four pictures from the check state and the press, and leaves the painting to the
 * shared state-picture drawing.
 */
#include "widgets/VLRadioButtonCell.h"

#include "widgets/VLControlDrawing.h"

QString VLRadioButtonCell::imageName(Qt::CheckState state, bool highlighted)
{
    const bool on = state == Qt::Checked;
    if (on)
        return highlighted ? QStringLiteral("radioFullPressed") : QStringLiteral("radioFull");
    return highlighted ? QStringLiteral("radioEmptyPressed") : QStringLiteral("radioEmpty");
}

void VLRadioButtonCell::drawImage(
    QPainter &painter, const QRect &frame, Qt::CheckState state, bool highlighted, bool enabled)
{
    // Being disabled has no picture of its own; the flag is only passed on.
    VLControlDrawing::drawStatePicture(painter, frame, imageName(state, highlighted), enabled);
}
