#pragma once

#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QPainter;

// The painting of the program's check boxes: a picture for the state and the press, in place of the
// style's indicator. It also paints the data cells of check-box table columns, from the items' check
// state; a click anywhere in such a cell turns a checkable item's box over.
class VLCheckboxButtonCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The square a centred box is drawn in, the picture 1 inside it.
    static constexpr int centredSide = 18;

    // Whether a table cell draws its box in the middle of the cell rather than at its left edge.
    bool isCentred() const { return m_centred; }
    void setCentred(bool centred) { m_centred = centred; }

    // The picture for a state; a mixed state shows the empty box.
    static QString imageName(Qt::CheckState state, bool highlighted);

    // Draws the picture in the square at the frame's origin, inset by 1, faint when disabled.
    static void drawImage(QPainter &painter, const QRect &frame, Qt::CheckState state, bool highlighted, bool enabled);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    bool m_centred = false;
};
