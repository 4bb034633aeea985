#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <functional>

#include "import/VLTextImportConversion.h"

// The mapping table of the delimited-text import: one row per source column of the loaded file,
// with its check box (whether the column is imported), its name, its target title, the option's
// label and the option's value: the delimiter of a target that holds a list, or the date format of
// a date target. A row whose target is neither (also one whose target the library does not know)
// is plain: it has no option and keeps no value.
class VLImportMappingModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CheckboxColumn, FromColumn, ToColumn, OptionColumn, ValueColumn, ColumnCount };
    enum class RowKind { Plain, ToMany, Date };

    using Mapping = VLTextImportConversion::Mapping;
    using Attributes = VLTextImportConversion::Attributes;

    // The column identifiers, in column order.
    static const QStringList &identifiers();

    explicit VLImportMappingModel(QObject *parent = nullptr);

    // The library's importable attributes and the target titles in pop-up order.
    void setTargets(const Attributes &attributes, const QStringList &toColumns);
    const QStringList &toColumns() const { return m_toColumns; }
    // The date formats' labels, in pop-up order.
    QStringList dateFormatLabels() const;

    // The colour of a row's option and value cells, by the row and its kind: the table's row colour
    // for a plain row, the text background for the others.
    void setCellColor(std::function<QColor(int row, RowKind kind)> cellColor) { m_cellColor = std::move(cellColor); }

    QList<Mapping> &keyDicts() { return m_keyDicts; }
    void setKeyDicts(QList<Mapping> keyDicts);

    RowKind rowKind(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The target's index among the pop-up's items: the first for no target, -1 for one it lacks.
    int targetIndex(const Mapping &mapping) const;
    // The chosen date format's index; the first when none was chosen.
    static int dateFormatIndex(const Mapping &mapping);
    QVariant background(int row) const;
    void rowChanged(int row);

    QList<Mapping> m_keyDicts;
    Attributes m_attributes;
    QStringList m_toColumns;
    std::function<QColor(int, RowKind)> m_cellColor;
};
