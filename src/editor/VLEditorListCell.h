#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <optional>

#include "widgets/VLTableCellDelegate.h"

class VLTableView;

// The cells of an editor's list table: an empty cell shows its placeholder in grey; a pop-up column
// shows the choice in parentheses in unselected rows and as a pop-up in the selected one, drawn
// HUD-style except in the cell being edited and in rows being dragged; it is edited with a pop-up of
// the column's entries.
class VLEditorListCell : public VLTableCellDelegate
{
    Q_OBJECT

public:
    explicit VLEditorListCell(VLTableView *tableView);

    // Whether the pop-up of the cell is drawn HUD-style now; nothing for a cell that draws no pop-up
    // (another column, or a row that is not selected).
    std::optional<bool> popUpUsesHUD(const QModelIndex &index) const;
    // How the cell was drawn last: HUD-style or not; nothing when it drew no pop-up.
    std::optional<bool> lastDrawnHUD(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool isPopUp(const QModelIndex &index) const;
    // Whether the cell is drawn on a selected row that is not being dragged.
    bool drawsPopUp(const QModelIndex &index) const;

    VLTableView *m_tableView;
    mutable QHash<QPersistentModelIndex, bool> m_drawnHUD;
};
