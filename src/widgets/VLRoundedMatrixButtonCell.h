#pragma once

#include <QPainterPath>
#include <QRectF>

#include "widgets/VLButtonMatrixCell.h"

// A button of a block of buttons (the tag cloud) whose four corners are rounded one by one, so that
// the cells at the block's outer corners round the block as a whole. A disabled cell leaves its
// place empty.
class VLRoundedMatrixButtonCell : public VLButtonMatrixCell
{
public:
    bool roundTopLeft() const { return m_roundTopLeft; }
    bool roundTopRight() const { return m_roundTopRight; }
    bool roundBottomLeft() const { return m_roundBottomLeft; }
    bool roundBottomRight() const { return m_roundBottomRight; }

    void setRoundTopLeft(bool round) { m_roundTopLeft = round; }
    void setRoundTopRight(bool round) { m_roundTopRight = round; }
    void setRoundBottomLeft(bool round) { m_roundBottomLeft = round; }
    void setRoundBottomRight(bool round) { m_roundBottomRight = round; }

    // The body in a frame at a place of a matrix of that many rows and columns. Neighbours share an
    // outline, so cells after the first column start at their frame's left edge; and when a cell of
    // the last column above the last row is disabled (its place empty), the last two columns close
    // up by a point so that the outline of the column before stays whole.
    static QRectF bodyRect(
        const QRect &frame, int row, int column, int rows, int columns, bool lastColumnHasDisabledCellAboveLastRow);

    // The body's outline with the flagged corners rounded with radius 6.
    QPainterPath path(const QRectF &body) const;

    void drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const override;

private:
    bool m_roundTopLeft = false;
    bool m_roundTopRight = false;
    bool m_roundBottomLeft = false;
    bool m_roundBottomRight = false;
};
