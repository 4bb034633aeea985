// The library window's commands that work on the library as a whole: the two maintenance lists,
// and what the print command hands its views.

#include <QItemSelectionModel>

#include "app/VLMainMenu.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemPrinting.h"
#include "window/VLLibraryMaintenance.h"
#include "window/VLLibraryWindow.h"

namespace {

constexpr int findDuplicatesTag = 4008;
constexpr int findUnlistedTag = 4009;

} // namespace

void VLLibraryWindow::setUpLibraryCommands()
{
    setUpLibraryToolbar();
    const QList<std::pair<int, void (VLLibraryWindow::*)()>> commands {
        {findDuplicatesTag, &VLLibraryWindow::findDuplicates},
        {findUnlistedTag, &VLLibraryWindow::findUnlisted},
    };
    for (const auto &[tag, command] : commands) {
        if (QAction *action = VLMainMenu::actionForTag(menuBar(), tag)) {
            action->setEnabled(true);
            connect(action, &QAction::triggered, this, command);
        }
    }
}

void VLLibraryWindow::findUnlisted()
{
    const VLList *mainList = document().mainList();
    if (!mainList)
        return;
    addFoundList(VLLocalizedString(QStringLiteral("Unlisted")),
        VLLibraryMaintenance::unlistedOids(mainList->itemOids(), document().itemLists()));
}

void VLLibraryWindow::findDuplicates()
{
    const VLList *mainList = document().mainList();
    const QStringList keys = document().duplicateKeys();
    if (!mainList || keys.isEmpty())
        return;
    const QStringList oids = VLLibraryMaintenance::duplicateOids(
        mainList->itemOids(), keys, [this](const QString &oid, const QString &key) {
            const VLItem *item = document().itemForOid(oid);
            return item ? item->value(key).toString() : QString();
        });
    addFoundList(VLLocalizedString(QStringLiteral("Duplicates")), oids);
}

void VLLibraryWindow::addFoundList(const QString &name, const QStringList &oids)
{
    VLManagedObjectContext *context = document().managedObjectContext();
    if (!context)
        return;
    QList<VLList *> lists = document().itemLists();
    VLList *list = VLList::createInManagedObjectContext(*context, lists.size());
    list->setValue(VLList::nameKey, name);
    list->setItemOids(oids);
    list->updateListData();
    lists.append(list);
    document().setItemLists(lists);
    reloadListTableView();
    selectListRow(int(lists.size()));
    document().updateChangeCount();
}

// --- Printing ---------------------------------------------------------------------------------------------

void VLLibraryWindow::choosePrintableOids(int senderTag)
{
    QList<int> rows;
    if (VLColoredRowTableView *table = currentItemsTableView()) {
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
    }
    m_printableOids = VLItemPrinting::printableOids(senderTag, rows, displayedOids());
}

QString VLLibraryWindow::printHeaderListName() const
{
    const int row = selectedListRow();
    const QList<VLList *> lists = document().itemLists();
    const QString listName = row >= 1 && row <= lists.size() ? lists.at(row - 1)->value(VLList::nameKey).toString()
                                                             : VLLocalizedString(QStringLiteral("Library"));
    const VLBrowser *browser = m_filterBrowser->itemBrowser();
    return VLItemPrinting::headerListName(isListViewShown(), listName, browser->path(), VLBrowser::pathSeparator);
}

QVariantList VLLibraryWindow::printColumnDescriptions(const VLLayout *layout) const
{
    QList<VLLayout::TableColumn> columns;
    if (layout) {
        for (const QVariant &entry : layout->columns()) {
            const QVariantMap column = entry.toMap();
            columns.append(
                {column.value(VLLayout::identifierKey).toString(), column.value(VLLayout::widthKey).toDouble()});
        }
    } else {
        columns = tableColumns(m_itemsTableView);
    }
    return VLItemPrinting::columnDescriptions(columns, document().cellRules(), document().columnTables());
}
