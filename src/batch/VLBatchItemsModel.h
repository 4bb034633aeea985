#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class VLItem;

// The items table of the backfill and clear attributes sheets: one row per selected item, in the
// order given, its columns the library's two code types, "title" and, when the sheet has one,
// "status". The status column and the grey of finished rows come from the sheet.
class VLBatchItemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const QString titleColumn;
    static const QString statusColumn;

    // The status of the item at a row, and whether its row shows stepped back (grey).
    struct Status
    {
        QString text;
        bool finished = false;
    };
    using StatusFunction = std::function<Status(qsizetype row)>;

    explicit VLBatchItemsModel(QObject *parent = nullptr);

    // Without a status function there is no status column and no row is grey.
    void setColumns(const QStringList &codeTypes, StatusFunction status = {});
    QString columnIdentifier(int column) const { return m_columns.value(column); }

    void setItems(const QList<VLItem *> &items);
    const QList<VLItem *> &items() const { return m_items; }
    // The statuses and colours are to be read again.
    void statusesChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_columns;
    StatusFunction m_status;
    QList<VLItem *> m_items;
};
