#include "print/VLPagedPrintView.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr double pointsPerInch = 72.0;

} // namespace

bool VLPagedPrintView::print(QPagedPaintDevice &device)
{
    const int pages = pageCount();
    if (pages < 1)
        return false;
    device.setPageLayout(QPageLayout(pageSize(), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = device.logicalDpiX() / pointsPerInch;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        drawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}
