/*
 * Draws the picture from an index's decoration role, centred in its cell; paint() leaves the
 * geometry to pictureRect() and draws nothing when that returns an empty rectangle.
 */
#include "window/VLItemImageCell.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int inset = 2;

} // namespace

QRect VLItemImageCell::pictureRect(const QSize &picture, const QRect &cell)
{
    const QRect room = cell.adjusted(inset, inset, -inset, -inset);
    if (picture.isEmpty() || room.isEmpty())
        return {};
    QSize size = picture;
    // Only a picture too large in either direction is scaled: in a 100 by 60 cell the room is 96
    // by 56, so 200 by 100 becomes 96 by 48.
    if (size.width() > room.width() || size.height() > room.height())
        size = picture.scaled(room.size(), Qt::KeepAspectRatio);
    QRect result(QPoint(), size);
    result.moveCenter(room.center());
    return result;
}

void VLItemImageCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The table draws the rows' background and selection itself; the cell adds only the picture.
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    const QRect target = pictureRect(picture.size(), option.rect);
    if (target.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
    painter->restore();
}
