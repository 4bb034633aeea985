/*
 * Lays out and draws the check box at the start of a table row, and turns mouse events on the row
 * into clicks. Drawing and hit testing both take the box from checkboxRect(), so the area that
 * reacts is the area painted. A subclass with a second button overrides isOnButton() and
 * clickButton(), which here find no button and do nothing.
 */
#include "app/VLCheckboxRowDelegate.h"

#include <QMouseEvent>

#include "widgets/VLCheckboxButtonCell.h"

VLCheckboxRowDelegate::VLCheckboxRowDelegate(int leftInset, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_leftInset(leftInset)
    , m_rowHeight(rowHeight)
{
}

QRect VLCheckboxRowDelegate::centredVertically(const QRect &row, int left, int width, int height)
{
    // A 16-pixel box in a 23-pixel row starts (23 - 16) / 2 = 3 pixels down, which leaves the odd
    // pixel below it.
    return QRect(left, row.top() + (row.height() - height) / 2, width, height);
}

QRect VLCheckboxRowDelegate::checkboxRect(const QRect &row, int leftInset)
{
    return centredVertically(row, row.left() + leftInset, checkboxSide, checkboxSide);
}

QSize VLCheckboxRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight);
}

void VLCheckboxRowDelegate::drawCheckbox(QPainter &painter, const QRect &row, const QModelIndex &index) const
{
    // An index without a check state gives 0, which is Qt::Unchecked.
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    VLCheckboxButtonCell::drawImage(painter, checkboxRect(row, m_leftInset), state, false, true);
}

bool VLCheckboxRowDelegate::isOnButton(const QRect &, const QModelIndex &, const QPoint &) const
{
    return false;
}

void VLCheckboxRowDelegate::clickButton(const QModelIndex &) { }

bool VLCheckboxRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = mouse->position().toPoint();
    const bool onCheckbox = checkboxRect(option.rect, m_leftInset).contains(position);
    // The box is tested first and wins where the two overlap.
    const bool onButton = !onCheckbox && isOnButton(option.rect, index, position);
    if (type == QEvent::MouseButtonRelease) {
        if (onCheckbox)
            Q_EMIT checkboxClicked(index.row());
        else if (onButton)
            clickButton(index);
    }
    // Presses and double clicks are claimed too, though nothing happens before the release, which
    // counts by its own position.
    return onCheckbox || onButton;
}
