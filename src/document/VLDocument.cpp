/*
 * Opens a library package, loads its store into memory, notes changes to its items and writes them
 * back. documentForPackage() picks the class by the folder's extension, openPackage() takes the
 * lock and opens the store, loadInitialObjects() fills the oid dictionary and the lists, and
 * saveDocument() prunes unused records before it saves. The item words and tables come from m_kind
 * and are empty or null without one. Window settings and layouts lie in property lists beside the
 * store and are loaded and saved apart from it. close() announces the end before it lets go of
 * context and lock.
 */
#include "document/VLDocument.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLDocumentCellRules.h"
#include "document/VLDocumentColumns.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentListColors.h"
#include "document/VLDocumentSmartListCriteria.h"
#include "document/VLDocumentSortKeys.h"
#include "document/VLDocumentStartState.h"
#include "document/VLDocumentValueCache.h"
#include "document/VLDocumentWindow.h"
#include "document/VLMovieDocument.h"
#include "model/VLAlbum.h"
#include "model/VLAttributeKeys.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLItem.h"
#include "model/VLLibraryDefaults.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLMovie.h"
#include "model/VLOid.h"
#include "platform/VLHeap.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLPropertyList.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLSqliteDatabase.h"

// This text begins with VF, unlike the two after it, so observers must use the constant and not
// spell the name themselves.
const QString VLDocument::savedLibraryNotification = QStringLiteral("VFSavedLibraryNotification");
const QString VLDocument::documentClosingNotification = QStringLiteral("VLDocumentClosing");
const QString VLDocument::documentOpeningNotification = QStringLiteral("VLDocumentOpening");
// The names from here to the lock file are those of entries inside the package folder; with
// another text for the store, openPackage() would not find the data of an existing library.
const QString VLDocument::dataFileName = QStringLiteral("data.sql");
const QString VLDocument::imagesFolderName = QStringLiteral("images");
const QString VLDocument::displayFileName = QStringLiteral("display.plist");
const QString VLDocument::layoutsFileName = QStringLiteral("layouts.plist");
const QString VLDocument::lockFileName = QStringLiteral(".vellumo.lock");
const QString VLDocument::oidsInsertedKey = QStringLiteral("oidsInserted");
const QString VLDocument::oidsUpdatedKey = QStringLiteral("oidsUpdated");
const QString VLDocument::oidsDeletedKey = QStringLiteral("oidsDeleted");
// From here on the texts are keys inside display.plist. Changing one makes a setting stored under
// the old text count as missing.
const QString VLDocument::fontSizeKey = QStringLiteral("fontSize");
const QString VLDocument::rowHeightKey = QStringLiteral("rowHeight");
const QString VLDocument::columnsKey = QStringLiteral("columns");
const QString VLDocument::frameStringKey = QStringLiteral("frameString");
const QString VLDocument::splitViewWidthKey = QStringLiteral("splitViewWidth");
const QString VLDocument::isDetailPanelOpenKey = QStringLiteral("isDetailPanelOpen");
const QString VLDocument::fileExportKeysKey = QStringLiteral("fileExportKeys");
const QString VLDocument::iPodExportKeysKey = QStringLiteral("iPodExportKeys");
const QString VLDocument::backfillKeysKey = QStringLiteral("backfillKeys");
const QString VLDocument::exportToHTMLDictionaryKey = QStringLiteral("exportToHTMLDictionary");

namespace {

const QString codeKey = QStringLiteral("code");
const QString oidKey = QStringLiteral("oid");
const QString priceLocaleEntity = QStringLiteral("VLPriceLocale");
const QString keywordEntity = QStringLiteral("VLKeyword");
// A currency that stores made before it was offered lack.
const QString addedCurrencyCode = QStringLiteral("HKD");

// Read at loading but not entered in the oid dictionary: they carry no oid.
const QStringList recordEntities = {QStringLiteral("VLLocale"), QStringLiteral("VLPriceLocale"),
    QStringLiteral("VLImage"), QStringLiteral("VLLendingContext")};
// Every kind's named entities and role records are loaded, whatever the library's kind, before the
// items, which resolve their lists through them as they are read.
const QStringList namedEntities = {QStringLiteral("VLAuthor"), QStringLiteral("VLAuthorRole"),
    QStringLiteral("VLSubject"), QStringLiteral("VLKeyword"), QStringLiteral("VLStory"),
    QStringLiteral("VLMusicalArtist"), QStringLiteral("VLGraphicalArtist"), QStringLiteral("VLGraphicalArtistRole"),
    QStringLiteral("VLCharacter"), QStringLiteral("VLCharacterRole"), QStringLiteral("VLTrack"),
    QStringLiteral("VLActor"), QStringLiteral("VLActorRole"), QStringLiteral("VLDirector")};

// Whether another program is writing to the store at this moment, so that reading it would have
// to wait; asked without waiting.
bool isStoreBusyElsewhere(const QString &path)
{
    // A timeout of 0 makes SQLite report a lock at once instead of trying again, and the count
    // forces a real read of the file, which opening alone does not. A probe that cannot be opened
    // or set up answers false, so that openLibrary() meets the trouble and gives the reason.
    VLSqliteDatabase probe;
    if (!probe.open(path, VLSqliteDatabase::OpenMode::ReadOnly)
        || !probe.execute(QStringLiteral("PRAGMA busy_timeout = 0")))
        return false;
    // Only a failure that speaks of a lock counts as busy; a file that is no database fails with
    // another text and is left to openLibrary().
    return !probe.execute(QStringLiteral("SELECT count(*) FROM sqlite_master"))
        && probe.lastError().contains(QLatin1String("locked"));
}

// Returning false lets a caller set the reason and fail in one statement; with a null error
// pointer the text is dropped.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Booleans and numeric text do not count: a font size stored as the text "12" is dropped and the
// default used.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// An empty array passes, since all_of() over no elements is true; the export and backfill keys
// start as such an array.
bool isTextArray(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList elements = value.toList();
    return std::all_of(elements.begin(), elements.end(),
        [](const QVariant &element) { return element.typeId() == QMetaType::QString; });
}

// One column without a text identifier or a numeric width rejects the whole array, so the default
// columns replace it as a whole and not column by column.
bool isColumnArray(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList elements = value.toList();
    return std::all_of(elements.begin(), elements.end(), [](const QVariant &element) {
        if (element.typeId() != QMetaType::QVariantMap)
            return false;
        const QVariantMap column = element.toMap();
        return column.value(VLLayout::identifierKey).typeId() == QMetaType::QString
            && isNumber(column.value(VLLayout::widthKey));
    });
}

// The form each key of "display.plist" must have; a value of another form counts as missing.
bool hasDisplayShape(const QString &key, const QVariant &value)
{
    if (key == VLDocument::fontSizeKey || key == VLDocument::rowHeightKey || key == VLDocument::splitViewWidthKey)
        return isNumber(value);
    if (key == VLDocument::columnsKey)
        return isColumnArray(value);
    if (key == VLDocument::frameStringKey)
        return value.typeId() == QMetaType::QString;
    // The flag may also be stored as a number; toBool() later reads 0 as closed and 1 as open.
    if (key == VLDocument::isDetailPanelOpenKey)
        return value.typeId() == QMetaType::Bool || isNumber(value);
    if (key == VLDocument::fileExportKeysKey || key == VLDocument::iPodExportKeysKey
        || key == VLDocument::backfillKeysKey)
        return isTextArray(value);
    if (key == VLDocument::exportToHTMLDictionaryKey)
        return value.typeId() == QMetaType::QVariantMap;
    // Unknown keys pass, so that settings stored under them survive the next write of the file.
    return true;
}

} // namespace

// A document without a kind: nullptr selects the pointer overload below, which does the work for
// both other constructors.
VLDocument::VLDocument(QObject *parent)
    : VLDocument(nullptr, parent)
{
}

VLDocument::VLDocument(const VLDocumentKind &kind, QObject *parent)
    : VLDocument(&kind, parent)
{
}

// The kind is kept as a bare pointer and not owned, so it must outlive the document. Its address
// also serves as its identity in documentForPackage() and mergedKeys().
VLDocument::VLDocument(const VLDocumentKind *kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_oid(VLOid::uuid())
    , m_fontSize(VLLayout::smallSystemFontSize)
    , m_rowHeight(VLLayout::defaultRowHeight)
{
    // These columns are the defaults that loadWindowDisplayDictionary() falls back on when
    // display.plist has none.
    if (kind) {
        const VLDocumentStartState &start = VLDocumentStartState::forKind(*kind);
        m_columns = start.defaultColumnArray();
        m_filterKeys = start.filterKeys();
    }
    // Runs after m_kind is set, because the settings are read for the kind. Later changes arrive
    // through the connection, which Qt ends when the document is destroyed.
    reloadDefaults();
    connect(
        &VLUserDefaults::standardUserDefaults(), &VLUserDefaults::defaultsChanged, this, &VLDocument::reloadDefaults);
}

VLDocument::~VLDocument()
{
    // The handler made in loadInitialObjects() captures this document, so it must be gone before
    // the object is. Unlike close(), the destructor itself announces nothing.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

// --- Class services -------------------------------------------------------------------------------

QStringList VLDocument::peopleFromAddressBook()
{
    return VLLibraryDefaults::peopleFromAddressBook();
}

QVariantMap VLDocument::peopleFromAddressBookEmailDict()
{
    return VLLibraryDefaults::peopleFromAddressBookEmailDict();
}

void VLDocument::loadPeopleFromAddressBook(const VLAddressBook &addressBook)
{
    VLLibraryDefaults::loadPeopleFromAddressBook(addressBook);
}

QString VLDocument::defaultLocaleCode()
{
    return VLLibraryDefaults::defaultLocaleCode();
}

QString VLDocument::defaultCurrencyCode()
{
    return VLLibraryDefaults::defaultCurrencyCode();
}

void VLDocument::setDefaultLocaleCode(const QString &code)
{
    VLLibraryDefaults::setDefaultLocaleCode(code);
}

void VLDocument::setDefaultCurrencyCode(const QString &code)
{
    VLLibraryDefaults::setDefaultCurrencyCode(code);
}

const VLNumberFormatter *VLDocument::formatterForLocale(const QString &code)
{
    return VLLibraryDefaults::formatterForLocale(code);
}

QStringList VLDocument::mediaTypeDisplayNames()
{
    QStringList names;
    // The names keep the order of VLDocumentKind::all() and are given as the kinds hold them,
    // without a translation here.
    for (const VLDocumentKind *kind : VLDocumentKind::all())
        names << kind->mediaTypeDisplayName;
    return names;
}

// --- The kind's answers ------------------------------------------------------------------------------

QString VLDocument::itemType() const
{
    return m_kind ? m_kind->itemType : QString();
}

QString VLDocument::itemEntityName() const
{
    return m_kind ? m_kind->itemEntityName() : QString();
}

QString VLDocument::mediaDragType() const
{
    return m_kind ? m_kind->mediaDragType : QString();
}

QString VLDocument::localeArrayKey() const
{
    return m_kind ? m_kind->localeArrayKey : QString();
}

QStringList VLDocument::itemCodeTypes() const
{
    return m_kind ? m_kind->itemCodeTypes : QStringList();
}

QStringList VLDocument::duplicateKeys() const
{
    return m_kind ? m_kind->duplicateKeys : QStringList();
}

QString VLDocument::localized(const QString &key) const
{
    // A null key stands for a word the kind lacks and stays null; an empty key that is not null
    // still goes to the lookup.
    return key.isNull() ? QString() : VLLocalizedString(key);
}

QString VLDocument::itemNameSingular() const
{
    return m_kind ? localized(m_kind->itemNameSingular) : QString();
}

QString VLDocument::itemNamePlural() const
{
    return m_kind ? localized(m_kind->itemNamePlural) : QString();
}

QString VLDocument::intCountSingularString() const
{
    // Without a kind this and the plural form give an empty text that is not null, where the item
    // names give a null one; isNull() tells the two apart, isEmpty() does not.
    return m_kind ? localized(m_kind->intCountSingular) : QStringLiteral("");
}

QString VLDocument::intCountPluralString() const
{
    return m_kind ? localized(m_kind->intCountPlural) : QStringLiteral("");
}

QString VLDocument::mediaTypeDisplayName() const
{
    return m_kind ? m_kind->mediaTypeDisplayName : QString();
}

QString VLDocument::intCountKeyPath() const
{
    return m_kind ? m_kind->intCountKeyPath : QString();
}

QString VLDocument::spotlightFileExtension() const
{
    return m_kind ? m_kind->spotlightFileExtension : QString();
}

QString VLDocument::spotlightMediaType() const
{
    return m_kind ? m_kind->spotlightMediaType : QString();
}

QString VLDocument::xmlTagNameSingular() const
{
    return m_kind ? m_kind->xmlTagNameSingular : QString();
}

QString VLDocument::xmlTagNamePlural() const
{
    return m_kind ? m_kind->xmlTagNamePlural : QString();
}

QString VLDocument::packageExtension() const
{
    return m_kind ? m_kind->packageExtension : QString();
}

// --- The kind's tables ---------------------------------------------------------------------------------

namespace {

// Serves the seven table accessors below. It hands out the address of the object that forKind()
// refers to, so nothing is copied and the caller must not delete it. Callers must expect null from
// a document without a kind.
template <class Table> const Table *tableOfKind(const VLDocumentKind *kind)
{
    return kind ? &Table::forKind(*kind) : nullptr;
}

} // namespace

const VLDocumentCellRules *VLDocument::cellRules() const
{
    return tableOfKind<VLDocumentCellRules>(m_kind);
}

const VLDocumentColumns *VLDocument::columnTables() const
{
    return tableOfKind<VLDocumentColumns>(m_kind);
}

const VLDocumentFilters *VLDocument::filterTables() const
{
    return tableOfKind<VLDocumentFilters>(m_kind);
}

const VLDocumentListColors *VLDocument::listColors() const
{
    return tableOfKind<VLDocumentListColors>(m_kind);
}

const VLDocumentSmartListCriteria *VLDocument::smartListCriteria() const
{
    return tableOfKind<VLDocumentSmartListCriteria>(m_kind);
}

const VLDocumentSortKeys *VLDocument::sortKeyTables() const
{
    return tableOfKind<VLDocumentSortKeys>(m_kind);
}

const VLDocumentStartState *VLDocument::startState() const
{
    return tableOfKind<VLDocumentStartState>(m_kind);
}

// --- Opening, loading, closing -------------------------------------------------------------------------

std::unique_ptr<VLDocument> VLDocument::documentForPackage(const QString &path)
{
    // The kind's own class, so that what only one kind offers (a book library's citations) is there.
    const VLDocumentKind *kind = VLDocumentKind::forPackageExtension(QFileInfo(path).suffix());
    // Kinds are compared by address, which works because each is one shared object. A result that
    // is none of the four, null among them, gives no document. The new document is still closed:
    // the caller goes on with openPackage() and then loadInitialObjects().
    if (kind == &VLDocumentKind::book())
        return std::make_unique<VLBookDocument>();
    if (kind == &VLDocumentKind::album())
        return std::make_unique<VLAlbumDocument>();
    if (kind == &VLDocumentKind::movie())
        return std::make_unique<VLMovieDocument>();
    if (kind == &VLDocumentKind::comic())
        return std::make_unique<VLComicDocument>();
    return nullptr;
}

bool VLDocument::openPackage(const QString &path, QString *error)
{
    const QFileInfo package(path);
    const QString name = package.fileName();
    // One document holds one library at a time, so the caller must close() the old one first. The
    // members are set only after every check below has passed; a failed open therefore leaves the
    // document closed.
    if (isOpen())
        return fail(error,
            VLLocalizedString(QStringLiteral("This document already has the library \"%1\" open."))
                .arg(QFileInfo(m_packagePath).fileName()));
    // The null kind is tested first, because the comparison reads its extension. Case does not
    // matter there, so a folder whose extension is in capitals still opens.
    if (!m_kind || !package.isDir() || package.suffix().compare(m_kind->packageExtension, Qt::CaseInsensitive) != 0)
        return fail(error,
            VLLocalizedString(
                QStringLiteral("\"%1\" is not a library: a library of %2 is a folder whose name ends in \".%3\"."))
                .arg(name, m_kind ? m_kind->itemNamePlural : VLLocalizedString(QStringLiteral("this kind")),
                    m_kind ? m_kind->packageExtension : QString()));
    const QFileInfo store(QDir(package.absoluteFilePath()).filePath(dataFileName));
    // An empty file would be taken for a new store and given tables: every library has them.
    if (!store.isFile() || !store.isReadable() || store.size() == 0)
        return fail(error,
            VLLocalizedString(QStringLiteral("The library \"%1\" has no readable store (\"%2\")."))
                .arg(name, dataFileName));

    auto lock = std::make_unique<QLockFile>(QDir(package.absoluteFilePath()).filePath(lockFileName));
    // A lock is stale only when the program that took it has ended, however old it is.
    lock->setStaleLockTime(0);
    // A wait of 0 gives the answer at once. LockFailedError means that somebody else holds the
    // lock, and getLockInfo() may name the holder; other errors, such as a folder without write
    // permission, lead to the general message.
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application))
            return fail(error,
                VLLocalizedString(
                    QStringLiteral("The library \"%1\" is open in another program (%2, process %3 on %4). "
                                   "Close it there before opening it here."))
                    .arg(name, application.isEmpty() ? VLLocalizedString(QStringLiteral("unknown")) : application)
                    .arg(pid)
                    .arg(host));
        return fail(error,
            VLLocalizedString(
                QStringLiteral("The library \"%1\" cannot be opened for writing: its folder cannot be written to, "
                               "or another program has it open."))
                .arg(name));
    }

    // Asked although our own lock is held, since a program that knows nothing of the lock file may
    // still be writing to the store.
    if (isStoreBusyElsewhere(store.absoluteFilePath())) {
        lock->unlock();
        return fail(error,
            VLLocalizedString(
                QStringLiteral("The library \"%1\" cannot be opened now: another program is writing to its store. "
                               "Try again when it has finished."))
                .arg(name));
    }
    auto context = std::make_unique<VLManagedObjectContext>();
    context->setDocumentPath(package.absoluteFilePath());
    QString storeError;
    // The context stays local until it has opened. On failure it is dropped and the lock given
    // back, so that another program can take the library.
    if (!context->openLibrary(&storeError)) {
        lock->unlock();
        return fail(
            error, VLLocalizedString(QStringLiteral("The library \"%1\" cannot be opened. %2")).arg(name, storeError));
    }
    // From here on the opening succeeds. Setting m_context is what makes isOpen() true, and m_lock
    // must be kept as long as the library is open, because destroying a QLockFile releases it.
    m_packagePath = package.absoluteFilePath();
    m_lock = std::move(lock);
    m_context = std::move(context);
    m_edited = false;
    m_readOnlyReason.clear();
    // A link does not stop the opening: the method still returns true, and saveDocument() later
    // refuses with this reason.
    if (QFileInfo(QDir(m_packagePath).filePath(imagesFolderName)).isSymLink())
        m_readOnlyReason = VLLocalizedString(
            QStringLiteral("The images folder of “%1” is a link to another place, so its covers are not shown "
                           "and the library opens read-only. Put the folder itself in the library to change it."))
                               .arg(name);
    return true;
}

bool VLDocument::isOpen() const
{
    return m_context != nullptr;
}

bool VLDocument::loadInitialObjects(const LoadProgress &progress)
{
    if (!m_context)
        return false;
    // The repair and main list, each record and named entity, the items and the other lists.
    const int steps = int(recordEntities.size() + namedEntities.size()) + 3;
    // The tables above give 4 + 14 + 3 = 21 steps: done is 1 after the repair, 5 after the
    // records, 19 after the named entities, 20 after the items and 21 after the lists. A document
    // without a kind still counts the item step, so the total is reached.
    int done = 0;
    bool goingOn = true;
    // A refusal sticks: once goingOn is false, progress is not called again and later calls answer
    // false too. So when a fetch is broken off halfway, the next step() still notices it. Without
    // a progress function goOn() stays true.
    const auto goOn = [&] { return goingOn = goingOn && (!progress || progress(done, steps)); };
    const auto step = [&] {
        ++done;
        return goOn();
    };
    // Cancelling closes the library altogether. The context reference taken below is dead after
    // that, so each use must return at once.
    const auto cancel = [this] {
        close();
        return false;
    };
    // The repair comes before the other fetches, so that they meet the merged currency records and
    // not the duplicates.
    fixDatabase();
    VLManagedObjectContext &context = *m_context;
    // A freshly loaded store may hold unused records, so the first save must prune, whichever
    // changes it carries.
    m_hasPruned = false;

    // Only the first list with the library flag becomes the main list. The pointer stays null when
    // there is none, and enterNewItems() then does nothing.
    const QList<VLStoredObject *> mainLists
        = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    m_mainList = mainLists.isEmpty() ? nullptr : dynamic_cast<VLList *>(mainLists.first());
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    // Taken out first, so that a second load does not leave two handlers. The notification's
    // object is compared as an oid, so that announcements by lists other than the main one are
    // passed over.
    center.removeObserver(this, VLList::listWillAddItemsNotification);
    center.addObserver(VLList::listWillAddItemsNotification, this, [this](const VLNotification &notification) {
        if (m_mainList && notification.object.toString() == m_mainList->oid()) {
            const QStringList oids = m_mainList->itemOids();
            m_statisticsTable.letGoOf(oids);
            if (m_mainCache)
                m_mainCache->letGoOf(oids);
        }
    });
    if (!step())
        return cancel();

    // The tables of many rows are read in batches, the progress hearing of each.
    for (const QString &entity : recordEntities) {
        context.fetch({entity, {}, {}, goOn});
        if (!step())
            return cancel();
    }
    for (const QString &entity : namedEntities) {
        const QList<VLStoredObject *> named = context.fetch({entity, {}, {}, goOn});
        // A fetch that was broken off may have given only part of the rows, so goingOn is tested
        // before they are entered in the dictionary.
        if (!goingOn || !context.updateOidObjectDictionaryWithObjects(named, entity, goOn) || !step())
            return cancel();
    }
    if (m_kind) {
        const QList<VLStoredObject *> items = context.fetch({itemEntityName(), {}, {}, goOn});
        if (!goingOn || !context.updateOidObjectDictionaryWithObjects(items, itemEntityName(), goOn))
            return cancel();
    }
    if (!step())
        return cancel();

    // The long stretches that follow, each a pass over every item, are heard of apart, and
    // within, after each slice of items.
    if (m_mainList && m_kind && !(m_mainList->shareItemOidTexts(context, itemEntityName(), goOn) && goOn()))
        return cancel();

    // Cleared first, so that a second load does not append the lists again. They arrive sorted by
    // the order key that updateListOrderings() writes.
    m_itemLists.clear();
    const QList<VLStoredObject *> lists = context.fetch(
        {VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 0), {{VLList::orderKey, true}}});
    for (VLStoredObject *object : lists) {
        if (auto *list = dynamic_cast<VLList *>(object))
            m_itemLists << list;
    }
    if (!step())
        return cancel();
    context.releaseSpareMemory();
    // Reading the rows freed as much as the objects keep, in holes among them.
    if (givesBackFreedPages()) {
        // Without a progress function the pages are released in one go; with one, goOn can break
        // this off too, and the load is cancelled even this late.
        if (!progress)
            VLHeap::releaseFreePages();
        else if (!VLHeap::releaseFreePages(goOn))
            return cancel();
    }
    // Sent last, when listeners find the main list, the other lists and the items all in place.
    Q_EMIT itemListsReloaded();
    return true;
}

bool VLDocument::givesBackFreedPages() const
{
    // The length of the main list stands for the size of the library. Below the threshold, or
    // without a main list, the freed pages are left alone.
    return m_mainList && m_mainList->itemOids().size() >= m_freedPagesItemThreshold;
}

// Repairs run on every load. Stores of earlier versions could gain a second record of a currency;
// the items are moved to the older record and the newer one goes. Each record takes part in one
// pair per load, so a third record of the same code goes at the next load.
void VLDocument::fixDatabase()
{
    VLManagedObjectContext &context = *m_context;
    QList<VLStoredObject *> working = context.fetch({priceLocaleEntity});
    QList<std::pair<VLStoredObject *, VLStoredObject *>> pairs; // survivor, duplicate
    // Each turn takes the first record, looks for one later partner with the same code and removes
    // both from the working list. With rows 3, 7 and 9 holding one code and fetched in that order,
    // 3 pairs with 7, while 9 finds no partner and stays until the next load.
    while (!working.isEmpty()) {
        VLStoredObject *first = working.takeFirst();
        const QVariant code = first->value(codeKey);
        // Records without a code are not merged, since two missing codes do not show that the
        // currency is the same.
        if (code.isNull())
            continue;
        const auto match = std::find_if(working.begin(), working.end(), [&](const VLStoredObject *other) {
            const QVariant otherCode = other->value(codeKey);
            return !otherCode.isNull() && otherCode.toString() == code.toString();
        });
        if (match == working.end())
            continue;
        VLStoredObject *second = *match;
        working.erase(match);
        // The older record, the one with the smaller row of the store, survives.
        if (first->objectId().row < second->objectId().row)
            pairs.append(std::pair {first, second});
        else
            pairs.append(std::pair {second, first});
    }
    if (m_kind) {
        // Both currency links of an item are moved, the price's and the paid price's, each with
        // its own fetch. This must come before the deletion below, or items would still point to
        // the record being deleted.
        for (const auto &[survivor, duplicate] : pairs) {
            for (const QString &key : {VLItem::priceLocaleKey, VLItem::pricePaidLocaleKey}) {
                // The init captures give the lambda its own copies; duplicate is a structured
                // binding, which C++17 does not let a lambda capture by name alone.
                const auto pointsToDuplicate = [key = key, duplicate = duplicate](const VLStoredObject &item) {
                    return item.object(key) == duplicate;
                };
                for (VLStoredObject *item : context.fetch({itemEntityName(), pointsToDuplicate}))
                    item->setObject(key, survivor);
            }
        }
    }
    for (const auto &pair : pairs)
        context.deleteObject(pair.second);
    context.save();

    // Checked on every load after the merge; a record with this code that is already there keeps a
    // second one from being made.
    if (context.fetch({priceLocaleEntity, VLFetchRequest::keyEquals(codeKey, addedCurrencyCode)}).isEmpty()) {
        if (VLStoredObject *record = context.insertNewObject(priceLocaleEntity)) {
            record->setValue(codeKey, addedCurrencyCode);
            context.save();
        }
    }
}

void VLDocument::close()
{
    // With the observers removed first, this document's own handler no longer runs during the
    // announcements that follow.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    // Listeners are told while the context and the lists still exist, so they can read them one
    // last time. This method does not call a save: a caller who wants to keep changes must use
    // saveDocument() before.
    VLNotificationCenter::defaultCenter().post(documentClosingNotification, QVariant::fromValue<QObject *>(this));
    Q_EMIT closing();
    // The lists were fetched from the context, so the pointers to them go before it does. The lock
    // is released after the context, so that no other program can take the library while this one
    // still has its store open.
    m_mainList = nullptr;
    m_itemLists.clear();
    m_context.reset();
    m_lock.reset();
    m_packagePath.clear();
    m_readOnlyReason.clear();
}

QString VLDocument::dataPath() const
{
    // A null path stands for no open library, here and in the paths of the two property lists.
    return m_packagePath.isEmpty() ? QString() : QDir(m_packagePath).filePath(dataFileName);
}

QByteArray VLDocument::bookmarkData() const
{
    // The bytes are the plain absolute path in UTF-8, so they no longer lead to the package once
    // it has been moved.
    return m_packagePath.toUtf8();
}

qint64 VLDocument::nodeID() const
{
    // The largest qint64 stands for no node, when no library is open or stat() fails;
    // saveDocument() turns it into a null value before posting. Otherwise the result is the inode
    // number, which stays the same when the package is renamed within its file system.
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    struct stat status
    {
    };
    if (m_packagePath.isEmpty() || ::stat(QFile::encodeName(m_packagePath).constData(), &status) != 0)
        return none;
    return static_cast<qint64>(status.st_ino);
}

void VLDocument::setItemLists(const QList<VLList *> &lists)
{
    // Replaces only the list in memory; the new order reaches the store after
    // updateListOrderings() and a save.
    m_itemLists = lists;
}

void VLDocument::updateListOrderings()
{
    // Numbers the lists by their present place without gaps: three lists get 0, 1 and 2, whatever
    // they held before.
    for (qsizetype index = 0; index < m_itemLists.size(); ++index)
        m_itemLists.at(index)->setValue(VLList::orderKey, static_cast<qlonglong>(index));
}

VLItem *VLDocument::itemForOid(const QString &oid) const
{
    if (!m_context || !m_kind || oid.isEmpty())
        return nullptr;
    // The cast turns an object that is no item into null, so callers need only one test.
    return dynamic_cast<VLItem *>(m_context->objectForEntity(itemEntityName(), oid));
}

// --- Changes and saving -----------------------------------------------------------------------------------

void VLDocument::updateChangeCount()
{
    setEdited(true);
}

void VLDocument::setEdited(bool edited)
{
    // The early return keeps the signal to real changes: many calls of updateChangeCount() between
    // two saves send editedChanged() once.
    if (m_edited == edited)
        return;
    m_edited = edited;
    Q_EMIT editedChanged(edited);
}

void VLDocument::insertOid(const QString &oid)
{
    noteItemChange(m_oidsInserted, oid);
}

void VLDocument::updateOid(const QString &oid)
{
    noteItemChange(m_oidsUpdated, oid);
}

void VLDocument::deleteOid(const QString &oid)
{
    noteItemChange(m_oidsDeleted, oid);
}

// Shared by insertOid(), updateOid() and deleteOid(), which differ only in the set they fill. It
// marks the search records as out of date but not the document as edited; that takes
// updateChangeCount().
void VLDocument::noteItemChange(QSet<QString> &pending, const QString &oid)
{
    if (oid.isNull())
        return;
    pending.insert(oid);
    m_statisticsTable.itemChanged(oid);
    m_needsToBeSpotlighted = true;
    // Both signals go out for each oid: deleting three items through deleteOids() sends
    // itemChanged() three times, each with its oid, and itemsChanged() three times.
    Q_EMIT itemChanged(oid);
    Q_EMIT itemsChanged();
}

void VLDocument::deleteOids(const QStringList &oids)
{
    for (const QString &oid : oids)
        deleteOid(oid);
}

QVariantMap VLDocument::oidChangeDictionary() const
{
    const QString itemEntity = itemEntityName();
    // Reduces pending objects to the oids of items, since records of other entities change too.
    // The result is sorted, so the same changes give the same lists whatever order they were made
    // in.
    const auto itemOids = [&](const QList<VLStoredObject *> &objects) {
        QStringList oids;
        if (m_kind) {
            for (const VLStoredObject *object : objects) {
                if (object->entityName() == itemEntity)
                    oids << object->value(oidKey).toString();
            }
        }
        oids.sort();
        oids.removeDuplicates();
        return oids;
    };
    // All three keys are there even without an open library, so readers need not test for them.
    if (!m_context)
        return {{oidsInsertedKey, QStringList()}, {oidsUpdatedKey, QStringList()}, {oidsDeletedKey, QStringList()}};
    return {{oidsInsertedKey, itemOids(m_context->insertedObjects())},
        {oidsUpdatedKey, itemOids(m_context->updatedObjects())},
        {oidsDeletedKey, itemOids(m_context->deletedObjects())}};
}

QSet<const VLManagedObject *> VLDocument::objectsUsedByItems() const
{
    // The caller must make sure that a library is open, as the context is used below without a
    // test. An updated item may be read twice, from the dictionary and from the pending objects;
    // the set still holds each used object once.
    QSet<const VLManagedObject *> used;
    if (!m_kind)
        return used;
    const QString itemEntity = itemEntityName();
    const auto addObjectsOf = [&](const VLStoredObject *object) {
        if (const auto *item = dynamic_cast<const VLItem *>(object))
            item->addListedObjects(used);
    };
    const auto &dictionary = std::as_const(*m_context).oidObjectDictionary();
    const auto items = dictionary.constFind(itemEntity);
    if (items != dictionary.cend()) {
        // A new item is read once, below, with every other one made since the last save.
        for (const VLManagedObject *item : *items) {
            if (!item->isInserted())
                addObjectsOf(item);
        }
    }
    // An item made or changed since the last save refers to what it lists even before its maker
    // enters it in the oid dictionary.
    for (const QList<VLStoredObject *> &pending : {m_context->insertedObjects(), m_context->updatedObjects()}) {
        for (const VLStoredObject *object : pending) {
            if (object->entityName() == itemEntity)
                addObjectsOf(object);
        }
    }
    return used;
}

void VLDocument::pruneEntity(const QString &entityName, const QSet<const VLManagedObject *> &used)
{
    // A copy of the entity's table, which shares its data until one side changes.
    // unregisterObject() changes the dictionary itself, and that would upset the iterators of a
    // loop running over it directly.
    const QHash<QString, VLManagedObject *> entry = m_context->oidObjectDictionary().value(entityName);
    for (auto object = entry.cbegin(); object != entry.cend(); ++object) {
        if (object.value() && !used.contains(object.value())) {
            // Both calls are needed: the first marks the record for deletion in the context, the
            // second takes it out of the dictionary, where a lookup by oid would still find it.
            m_context->deleteObject(object.value());
            m_context->unregisterObject(entityName, object.key());
        }
    }
}

void VLDocument::prune()
{
    if (!m_context)
        return;
    // Keywords are pruned for a document of any kind, even none; the kind adds its own entities.
    QStringList entityNames {keywordEntity};
    if (m_kind)
        entityNames += m_kind->prunedEntities;
    const auto &dictionary = std::as_const(*m_context).oidObjectDictionary();
    // The items are read once for every kind of record, and not at all when there are none.
    if (std::any_of(entityNames.cbegin(), entityNames.cend(),
            [&dictionary](const QString &entityName) { return !dictionary.value(entityName).isEmpty(); })) {
        // One set serves every entity. It is gathered from the items alone, so deleting records of
        // one entity does not change the answer for the next.
        const QSet<const VLManagedObject *> used = objectsUsedByItems();
        for (const QString &entityName : entityNames)
            pruneEntity(entityName, used);
    }
    m_hasPruned = true;
}

// After one prune, a record can only become unused through a pending change: a record of a pruned
// kind made, changed or deleted (a role record's author may lose its last use), an item deleted,
// or an item whose stored oid lists (data attributes) or links changed. Anything else, such as a
// new title, leaves every use as it was, so a save of such changes need not read every item again.
bool VLDocument::pruneMayFindSomething() const
{
    // Until the first prune after loading, nothing is known about unused records, so the answer
    // must be yes.
    if (!m_hasPruned)
        return true;
    QSet<QString> prunedEntities {keywordEntity};
    if (m_kind) {
        for (const QString &entityName : m_kind->prunedEntities)
            prunedEntities.insert(entityName);
    }
    const QString itemEntity = itemEntityName();
    // A new item alone is no reason to prune, as it can add uses but take none away; only new
    // records of a pruned entity count here.
    for (const VLStoredObject *object : m_context->insertedObjects()) {
        if (prunedEntities.contains(object->entityName()))
            return true;
    }
    for (const VLStoredObject *object : m_context->deletedObjects()) {
        if (object->entityName() == itemEntity || prunedEntities.contains(object->entityName()))
            return true;
    }
    for (const VLStoredObject *object : m_context->updatedObjects()) {
        if (prunedEntities.contains(object->entityName()))
            return true;
        if (object->entityName() != itemEntity)
            continue;
        // A changed key without an attribute description is taken for a link. Links and data
        // attributes can drop a use, so one such key is enough; an item with only other keys
        // changed lets the loop go on to the next object.
        for (const QString &key : object->changedKeys()) {
            const VLAttributeDescription *attribute = object->entity()->attribute(key);
            if (!attribute || attribute->type == VLAttributeType::Data)
                return true;
        }
    }
    return false;
}

bool VLDocument::saveDocument(QString *error)
{
    if (!m_context)
        return fail(error, VLLocalizedString(QStringLiteral("No library is open, so nothing can be saved.")));
    if (!m_readOnlyReason.isEmpty())
        return fail(error, m_readOnlyReason);
    // Pruning comes first, so that its deletions are written by the same save.
    if (pruneMayFindSomething())
        prune();
    // Read before the save clears what is pending, and only when the search records are wanted:
    // it names every item of the save.
    const bool recordsWanted = m_needsToBeSpotlighted && m_settings.shouldUseSpotlight;
    const QVariantMap changes = recordsWanted ? oidChangeDictionary() : QVariantMap();
    QString storeError;
    // On failure the method leaves with the edited mark and the search flag as they were, so that
    // a later attempt still reports the document's changes.
    if (!m_context->save(&storeError))
        return fail(error,
            VLLocalizedString(QStringLiteral("The library \"%1\" could not be saved. %2"))
                .arg(QFileInfo(m_packagePath).fileName(), storeError));
    if (m_needsToBeSpotlighted) {
        // Cleared even when the setting is off and no signal follows, so switching it on later
        // does not by itself cause a signal for changes already saved.
        m_needsToBeSpotlighted = false;
        if (recordsWanted)
            Q_EMIT searchRecordsNeeded(changes);
    }
    // Posted once the store is written but before the edited mark is cleared; an observer that
    // asks may still find the document edited.
    const qint64 node = nodeID();
    VLNotificationCenter::defaultCenter().post(
        savedLibraryNotification, node == std::numeric_limits<qint64>::max() ? QVariant() : QVariant(node));
    setEdited(false);
    return true;
}

// --- Package files ---------------------------------------------------------------------------------------------

QString VLDocument::displayFilePath() const
{
    return m_packagePath.isEmpty() ? QString() : QDir(m_packagePath).filePath(displayFileName);
}

QString VLDocument::layoutsFilePath() const
{
    return m_packagePath.isEmpty() ? QString() : QDir(m_packagePath).filePath(layoutsFileName);
}

void VLDocument::loadWindowDisplayDictionary()
{
    const QString path = displayFilePath();
    QVariantMap settings;
    // A missing file is passed over without a warning; one that holds something other than a
    // dictionary gives a warning. Either way the defaults below fill an empty map.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        const QVariant root = VLPropertyList::fromFile(path);
        if (root.typeId() == QMetaType::QVariantMap)
            settings = root.toMap();
        else
            qWarning().noquote() << "The window settings" << path << "are not a dictionary; the defaults are used.";
    }
    // erase() returns the next entry, so the iterator is moved by hand only when the entry stays.
    // Known settings dropped here count as missing in the steps below.
    for (auto entry = settings.begin(); entry != settings.end();) {
        if (hasDisplayShape(entry.key(), entry.value())) {
            ++entry;
        } else {
            qWarning().noquote() << "The window setting" << entry.key() << "in" << path
                                 << "has the wrong form; its default is used.";
            entry = settings.erase(entry);
        }
    }

    // A stored size of 0 or less, one that is no finite number or one too large to lay out a row
    // with stays in the file until it is next written, but is not used.
    const auto usableSize = [](double size) { return std::isfinite(size) && size > 0 && size <= 1000; };
    // The default goes into the dictionary as well as the member, so that the next write of the
    // file stores it.
    if (!settings.contains(fontSizeKey))
        settings.insert(fontSizeKey, VLLayout::smallSystemFontSize);
    const double fontSize = settings.value(fontSizeKey).toDouble();
    m_fontSize = usableSize(fontSize) ? fontSize : VLLayout::smallSystemFontSize;
    if (!settings.contains(rowHeightKey))
        settings.insert(rowHeightKey, VLLayout::defaultRowHeight);
    const double rowHeight = settings.value(rowHeightKey).toDouble();
    // A stored height of 0 stays 0 in the dictionary while the member gets the default. A height
    // of 1000 is still used, 1001 is not.
    m_rowHeight = usableSize(rowHeight) ? rowHeight : VLLayout::defaultRowHeight;

    // At this point m_columns still holds the kind's defaults from the constructor, or the columns
    // last set. The next statement reads them back from the dictionary, so that the two agree.
    if (!settings.contains(columnsKey) && !m_columns.isEmpty())
        settings.insert(columnsKey, m_columns);
    m_columns = settings.value(columnsKey).toList();

    m_frameString = settings.value(frameStringKey).toString();
    // Kept as a QVariant, so that a width that was not stored stays invalid and can be told from
    // 0.
    m_splitViewWidth = settings.value(splitViewWidthKey);
    m_isDetailPanelOpen = settings.value(isDetailPanelOpenKey).toBool();
    for (const QString &key : {fileExportKeysKey, iPodExportKeysKey, backfillKeysKey}) {
        if (!settings.contains(key))
            settings.insert(key, QVariantList());
    }
    if (!settings.contains(exportToHTMLDictionaryKey))
        settings.insert(exportToHTMLDictionaryKey, QVariantMap());
    m_windowDisplayDictionary = settings;
}

bool VLDocument::saveWindowDisplayDictionary()
{
    // Before the window is loaded the dictionary may not yet hold what the file does, and writing
    // it would replace the stored settings. False therefore means either that nothing was tried or
    // that the write failed.
    if (!m_hasLoadedWindow || m_packagePath.isEmpty())
        return false;
    return VLPropertyList::writeToFile(displayFilePath(), m_windowDisplayDictionary, VLPropertyList::Format::Binary);
}

void VLDocument::loadLayoutArray()
{
    const QString path = layoutsFilePath();
    QVariantList entries;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        const QVariant root = VLPropertyList::fromFile(path);
        if (root.typeId() == QMetaType::QVariantList)
            entries = root.toList();
        else
            qWarning().noquote() << "The layouts" << path << "are not an array; the library has no layouts.";
    }
    const auto notALayout = [](const QVariant &entry) { return entry.typeId() != QMetaType::QVariantMap; };
    // A bad entry costs only itself here, unlike a bad column in display.plist, which costs the
    // whole column array.
    if (std::any_of(entries.begin(), entries.end(), notALayout)) {
        qWarning().noquote() << "Entries of the layouts" << path << "that are not dictionaries are skipped.";
        entries.removeIf(notALayout);
    }
    m_layouts = VLLayout::layoutsFromArray(entries);
}

bool VLDocument::saveLayoutArray()
{
    if (m_packagePath.isEmpty())
        return false;
    QVariantList entries;
    for (const VLLayout &layout : std::as_const(m_layouts))
        entries << layout.dictionary();
    return VLPropertyList::writeToFile(layoutsFilePath(), entries, VLPropertyList::Format::Binary);
}

void VLDocument::setWindowDisplayValue(const QString &key, const QVariant &value)
{
    // Changes only the dictionary, which reaches the file through saveWindowDisplayDictionary().
    // Members read from it, such as m_fontSize, keep their value, and the form of the new value is
    // not checked here.
    m_windowDisplayDictionary.insert(key, value);
}

void VLDocument::updateColumnArray(const QList<VLLayout::TableColumn> &tableColumns)
{
    QVariantList columns;
    for (const VLLayout::TableColumn &column : tableColumns)
        columns << QVariantMap {{VLLayout::identifierKey, column.identifier}, {VLLayout::widthKey, column.width}};
    // Member and dictionary are set together, so that they agree; the file is not written yet.
    m_columns = columns;
    m_windowDisplayDictionary.insert(columnsKey, columns);
}

QStringList VLDocument::fileExportKeys() const
{
    // A missing key gives an empty list, as an invalid QVariant converts to one. The getters below
    // rely on the same rule.
    return m_windowDisplayDictionary.value(fileExportKeysKey).toStringList();
}

QStringList VLDocument::iPodExportKeys() const
{
    return m_windowDisplayDictionary.value(iPodExportKeysKey).toStringList();
}

QStringList VLDocument::backfillKeys() const
{
    return m_windowDisplayDictionary.value(backfillKeysKey).toStringList();
}

QVariantMap VLDocument::exportToHTMLDictionary() const
{
    return m_windowDisplayDictionary.value(exportToHTMLDictionaryKey).toMap();
}

// --- Settings from the user defaults, online sites and codes ------------------------------------------

void VLDocument::reloadDefaults()
{
    const VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    VLDocumentSettings::applyProgramWide(defaults);
    // Copied before the new settings replace them, since the comparison needs both.
    const VLDocumentSettings previous = m_settings;
    m_settings = VLDocumentSettings::read(defaults, m_kind);
    // The signal goes out when a statistics dictionary is first seen or differs from the last one.
    // Nothing is sent when the dictionary has been removed or when only other defaults changed.
    const bool statisticsChanged = m_settings.hasStatisticsDisplayDictionary
        && (!m_hasAppliedDefaults || !previous.hasStatisticsDisplayDictionary
            || previous.statisticsDisplayDictionary != m_settings.statisticsDisplayDictionary);
    m_hasAppliedDefaults = true;
    if (statisticsChanged)
        Q_EMIT statisticsDisplayChanged();
}

QMap<QString, QString> VLDocument::fetcherDictionary() const
{
    return m_kind ? VLFetcherRegistry::fetcherDictionary(*m_kind) : QMap<QString, QString>();
}

QStringList VLDocument::fetcherAttributeArray() const
{
    return m_kind ? VLFetcherRegistry::fetcherAttributeArray(*m_kind) : QStringList();
}

QVariantMap VLDocument::codeDictionaryForRawCode(const QString &raw) const
{
    return m_kind ? VLDocumentCodes::codeDictionaryForRawCode(*m_kind, raw) : QVariantMap();
}

void VLDocument::codeDictionaryForRawCode(
    const QString &raw, QObject *context, VLDocumentCodes::CodeDictionaryHandler done) const
{
    VLDocumentCodes::codeDictionaryForRawCode(m_kind, raw, context, std::move(done));
}

VLItem *VLDocument::itemFromAttributeDictionary(const QVariantMap &dictionary) const
{
    return m_kind ? VLItem::itemFromAttributeDictionary(dictionary, m_context.get(), itemEntityName()) : nullptr;
}

VLItem *VLDocument::newItemForDictionary() const
{
    return m_kind ? VLItem::newItemForDictionary(m_context.get(), itemEntityName()) : nullptr;
}

VLItem *VLDocument::newItemFromFetchedRow(const QVariantMap &row) const
{
    // The cover is worked out from the row itself; the longer form is for callers that bring their
    // own cover.
    return newItemFromFetchedRow(row, VLNewItemCover::ofFetchedRow(row));
}

VLItem *VLDocument::newItemFromFetchedRow(QVariantMap row, const VLNewItemCover &cover, bool *coverTaken) const
{
    namespace K = VLAttributeKey;
    // The code under the original key replaces the plain one: a row whose isbn is B and whose
    // originalIsbn is A gives an item with isbn A. Without the original key the plain code stays.
    // The row is taken by value, so the caller's map is not changed.
    for (const auto &[asked, plain] : {std::pair {&K::originalIsbn, &K::isbn}, std::pair {&K::originalLccn, &K::lccn},
             std::pair {&K::originalUpc, &K::upc}, std::pair {&K::originalAsin, &K::asin},
             std::pair {&K::originalGcdn, &K::gcdn}, std::pair {&K::originalCbdbn, &K::cbdbn}}) {
        const QVariant code = row.value(*asked);
        if (code.isValid())
            row.insert(*plain, code);
    }
    // Must run before the item is made, because it works on the row that the item is built from.
    VLItem::addCurrencyOfCountry(row);
    VLItem *item = itemFromAttributeDictionary(row);
    // coverTaken is not written in this case, so a caller that reads it must give it a value
    // beforehand.
    if (!item)
        return nullptr;
    const bool taken = item->takeInCover(cover.picture, cover.data, cover.url, cover.type, cover.isUser);
    // A cover whose bytes make no picture leaves the flag as takeInCover() found it.
    item->updateCoverImageStatus();
    if (coverTaken)
        *coverTaken = taken;
    // This method puts the item in no list and does not mark the document as edited;
    // enterNewItems() does both.
    return item;
}

void VLDocument::enterNewItems(const QList<VLItem *> &items)
{
    const QString entity = itemEntityName();
    if (!m_context || !m_mainList || entity.isEmpty())
        return;
    QList<VLItem *> entered;
    QList<const VLStoredObject *> stored;
    QStringList oids;
    for (VLItem *item : items) {
        // Null pointers and objects of another entity are skipped without a word, so that the
        // steps below meet only items of this kind.
        if (item && item->entityName() == entity)
            entered << item;
    }
    if (entered.isEmpty())
        return;
    // A large import enters its items at once: the tables they go into grow once.
    stored.reserve(entered.size());
    oids.reserve(entered.size());
    m_context->reserveRegistrations(entity, entered.size());
    m_oidsInserted.reserve(m_oidsInserted.size() + entered.size());
    for (VLItem *item : std::as_const(entered)) {
        // Registered before insertOid() sends its signals, so that a listener can already find the
        // item with itemForOid().
        m_context->registerObject(entity, item);
        stored << item;
        oids << item->oid();
    }
    m_mainList->addItems(stored);
    for (const QString &oid : std::as_const(oids))
        insertOid(oid);
    // Smart lists and caches are brought up to date before the window is refreshed, which happens
    // once for the whole batch, however many items came.
    updateSmartListsWithItems(entered);
    updateMainCachesWithNewItems(entered);
    updateChangeCount();
    refresh();
}

std::vector<std::unique_ptr<VLSiteFetcher>> VLDocument::makeFetchers() const
{
    return VLFetcherRegistry::makeFetchers(fetchers());
}

const VLMergedKeys &VLDocument::mergedKeys() const
{
    using Keys = const VLMergedKeys &(*)();
    // Maps the address of each kind to the function of its item class. For a null or unlisted kind
    // value() gives a null pointer, and the shared empty set of keys is returned instead.
    static const QHash<const VLDocumentKind *, Keys> kindKeys = {
        {&VLDocumentKind::book(), VLBook::mergedKeys},
        {&VLDocumentKind::album(), VLAlbum::mergedKeys},
        {&VLDocumentKind::movie(), VLMovie::mergedKeys},
        {&VLDocumentKind::comic(), VLComic::mergedKeys},
    };
    static const VLMergedKeys none({});
    const Keys keys = kindKeys.value(m_kind);
    return keys ? keys() : none;
}

void VLDocument::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order) const
{
    VLItem::transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}

QVariantMap VLDocument::codeDictionaryFromDraggedInURL(const QUrl &url) const
{
    return m_kind ? VLDocumentCodes::codeDictionaryFromDraggedInURL(*m_kind, url) : QVariantMap();
}

void VLDocument::codeDictionaryFromDraggedInURL(
    const QUrl &url, QObject *context, VLDocumentCodes::CodeDictionaryHandler done) const
{
    VLDocumentCodes::codeDictionaryFromDraggedInURL(m_kind, url, context, std::move(done));
}

bool VLDocument::shouldAcceptDraggedInURL(const QUrl &url) const
{
    // An address is accepted when it yields a code itself or when its code is known to come later.
    return !codeDictionaryFromDraggedInURL(url).isEmpty()
        || (m_kind && VLDocumentCodes::draggedInCodeComesLater(*m_kind, url));
}

bool VLDocument::actOnDraggedInURL(const QUrl &url)
{
    // Without a handler nobody could take the code, so the drop is refused.
    if (!m_kind || !m_draggedInCodeHandler || !shouldAcceptDraggedInURL(url))
        return false;
    // A code that is in the address is acted on now, and the result says whether it was used. In
    // the later case true only says that the drop was taken; what becomes of the code is not
    // reported to the caller.
    if (!VLDocumentCodes::draggedInCodeComesLater(*m_kind, url))
        return actOnDraggedInCodeDictionary(codeDictionaryFromDraggedInURL(url));
    // The drop is taken now; the editor opens once the shop's page has told the code.
    codeDictionaryFromDraggedInURL(
        url, this, [this](const QVariantMap &codeDictionary) { actOnDraggedInCodeDictionary(codeDictionary); });
    return true;
}

bool VLDocument::actOnDraggedInCodeDictionary(const QVariantMap &codeDictionary)
{
    // Tested again, since the call may come after a wait in which the handler was taken away.
    if (!m_kind || !m_draggedInCodeHandler)
        return false;
    const std::optional<VLDraggedInCode> code = VLDocumentCodes::draggedInCode(*m_kind, codeDictionary);
    if (!code)
        return false;
    m_draggedInCodeHandler(*code);
    return true;
}

// --- The window, as other subsystems reach it --------------------------------------------------------

void VLDocument::refresh()
{
    // The pointer may be null: without a window the call does nothing, so enterNewItems() can make
    // it without a test.
    if (m_documentWindow)
        m_documentWindow->refresh();
}

void VLDocument::doneAddingVideoScannedItem()
{
    if (m_documentWindow)
        m_documentWindow->doneAddingVideoScannedItem();
}
