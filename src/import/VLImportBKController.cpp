/*
 * Finds the BK folder, counts its books, reads them as records and afterwards rebuilds the
 * program's lists from the imported items. Counting settles the folder that reading uses, so
 * countItems has to run before readRecords. Reading also sets the lists aside until makeLists
 * turns their record numbers into item oids.
 */
#include "import/VLImportBKController.h"

#include <QFileInfo>

#include "document/VLDocument.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "window/VLSheetRegistry.h"

VLImportBKController::VLImportBKController(VLDocument &document, QWidget *parent)
    : VLImportSourceController(document, parent, VLSheetRegistry::importBKControllerName,
        VLImportSourceLocations::source(QStringLiteral("BK")).value(QStringLiteral("label")).toString())
{
    addFolderChoice();
}

// The choice takes effect at the next countItems; until then folderPath still gives the earlier
// folder.
void VLImportBKController::folderChosen(const QString &path)
{
    m_chosenFolder = path;
}

qint64 VLImportBKController::countItems()
{
    // A folder chosen by hand stays the sheet's source; otherwise the folder is looked for anew and
    // the one found before is kept when it is gone.
    const QString found = m_chosenFolder.isEmpty()
        ? VLImportSourceLocations::findFolder(
            VLImportSourceLocations::source(QStringLiteral("BK")).value(QStringLiteral("folderName")).toString())
        : m_chosenFolder;
    if (!found.isEmpty())
        m_folderPath = found;
    if (m_folderPath.isEmpty() || !QFileInfo(VLImportBKStore::storePath(m_folderPath)).isFile())
        return 0;
    // A count that fails shows as 0, the same as an empty catalogue.
    return VLImportBKStore::countBooks(m_folderPath).value_or(0);
}

VLImportSourceController::Reading VLImportBKController::readRecords()
{
    // Cleared before the check, so a reading that finds no store cannot leave an earlier reading's
    // lists to be matched with other items.
    m_lists.clear();
    if (m_folderPath.isEmpty() || !QFileInfo(VLImportBKStore::storePath(m_folderPath)).isFile())
        return {};
    VLImportBKStore::Reading reading = VLImportBKStore::read(m_folderPath);
    m_lists = std::move(reading.lists);
    return std::move(reading.records);
}

// Record numbers index the items, so the items must come in the order of the records read. With
// three items, a list of records 0 and 4 keeps just the first.
void VLImportBKController::makeLists(const QList<VLItem *> &items)
{
    VLManagedObjectContext *context = document() ? document()->managedObjectContext() : nullptr;
    if (!context || m_lists.isEmpty())
        return;
    QList<VLList *> lists = document()->itemLists();
    for (const VLImportBKStore::List &source : std::as_const(m_lists)) {
        // The size grows with each list appended: after two existing lists, the new ones are
        // created with 2 and then 3.
        VLList *list = VLList::createInManagedObjectContext(*context, lists.size());
        if (!source.name.isEmpty())
            list->setValue(VLList::nameKey, source.name);
        QStringList oids;
        for (qsizetype record : source.records) {
            if (record < items.size())
                oids.append(items.at(record)->value(VLAttributeKey::oid).toString());
        }
        list->setItemOids(oids);
        list->updateListData();
        lists.append(list);
    }
    document()->setItemLists(lists);
    // Emptied so that a second call does not add the same lists again.
    m_lists.clear();
}
