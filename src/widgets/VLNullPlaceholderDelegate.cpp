/*
 * Lets the standard delegate paint the whole cell, then writes the hint on top when the display
 * text is empty.
 */
#include "widgets/VLNullPlaceholderDelegate.h"

#include <QPainter>

VLNullPlaceholderDelegate::VLNullPlaceholderDelegate(const QString &placeholder, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_placeholder(placeholder)
{
}

void VLNullPlaceholderDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (m_placeholder.isEmpty() || !index.data(Qt::DisplayRole).toString().isEmpty())
        return;
    QStyleOptionViewItem hint = option;
    // Takes over the font and other settings the model gives this index, so the hint matches the
    // text that would stand there.
    initStyleOption(&hint, index);
    painter->save();
    painter->setFont(hint.font);
    // The disabled text colour is used even in an enabled cell, to set the hint apart from real
    // text.
    painter->setPen(hint.palette.color(QPalette::Disabled, QPalette::Text));
    // The inset the style gives a cell's text.
    const QRect text = hint.rect.adjusted(4, 0, -4, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        hint.fontMetrics.elidedText(m_placeholder, Qt::ElideRight, text.width()));
    painter->restore();
}
