#pragma once

#include <QStyledItemDelegate>

// Draws a grey hint ("<author>") in the empty cells of a table column, so that a new row shows
// what to type in it; cells with text are drawn as usual.
class VLNullPlaceholderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    VLNullPlaceholderDelegate(const QString &placeholder, QObject *parent = nullptr);

    QString placeholder() const { return m_placeholder; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_placeholder;
};
