/*
 * Holds the settings of a table and converts them to and from a dictionary. Both other
 * constructors delegate to the one that applies the floor of 1.0, and dictionary() writes the keys
 * that the dictionary constructor reads. The identity is not written, so a layout read back counts
 * as a different one.
 */
#include "model/VLLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/ArrayCategory.h"

const QString VLLayout::nameKey = QStringLiteral("name");
const QString VLLayout::fontSizeKey = QStringLiteral("fontSize");
const QString VLLayout::rowHeightKey = QStringLiteral("rowHeight");
const QString VLLayout::columnsKey = QStringLiteral("columns");
const QString VLLayout::identifierKey = QStringLiteral("identifier");
const QString VLLayout::widthKey = QStringLiteral("width");

namespace {

// A table too small to read is never restored from a layout.
double atLeastOne(double value)
{
    return std::max(value, 1.0);
}

// A stored size that no row can be laid out with gives the default.
double storedSize(const QVariant &value, double fallback)
{
    // A missing number gives 0.0, not the fallback; the constructor then raises it to 1.0.
    if (!value.isValid())
        return value.toDouble();
    const double size = value.toDouble();
    // A row height of 1000 is kept and 1001 gives 62; a negative one passes here and becomes 1.0
    // in the constructor.
    return std::isfinite(size) && size <= VLLayout::largestStoredSize ? size : fallback;
}

} // namespace

quint64 VLLayout::newIdentity()
{
    // Atomic, so that layouts made on different threads still get different numbers.
    static std::atomic<quint64> next {1};
    return next++;
}

VLLayout::VLLayout()
    : VLLayout(QString(), smallSystemFontSize, defaultRowHeight, {})
{
}

VLLayout::VLLayout(const QString &name, double fontSize, double rowHeight, const QList<TableColumn> &tableColumns)
    : m_name(name.isNull() ? QStringLiteral("") : name)
    , m_fontSize(atLeastOne(fontSize))
    , m_rowHeight(atLeastOne(rowHeight))
    , m_columns(columnsForTableColumns(tableColumns))
{
}

VLLayout::VLLayout(const QVariantMap &dictionary)
    : VLLayout(dictionary.value(nameKey).toString(), storedSize(dictionary.value(fontSizeKey), smallSystemFontSize),
        storedSize(dictionary.value(rowHeightKey), defaultRowHeight), {})
{
    // Set after the delegated constructor, which was given no columns. Stored columns bypass
    // columnsForTableColumns, so their widths are not raised to 1.0.
    m_columns = VLCategory::arrayValue(dictionary.value(columnsKey));
}

QVariantMap VLLayout::dictionary() const
{
    QVariantMap dictionary {{fontSizeKey, m_fontSize}, {rowHeightKey, m_rowHeight}, {columnsKey, m_columns}};
    // The constructors turn a null name into an empty one, but setName can put a null one back.
    if (!m_name.isNull())
        dictionary.insert(nameKey, m_name);
    return dictionary;
}

void VLLayout::handleTableColumns(const QList<TableColumn> &tableColumns)
{
    m_columns = columnsForTableColumns(tableColumns);
}

QList<VLLayout> VLLayout::layoutsFromArray(const QVariantList &array)
{
    QList<VLLayout> layouts;
    for (const QVariant &element : array) {
        if (element.typeId() == QMetaType::QVariantMap)
            layouts.append(VLLayout(element.toMap()));
    }
    return layouts;
}

QVariantList VLLayout::columnsForTableColumns(const QList<TableColumn> &tableColumns)
{
    QVariantList columns;
    for (const TableColumn &column : tableColumns) {
        // A width of 0.4 is stored as 1.0.
        if (!column.identifier.isEmpty())
            columns.append(QVariantMap {{identifierKey, column.identifier}, {widthKey, atLeastOne(column.width)}});
    }
    return columns;
}
