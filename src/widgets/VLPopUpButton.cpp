#include "widgets/VLPopUpButton.h"

#include <QPainter>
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
    const QSizeF size = m_cell.cellSize(selectedTitle());
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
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
