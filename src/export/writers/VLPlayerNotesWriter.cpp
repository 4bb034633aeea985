/*
 * Turns a request of items and lists into a complete tree of linked notes in temporary space, then
 * copies that tree to the player and swaps it in by renaming. buildTree writes the numbered item
 * notes first and records each oid's number and title in a Tree, because the link notes made
 * afterwards look up their targets there. The link notes in turn gather the links of the index,
 * which is why its final text is written last. setDocument must have run before, since it supplies
 * the folder names that paths and links are built from.
 */
#include "export/writers/VLPlayerNotesWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>

#include "document/VLDocument.h"
#include "export/writers/VLExportImage.h"
#include "export/writers/VLMusicPlayerVolumes.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLTemporaryFolder.h"

namespace {

// The cover links in itemNote spell this folder out in their absolute path, so a change here needs
// the same change there.
const QString vellumoFolder = QStringLiteral("Vellumo");
// Must stay lower case: it goes into usedNames as it stands, and lookups there are made with
// lowered names.
const QString indexName = QStringLiteral("index.linx");
const QString linkExtension = QStringLiteral(".linx");
const QString imagesFolder = QStringLiteral("images");
const QString displayTable = QStringLiteral("Display");

VLPlayerNotesWriter::FileCopier &installedCopier()
{
    // One copier shared by all writers in the process; it starts out empty, which copyFile takes
    // as a request for QFile::copy.
    static VLPlayerNotesWriter::FileCopier copier;
    return copier;
}

bool copyFile(const QString &source, const QString &target)
{
    return installedCopier() ? installedCopier()(source, target) : QFile::copy(source, target);
}

QString untitled()
{
    return VLLocalizedString(QStringLiteral("Untitled"));
}

QString titleOrUntitled(const QString &title)
{
    // Only decides whether the title is blank; a title with visible text is passed on untouched,
    // surrounding spaces included.
    return VLCategory::containsNonWhitespace(title) ? title : untitled();
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    // QSaveFile puts the text under its final name at commit(), so a failed write leaves an
    // earlier file of that name as it was. The test is >= 0 because an empty text writes 0 bytes
    // and still counts as success, which the placeholder index relies on.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    if (error)
        *error = VLLocalizedString(QStringLiteral("The note \u201c%1\u201d could not be written: %2"))
                     .arg(QFileInfo(path).fileName(), file.errorString());
    return false;
}

// Copies the folder's tree to a target that does not exist yet, file by file.
bool copyTree(const QString &source, const QString &target)
{
    // mkdir also fails when the target already exists, so a tree is not merged into an existing
    // folder. The parent must exist.
    if (!QDir().mkdir(target))
        return false;
    const QDir from(source);
    // Hidden entries are taken along; without NoDotAndDotDot the recursion would enter the folder
    // itself and its parent.
    for (const QFileInfo &entry : from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString destination = QDir(target).filePath(entry.fileName());
        const bool copied
            = entry.isDir() ? copyTree(entry.filePath(), destination) : copyFile(entry.filePath(), destination);
        // Stops at the first failure and leaves the partial copy behind; install removes it.
        if (!copied)
            return false;
    }
    return true;
}

// A name beside the kind's folder that nothing holds yet.
QString freeSibling(const QDir &parent, const QString &base)
{
    QString name = base;
    // exists() follows links and is false for a link whose target is gone, hence the second test.
    // With base "B" the names tried are "B", "B-1", "B-2" and so on.
    for (int n = 1; QFileInfo::exists(parent.filePath(name)) || QFileInfo(parent.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    return parent.filePath(name);
}

} // namespace

const QString VLPlayerNotesWriter::coverKey = QStringLiteral("cover");

struct VLPlayerNotesWriter::Tree
{
    // Deletes the folder from disk when the Tree goes away, so the Tree has to outlive the copying
    // in install.
    std::unique_ptr<QTemporaryDir> folder;
    // Oid to the number that names the item's note; filled by buildTree before writeLinkNotes
    // reads it.
    QHash<QString, int> numbers;
    // Titles as stored, blank ones included; linkTitle shortens them or fills them in when a link
    // is made.
    QHash<QString, QString> titles;
    // The link-note files written so far, lower case: the player's disk does not tell case apart.
    QSet<QString> usedNames;
    // Grows by one link per page in writeLinkNotes, in list order, and is appended to the kind's
    // index at the end.
    QString indexLinks;
};

// Leaves m_document null until the write() that takes a document sets it. itemNote reads
// m_document for its labels, so a writer made this way must be run through that overload.
VLPlayerNotesWriter::VLPlayerNotesWriter(
    const QList<const VLList *> &lists, const QStringList &attributeKeys, Progress progress)
    : m_lists(lists)
    , m_attributeKeys(attributeKeys)
    , m_progress(std::move(progress))
{
}

VLPlayerNotesWriter::VLPlayerNotesWriter(const VLDocument &document)
{
    setDocument(document);
}

void VLPlayerNotesWriter::setDocument(const VLDocument &document)
{
    // Keeps the address, not a copy: the document must live as long as the writer uses it.
    m_document = &document;
    m_kindFolder = document.mediaTypeDisplayName();
    // The translated word serves as folder name, link target and link text alike, so all of them
    // must come from this one member.
    m_library = VLLocalizedString(QStringLiteral("Library"));
}

bool VLPlayerNotesWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    setDocument(document);
    Request request;
    for (const QString &oid : oids) {
        // Unknown oids are dropped before numbering and leave no gap: of a, b, c with b unknown, a
        // becomes note 1 and c note 2.
        if (const VLItem *item = document.itemForOid(oid))
            request.items.append(item);
    }
    request.lists = m_lists;
    request.attributeKeys = m_attributeKeys;
    request.playerPath = destination;
    return write(request, m_progress, error);
}

void VLPlayerNotesWriter::setFileCopier(FileCopier copier)
{
    installedCopier() = std::move(copier);
}

QString VLPlayerNotesWriter::linkTitle(const QString &title)
{
    if (!VLCategory::containsNonWhitespace(title))
        return untitled();
    // A title of exactly 30 passes unchanged; one of 31 becomes its first 29 plus the ellipsis, 30
    // again.
    if (title.size() <= maximumLinkTitleLength)
        return title;
    return title.left(maximumLinkTitleLength - 1) + QChar(0x2026);
}

QString VLPlayerNotesWriter::fileNameBase(const QString &listName)
{
    QString name = titleOrUntitled(listName);
    for (QChar &c : name) {
        // Each character is replaced by one other, so the length stays the same: "AC/DC: Live?"
        // becomes "AC-DC- Live-". Different list names can become equal here; writeLinkNotes tells
        // their files apart.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    }
    return name;
}

bool VLPlayerNotesWriter::write(const Request &request, const Progress &progress, QString *error)
{
    const auto report = [&](const QString &status, int itemsWritten) {
        if (progress)
            progress(status, itemsWritten);
    };
    QString reason;
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Nothing is built for a player that cannot take the notes.
    if (!QFileInfo(VLMusicPlayerVolumes::notesPath(request.playerPath)).isDir())
        return fail(VLLocalizedString(QStringLiteral("The iPod \u201c%1\u201d has no Notes folder."))
                        .arg(QFileInfo(request.playerPath).fileName()));
    report(VLLocalizedString(QStringLiteral("Clearing out temp files\u2026")), 0);
    Tree tree;
    // install runs only after the whole tree was built, so a failure while building leaves the
    // player untouched. Either step puts its message into reason.
    if (!buildTree(request, tree, progress, &reason) || !install(request, tree.folder->path(), progress, &reason))
        return fail(reason);
    report(VLLocalizedString(QStringLiteral("Export complete.")), int(request.items.size()));
    return true;
}

bool VLPlayerNotesWriter::buildTree(const Request &request, Tree &tree, const Progress &progress, QString *error)
{
    QString base = VLTemporaryFolder::shared().path();
    // Without a shared temporary folder the system's one is used.
    if (base.isEmpty())
        base = QDir::tempPath();
    tree.folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("Vellumo_IPOD_EXPORT-XXXXXX")));
    const QDir root(tree.folder->path());
    if (!tree.folder->isValid() || !root.mkdir(m_library)) {
        if (error)
            *error = VLLocalizedString(QStringLiteral("The notes could not be prepared: %1"))
                         .arg(tree.folder->errorString());
        return false;
    }
    QStringList keys = request.attributeKeys;
    // The cover key is taken out of the keys even where no pictures will be written; otherwise
    // itemNote would treat it as a text attribute.
    const bool coverTicked = keys.removeAll(coverKey) > 0;
    const bool covers = coverTicked && QFileInfo(VLMusicPlayerVolumes::photosPath(request.playerPath)).isDir();
    if (covers && !root.mkdir(imagesFolder)) {
        if (error)
            *error = VLLocalizedString(QStringLiteral("The notes could not be prepared."));
        return false;
    }

    const QDir notes(root.filePath(m_library));
    const QDir images(root.filePath(imagesFolder));
    int number = 0;
    for (const VLItem *item : request.items) {
        ++number;
        const QString title = titleOrUntitled(item->title());
        // Counts finished notes, so while the third item is being written it reports 2.
        if (progress)
            progress(VLLocalizedString(QStringLiteral("Writing %1\u2026")).arg(title), number - 1);
        // Should an item occur twice in the request, both notes are written and links lead to the
        // later number, since insert replaces the earlier one.
        tree.numbers.insert(item->oid(), number);
        tree.titles.insert(item->oid(), item->title());
        if (!writeText(notes.filePath(QString::number(number)), itemNote(*item, number, keys, covers), error))
            return false;
        // An item whose picture cannot be read keeps its cover line and gets no picture.
        if (covers && item->hasCoverImage())
            writeCover(*item, number, images);
    }

    // The index's own name is taken before any list's, so that a list named "index" takes another.
    tree.usedNames.insert(indexName);
    // An empty placeholder; the text can only be composed once the link notes have filled
    // indexLinks, and the write at the end replaces this file.
    if (!writeText(root.filePath(indexName), QString(), error))
        return false;
    for (const VLList *list : request.lists) {
        if (progress)
            progress(VLLocalizedString(QStringLiteral("Writing list: %1\u2026"))
                         .arg(titleOrUntitled(list->value(VLList::nameKey).toString())),
                number);
        if (!writeLinkNotes(*list, tree, error))
            return false;
    }
    // The link to the folder of all item notes comes first, followed by the list pages.
    const QString index
        = QStringLiteral("<TITLE>Vellumo</TITLE><A HREF=\"%1\">%1</A>").arg(m_library) + tree.indexLinks;
    return writeText(root.filePath(indexName), index, error);
}

QString VLPlayerNotesWriter::itemNote(const VLItem &item, int number, const QStringList &keys, bool covers) const
{
    QString note = QStringLiteral("<TITLE>") + titleOrUntitled(item.title()) + QStringLiteral("</TITLE>\n");
    // Same condition as the call of writeCover in buildTree, and the path must match the name
    // given there: item 3 links to "images/3.jpg" under the kind's folder.
    if (covers && item.hasCoverImage())
        note += QStringLiteral("<A HREF=\"/Vellumo/%1/images/%2.jpg\">%3</A>\n")
                    .arg(m_kindFolder, QString::number(number), VLLocalizedString(coverKey, displayTable));
    for (const QString &key : keys) {
        const QString value = item.exportToIPodStringForKey(key);
        // Tests for null, not empty: a null value drops the line, while an empty one still prints
        // its label.
        if (value.isNull())
            continue;
        note += VLLocalizedString(m_document->displayAttributeKeyForKey(key), displayTable) + QStringLiteral(": ")
            + value + QLatin1Char('\n');
    }
    return note;
}

bool VLPlayerNotesWriter::writeCover(const VLItem &item, int number, const QDir &images) const
{
    // The picture as it is stored, one pixel to one unit, not scaled.
    const QImage cover = VLExportImage::imageForItem(item, QStringLiteral("largestImageAvailable"));
    if (cover.isNull())
        return false;
    QSaveFile file(images.filePath(QStringLiteral("%1.jpg").arg(number)));
    return file.open(QIODevice::WriteOnly) && VLExportImage::encode(cover, QByteArrayLiteral("jpg"), file)
        && file.commit();
}

bool VLPlayerNotesWriter::writeLinkNotes(const VLList &list, Tree &tree, QString *error) const
{
    const QString name = list.value(VLList::nameKey).toString();
    // Repeated at the top of each page and counted in the page's length.
    const QString header = QStringLiteral("<TITLE>") + titleOrUntitled(name) + QStringLiteral("</TITLE>\n");
    QStringList pages;
    QString page = header;
    for (const QString &oid : list.itemOids()) {
        const auto number = tree.numbers.constFind(oid);
        // An oid without an item has no note: its link leads to the folder of notes.
        const QString target = number == tree.numbers.constEnd()
            ? m_library + QLatin1Char('/')
            : m_library + QLatin1Char('/') + QString::number(*number);
        const QString link = QStringLiteral("<A HREF=\"%1\">%2</A>").arg(target, linkTitle(tree.titles.value(oid)));
        // A link is moved whole to the next page, not split: with 3,950 characters on the page, a
        // link of 60 would make 4,010 and starts a new one, while one of 50 just fits.
        if (page.size() + link.size() > maximumPageLength) {
            pages.append(page);
            page = header;
        }
        page += link;
    }
    // Done without a test, so a list with no items still gets one page holding its title.
    pages.append(page);

    const QString base = fileNameBase(name);
    const QString displayName = titleOrUntitled(name);
    const QDir root(tree.folder->path());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // The first page carries no number: three pages of "Jazz" are "Jazz", "Jazz 1" and "Jazz
        // 2".
        const QString numbered = p > 0 ? QStringLiteral(" %1").arg(p) : QString();
        // Lists named alike, or alike but for case, each get a file of their own.
        QString spaces;
        // After "Jazz.linx", a list named "jazz" gets "jazz .linx", with one space before the
        // extension. The same loop separates a list called "Jazz 1" from the second page of
        // "Jazz".
        while (tree.usedNames.contains((base + numbered + spaces + linkExtension).toLower()))
            spaces += QLatin1Char(' ');
        const QString fileName = base + numbered + spaces + linkExtension;
        tree.usedNames.insert(fileName.toLower());
        // The link must use the final file name, added spaces included, while the label shows the
        // list's name before unsuitable characters were replaced.
        tree.indexLinks += QStringLiteral("<A HREF=\"%1\">- %2</A>").arg(fileName, displayName + numbered);
        if (!writeText(root.filePath(fileName), pages.at(p), error))
            return false;
    }
    return true;
}

bool VLPlayerNotesWriter::install(
    const Request &request, const QString &treePath, const Progress &progress, QString *error) const
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QDir notes(VLMusicPlayerVolumes::notesPath(request.playerPath));
    const QString vellumoPath = notes.filePath(vellumoFolder);
    // The folder is normally left from an earlier export, and mkdir would report failure for it,
    // so its presence is tested first.
    if (!QFileInfo(vellumoPath).isDir() && !notes.mkdir(vellumoFolder))
        return fail(VLLocalizedString(QStringLiteral("The folder \u201c%1\u201d could not be made on the iPod."))
                        .arg(vellumoFolder));
    const QDir vellumo(vellumoPath);
    const QString kindPath = vellumo.filePath(m_kindFolder);

    if (progress)
        progress(VLLocalizedString(QStringLiteral("Copying new files to iPod\u2026")), indeterminate);
    // Placed in the same parent as the kind's folder, so that putting it in place is a rename
    // within one folder rather than another copy.
    const QString fresh = freeSibling(vellumo, QStringLiteral(".%1-new").arg(m_kindFolder));
    if (!copyTree(treePath, fresh)) {
        VLTemporaryFolder::removeEntry(fresh);
        return fail(VLLocalizedString(QStringLiteral("The notes could not be copied to the iPod; its old notes are "
                                                     "kept.")));
    }

    if (progress)
        progress(VLLocalizedString(QStringLiteral("Removing old files from iPod\u2026")), indeterminate);
    // The link test also catches a dangling link, which exists() misses but which would still
    // occupy the name.
    const bool hadOld = QFileInfo::exists(kindPath) || QFileInfo(kindPath).isSymLink();
    const QString old = hadOld ? freeSibling(vellumo, QStringLiteral(".%1-old").arg(m_kindFolder)) : QString();
    // The old folder has to leave its name first, as the rename of the new one needs kindPath to
    // be free.
    if (hadOld && !QDir().rename(kindPath, old)) {
        VLTemporaryFolder::removeEntry(fresh);
        return fail(
            VLLocalizedString(QStringLiteral("The old notes on the iPod could not be replaced; they are kept.")));
    }
    if (!QDir().rename(fresh, kindPath)) {
        // The old folder goes back to its name before the fresh copy is discarded.
        if (hadOld)
            QDir().rename(old, kindPath);
        VLTemporaryFolder::removeEntry(fresh);
        return fail(VLLocalizedString(QStringLiteral("The new notes could not be put in place on the iPod; its old "
                                                     "notes are kept.")));
    }
    if (hadOld && !VLTemporaryFolder::removeEntry(old))
        return fail(VLLocalizedString(QStringLiteral("The new notes are on the iPod, but its old notes could not be "
                                                     "removed from \u201c%1\u201d."))
                        .arg(QFileInfo(old).fileName()));
    // Comes after the swap so that the kind just exported is found on the player and listed.
    return writeRootIndex(vellumoPath, error);
}

bool VLPlayerNotesWriter::writeRootIndex(const QString &vellumoPath, QString *error) const
{
    const QDir vellumo(vellumoPath);
    QString index = QStringLiteral("<TITLE>Vellumo</TITLE>");
    for (const QString &kind : VLDocument::mediaTypeDisplayNames()) {
        // The index is rebuilt from the folders present, so kinds exported earlier keep their
        // links and kinds without a folder get none. The link uses the folder's name, the label
        // its translation.
        if (QFileInfo(vellumo.filePath(kind)).isDir())
            index += QStringLiteral("<A HREF=\"%1\">%2</A>").arg(kind, VLLocalizedString(kind));
    }
    return writeText(vellumo.filePath(indexName), index, error);
}
