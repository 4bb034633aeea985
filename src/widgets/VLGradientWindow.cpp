/*
 * Paints a bar along a window's bottom edge and puts a floor under its minimum size. The bar's
 * rectangle is worked out from the current size at each paint.
 */
#include "widgets/VLGradientWindow.h"

#include <QPainter>
#include <algorithm>

#include "widgets/VLControlDrawing.h"

namespace {

constexpr int smallestSide = 150;

} // namespace

VLGradientWindow::VLGradientWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

void VLGradientWindow::setMinSize(const QSize &size)
{
    // Each side is raised by itself: 100 by 400 becomes 150 by 400.
    setMinimumSize(std::max(size.width(), smallestSide), std::max(size.height(), smallestSide));
}

QRect VLGradientWindow::bottomBarRect() const
{
    return QRect(0, height() - bottomBarHeight, width(), bottomBarHeight);
}

void VLGradientWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect bar = bottomBarRect();
    QPainterPath path;
    path.addRect(bar);
    VLControlDrawing::fillDownwards(path, painter, VLControlDrawing::idleFill());
    // Painted after the fill, which covers this row too.
    painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), VLControlDrawing::outlineColor());
}
