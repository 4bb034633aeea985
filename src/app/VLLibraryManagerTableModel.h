#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The rows of the library manager's table: the kind's picture in the "icon" column, and the
// library's name over its place in the other.
class VLLibraryManagerTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IconColumn, LibraryColumn, ColumnCount };
    // The place of the library, shown under its name.
    static constexpr int DisplayPathRole = Qt::UserRole + 1;
    static constexpr int PathRole = Qt::UserRole + 2;
    static constexpr int iconSize = 32;

    struct Row
    {
        QString title;
        QString path;
        // The path without the package's extension.
        QString displayPath;

        bool operator==(const Row &other) const = default;
    };

    explicit VLLibraryManagerTableModel(QObject *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    QString iconName() const { return m_iconName; }

    // Shows these rows with the kind's picture ("Single-Book"...), in place of all others.
    void setRows(const QList<Row> &rows, const QString &iconName);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    QString m_iconName;
};
