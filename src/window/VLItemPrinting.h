#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "model/VLLayout.h"

class VLDocumentCellRules;
class VLDocumentColumns;

// What the print command hands the print views, worked out from the window's state: which items,
// which columns and which header.
class VLItemPrinting
{
public:
    // The keys of a column description.
    static const QString keypathKey;
    static const QString isToManyKey;
    static const QString isImageKey;
    static const QString isBooleanKey;
    static const QString titleKey;
    static const QString widthKey;

    // The oids to print: a menu item with a tag (the menu's and the context menu's print items)
    // prints the selected rows in ascending order; any other sender (a toolbar item, a menu item
    // without a tag, none) every shown item.
    static QStringList printableOids(int senderTag, QList<int> selectedRows, const QStringList &displayedOids);

    // One description per column, in the columns' order: the attribute to print and its flags as
    // the kind's cell rules give them (a column without a rule prints its own id as text), the
    // column's title and width.
    static QVariantList columnDescriptions(const QList<VLLayout::TableColumn> &columns,
        const VLDocumentCellRules *cellRules, const VLDocumentColumns *columnTables);

    // The list name a list print's header shows: in the list view the list's name; in the browse
    // view "list > attribute > value" from the last two parts of the filter browser's path. A path
    // of fewer than two parts names no filter: the list's name stands alone.
    static QString headerListName(
        bool listViewShown, const QString &listName, const QString &browserPath, const QString &pathSeparator);
};
