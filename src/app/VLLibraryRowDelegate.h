#pragma once

#include <QStyledItemDelegate>

// Draws a library of the manager's table: its name in bold over its place in small type, each cut
// off at the end when the column is too narrow; the kind's picture scaled down to fit, never up.
class VLLibraryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 11;
    static constexpr int pathPixelSize = 9;
    static constexpr int rowHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
