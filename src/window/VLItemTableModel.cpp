/*
 * Answers a Qt view's questions about the item table from a callback that gives the oids and from
 * the list of columns. A request enters at data(), goes through itemAt() to turn the row into an
 * item, and through cellValue() to pick the value by the column's cell rule; cellText() then
 * formats it for display. Column changes are wrapped in Qt's begin and end calls, so attached
 * views stay in step. The oids can change without the model noticing, so reload() has to follow
 * such a change.
 */
#include "window/VLItemTableModel.h"

#include <QDateTime>
#include <QImage>

#include "document/VLDocument.h"
#include "document/VLDocumentCellRules.h"
#include "foundation/VLDatePattern.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLColoredRowTableView.h"

namespace {

const QString priceColumn = QStringLiteral("price");
const QString pricePaidColumn = QStringLiteral("pricePaid");

// Matches by prefix, so an identifier that merely begins with "date" passes too; cellText()
// therefore also checks that the value converts to a valid date.
bool isDateColumn(const QString &identifier)
{
    return identifier.startsWith(QLatin1String("date")) || identifier.startsWith(QLatin1String("originalDate"));
}

// A missing amount gives an empty text rather than a formatted zero. Without a formatter for the
// code, the bare number is shown.
QString priceText(const QVariant &amount, const QString &currencyCode)
{
    if (!amount.isValid() || amount.isNull())
        return {};
    if (const VLNumberFormatter *formatter = VLDocument::formatterForLocale(currencyCode))
        return formatter->stringFromNumber(amount.toDouble());
    return amount.toString();
}

} // namespace

VLItemTableModel::VLItemTableModel(VLDocument &document, VLColoredRowTableView *table, RowSource rows)
    : QAbstractTableModel(table)
    , m_document(document)
    , m_table(table)
    , m_rows(std::move(rows))
{
}

// The first match wins; -1 means no such column, which removeColumnAt() accepts and ignores.
int VLItemTableModel::columnForIdentifier(const QString &identifier) const
{
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns.at(column).identifier == identifier)
            return column;
    }
    return -1;
}

void VLItemTableModel::appendColumn(const Column &column)
{
    // The index is taken before the append because Qt must be told the new position first: with 3
    // columns, the new one is column 3.
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.append(column);
    endInsertColumns();
}

void VLItemTableModel::removeColumnAt(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    beginRemoveColumns({}, column, column);
    m_columns.removeAt(column);
    endRemoveColumns();
}

void VLItemTableModel::removeAllColumns()
{
    // With no columns the range below would run from 0 to -1, which beginRemoveColumns() does not
    // allow.
    if (m_columns.isEmpty())
        return;
    beginRemoveColumns({}, 0, int(m_columns.size()) - 1);
    m_columns.clear();
    endRemoveColumns();
}

void VLItemTableModel::setFont(const QFont &font)
{
    for (Column &column : m_columns)
        column.font = font;
    // An empty table has no last cell, so there is no valid range to report.
    if (!m_columns.isEmpty() && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

void VLItemTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int VLItemTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    if (parent.isValid())
        return 0;
    const QStringList *rows = m_rows();
    return rows ? int(rows->size()) : 0;
}

int VLItemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

VLItem *VLItemTableModel::itemAt(int row) const
{
    // The oids are fetched anew for each call, so a row the view still remembers may lie past
    // their end by now.
    const QStringList *rows = m_rows();
    if (!rows || row < 0 || row >= rows->size())
        return nullptr;
    return m_document.itemForOid(rows->at(row));
}

QVariant VLItemTableModel::cellValue(VLItem *item, const QString &identifier) const
{
    const VLCellRule *rule = m_document.cellRules() ? m_document.cellRules()->rule(identifier) : nullptr;
    if (!rule)
        return item->value(identifier);
    // A missing flag converts to false and so reads "No", not blank.
    if (rule->type == VLValueType::Boolean) {
        return item->value(rule->key).toBool() ? VLLocalizedString(QStringLiteral("Yes"))
                                               : VLLocalizedString(QStringLiteral("No"));
    }
    if (rule->type == VLValueType::Image)
        return item->imageForKey(rule->key);
    if (rule->toMany)
        return item->value(rule->key).toStringList().join(rule->delimiter);
    if (rule->type == VLValueType::Rating) {
        const QVariant rating = item->value(rule->key);
        // The empty picture keeps the value an image, so that cellText() answers with no text. The
        // table is tested because the guarded pointer becomes null when the table is destroyed.
        if (!rating.isValid() || rating.isNull() || !m_table)
            return QImage();
        // Ratings count from 1 and pictures from 0: rating 3 takes the picture at index 2.
        return m_table->images().value(rating.toInt() - 1);
    }
    return item->value(identifier);
}

QString VLItemTableModel::cellText(int row, int column) const
{
    VLItem *item = itemAt(row);
    if (!item || column < 0 || column >= m_columns.size())
        return {};
    const QString &identifier = m_columns.at(column).identifier;
    const QVariant value = cellValue(item, identifier);
    // Prices come before the tests by type because they need the item's currency, and the two
    // price columns each have their own.
    if (identifier == priceColumn)
        return priceText(value, item->priceLocale());
    if (identifier == pricePaidColumn)
        return priceText(value, item->pricePaidLocale());
    if (value.metaType().id() == QMetaType::QImage)
        return {};
    // A real date is formatted in whatever column it stands; other values, such as an ISO date
    // text, count as dates just in date columns.
    if (value.metaType().id() == QMetaType::QDateTime
        || (isDateColumn(identifier) && value.canConvert<QDateTime>() && value.toDateTime().isValid())) {
        return item->dateFormatterForKey(identifier).stringFromDate(value.toDateTime());
    }
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QVariant VLItemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::DecorationRole:
    // Both roles hand out a picture as it is. For other values the decoration stays empty, while
    // the raw value falls back to the displayed text.
    case VLColoredRowTableView::RawValueRole: {
        VLItem *item = itemAt(index.row());
        if (!item)
            return {};
        const QVariant value = cellValue(item, m_columns.at(index.column()).identifier);
        if (value.metaType().id() == QMetaType::QImage)
            return value;
        return role == Qt::DecorationRole ? QVariant() : QVariant(cellText(index.row(), index.column()));
    }
    case Qt::FontRole:
        return m_columns.at(index.column()).font;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignTop);
    default:
        return {};
    }
}

QVariant VLItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    return {};
}

Qt::ItemFlags VLItemTableModel::flags(const QModelIndex &index) const
{
    // Cells are never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}
