#pragma once

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

// A table row that begins with a check box, as the preferences' site and library lists draw them:
// where the box sits, drawing it, the row's fixed height, and the mouse rule of such rows — the box
// (and any other button of the row) acts on release, and pressing it neither selects the row nor
// starts a drag. A click on the box is handed to the owner of the rows (checkboxClicked).
class VLCheckboxRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int checkboxSide = 16;
    static constexpr int gap = 8;

    VLCheckboxRowDelegate(int leftInset, int rowHeight, QObject *parent = nullptr);

    // A rectangle of the given size at the given left edge, centred in the row's height.
    static QRect centredVertically(const QRect &row, int left, int width, int height);
    static QRect checkboxRect(const QRect &row, int leftInset);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void checkboxClicked(int row);

protected:
    void drawCheckbox(QPainter &painter, const QRect &row, const QModelIndex &index) const;
    // The row's other button, where a subclass has one: whether the point lies on it, and acting on it.
    virtual bool isOnButton(const QRect &row, const QModelIndex &index, const QPoint &point) const;
    virtual void clickButton(const QModelIndex &index);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    int m_leftInset;
    int m_rowHeight;
};
