#pragma once

#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>

#include "widgets/VLPopUpButtonRoundedCell.h"

// A table cell that shows the item its row chose (the model's edit value: the item's index, -1 for
// none) as a rounded pop-up button, and lets the user choose another from a pop-up button over the
// cell. Choosing stores the index at once and then says so (chosen()).
class VLImportPopUpCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    VLImportPopUpCell(const QStringList &items, const QFont &font, QObject *parent = nullptr);

    const QStringList &items() const { return m_items; }
    const VLPopUpButtonRoundedCell &cell() const { return m_cell; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    // An item was chosen in the pop-up and stored.
    void chosen();

private:
    QStringList m_items;
    VLPopUpButtonRoundedCell m_cell;
};
