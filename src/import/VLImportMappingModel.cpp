/*
 * Serves the rows of a column mapping table to a view and takes its edits back. What a row offers
 * follows from its target: rowKind() looks the target up in m_attributes, and the option label,
 * value cell, background and editability depend on the result. setData() changes one stored
 * mapping and announces its whole row, while setTargets() and setKeyDicts() replace their data
 * inside a model reset.
 */
#include "import/VLImportMappingModel.h"

#include "platform/VLLocalizedString.h"

const QStringList &VLImportMappingModel::identifiers()
{
    static const QStringList names {QStringLiteral("checkbox"), QStringLiteral("fromColumn"),
        QStringLiteral("toColumn"), QStringLiteral("option"), QStringLiteral("value")};
    return names;
}

VLImportMappingModel::VLImportMappingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void VLImportMappingModel::setTargets(const Attributes &attributes, const QStringList &toColumns)
{
    // A reset rather than dataChanged, because new attributes can change the kind of every row,
    // and with it the labels and which cells can be edited.
    beginResetModel();
    m_attributes = attributes;
    m_toColumns = toColumns;
    endResetModel();
}

QStringList VLImportMappingModel::dateFormatLabels() const
{
    QStringList labels;
    // The labels keep the order of dateDicts(), since a row stores its date format as a position
    // in that list.
    for (const VLTextImportConversion::DateFormat &format : VLTextImportConversion::dateDicts())
        labels << VLLocalizedString(format.displayFormat);
    return labels;
}

void VLImportMappingModel::setKeyDicts(QList<Mapping> keyDicts)
{
    beginResetModel();
    m_keyDicts = std::move(keyDicts);
    endResetModel();
}

VLImportMappingModel::RowKind VLImportMappingModel::rowKind(int row) const
{
    // flags() passes its row on unchecked, so rows out of range are caught here and read as Plain.
    if (row < 0 || row >= m_keyDicts.size())
        return RowKind::Plain;
    // A target that is empty or not among the attributes has no option to offer.
    const auto entry = m_attributes.constFind(m_keyDicts.at(row).toColumn);
    if (entry == m_attributes.cend())
        return RowKind::Plain;
    // Tested before the type, so a to-many attribute gets a delimiter even if its type is Date.
    if (entry->toMany)
        return RowKind::ToMany;
    return entry->type == VLValueType::Date ? RowKind::Date : RowKind::Plain;
}

int VLImportMappingModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_keyDicts.size());
}

int VLImportMappingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int VLImportMappingModel::targetIndex(const Mapping &mapping) const
{
    // A row without a target shows the first entry of the list, whereas a target missing from the
    // list gives -1.
    if (mapping.toColumn.isEmpty())
        return m_toColumns.isEmpty() ? -1 : 0;
    return int(m_toColumns.indexOf(mapping.toColumn));
}

int VLImportMappingModel::dateFormatIndex(const Mapping &mapping)
{
    // An empty text, as a new target leaves, reads as the first format too.
    const int index = mapping.value.toInt();
    // An index outside the list falls back to the first format: with three formats, 2 stays 2 but
    // 3 becomes 0.
    return index >= 0 && index < VLTextImportConversion::dateDicts().size() ? index : 0;
}

QVariant VLImportMappingModel::background(int row) const
{
    // The colour callback is optional; without one, the invalid value leaves the cell to the
    // view's default background.
    if (!m_cellColor)
        return {};
    return m_cellColor(row, rowKind(row));
}

QVariant VLImportMappingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_keyDicts.size())
        return {};
    const int row = index.row();
    const Mapping &mapping = m_keyDicts.at(row);
    const RowKind kind = rowKind(row);
    switch (index.column()) {
    case CheckboxColumn:
        if (role == Qt::CheckStateRole)
            return mapping.state ? Qt::Checked : Qt::Unchecked;
        return {};
    case FromColumn:
        return role == Qt::DisplayRole ? QVariant(mapping.fromColumn) : QVariant();
    case ToColumn:
        if (role == Qt::DisplayRole)
            return mapping.toColumn;
        // The editor works with a position in m_toColumns, not a title; setData() expects the same
        // position back.
        if (role == Qt::EditRole)
            return targetIndex(mapping);
        return {};
    case OptionColumn:
        if (role == Qt::BackgroundRole)
            return background(row);
        if (role != Qt::DisplayRole)
            return {};
        if (kind == RowKind::ToMany)
            return VLLocalizedString(QStringLiteral("Delimiter:"));
        if (kind == RowKind::Date)
            return VLLocalizedString(QStringLiteral("Date Format:"));
        return {};
    case ValueColumn:
        if (role == Qt::BackgroundRole)
            return background(row);
        // A date row stores an index, which the editor gets as it is and the display turns into a
        // label. The other kinds show their stored text for both roles.
        if (kind == RowKind::Date) {
            if (role == Qt::EditRole)
                return dateFormatIndex(mapping);
            if (role == Qt::DisplayRole)
                return dateFormatLabels().value(dateFormatIndex(mapping));
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return mapping.value.toString();
        return {};
    default:
        return {};
    }
}

bool VLImportMappingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_keyDicts.size())
        return false;
    const int row = index.row();
    Mapping &mapping = m_keyDicts[row];
    switch (index.column()) {
    case CheckboxColumn:
        if (role != Qt::CheckStateRole)
            return false;
        // A partially checked state counts as unchecked.
        mapping.state = value.value<Qt::CheckState>() == Qt::Checked;
        break;
    case ToColumn: {
        if (role != Qt::EditRole)
            return false;
        const qsizetype target = value.toInt();
        // This also refuses the -1 that targetIndex() gives for an unknown target, so the row
        // keeps its column.
        if (target < 0 || target >= m_toColumns.size())
            return false;
        // Leaving the pop-up without choosing hands back the same target, which changes nothing.
        if (m_toColumns.at(target) == mapping.toColumn)
            return true;
        mapping.toColumn = m_toColumns.at(target);
        // A delimiter or a date format of the former target means nothing to the new one.
        mapping.value = QString();
        break;
    }
    case ValueColumn:
        if (role != Qt::EditRole)
            return false;
        // The kind comes from the row's present target and decides the stored type: text for a
        // delimiter, an int for a date format. Plain rows refuse the edit, in step with flags().
        switch (rowKind(row)) {
        case RowKind::ToMany:
            mapping.value = value.toString();
            break;
        case RowKind::Date:
            mapping.value = value.toInt();
            break;
        case RowKind::Plain:
            return false;
        }
        break;
    default:
        return false;
    }
    // Reached only when an edit was accepted; refused values and an unchanged target have returned
    // by now, without a signal.
    rowChanged(row);
    return true;
}

void VLImportMappingModel::rowChanged(int row)
{
    // A new target can change the row's option, its value cell and their colours.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

Qt::ItemFlags VLImportMappingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case CheckboxColumn:
        return flags | Qt::ItemIsUserCheckable;
    case ToColumn:
        // With no targets to choose from, the cell stays read-only.
        return m_toColumns.isEmpty() ? flags : flags | Qt::ItemIsEditable;
    case ValueColumn:
        return rowKind(index.row()) == RowKind::Plain ? flags : flags | Qt::ItemIsEditable;
    default:
        return flags;
    }
}

QVariant VLImportMappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by section, so the titles must stand in column order, with one for each of the
    // ColumnCount columns.
    static const char *const titles[] = {"Import", "Source Column", "Into Column", "Option", "Value"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return VLLocalizedString(QString::fromLatin1(titles[section]));
}
