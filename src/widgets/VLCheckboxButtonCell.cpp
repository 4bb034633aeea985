/*
 * Chooses and draws the check box pictures and, as an item delegate, paints and toggles the check
 * state of table cells. The delegate's painting goes through the static drawImage, which other
 * widgets can call without a delegate. No item state is kept here: it is read from
 * Qt::CheckStateRole at each use and a new value goes back through the model, whose change brings
 * the repaint.
 */
#include "widgets/VLCheckboxButtonCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "widgets/VLControlDrawing.h"

QString VLCheckboxButtonCell::imageName(Qt::CheckState state, bool highlighted)
{
    const bool on = state == Qt::Checked;
    if (on)
        return highlighted ? QStringLiteral("checkboxFullPressed") : QStringLiteral("checkboxFull");
    return highlighted ? QStringLiteral("checkboxEmptyPressed") : QStringLiteral("checkboxEmpty");
}

void VLCheckboxButtonCell::drawImage(
    QPainter &painter, const QRect &frame, Qt::CheckState state, bool highlighted, bool enabled)
{
    VLControlDrawing::drawStatePicture(painter, frame, imageName(state, highlighted), enabled);
}

void VLCheckboxButtonCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row's background and selection as any cell has them, then the picture instead of the
    // style's indicator.
    QStyleOptionViewItem background = option;
    // This fills the option from the item, so the indicator, text and icon can be taken out only
    // afterwards; taken out earlier, they would be set again.
    initStyleOption(&background, index);
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QVariant checkState = index.data(Qt::CheckStateRole);
    // An item without a check state gets its background but no box.
    if (!checkState.isValid())
        return;
    const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
    QRect frame = option.rect;
    if (m_centred) {
        // The box keeps the size of a check box, however tall the row.
        const int side = std::min({frame.width(), frame.height(), centredSide});
        // In a cell 60 wide and 24 high the side is 18, and the box starts 21 from the left and 3
        // from the top.
        frame = QRect(frame.x() + (frame.width() - side) / 2, frame.y() + (frame.height() - side) / 2, side, side);
    }
    drawImage(*painter, frame, checkState.value<Qt::CheckState>(), false, enabled);
}

bool VLCheckboxButtonCell::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = index.flags();
    if (!model || !(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    // The box turns over when the button comes up, as a button does; a double-click is two clicks
    // that turn it over once each.
    if (type == QEvent::MouseButtonRelease) {
        // Only Checked counts as on, so a partially checked item becomes checked.
        const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // The press and the double-click count as handled too, though they change nothing.
    return true;
}
