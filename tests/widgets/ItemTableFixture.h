/*
 * Sets up a VLColoredRowTableView with a small standard model and a data source whose answers a
 * test sets beforehand. Queries from the table are answered from the public fields, while commands
 * are appended as strings to a list that the test reads afterwards. The table, its model and the
 * owner live together in one object, and rows are selected through the selection model without any
 * mouse or key events.
 */
#pragma once

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>

#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLColoredRowTableViewDataSource.h"

namespace VLTest {

// An owner of the items that answers as it is told and writes down the commands it heard.
class RecordingItemOwner : public VLColoredRowTableViewDataSource
{
public:
    std::optional<bool> selectionAllowsGetInfo() override { return allowsGetInfo; }
    std::optional<QUrl> urlOfSelectedItem() override { return url; }
    std::optional<bool> selectionAllowsShowInLists() override { return allowsShowInLists; }
    QList<VLListMenuEntry> listsThatSelectedItemIsIn() override { return lists; }
    void printItems(int tag) override { heard.append(QStringLiteral("print %1").arg(tag)); }
    void setRatingOfItems(int rating) override { heard.append(QStringLiteral("rating %1").arg(rating)); }
    void locateItemInList(const QVariant &list) override
    {
        // An invalid variant is recorded as the library, a valid one by its text.
        heard.append(QStringLiteral("locate ") + (list.isValid() ? list.toString() : QStringLiteral("library")));
    }
    void stopDragging() override { heard.append(QStringLiteral("stop dragging")); }

    // The optional answers start out empty, which is different from answering false.
    std::optional<bool> allowsGetInfo;
    std::optional<QUrl> url;
    std::optional<bool> allowsShowInLists;
    QList<VLListMenuEntry> lists;
    QStringList heard;
};

// An item table of the given columns (their titles) and rows, each cell holding its value under the
// raw value role and its text for display, with columns 100 pixels wide.
class ItemTable
{
public:
    // The model is a child of the table, which deletes it. The table must therefore stay declared
    // before the model, so that it exists when the model's initializer takes its address.
    ItemTable(const QStringList &titles, const QList<QVariantList> &rows)
        : model(new QStandardItemModel(int(rows.size()), int(titles.size()), &table))
    {
        model->setHorizontalHeaderLabels(titles);
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < titles.size(); ++column) {
                auto *item = new QStandardItem;
                // A row with fewer values than there are titles is filled with invalid variants,
                // whose text is empty.
                const QVariant value = rows.at(row).value(column);
                item->setData(value, VLColoredRowTableView::RawValueRole);
                item->setData(value.toString(), Qt::DisplayRole);
                // The model takes ownership of the item.
                model->setItem(row, column, item);
            }
        }
        table.setModel(model);
        table.setDataSource(&owner);
        for (int column = 0; column < titles.size(); ++column)
            table.setColumnWidth(column, 100);
        // A stretched last section would not keep the 100 pixels set above.
        table.horizontalHeader()->setStretchLastSection(false);
        table.resize(500, 200);
    }

    void select(const QList<int> &rows)
    {
        // Select only adds rows, so the old selection goes first; an empty list leaves nothing
        // selected.
        table.clearSelection();
        for (int row : rows)
            table.selectionModel()->select(
                model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    VLColoredRowTableView table;
    QStandardItemModel *model;
    RecordingItemOwner owner;
};

} // namespace VLTest
