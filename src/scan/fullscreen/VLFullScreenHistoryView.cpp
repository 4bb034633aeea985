/*
 * Keeps a short list of covers, oldest first, and paints it backwards so that the newest stands at
 * the left. addImage shrinks a cover to its slot, makes the reflection and then trims the list
 * through dropHidden, whose limit comes from capacity and so from the widget's present size. A
 * narrower widget trims the list again, while painting only reads it.
 */
#include "scan/fullscreen/VLFullScreenHistoryView.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "scan/fullscreen/VLFullScreenCover.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qreal placeholderSide = 0.8;
constexpr qreal placeholderRadius = 10;
constexpr qreal placeholderLineWidth = 2;
constexpr qreal placeholderAlpha = 0.75;
// Dashes of 12 drawn and 6 left out, in units of the line width as QPen counts them.
constexpr qreal placeholderDash = 12 / placeholderLineWidth;
constexpr qreal placeholderGap = 6 / placeholderLineWidth;

} // namespace

VLFullScreenHistoryView::VLFullScreenHistoryView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QList<QImage> VLFullScreenHistoryView::images() const
{
    QList<QImage> images;
    for (const Entry &entry : m_entries)
        images << entry.cover;
    return images;
}

QList<QSize> VLFullScreenHistoryView::originalSizes() const
{
    QList<QSize> sizes;
    for (const Entry &entry : m_entries)
        sizes << entry.originalSize;
    return sizes;
}

qsizetype VLFullScreenHistoryView::capacity() const
{
    // A strip without a height has nothing to divide by, and still keeps one cover.
    if (height() <= 0)
        return 1;
    // Rounding up counts a slot that is only partly visible: a strip 1100 by 200 gives ceil(5.5) =
    // 6.
    return std::max<qsizetype>(1, qsizetype(std::ceil(qreal(width()) / height())));
}

void VLFullScreenHistoryView::addImage(const QImage &image)
{
    Entry entry;
    if (!image.isNull()) {
        // Recorded before any scaling, because paintEvent works out the cover's rectangle from
        // this size and not from the shrunken copy.
        entry.originalSize = image.size();
        // Kept at the size its slot shows it, never larger than it came.
        const QRectF box = VLFullScreenCover::coverBox(0, rect());
        const QSizeF shown = VLFullScreenCover::coverRect(box, QSizeF(image.size())).size();
        if (!shown.isEmpty() && (shown.width() < image.width() || shown.height() < image.height()))
            entry.cover = image.scaled(shown.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else
            entry.cover = image;
        entry.reflection = VLFullScreenCover::reflection(entry.cover);
    }
    // Appending comes before trimming, so the new cover counts against the limit. As the limit is
    // at least 1 and the oldest go first, the new cover itself stays.
    m_entries.append(std::move(entry));
    dropHidden();
    update();
}

void VLFullScreenHistoryView::setImages(const QList<QImage> &images)
{
    m_entries.clear();
    // Each image passes through the scaling and trimming of addImage: of 8 images given to a strip
    // with room for 5, the last 5 stay.
    for (const QImage &image : images)
        addImage(image);
    update();
}

void VLFullScreenHistoryView::dropHidden()
{
    const qsizetype kept = capacity();
    if (m_entries.size() > kept)
        m_entries.remove(0, m_entries.size() - kept);
}

void VLFullScreenHistoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A strip laid out before its first cover keeps what it has; only a narrower one drops covers.
    if (event->oldSize().isValid() && event->size().width() < event->oldSize().width())
        dropHidden();
}

void VLFullScreenHistoryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF drawing = rect();
    // The same slot width that capacity divides by, so the two have to change together.
    const qreal slotWidth = drawing.height();
    QPen dashed(VLNamedColors::color(VLNamedColors::Name::LightGray), placeholderLineWidth);
    QColor dashColor = dashed.color();
    dashColor.setAlphaF(float(placeholderAlpha));
    dashed.setColor(dashColor);
    dashed.setDashPattern({placeholderDash, placeholderGap});
    dashed.setDashOffset(0);
    dashed.setJoinStyle(Qt::RoundJoin);
    dashed.setCapStyle(Qt::RoundCap);
    qsizetype slot = 0;
    // Going backwards puts the newest entry in slot 0. The slots run to the right, so the first
    // one that starts past the edge ends the loop.
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry, ++slot) {
        const QRectF box = VLFullScreenCover::coverBox(qreal(slot) * slotWidth, drawing);
        if (box.left() >= drawing.right())
            break;
        if (entry->cover.isNull()) {
            // The frame is centred across the box and stands on its bottom edge: in a box 100 by
            // 100 it is 80 square, with 10 free at each side.
            const qreal side = placeholderSide * box.height();
            const QRectF square(box.x() + (box.width() - side) / 2, box.bottom() - side, side, side);
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(VLCategory::bezierPathWithRoundedRect(square, placeholderRadius));
            continue;
        }
        const QRectF shown = VLFullScreenCover::coverRect(box, QSizeF(entry->originalSize));
        VLFullScreenCover::draw(painter, entry->cover, entry->reflection, shown);
    }
}
