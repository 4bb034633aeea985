/*
 * Turns the window's state into plain values for printing: the oids, a map per column and the
 * header text. The functions are static and work from their arguments alone, so they can be called
 * in any order.
 */
#include "window/VLItemPrinting.h"

#include <QVariantMap>
#include <algorithm>

#include "document/VLDocumentCellRules.h"
#include "document/VLDocumentColumns.h"

const QString VLItemPrinting::keypathKey = QStringLiteral("keypath");
const QString VLItemPrinting::isToManyKey = QStringLiteral("isToMany");
const QString VLItemPrinting::isImageKey = QStringLiteral("isImage");
const QString VLItemPrinting::isBooleanKey = QStringLiteral("isBoolean");
const QString VLItemPrinting::titleKey = QStringLiteral("title");
const QString VLItemPrinting::widthKey = QStringLiteral("width");

QStringList VLItemPrinting::printableOids(int senderTag, QList<int> selectedRows, const QStringList &displayedOids)
{
    if (senderTag == 0)
        return displayedOids;
    // The list is a copy, so sorting it leaves the caller's selection as it was.
    std::sort(selectedRows.begin(), selectedRows.end());
    QStringList oids;
    for (int row : std::as_const(selectedRows)) {
        // A row outside the shown oids is skipped, as at() needs a valid index.
        if (row >= 0 && row < displayedOids.size())
            oids.append(displayedOids.at(row));
    }
    return oids;
}

QVariantList VLItemPrinting::columnDescriptions(const QList<VLLayout::TableColumn> &columns,
    const VLDocumentCellRules *cellRules, const VLDocumentColumns *columnTables)
{
    QVariantList descriptions;
    for (const VLLayout::TableColumn &column : columns) {
        // Either table may be null, and either lookup may find nothing; the column then keeps its
        // own identifier, zero flags or an empty title.
        const VLCellRule *rule = cellRules ? cellRules->rule(column.identifier) : nullptr;
        const VLColumnDescription *shown = columnTables ? columnTables->column(column.identifier) : nullptr;
        descriptions.append(QVariantMap {
            {keypathKey, rule ? rule->key : column.identifier},
            {isToManyKey, rule && rule->toMany ? 1 : 0},
            {isImageKey, rule && rule->type == VLValueType::Image ? 1 : 0},
            {isBooleanKey, rule && rule->type == VLValueType::Boolean ? 1 : 0},
            {titleKey, shown ? shown->title : QString()},
            {widthKey, double(column.width)},
        });
    }
    return descriptions;
}

QString VLItemPrinting::headerListName(
    bool listViewShown, const QString &listName, const QString &browserPath, const QString &pathSeparator)
{
    if (listViewShown)
        return listName;
    // Empty parts are dropped, so with "/" as separator "/a/b/" gives "a" and "b", while "/a/"
    // gives one part and the list's name alone.
    const QStringList parts = browserPath.split(pathSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return listName;
    // One arg() call with all three texts fills the places in a single pass, so a "%2" within a
    // list's name stays as it is.
    return QStringLiteral("%1 > %2 > %3").arg(listName, parts.at(parts.size() - 2), parts.last());
}
