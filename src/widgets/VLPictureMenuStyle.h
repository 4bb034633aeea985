#pragma once

#include <QProxyStyle>

// The style of a menu whose items show a picture in place of a title (the rating submenu's stars):
// such an item draws its picture at the picture's own size where the title would stand, since
// the platform's style squeezes an item's picture into a small square beside the title.
class VLPictureMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Follows the application's style.
    VLPictureMenuStyle();

    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;

    // The picture an item shows as its title; null for an item with a title or without a picture.
    static QPixmap titlePicture(const QStyleOption *option);
};
