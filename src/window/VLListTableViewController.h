#pragma once

#include <QAbstractListModel>
#include <QPointer>

#include "widgets/VLTableViewDataSource.h"

class VLLibraryWindowContext;
class VLList;

// The rows of the library window's list sidebar and its owner: row 0 is the library, row r the
// list at r - 1 of the document's lists. It reads every row from the document when asked, finishes
// an in-place rename, and passes the table's other messages on to the window.
class VLListTableViewController : public QAbstractListModel, public VLTableViewDataSource
{
    Q_OBJECT

public:
    // What a row shows besides its name.
    enum Role {
        IsLibraryRole = Qt::UserRole + 1,
        IsSmartListRole,
        CountRole,
        // The library's item count, the whole of each list's share bar.
        TotalRole,
        // The library row's text under its name ("12 books").
        SubtitleRole,
        // How much of the bar a list's row fills, from 0 to 1.
        ShareRole,
    };

    // The table's other messages go to `tables`, the window's own answers to them.
    VLListTableViewController(VLLibraryWindowContext &window, VLTableViewDataSource &tables, QObject *parent);

    // The list of a row; nothing for the library row or a row past the last list.
    VLList *listAtRow(int row) const;

    // Every row is made again: the lists changed shape.
    void reload();
    // The rows show their lists' names and counts afresh; the rows and the selection stay.
    void refreshRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The library row is never edited.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A finished rename: an unchanged or blank name changes nothing (the row shows its old name).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void removeSelectedRowsInTableView(VLTableView *tableView, bool force) override;
    // Get Info opens the editor of a selected smart list; plain lists have none.
    std::optional<bool> selectionAllowsGetInfo() override;
    void editSmartList(VLTableView *sender) override;
    VLGradientColorProvider *vlDocument() override;
    // The keys of the sidebar go to the window unchanged; Ctrl-arrows are not taken here.
    void moveInDirection(const QString &direction, VLTableView *tableView) override;
    void tabFromView(VLTableView *tableView) override;
    void processTypeAheadString(const QString &typed, VLTableView *tableView) override;
    void editSelectedRowInTableView(VLTableView *tableView) override;
    // Its drags and drops too.
    std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows) override;
    void draggingSessionWillBegin(VLTableView *tableView) override;
    void draggingSessionEnded(VLTableView *tableView, Qt::DropAction action) override;
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation) override;
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation) override;

private:
    VLLibraryWindowContext &m_window;
    VLTableViewDataSource &m_tables;
};
