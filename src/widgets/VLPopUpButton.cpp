#include "widgets/VLPopUpButton.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

VLPopUpButton::VLPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString VLPopUpButton::selectedTitle() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}

QSize VLPopUpButton::sizeHint() const
{
    return sizeForTitle(selectedTitle());
}

QSize VLPopUpButton::sizeForTitle(const QString &title) const
{
    // The cell's size is its title's; the arrows stand after the title (or at the right edge when
    // pinned) and reach below the cell's height for a large font, so the button makes room for
    // them, or a layout that gives it this size cuts them off.
    const QSizeF cell = m_cell.cellSize(title);
    const QRectF arrows = m_cell.arrowRect(QRectF(QPointF(0, 0), cell), title);
    return QSize(
        int(std::ceil(cell.width() + arrows.width())), int(std::ceil(std::max(cell.height(), arrows.bottom()))));
}

QSize VLPopUpButton::minimumSizeHint() const
{
    return sizeHint();
}

void VLPopUpButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    m_cell.drawWithFrame(painter, QRectF(rect()), selectedTitle(), isEnabled());
}
