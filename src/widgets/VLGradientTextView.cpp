/*
 * Paints a left-to-right gradient from the current look behind a text editor's contents. Every
 * repaint reads the look again, so the look-changed notification only has to schedule an update.
 */
#include "widgets/VLGradientTextView.h"

#include <QPainter>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLLook.h"
#include "platform/VLNotificationCenter.h"

VLGradientTextView::VLGradientTextView(QWidget *parent)
    : QTextEdit(parent)
{
    // The gradient is the background: neither the viewport nor the text may fill over it.
    viewport()->setAutoFillBackground(false);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    viewport()->setPalette(palette);
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLLookChangedNotification), this, [this](const VLNotification &) { viewport()->update(); });
}

void VLGradientTextView::paintEvent(QPaintEvent *event)
{
    if (const std::shared_ptr<VLLook> look = VLLook::defaultLook()) {
        // This painter must be gone before the base class paints: QTextEdit opens its own on the
        // viewport, and a device takes one active painter at a time.
        QPainter painter(viewport());
        QPainterPath area;
        area.addRect(QRectF(viewport()->rect()));
        VLCategory::linearHorizontalGradientFillWithStartColor(
            area, painter, look->detailBackgroundColor2(), look->detailBackgroundColor1());
    }
    QTextEdit::paintEvent(event);
}
