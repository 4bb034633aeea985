/*
 * Locates an LM catalogue, counts its entries and lands its records. m_location ties the steps
 * together: countItems() searches and fills it, and readRecords() reads whatever it names, giving
 * nothing while it is unset. For an export, readRecords() also keeps the borrowers, which
 * landRecords() turns into loans once the items exist.
 */
#include "import/VLImportLMController.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "import/readers/VLImportLMStore.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLItem.h"
#include "platform/VLAddressBook.h"
#include "window/VLSheetRegistry.h"

namespace {

QString sourceValue(const char *key)
{
    return VLImportSourceLocations::value(QStringLiteral("LM"), QString::fromLatin1(key));
}

} // namespace

VLImportLMController::VLImportLMController(VLDocument &document, QWidget *parent)
    : VLImportSourceController(document, parent, VLSheetRegistry::importLMControllerName, sourceValue("label"))
{
    addFolderChoice();
}

QString VLImportLMController::itemType() const
{
    return document() ? document()->itemType() : QString();
}

void VLImportLMController::folderChosen(const QString &path)
{
    // Only remembered here; the next countItems() looks inside it. An empty path returns to
    // searching the data folders.
    m_chosenFolder = path;
}

// The stop flag tells "nothing here" from "look no further". With bases A and B, a plain file
// under the database folder's name in A ends find() without a result, even if A has an export
// folder or B a catalogue.
std::optional<VLImportLMController::Location> VLImportLMController::findInBase(const QString &base, bool &stop)
{
    const QFileInfo database(QDir(base).filePath(sourceValue("databaseFolderName")));
    if (database.exists()) {
        if (database.isDir())
            return Location {database.filePath(), false};
        stop = true;
        return std::nullopt;
    }
    const QFileInfo exportFolder(QDir(base).filePath(sourceValue("exportFolderName")));
    if (exportFolder.isDir())
        return Location {exportFolder.filePath(), true};
    return std::nullopt;
}

std::optional<VLImportLMController::Location> VLImportLMController::find()
{
    for (const QString &base : VLImportSourceLocations::dataFolders()) {
        bool stop = false;
        if (std::optional<Location> found = findInBase(base, stop))
            return found;
        if (stop)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<VLImportLMController::Location> VLImportLMController::findIn(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    // The store is tested first, so a folder holding both files is read as a store.
    if (QFileInfo(VLImportLMStore::storePath(folder)).isFile())
        return Location {folder, false};
    if (QFileInfo(VLImportLMExport::exportPath(folder)).isFile())
        return Location {folder, true};
    // There is no next base to skip here, so the flag is required by the call but its result is
    // ignored.
    bool stop = false;
    return findInBase(folder, stop);
}

QString VLImportLMController::sourceFile() const
{
    if (!m_location)
        return {};
    return m_location->fromExport ? VLImportLMExport::exportPath(m_location->folderPath)
                                  : VLImportLMStore::storePath(m_location->folderPath);
}

qint64 VLImportLMController::countItems()
{
    // A folder chosen by hand stays the sheet's source; a search that finds nothing keeps the
    // catalogue found before.
    std::optional<Location> found = m_chosenFolder.isEmpty() ? find() : findIn(m_chosenFolder);
    if (found)
        m_location = std::move(found);
    const QString file = sourceFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return 0;
    // A non-empty file means m_location is set, so it can be dereferenced.
    const std::optional<qint64> count = m_location->fromExport ? VLImportLMExport::count(file, itemType())
                                                               : VLImportLMStore::count(file, itemType());
    // A count that could not be made reads as zero, like a missing file.
    return count.value_or(0);
}

VLImportSourceController::Reading VLImportLMController::readRecords()
{
    // Cleared ahead of the early returns, or borrowers of an export read earlier would be lent
    // items from a later store.
    m_borrowers.clear();
    const QString file = sourceFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    if (!m_location->fromExport)
        return VLImportLMStore::read(file, itemType());
    // Unlike count(), this read takes the folder rather than the file in it.
    VLImportLMExport::Reading reading = VLImportLMExport::read(m_location->folderPath, itemType());
    m_borrowers = std::move(reading.borrowers);
    return std::move(reading.records);
}

void VLImportLMController::landRecords(VLImportLanding &landing, QList<Record> &records)
{
    QHash<QString, VLItem *> items;
    for (Record &record : records) {
        const QVariant uuid = record.attributes.value(VLImportLMExport::uuidKey);
        VLItem *item = landing.landRecord(record.attributes, record.cover);
        // A later element of the same "uuid" takes its place.
        if (item && uuid.isValid())
            items.insert(uuid.toString(), item);
        // Drops the record's attributes and cover bytes as soon as they have landed, so a large
        // catalogue is not held twice until the end. The list keeps its length, and the uuid was
        // copied beforehand.
        record = {};
    }
    if (!m_borrowers.isEmpty())
        lend(items);
}

// A borrower without an id, or one the address book does not know, is skipped with all its loans,
// due dates included. If several loans name one item, the last to set a value wins.
void VLImportLMController::lend(const QHash<QString, VLItem *> &items) const
{
    const VLAddressBook addressBook(VLAddressBook::folder());
    for (const VLImportLMExport::Borrower &borrower : m_borrowers) {
        if (!borrower.id)
            continue;
        const std::optional<VLAddressBook::Person> person = addressBook.personWithUniqueId(*borrower.id);
        if (!person)
            continue;
        QStringList names;
        // Empty parts are left out before joining, so "Ann" with no last name gives "Ann" and not
        // "Ann ".
        for (const QString &name : {person->firstName, person->lastName}) {
            if (!name.isEmpty())
                names.append(name);
        }
        const QString name = VLCategory::stringByTrimmingWhitespace(names.join(u' '));
        // An e-mail address counts only beside a name; a nameless person's loan can still set the
        // due date.
        const QString email = name.isEmpty() ? QString() : person->primaryEmail;
        for (const VLImportLMExport::Loan &loan : borrower.loans) {
            // A loan may name an entry that did not land in this import; the lookup then gives
            // null.
            VLItem *item = items.value(loan.mediaId);
            if (!item)
                continue;
            // Only values that are present are set, so blanks do not wipe what landRecord() took
            // from the record itself.
            if (!name.isEmpty())
                item->setLentToName(name);
            if (!email.isEmpty())
                item->setLentToEmail(email);
            if (loan.dueDate.isValid())
                item->setDateDue(loan.dueDate);
            // landRecord() worked out the status before this due date was known, so it has to be
            // done again.
            item->updateOverdueStatus();
        }
    }
}
