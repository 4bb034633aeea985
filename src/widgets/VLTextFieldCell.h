#pragma once

#include <QColor>

#include "widgets/VLTableCellDelegate.h"

// The text cells of the library window's item tables: a selected cell is filled with the library's
// colour while the user works in the table, and with the unfocused selection colour otherwise; in a
// table with a gradient selection it leaves the gradient to show.
class VLTextFieldCell : public VLTableCellDelegate
{
    Q_OBJECT

public:
    explicit VLTextFieldCell(QObject *parent = nullptr);

    // The fill of a selected cell drawn in the frame of the view; invalid for none.
    QColor highlightColorWithFrame(const QRect &frame, const QWidget *view) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
