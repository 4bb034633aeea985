#include "print/VLPagedPrintView.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr double pointsPerInch = 72.0;

} // namespace

QPageLayout VLPagedPrintView::pageLayout() const
{
    return QPageLayout(pageSize(), QPageLayout::Portrait, QMarginsF());
}

bool VLPagedPrintView::print(QPagedPaintDevice &device)
{
    const int pages = pageCount();
    if (pages < 1)
        return false;
    device.setPageLayout(pageLayout());
    // The device may have kept margins of its own.
    const QPageLayout layout = device.pageLayout();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = device.logicalDpiX() / pointsPerInch;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        // The device's origin is the corner of its printable area.
        painter.translate(-layout.paintRectPoints().topLeft());
        drawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}
