/*
 * Presents one list of the editor's working copy as a table and writes edits straight back into
 * it. No row is cached: list() fetches the list for each request, and a change fetches it, alters
 * the copy and puts it back with setList(). Changes to the list run in a fixed order: the list is
 * stored, the views are told, then the m_edited callback runs. The editable callback is asked in
 * setData() alone, so callers of append(), removeAt() and move() must ask it themselves.
 */
#include "editor/VLEditorListModel.h"

#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"

// The working copy is held by reference and must outlive the model; the description is copied.
VLEditorListModel::VLEditorListModel(QVariantMap &workingCopy, const VLEditorTableDescription &description,
    std::function<bool()> editable, std::function<void()> edited, QObject *parent)
    : QAbstractTableModel(parent)
    , m_workingCopy(workingCopy)
    , m_description(description)
    , m_editable(std::move(editable))
    , m_edited(std::move(edited))
{
}

QVariantList VLEditorListModel::list() const
{
    // A missing attribute, or one that is no list, reads as an empty list and so as a table
    // without rows.
    return m_workingCopy.value(m_description.attribute).toList();
}

void VLEditorListModel::setList(const QVariantList &list)
{
    m_workingCopy.insert(m_description.attribute, list);
}

int VLEditorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(list().size());
}

int VLEditorListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_description.columns.size());
}

QVariant VLEditorListModel::cellValue(int row, const VLEditorTableColumn &column) const
{
    // A row past the end gives an invalid value, which becomes an empty text.
    const QVariant element = list().value(row);
    if (column.entryKey.isEmpty())
        return element.toString();
    return element.toMap().value(column.entryKey).toString();
}

QVariant VLEditorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const VLEditorTableColumn &column = m_description.columns.at(index.column());
    // The number comes from the row's position, so row 0 shows 1 and rows renumber themselves
    // after a move. Other roles get nothing.
    if (column.kind == VLEditorTableColumn::Kind::RowNumber)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    const QString value = cellValue(index.row(), column).toString();
    switch (role) {
    case Qt::DisplayRole:
        if (column.kind == VLEditorTableColumn::Kind::PopUp && VLCategory::containsNonWhitespace(value))
            return QStringLiteral("(%1)").arg(VLLocalizedString(value));
        return value;
    case Qt::EditRole:
        // The titles are stored as shown, so the value is translated before it is searched for. An
        // empty value gives 0, and a value that is not among the titles gives -1.
        if (column.kind == VLEditorTableColumn::Kind::PopUp)
            return value.isEmpty() ? 0 : int(column.popUpTitles.indexOf(VLLocalizedString(value)));
        return value;
    case RawValueRole:
        return value;
    case PlaceholderRole:
        return column.placeholder.isEmpty() ? QVariant() : QVariant(VLLocalizedString(column.placeholder));
    default:
        return {};
    }
}

bool VLEditorListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()
        || !m_editable())
        return false;
    const VLEditorTableColumn &column = m_description.columns.at(index.column());
    QString text;
    if (column.kind == VLEditorTableColumn::Kind::PopUp) {
        const qsizetype chosen = value.toInt();
        if (chosen >= column.popUpTitles.size())
            return false;
        // Index 0, or a negative one, stores the empty text; 2 stores the third title.
        text = chosen < 1 ? QString(QLatin1String("")) : column.popUpTitles.at(chosen);
    } else if (column.kind == VLEditorTableColumn::Kind::Text) {
        // A blank name or heading is dropped: the row keeps what it had.
        text = value.toString();
        if (!column.takesBlankText && !VLCategory::containsNonWhitespace(text))
            return false;
    } else {
        return false;
    }
    // The list and its elements are copies, so the changed element goes back into the list and the
    // list into the working copy; leaving out either step would lose the edit.
    QVariantList elements = list();
    if (column.entryKey.isEmpty()) {
        elements[index.row()] = text;
    } else {
        QVariantMap element = elements.at(index.row()).toMap();
        element.insert(column.entryKey, text);
        elements[index.row()] = element;
    }
    setList(elements);
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    m_edited();
    return true;
}

QVariant VLEditorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return m_description.columns.at(section).title;
}

Qt::ItemFlags VLEditorListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table itself. As it alone takes drops, a dragged row lands
    // between rows and never on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (m_description.columns.value(index.column()).kind != VLEditorTableColumn::Kind::RowNumber)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void VLEditorListModel::append(const QVariant &element)
{
    QVariantList elements = list();
    // rowCount() reads the working copy, so the list must change between the begin and end calls,
    // or the views would see a count that does not match.
    beginInsertRows({}, int(elements.size()), int(elements.size()));
    elements.append(element);
    setList(elements);
    endInsertRows();
    m_edited();
}

void VLEditorListModel::removeAt(int row)
{
    QVariantList elements = list();
    if (row < 0 || row >= elements.size())
        return;
    beginRemoveRows({}, row, row);
    elements.removeAt(row);
    setList(elements);
    endRemoveRows();
    m_edited();
}

bool VLEditorListModel::move(int from, int above)
{
    QVariantList elements = list();
    if (from < 0 || from >= elements.size() || above < 0 || above > elements.size() || from == above)
        return false;
    const QVariant element = elements.at(from);
    // A reset makes the views drop their selection along with their row state.
    beginResetModel();
    // Taking an element out shifts those after it, so the order of steps depends on the direction.
    // With A, B, C, moving 2 above 0 removes C, then inserts it at 0: C, A, B. Moving 0 above 2
    // inserts A at 2 first, then removes the old one at 0: B, A, C.
    if (from > above) {
        elements.removeAt(from);
        elements.insert(above, element);
    } else {
        elements.insert(above, element);
        elements.removeAt(from);
    }
    setList(elements);
    endResetModel();
    m_edited();
    return true;
}

void VLEditorListModel::reload()
{
    // As nothing is cached, an empty reset is enough to make the views read the new list. m_edited
    // is not called, since the user changed nothing.
    beginResetModel();
    endResetModel();
}
