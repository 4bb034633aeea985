#pragma once

#include <QPageSize>

#include "window/VLPrintView.h"

class QPainter;

// The driver under every print view: a view says how many pages it has, their paper and how to
// draw one page in points (y down from the page's top-left corner); print() puts the paper on the
// device with no margins, turns the pages and scales the painter from points to the device.
class VLPagedPrintView : public VLPrintView
{
public:
    virtual int pageCount() const = 0;
    virtual QPageSize pageSize() const = 0;
    // Draws page `page` (from 0) on a painter whose unit is the point.
    virtual void drawPage(QPainter &painter, int page) const = 0;

    // Nothing is printed, and false answered, when the view has no pages or the device cannot be
    // painted on. The device keeps the paper afterwards.
    bool print(QPagedPaintDevice &device) override;
};
