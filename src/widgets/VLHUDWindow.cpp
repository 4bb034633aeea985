/*
 * Gives a tool window its dark palette and, apart from that, can draw the whole panel into an
 * image. The constructor uses only the palette; auto-fill then paints the background in its window
 * colour.
 */
#include "widgets/VLHUDWindow.h"

#include <QPainter>
#include <QPalette>

#include "widgets/VLHUDDrawing.h"

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal backgroundAlpha = 0.9;

} // namespace

VLHUDWindow::VLHUDWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setPalette(hudPalette());
    setAutoFillBackground(true);
}

QPalette VLHUDWindow::hudPalette()
{
    const QColor window = VLHUDDrawing::calibratedWhite(0.1);
    QPalette palette(VLHUDDrawing::calibratedWhite(0.25), window);
    // Must follow the palette's construction, which derives the text colours from the two greys.
    // Setting a role without a group covers disabled and inactive too, so disabled text is white
    // as well.
    for (const QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::HighlightedText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Base, VLHUDDrawing::calibratedWhite(0.15));
    return palette;
}

QImage VLHUDWindow::sizedHUDBackground(const QSize &size)
{
    QImage image = VLHUDDrawing::transparentImage(size);
    if (image.isNull())
        return image;
    const qreal width = size.width();
    // Measured upwards, as UpwardPath expects: at height 100 the body fills 0 to 81 and the band
    // 81 to 100.
    const qreal top = size.height() - titleBandHeight;
    QPainter painter(&image);

    VLHUDDrawing::UpwardPath body(size.height());
    body.moveTo(width / 2, 0);
    body.arcThrough(width, 0, width, top / 2, cornerRadius);
    body.lineTo(width, top);
    body.lineTo(0, top);
    body.arcThrough(0, 0, width / 2, 0, cornerRadius);
    body.close();
    VLHUDDrawing::drawPath(painter, body.path(), VLHUDDrawing::calibratedWhite(0.1, backgroundAlpha), {}, 0);

    // The band starts exactly where the body ends. Both fills are translucent, so an overlap would
    // show as a denser strip.
    VLHUDDrawing::UpwardPath band(size.height());
    band.moveTo(0, top);
    band.lineTo(width, top);
    band.arcThrough(width, size.height(), width / 2, size.height(), cornerRadius);
    band.arcThrough(0, size.height(), 0, top, cornerRadius);
    band.close();
    VLHUDDrawing::drawPath(painter, band.path(), VLHUDDrawing::calibratedWhite(0.25, backgroundAlpha), {}, 0);
    return image;
}
