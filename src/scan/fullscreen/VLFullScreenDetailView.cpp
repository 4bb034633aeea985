/*
 * Shows a cover with its reflection at the left and a title in the width that remains. The setters
 * store their value and ask for a repaint; paintEvent then works out the layout from the current
 * size, so a resize needs no stored geometry to be refreshed.
 */
#include "scan/fullscreen/VLFullScreenDetailView.h"

#include <QPainter>

#include "foundation/VLFont.h"
#include "scan/fullscreen/VLFullScreenCover.h"

namespace {

const QString titleFontName = QStringLiteral("Helvetica-Bold");

} // namespace

VLFullScreenDetailView::VLFullScreenDetailView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void VLFullScreenDetailView::setImage(const QImage &image)
{
    m_image = image;
    // Built once per image here rather than at each paint.
    m_reflection = VLFullScreenCover::reflection(image);
    update();
}

void VLFullScreenDetailView::setText(const QString &text)
{
    m_text = text;
    update();
}

// Starts where the cover's slot ends, as that is as wide as the view is high. A view no wider than
// it is high leaves the title no width.
QRectF VLFullScreenDetailView::textRect() const
{
    const QRectF drawing = rect();
    return QRectF(drawing.height(), drawing.top(), drawing.width() - drawing.height(), drawing.height());
}

int VLFullScreenDetailView::titleFontSize()
{
    const qreal viewHeight = height();
    const qreal width = textRect().width();
    const auto measured = [&](int size) {
        const QFont font = VLFont::fontWithName(titleFontName, size);
        return heightForString(m_text, font, width, font);
    };
    // The size grows while the title stays lower than the view; a title that never reaches the
    // view's height (an empty one, for one) stops growing at the height itself.
    int size = smallestTitleSize;
    qreal textHeight = measured(size);
    while (textHeight < viewHeight && size < viewHeight) {
        ++size;
        textHeight = measured(size);
    }
    // The loop stops at the first size that reaches the view's height, so the one before is taken:
    // if 24 is too high, 23 is used. If the smallest size is already too high, the answer is one
    // below it.
    return textHeight >= viewHeight ? size - 1 : size;
}

void VLFullScreenDetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        const QRectF box = VLFullScreenCover::coverBox(0, rect());
        VLFullScreenCover::draw(
            painter, m_image, m_reflection, VLFullScreenCover::coverRect(box, QSizeF(m_image.size())));
    }
    if (!m_text.isEmpty()) {
        // The size is measured against the same rectangle the title is drawn in, so both have to
        // change together.
        painter.setFont(VLFont::fontWithName(titleFontName, titleFontSize()));
        painter.setPen(Qt::white);
        painter.drawText(textRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }
}
