#pragma once

#include <QPageLayout>
#include <QPageSize>

#include "window/VLPrintView.h"

class QPainter;

// The driver under every print view: a view says how many pages it has, their paper and how to
// draw one page in points (y down from the paper's top-left corner); print() puts the paper on the
// device, turns the pages and scales the painter from points to the device.
class VLPagedPrintView : public VLPrintView
{
public:
    virtual int pageCount() const = 0;
    virtual QPageSize pageSize() const = 0;
    // The paper with its printable area; by default the whole paper, upright.
    virtual QPageLayout pageLayout() const;
    // Draws page `page` (from 0) on a painter whose unit is the point, its origin the paper's
    // top-left corner.
    virtual void drawPage(QPainter &painter, int page) const = 0;

    // Nothing is printed, and false answered, when the view has no pages or the device cannot be
    // painted on. The device keeps the paper afterwards.
    bool print(QPagedPaintDevice &device) override;
};
