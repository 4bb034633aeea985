#pragma once

#include "widgets/VLButtonMatrixCell.h"

// A button of a radio-style matrix on the dark floating panels: a white rounded outline, filled grey
// while on, with the white title of the HUD buttons.
class VLHUDMatrixButtonCell : public VLButtonMatrixCell
{
public:
    void drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const override;

    static constexpr qreal cornerRadius = 8;
};
