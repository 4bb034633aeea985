/*
 * Finds menu items that have an icon but no text, makes room for the picture and paints it over
 * what the base style draws. Measuring and drawing both ask titlePicture(), so they agree on which
 * items are special; the rest go to the base style unchanged.
 */
#include "widgets/VLPictureMenuStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace {

// The room the platform's styles leave before an item's title: the item's frame, the column of
// checks and pictures, and the margin after it.
constexpr int itemFrame = 2;
constexpr int smallestCheckColumn = 20;
constexpr int titleMargin = 3;
// Above and below the picture.
constexpr int verticalMargin = 2;

} // namespace

VLPictureMenuStyle::VLPictureMenuStyle()
    : QProxyStyle(nullptr)
{
}

QPixmap VLPictureMenuStyle::titlePicture(const QStyleOption *option)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item || !item->text.isEmpty() || item->icon.isNull() || item->menuItemType != QStyleOptionMenuItem::Normal)
        return {};
    // The first size the icon lists decides the picture's size. An icon that lists none counts as
    // having no picture.
    const QList<QSize> sizes = item->icon.availableSizes();
    if (sizes.isEmpty())
        return {};
    return item->icon.pixmap(sizes.first());
}

QSize VLPictureMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    QSize made = QProxyStyle::sizeFromContents(type, option, size, widget);
    const QPixmap picture = type == CT_MenuItem ? titlePicture(option) : QPixmap();
    if (picture.isNull())
        return made;
    const QSize pictureSize = picture.deviceIndependentSize().toSize();
    made.setWidth(made.width() + pictureSize.width());
    // The base height is a lower limit: with a base of 22, a picture 16 high needs 20 and the item
    // stays at 22, while one 24 high raises it to 28.
    made.setHeight(std::max(made.height(), pictureSize.height() + 2 * verticalMargin));
    return made;
}

void VLPictureMenuStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const QPixmap picture = element == CE_MenuItem ? titlePicture(option) : QPixmap();
    if (picture.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The cast cannot fail here, as titlePicture() has already passed it. Clearing the copy's icon
    // keeps the base style from drawing its small version as well.
    QStyleOptionMenuItem item = *qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    item.icon = QIcon();
    QProxyStyle::drawControl(element, &item, painter, widget);
    const QSize pictureSize = picture.deviceIndependentSize().toSize();
    // With no icon width set the picture starts 2 + 20 + 3 = 25 from the item's left edge; a
    // column of 28 moves it to 33.
    const int x = item.rect.x() + itemFrame + std::max(item.maxIconWidth, smallestCheckColumn) + titleMargin;
    const int y = item.rect.y() + (item.rect.height() - pictureSize.height()) / 2;
    painter->save();
    // The pixmap was fetched in the icon's normal mode, so a disabled item is dimmed here.
    if (!item.state.testFlag(State_Enabled))
        painter->setOpacity(0.5);
    painter->drawPixmap(QRect(QPoint(x, y), pictureSize), picture);
    painter->restore();
}
