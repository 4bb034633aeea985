#pragma once

#include <QColor>
#include <QStringList>

#include "widgets/VLTableCellDelegate.h"

// The text cells of the library window's item tables: a selected cell is filled with the library's
// colour while the user works in the table, and with the unfocused selection colour otherwise; in a
// table with a gradient selection it leaves the gradient to show. In a table that wraps its text,
// the cell shows whole lines only, the last of them cut with an ellipsis when text remains.
class VLTextFieldCell : public VLTableCellDelegate
{
    Q_OBJECT

public:
    explicit VLTextFieldCell(QObject *parent = nullptr);

    // The fill of a selected cell drawn in the frame of the view; invalid for none.
    QColor highlightColorWithFrame(const QRect &frame, const QWidget *view) const;

    // The lines a text wraps into at a width, as many whole ones as fit in the height (the first
    // one always), the last ending in an ellipsis when the text goes on beyond it.
    static QStringList wrappedLines(const QString &text, const QFont &font, qreal width, qreal height);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static void drawWrappedText(QPainter *painter, const QStyleOptionViewItem &option);
};
