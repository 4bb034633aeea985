#include "widgets/VLCheckboxButtonCell.h"

#include <QApplication>
#include <QPainter>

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
    initStyleOption(&background, index);
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QVariant checkState = index.data(Qt::CheckStateRole);
    if (!checkState.isValid())
        return;
    const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
    drawImage(*painter, option.rect, checkState.value<Qt::CheckState>(), false, enabled);
}
