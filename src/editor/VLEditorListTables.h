#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>

#include "editor/VLEditorTableDescription.h"
#include "widgets/VLTableViewDataSource.h"

class QWidget;
class VLEditorListCell;
class VLEditorListModel;
class VLStandardGradientTableView;

// The list tables of an item editor, made from its kind's table descriptions, and what the editor
// does for all of them alike: adding and removing rows, and moving a row within its own table by
// dragging it. The tables' owner of rows; every change goes into the working copy and marks the
// item dirty. Nothing is changed, and no row is dragged or dropped, while edits are refused (the
// item is locked or a look-up runs).
class VLEditorListTables : public QObject, public VLTableViewDataSource
{
    Q_OBJECT

public:
    VLEditorListTables(QVariantMap &workingCopy, std::function<bool()> editable, std::function<void()> makeDirty,
        QObject *parent = nullptr);

    // Makes a table for the description, parented to the widget; answers it.
    VLStandardGradientTableView *addTable(const VLEditorTableDescription &description, QWidget *parent);

    QList<VLStandardGradientTableView *> tables() const { return m_tables; }
    VLStandardGradientTableView *tableView(const QString &outlet) const;
    VLEditorListModel *model(const VLTableView *tableView) const;
    VLEditorListCell *cell(const VLTableView *tableView) const;
    int firstEditableColumnForTableView(const VLTableView *tableView) const;

    // Appends the element to the table's list, selects the new row alone and opens it for editing in
    // the table's first editable column.
    void addObject(const QVariant &element, VLTableView *tableView);
    // Adds the table's new row as addObject() does: an empty text, or empty texts under each entry
    // the columns show.
    void addRow(VLTableView *tableView);
    // Removes the selected row; the row that moves into its place is selected. Nothing without a
    // selection.
    void removeObject(VLTableView *tableView);
    // The working copy's lists were replaced: every table shows them again.
    void reloadData();
    // A cell editor still open hands its text to the working copy and closes.
    void commitEditing();
    // Every table follows whether edits are taken now.
    void setEnabled(bool enabled);

    std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows) override;
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation) override;
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation) override;
    void removeSelectedRowsInTableView(VLTableView *tableView, bool force) override;
    void editSelectedRowInTableView(VLTableView *tableView) override;

private:
    const VLEditorTableDescription *description(const VLTableView *tableView) const;

    QVariantMap &m_workingCopy;
    std::function<bool()> m_editable;
    std::function<void()> m_makeDirty;
    QList<VLStandardGradientTableView *> m_tables;
    QHash<const VLTableView *, VLEditorListModel *> m_models;
    QHash<const VLTableView *, VLEditorListCell *> m_cells;
};
