#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class VLColoredRowTableView;
class VLDocument;
class VLItem;

// The rows and cells of one of the library window's item tables. It holds no items: row r is the
// item whose oid is entry r of the oids the window shows in this table (none while the table is not
// the current one), and every cell is read afresh from the item through the kind's cell rules.
// The columns are the table's, in the order they were made; the header may show them moved.
class VLItemTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The oids shown in the table, or nothing while it is not the current table.
    using RowSource = std::function<const QStringList *()>;

    struct Column
    {
        QString identifier;
        QString title;
        QFont font;
    };

    VLItemTableModel(VLDocument &document, VLColoredRowTableView *table, RowSource rows);

    const QList<Column> &columns() const { return m_columns; }
    int columnForIdentifier(const QString &identifier) const;
    void appendColumn(const Column &column);
    void removeColumnAt(int column);
    void removeAllColumns();
    // Every column's cells in this font from now on.
    void setFont(const QFont &font);

    // The rows behind the table changed: the table asks again for everything.
    void reload();

    // The text a cell shows: "Yes" or "No" for a flag, a list's names joined, a price in its
    // item's currency, a date at its precision; the empty text for pictures and missing values.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    VLItem *itemAt(int row) const;
    QVariant cellValue(VLItem *item, const QString &identifier) const;

    VLDocument &m_document;
    QPointer<VLColoredRowTableView> m_table;
    RowSource m_rows;
    QList<Column> m_columns;
};
