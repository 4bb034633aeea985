/*
 * Draws one cell of a button matrix, with a body fitted to the cell's place so that neighbouring
 * outlines meet. Drawing asks the matrix for that place, adjusts the frame to it, builds the
 * outline from the four corner flags, and then paints fill, title and outline in that order. The
 * cell does not store its place, so it is looked up at each paint.
 */
#include "widgets/VLRoundedMatrixButtonCell.h"

#include <QPainter>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLControlDrawing.h"

namespace {

constexpr qreal cornerRadius = 6;

// An empty place counts as a disabled cell: neither draws anything.
bool lastColumnHasDisabledCellAboveLastRow(const VLButtonMatrix &matrix)
{
    // The caller has already found its cell in the matrix, so there is at least one column. With a
    // single row the loop never runs and the answer is false.
    const int lastColumn = matrix.numberOfColumns() - 1;
    for (int row = 0; row + 1 < matrix.numberOfRows(); ++row) {
        const VLButtonMatrixCell *cell = matrix.cellAt(row, lastColumn);
        if (!cell || !cell->isEnabled())
            return true;
    }
    return false;
}

void appendCorner(QPainterPath &path, bool round, const QPointF &corner, const QPointF &next)
{
    if (round)
        VLCategory::appendBezierPathWithArcFromPoint(path, corner, next, cornerRadius);
    else
        path.lineTo(corner);
}

} // namespace

QRectF VLRoundedMatrixButtonCell::bodyRect(
    const QRect &frame, int row, int column, int rows, int columns, bool lastColumnHasDisabledCellAboveLastRow)
{
    qreal dx = column == 0 ? 1 : 0;
    qreal dw = column == 0 ? -2 : -1;
    const qreal dh = row <= 1 ? -1 : 0;
    // With three columns of frames 40 wide, the middle body shrinks from 40..79 to 40..78, and the
    // last one moves from 80..119 to 79..118 with its width unchanged.
    if (rows >= 2 && lastColumnHasDisabledCellAboveLastRow) {
        if (column == columns - 2)
            dw -= 1;
        if (column == columns - 1)
            dx -= 1;
    }
    return QRectF(frame.x() + dx, frame.y(), frame.width() + dw, frame.height() + dh);
}

QPainterPath VLRoundedMatrixButtonCell::path(const QRectF &body) const
{
    const qreal midX = body.center().x();
    const qreal midY = body.center().y();
    QPainterPath outline;
    // Starts in the middle of the top edge so that all four corners, the top left included, can be
    // rounded with a line leading into them. Closing the path draws the remaining half of that
    // edge.
    outline.moveTo(midX, body.top());
    appendCorner(outline, m_roundTopLeft, body.topLeft(), QPointF(body.left(), midY));
    appendCorner(outline, m_roundBottomLeft, body.bottomLeft(), QPointF(midX, body.bottom()));
    appendCorner(outline, m_roundBottomRight, body.bottomRight(), QPointF(body.right(), midY));
    appendCorner(outline, m_roundTopRight, body.topRight(), QPointF(midX, body.top()));
    outline.closeSubpath();
    return outline;
}

void VLRoundedMatrixButtonCell::drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const
{
    if (!isEnabled() || frame.isEmpty())
        return;
    // A cell that is not in this matrix has no row or column to fit a body to, so it draws
    // nothing. Both early returns come before the painter's state is saved.
    const std::optional<VLButtonMatrix::Position> place = matrix.positionOfCell(this);
    if (!place)
        return;
    const QRectF body = bodyRect(frame, place->row, place->column, matrix.numberOfRows(), matrix.numberOfColumns(),
        lastColumnHasDisabledCellAboveLastRow(matrix));
    const QPainterPath outline = path(body);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    VLControlDrawing::fillDownwards(outline, painter, VLControlDrawing::onOffFill(isOn()));
    // The title is centred in the frame, moved down by 1, and not in the body, so the adjustments
    // for the cell's place do not shift it.
    VLControlDrawing::drawCenteredTitle(painter, QRectF(frame.translated(0, 1)), title(),
        VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 10), VLControlDrawing::titleColor(isOn()));
    VLControlDrawing::strokePath(outline, painter, VLControlDrawing::outlineColor(), 1);
    painter.restore();
}
