/*
 * Imports a library file of the first version, found by a folder search or dropped on the sheet.
 * reset() starts the search, queryFinished() sorts the results, and showLibraries() and
 * selectLibraryAtIndex() lead to countItems(), which finds out whether the chosen file can be
 * read. On import, readRecords() keeps the library in m_library and its covers in a temporary
 * folder, landRecords() makes the items and notes each under its old oid, and makeLists() rebuilds
 * the lists from both and then drops them. These three have to run in that order.
 */
#include "import/VLImportV1Controller.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentSmartListCriteria.h"
#include "import/VLImportLanding.h"
#include "import/VLImportSheets.h"
#include "import/readers/VLOLDBook.h"
#include "import/readers/VLOLDBookList.h"
#include "import/readers/VLOLDSmartList.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLFolderSearch.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLTemporaryFolder.h"
#include "widgets/VLAcceptFileDragView.h"
#include "widgets/VLIndeterminateProgressIndicator.h"

namespace {

const QString libraryExtension = QStringLiteral("vell");
const QString popUpName = QStringLiteral("libraryPopUpButton");
constexpr int dropAreaHeight = 64;

QString localized(const char *text)
{
    return VLLocalizedString(QString::fromLatin1(text), VLImportSheets::stringsTable);
}

// The area a library file is dropped on, which hands the file to the sheet rather than to the
// sheet's window.
class DropArea : public VLAcceptFileDragView
{
public:
    DropArea(std::function<bool(const QString &)> take, QWidget *parent)
        : VLAcceptFileDragView(parent)
        , m_take(std::move(take))
    {
        setObjectName(QStringLiteral("dropArea"));
        setFixedHeight(dropAreaHeight);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *hint = new QLabel(localized("Or drop a library file of the first version here."), this);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setFrameShape(QFrame::StyledPanel);
        layout->addWidget(hint);
    }

protected:
    void dropEvent(QDropEvent *event) override
    {
        const std::optional<QString> path = acceptedPath(event->mimeData());
        // The callback is asked only when the drag holds an acceptable path, and its answer
        // decides whether the drop is taken.
        if (!path || !m_take(*path)) {
            event->ignore();
            return;
        }
        // Reported as a copy, so that a program that offered to move the file does not remove the
        // original.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    std::function<bool(const QString &)> m_take;
};

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty bytes as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

VLImportV1Controller::VLImportV1Controller(VLDocument &document, QWidget *parent)
    : VLImportSourceController(document, parent, QStringLiteral("VLImportV1Controller"), QStringLiteral("Vellumo v.1"))
    , m_query(std::make_unique<VLFolderSearch>())
{
    m_query->setLooksAtFiles(true);
    // The ending is compared with its case, so "Books.vell" matches and "Books.VELL" does not. A
    // folder with that ending is left out.
    m_query->setMatcher([](const QFileInfo &entry) { return entry.isFile() && entry.suffix() == libraryExtension; });
    // Paths are only gathered here; they are shown in queryFinished(), when they can be sorted as
    // a whole.
    connect(m_query.get(), &VLFolderSearch::found, this, [this](const QStringList &paths) { m_found.append(paths); });
    connect(m_query.get(), &VLFolderSearch::finished, this, &VLImportV1Controller::queryFinished);
    buildSourceWidgets();
    // However the sheet ends, the search ends with it.
    connect(window(), &QDialog::finished, this, [this] { stopSearch(); });
    // The search starts when the sheet is opened (reset()), not when it is made.
    showLibraries({});
}

VLImportV1Controller::~VLImportV1Controller()
{
    // The search is stopped while the members its signals write to still exist.
    m_query->stop();
}

void VLImportV1Controller::buildSourceWidgets()
{
    auto *row = new QWidget(window());
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_libraryPopUpButton = new QComboBox(row);
    m_libraryPopUpButton->setObjectName(popUpName);
    m_searchIndicator = new VLIndeterminateProgressIndicator(row);
    m_searchIndicator->setObjectName(QStringLiteral("searchIndicator"));
    m_searchIndicator->setFixedSize(16, 16);
    rowLayout->addWidget(m_libraryPopUpButton, 1);
    rowLayout->addWidget(m_searchIndicator);
    // The signal comes from the user's choice, not from setCurrentIndex(), so
    // selectLibraryAtIndex() can set the index without being called again.
    connect(m_libraryPopUpButton, &QComboBox::activated, this, [this](int index) { selectLibraryAtIndex(index); });
    addSourceWidget(row);
    addSourceWidget(new DropArea([this](const QString &path) { return handleDraggedInFile(path); }, window()));
}

void VLImportV1Controller::setSearchRoots(const QStringList &roots)
{
    m_query->setRoots(roots);
}

bool VLImportV1Controller::isSearching() const
{
    return m_query->isRunning();
}

std::optional<VLImportV1Controller::LibraryEntry> VLImportV1Controller::selectedLibraryDictionary() const
{
    if (!m_selectedIndex)
        return std::nullopt;
    // The index is in range here: selectLibraryAtIndex() checks it before storing it, and
    // showLibraries() selects anew whenever it replaces the array.
    return m_libraryArray.at(*m_selectedIndex);
}

// With the home folder /home/u, the file /home/u/Docs/My.books.vell gets the title "My.books" and
// the displayed path ~/Docs/My.books. The path used for reading stays as it was given.
VLImportV1Controller::LibraryEntry VLImportV1Controller::entryForPath(const QString &path)
{
    const QFileInfo file(path);
    QString display = QDir::cleanPath(file.absolutePath() + QLatin1Char('/') + file.completeBaseName());
    const QString home = QDir::cleanPath(QDir::homePath());
    // The slash belongs to the test: without it, /home/u2 would pass for a folder inside /home/u.
    if (display.startsWith(home + QLatin1Char('/')))
        display = QLatin1Char('~') + display.sliced(home.size());
    return {file.completeBaseName(), path, display};
}

void VLImportV1Controller::reset()
{
    // The earlier search is stopped before its results are cleared, and the new one starts with an
    // empty list. Emptying the pop-up also turns Import off until there is a library to choose.
    stopSearch();
    m_found.clear();
    showLibraries({});
    m_query->start();
    m_searchIndicator->startAnimation();
}

void VLImportV1Controller::stopSearch()
{
    m_query->stop();
    m_searchIndicator->stopAnimation();
}

void VLImportV1Controller::queryFinished()
{
    m_searchIndicator->stopAnimation();
    // The library the user worked in last comes first.
    QList<QFileInfo> files;
    for (const QString &path : std::as_const(m_found))
        files.append(QFileInfo(path));
    // Files changed at the same moment keep the order in which they were found, because the sort
    // is stable.
    std::stable_sort(files.begin(), files.end(),
        [](const QFileInfo &left, const QFileInfo &right) { return left.lastModified() > right.lastModified(); });
    QList<LibraryEntry> entries;
    for (const QFileInfo &file : std::as_const(files))
        entries.append(entryForPath(file.filePath()));
    m_found.clear();
    showLibraries(entries);
}

// The search is stopped first, since its end would replace the dropped file with the list it
// found. The answer is true for whatever file is dropped: whether it is a library shows in the
// count that follows, and if it is not, the sheet says so and turns Import off.
bool VLImportV1Controller::handleDraggedInFile(const QString &path)
{
    stopSearch();
    m_found.clear();
    showLibraries({entryForPath(path)});
    return true;
}

void VLImportV1Controller::showLibraries(const QList<LibraryEntry> &entries)
{
    m_libraryArray = entries;
    m_libraryPopUpButton->clear();
    for (const LibraryEntry &entry : entries) {
        m_libraryPopUpButton->addItem(entry.title);
        // Two libraries can have the same title; the path in the tool tip tells them apart.
        m_libraryPopUpButton->setItemData(m_libraryPopUpButton->count() - 1, entry.displayPath, Qt::ToolTipRole);
    }
    m_libraryPopUpButton->setEnabled(!entries.isEmpty());
    // An empty list goes through the selection too, with -1, so that the old choice, the count and
    // the Import button are reset together with the pop-up.
    selectLibraryAtIndex(entries.isEmpty() ? -1 : 0);
}

void VLImportV1Controller::selectLibraryAtIndex(qsizetype index)
{
    // An index out of range leaves nothing chosen.
    m_selectedIndex.reset();
    if (index >= 0 && index < m_libraryArray.size()) {
        m_selectedIndex = index;
        m_libraryPopUpButton->setCurrentIndex(int(index));
    }
    // countItems() sets this flag during recount(), so it is cleared before and looked at after.
    // With nothing chosen, countItems() returns early and the flag stays false.
    m_unreadable = false;
    recount();
    // recount() has just written the count into the label, so the message has to come after it.
    if (m_unreadable)
        showCountText(localized("This file is not a library of the first version."));
    setImportEnabled(m_selectedIndex && !m_unreadable);
}

qint64 VLImportV1Controller::countItems()
{
    const std::optional<LibraryEntry> selected = selectedLibraryDictionary();
    if (!selected)
        return 0;
    const std::optional<VLOLDLibrary> library = VLOLDLibrary::count(fileBytes(selected->path));
    // An empty library and an unreadable file both count as 0, and only this flag tells them
    // apart: Import stays on for the first and goes off for the second.
    m_unreadable = !library;
    return library ? library->itemCount() : 0;
}

VLImportSourceController::Reading VLImportV1Controller::readRecords()
{
    Reading reading;
    const std::optional<LibraryEntry> selected = selectedLibraryDictionary();
    if (!selected) {
        reading.failure = localized("No library of the first version is chosen.");
        return reading;
    }
    // The covers pass through a folder of this import's own, which no other user can see into or
    // place files in beforehand.
    m_coverFolder = std::make_unique<QTemporaryDir>(
        VLTemporaryFolder::shared().path() + QStringLiteral("/VellumoV1Import-XXXXXX"));
    if (!m_coverFolder->isValid()) {
        m_coverFolder.reset();
        reading.failure = localized("The covers cannot be read: no private temporary folder can be made.");
        return reading;
    }
    // Kept as a member because makeLists() needs the stored lists and oids after the records have
    // landed.
    m_library = VLOLDLibrary::read(fileBytes(selected->path), m_coverFolder->path());
    if (!m_library) {
        // Dropping the object removes the folder from the disk. After a successful read it has to
        // stay, as landRecords() still loads the covers from the paths in the records.
        m_coverFolder.reset();
        reading.failure = VLLocalizedString(
            QStringLiteral("“%1” is not a library of the first version."), VLImportSheets::stringsTable)
                              .arg(selected->title);
        return reading;
    }
    // The oids set the order of the records, and one without a dictionary is passed over: A, B and
    // C with B missing give the records A and C. The covers stay empty here and are loaded as each
    // record lands.
    for (const QString &oid : std::as_const(m_library->bookOids)) {
        const QVariant book = m_library->bookDictionary.value(oid);
        if (book.typeId() == QMetaType::QVariantMap)
            reading.records.append({book.toMap(), {}});
    }
    return reading;
}

void VLImportV1Controller::landRecords(VLImportLanding &landing, QList<Record> &records)
{
    landing.setKeepsLandingOrder(true);
    m_itemsByOldOid.clear();
    // Pairs each loan field of the old record with the attribute it becomes; the loan is handed
    // over apart from the other attributes.
    const struct
    {
        const QString &from;
        const QString &to;
    } loanKeys[] = {
        {VLOLDBook::lentToNameKey, VLAttributeKey::lentToName},
        {VLOLDBook::lentToEmailKey, VLAttributeKey::lentToEmail},
        {VLOLDBook::dateLentKey, VLAttributeKey::dateLent},
        {VLOLDBook::dateDueKey, VLAttributeKey::dateDue},
    };
    for (Record &record : records) {
        const QVariantMap &book = record.attributes;
        QVariantMap attributes;
        for (auto value = book.cbegin(); value != book.cend(); ++value) {
            // Keys that begin with an underscore do not become attributes. The loan, the cover and
            // the old oid are looked up by their own keys in the full record below.
            if (!value.key().startsWith(QLatin1Char('_')))
                attributes.insert(value.key(), value.value());
        }
        QVariantMap loan;
        for (const auto &loanKey : loanKeys) {
            // A missing field is left out rather than entered as an empty value, so a record with
            // none of the four hands over an empty loan.
            if (book.contains(loanKey.from))
                loan.insert(loanKey.to, book.value(loanKey.from));
        }
        VLImportLanding::Cover cover;
        // Without a path the cover keeps its defaults, and its address and user flag are not
        // looked at either.
        if (const QString path = book.value(VLOLDBook::imageDataPathKey).toString(); !path.isEmpty()) {
            cover.data = fileBytes(path);
            cover.url = book.value(VLAttributeKey::imageUrl).toString();
            cover.isUser = book.value(VLOLDBook::isUserImageKey).toBool();
        }
        VLItem *item = landing.landAttributeDictionary(attributes, loan, cover);
        // Only items that were really made are noted, since makeLists() takes list members from
        // this map.
        if (item && book.contains(VLOLDBook::oldOidKey))
            m_itemsByOldOid.insert(book.value(VLOLDBook::oldOidKey).toString(), item);
        // The variable book refers into the record, so the record can be emptied only after its
        // last use.
        record = {};
    }
    // The covers are staged in the library by now.
    m_coverFolder.reset();
}

// Turns the members of an old list into the oids of the new items, in the same order. A member
// that did not land or is not among the library's own oids is dropped: A, B and C with B not
// landed give the new oids of A and C. It needs m_library, which makeLists() checks before
// calling.
QStringList VLImportV1Controller::importedOids(const QVariant &oldOids) const
{
    const QSet<QString> imported(m_library->bookOids.cbegin(), m_library->bookOids.cend());
    QStringList oids;
    for (const QString &oldOid : oldOids.toStringList()) {
        if (VLItem *item = m_itemsByOldOid.value(oldOid); item && imported.contains(oldOid))
            oids.append(item->oid());
    }
    return oids;
}

bool VLImportV1Controller::isValidSmartList(const QVariantMap &smartList) const
{
    const VLDocumentSmartListCriteria *criteria = document() ? document()->smartListCriteria() : nullptr;
    if (smartList.isEmpty() || !criteria)
        return false;
    const QVariantList rules = smartList.value(VLOLDSmartList::qualifiersKey).toList();
    // One rule with an unknown title refuses the whole list, because leaving out just that rule
    // would change what the list matches. A list without rules passes, as all_of is true for an
    // empty range.
    return std::all_of(rules.cbegin(), rules.cend(), [criteria](const QVariant &rule) {
        const QVariant lhs = rule.toMap().value(QStringLiteral("lhs"));
        return lhs.typeId() == QMetaType::QString && criteria->criterionForTitle(lhs.toString());
    });
}

void VLImportV1Controller::makeLists(const QList<VLItem *> &items)
{
    // The order of landing is not needed here, since members are found by their old oids.
    Q_UNUSED(items);
    VLDocument *library = document();
    VLManagedObjectContext *context = library ? library->managedObjectContext() : nullptr;
    if (!context || !m_library)
        return;
    // The lists already in the library come first and the imported ones are appended, so
    // setItemLists() gets them all at the end.
    QList<VLList *> lists = library->itemLists();
    qint64 step = itemIndex();
    for (const QVariant &value : std::as_const(m_library->bookLists)) {
        const QVariantMap stored = value.toMap();
        const QString type = stored.value(VLOLDBookList::typeKey).toString();
        VLList *list = nullptr;
        if (type == VLList::entityName) {
            list = VLList::createInManagedObjectContext(*context, lists.size());
        } else if (type == VLSmartList::entityName && isValidSmartList(stored)) {
            auto *smartList = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
            if (smartList) {
                smartList->setValue(VLSmartList::expirationDateKey, stored.value(VLOLDSmartList::expirationDateKey));
                smartList->setValue(VLSmartList::andOrFlagKey, stored.value(VLOLDSmartList::andOrFlagKey).toBool());
                smartList->setQualifiers(stored.value(VLOLDSmartList::qualifiersKey).toList());
                smartList->updateQualifierData();
                // The order is the number of lists gathered so far: after three lists this one
                // gets 3 and the next gets 4. A list that is refused is not appended, so it leaves
                // no gap.
                smartList->setValue(VLList::orderKey, qint64(lists.size()));
            }
            list = smartList;
        }
        if (list) {
            // A list stored without a name keeps whatever it was created with.
            if (const QVariant name = stored.value(VLOLDBookList::nameKey); name.isValid())
                list->setValue(VLList::nameKey, name);
            // The members as they were saved; a smart list is not worked out again here.
            list->setItemOids(importedOids(stored.value(VLOLDBookList::oidsKey)));
            list->updateListData();
            if (auto *smartList = dynamic_cast<VLSmartList *>(list))
                smartList->updateExpirationDate();
            lists.append(list);
        }
        // A refused list counts as a step too, so the total does not depend on how many were
        // accepted: starting at 120, five lists lead to 125.
        advanceProgress(++step);
    }
    library->setItemLists(lists);
    // Both served only to connect the old oids with the new items; another import fills them
    // again.
    m_library.reset();
    m_itemsByOldOid.clear();
    // Sent after the lists are set, so that listeners find the new ones in place.
    Q_EMIT library->itemListsReloaded();
}
