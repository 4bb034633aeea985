/*
 * Paints a checkable push button as a state picture with its title to the right. The picture's
 * square follows the button's height and the title gets the width that is left.
 */
#include "widgets/VLHUDCheckboxButton.h"

#include <QPainter>

#include "widgets/VLHUDCheckboxButtonCell.h"
#include "widgets/VLHUDDrawing.h"

namespace {

constexpr int titleGap = 2;

} // namespace

VLHUDCheckboxButton::VLHUDCheckboxButton(QWidget *parent)
    : VLHUDCheckboxButton(QString(), parent)
{
}

VLHUDCheckboxButton::VLHUDCheckboxButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    setCheckable(true);
}

void VLHUDCheckboxButton::setShowsState(bool shows)
{
    m_showsState = shows;
    update();
}

QRect VLHUDCheckboxButton::imageRect() const
{
    return QRect(0, 0, height(), height());
}

QRect VLHUDCheckboxButton::titleRect() const
{
    // A button of 100 by 20 has its title from x = 22, 78 wide.
    return rect().adjusted(height() + titleGap, 0, 0, 0);
}

void VLHUDCheckboxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Checked and pressed are read from the button at each paint; only m_showsState is kept here.
    VLHUDCheckboxButtonCell::drawImage(painter, imageRect(), {isChecked(), isDown(), m_showsState}, this);
    painter.setPen(VLHUDDrawing::white());
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, titleRect().width()));
}
