#include "sharing/VLSharingExport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

#include "document/VLDocumentFilters.h"
#include "document/VLDocumentKind.h"
#include "document/VLLabelAndPhoneKeys.h"
#include "foundation/URLCategory.h"
#include "foundation/VLFileBatch.h"
#include "foundation/VLOidBits.h"
#include "foundation/VLRange.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLLibrarySnapshot.h"
#include "model/VLList.h"
#include "model/VLListDocument.h"
#include "model/VLListFilterIndex.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"
#include "model/VLSmartList.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPlainFile.h"
#include "platform/VLPropertyList.h"
#include "platform/VLTemporaryFolder.h"
#include "platform/store/VLEntityDescription.h"
#include "platform/store/VLFetchRequest.h"
#include "platform/store/VLObjectModel.h"
#include "platform/store/VLSqliteBackup.h"
#include "platform/store/VLSqliteDatabase.h"

const QString VLSharingExport::workFolderName = QStringLiteral("VellumoTempSharingExport");

namespace {

const QString dataFileName = QStringLiteral("data.sql");
const QString imagesFolderName = QStringLiteral("images");
const QString infoName = QStringLiteral("info.xml");
const QString manifestName = QStringLiteral("manifest.xml");
// How long the store copy waits for a save in progress.
constexpr int storeCopyBusyTimeout = 10000;
const QString xmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// Item oids name files of the package, so only the form the program makes them in (a lower-case
// UUID text) is taken.
bool isOidText(const QString &oid)
{
    return VLOidBits::of(oid).isUuid;
}

// What the lists of the store copy ask of their library, answered from the copy's own context.
class CopyDocument : public VLListDocument
{
public:
    CopyDocument(VLManagedObjectContext &context, const VLSharingExport::Job &job, VLList *mainList)
        : m_context(context)
        , m_job(job)
        , m_mainList(mainList)
    {
    }
    VLManagedObject *itemForOid(const QString &oid) const override
    {
        return m_context.objectForEntity(m_job.kind->itemEntityName(), oid);
    }
    VLList *mainList() const override { return m_mainList; }
    QVariantMap cacheableAttributesDictionary() const override { return m_job.cacheableAttributes; }
    QString itemDescriptionStringForCount(qint64 count) const override { return QString::number(count); }

private:
    VLManagedObjectContext &m_context;
    const VLSharingExport::Job &m_job;
    VLList *m_mainList;
};

// The export folder as it fills: every file written is named in the manifest, in order.
class ExportFolder
{
public:
    explicit ExportFolder(const QString &path)
        : m_folder(path)
    {
    }
    QString filePath(const QString &relative) const { return m_folder.filePath(relative); }
    bool makeFolder(const QString &relative) { return m_folder.mkpath(relative); }
    void writeList(const QString &relative, const QVariant &value)
    {
        m_written = VLPropertyList::writeToFile(filePath(relative), value, VLPropertyList::Format::Xml) && m_written;
        manifest << relative;
    }
    // A dictionary of texts, written as writeList() writes the same dictionary.
    void writeTexts(const QString &relative, const QHash<QString, QString> &texts)
    {
        const QByteArray xml = VLPropertyList::xmlOfTexts(texts);
        QSaveFile file(filePath(relative));
        m_written = !xml.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size() && file.commit()
            && m_written;
        manifest << relative;
    }
    struct File
    {
        QString path;
        QByteArray bytes;
    };
    // Files by their full paths, written on a few threads while this one does `beside`; the caller
    // names them in the manifest where they belong. The folder is private until the whole export
    // is published, so a file needs no safe save of its own: one per item made the export wait on
    // the disk for every item.
    void writeFiles(const QList<File> &files, const std::function<void()> &beside)
    {
        const VLFileBatch::Failure failure = VLFileBatch::saveAll(
            files.size(), [&files](qsizetype at) { return VLFileBatch::saved(files.at(at).path, files.at(at).bytes); },
            beside);
        m_written = !failure && m_written;
    }
    void noteFailure() { m_written = false; }
    // Every file was written whole.
    bool written() const { return m_written; }

    QStringList manifest;

private:
    QDir m_folder;
    bool m_written = true;
};

// The store copy, loaded as the document loads a library: named entities and records first, so
// that the items read after them resolve their references.
void loadObjects(VLManagedObjectContext &context)
{
    for (const bool items : {false, true}) {
        for (const VLEntityDescription *entity : VLLibraryModel::objectModel().entities()) {
            if (!entity->isAbstract() && entity->attribute(QStringLiteral("oid"))
                && entity->isKindOf(QStringLiteral("VLItem")) == items)
                context.updateOidObjectDictionaryWithObjects(context.fetch({entity->name()}), entity->name());
        }
    }
}

QString subtitleOf(const VLItem &item, const QString &key)
{
    if (key.isEmpty())
        return {};
    const QVariant value = item.valueForKeyPath(key);
    if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString
        && value.typeId() != QMetaType::QByteArray) {
        QStringList texts;
        for (const QVariant &element : value.toList())
            texts << element.toString();
        return texts.join(QStringLiteral(", "));
    }
    return value.toString();
}

// The copy's items of the oids that name one, in order.
QStringList itemOidsOf(const QStringList &oids, const VLManagedObjectContext &context, const QString &entity)
{
    QStringList kept;
    for (const QString &oid : oids) {
        if (isOidText(oid) && context.objectForEntity(entity, oid))
            kept << oid;
    }
    return kept;
}

QVariantList arrayOf(const QStringList &texts)
{
    return QVariantList(texts.cbegin(), texts.cend());
}

// A cover is linked where the file system allows it, else copied; a link into the package is never
// taken, so the export holds only the package's own files.
bool takeCover(const QString &source, const QString &target)
{
    return ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0
        || QFile::copy(source, target);
}

// Moves a finished file into the published folder in one step, so that the folder holds either
// the old file or the whole new one. Between file systems the file is first copied beside its
// place.
bool publish(const QString &source, const QString &target)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(part);
    return false;
}

bool makeStoreCopy(const QString &libraryPath, const QString &copyFolder)
{
    const QString source = QDir(libraryPath).filePath(dataFileName);
    if (!VLPlainFile::isPlainFile(source) || !QDir().mkpath(copyFolder))
        return false;
    return VLSqliteBackup::copy(source, QDir(copyFolder).filePath(dataFileName), storeCopyBusyTimeout);
}

bool writeSearchIndex(const QString &path, const QList<std::pair<QString, QString>> &rows)
{
    VLSqliteDatabase index;
    if (!index.open(path, VLSqliteDatabase::OpenMode::ReadWriteCreate)
        || !index.execute(QStringLiteral("CREATE TABLE INDEXED_ITEM (OID TEXT, ITEM_TEXT TEXT)")) || !index.begin())
        return false;
    VLSqliteStatement insert
        = index.prepare(QStringLiteral("INSERT INTO INDEXED_ITEM (OID, ITEM_TEXT) VALUES (?1, ?2)"));
    if (!insert.isValid()) {
        index.rollback();
        return false;
    }
    for (const auto &[oid, text] : rows) {
        insert.bind(1, oid);
        insert.bind(2, text);
        if (insert.step() == VLSqliteStatement::Step::Error) {
            index.rollback();
            return false;
        }
        insert.reset();
    }
    return index.commit();
}

// Writes every file of the package into the export folder; false when the copy gives no library or
// a file could not be written whole.
bool writePackage(const VLSharingExport::Job &job, VLManagedObjectContext &context, const QString &copyFolder,
    const QString &exportPath)
{
    context.setDocumentPath(copyFolder);
    if (!context.openLibrary())
        return false;
    loadObjects(context);
    const QList<VLStoredObject *> mainLists
        = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    auto *mainList = mainLists.isEmpty() ? nullptr : dynamic_cast<VLList *>(mainLists.first());
    if (!mainList)
        return false;
    QList<VLList *> lists;
    for (VLStoredObject *object : context.fetch(
             {VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 0), {{VLList::orderKey, true}}})) {
        if (auto *list = dynamic_cast<VLList *>(object))
            lists << list;
    }

    const QString entity = job.kind->itemEntityName();
    const QStringList oids = itemOidsOf(mainList->itemOids(), context, entity);
    const CopyDocument document(context, job, mainList);
    const VLLibrarySnapshot snapshot(document, oids);

    ExportFolder folder(exportPath);
    folder.writeList(infoName,
        QVariantMap {{QStringLiteral("filename"), job.filename}, {QStringLiteral("name"), job.name},
            {QStringLiteral("itemCount"), qlonglong(oids.size())}, {QStringLiteral("id"), qlonglong(job.id)},
            {QStringLiteral("type"), job.type}});

    struct ListEntry
    {
        QString oid;
        QStringList itemOids;
    };
    QList<ListEntry> entries;
    QVariantList listArray {QVariantMap {{QStringLiteral("name"), job.libraryListName},
        {QStringLiteral("count"), qlonglong(oids.size())}, {QStringLiteral("type"), QStringLiteral("library")}}};
    for (VLList *list : lists) {
        const ListEntry entry {VLOid::uuid(), itemOidsOf(list->itemOids(), context, entity)};
        listArray << QVariantMap {{QStringLiteral("oid"), entry.oid},
            {QStringLiteral("name"), list->value(VLList::nameKey).toString()},
            {QStringLiteral("count"), qlonglong(entry.itemOids.size())},
            {QStringLiteral("type"),
                dynamic_cast<VLSmartList *>(list) ? QStringLiteral("smartList") : QStringLiteral("list")}};
        entries << entry;
    }
    folder.writeList(QStringLiteral("lists.xml"), listArray);
    folder.makeFolder(QStringLiteral("items"));
    folder.writeList(QStringLiteral("items.xml"), arrayOf(oids));
    folder.manifest << QStringLiteral("filter.xml");
    // The filter tables, the largest files, are made from the snapshot alone: they are written on a
    // thread of their own while this one reads the items. Only paths, the snapshot and the lists'
    // oids, none of which changes meanwhile, are shared.
    bool filtersWritten = true;
    std::jthread filters([&filtersWritten, &snapshot, &oids, &entries, exportPath] {
        const QDir package(exportPath);
        const auto write = [&package](const QString &relative, const QVariant &value) {
            return VLPropertyList::writeToFile(package.filePath(relative), value, VLPropertyList::Format::Xml);
        };
        filtersWritten = write(QStringLiteral("filter.xml"), VLListFilterIndex::filterDictionary(oids, snapshot));
        for (const ListEntry &entry : std::as_const(entries)) {
            filtersWritten = package.mkpath(entry.oid) && filtersWritten;
            filtersWritten = write(entry.oid + QStringLiteral("/items.xml"), arrayOf(entry.itemOids)) && filtersWritten;
            filtersWritten = write(entry.oid + QStringLiteral("/filter.xml"),
                                 VLListFilterIndex::filterDictionary(entry.itemOids, snapshot))
                && filtersWritten;
        }
    });

    QHash<QString, QString> titles;
    QHash<QString, QString> subtitles;
    QHash<QString, QString> imageFilenames;
    QList<std::pair<QString, QString>> indexRows;
    QStringList itemFiles;
    // The items are read on this thread only, a batch at a time, while the batch before is written
    // on others: making a small file is mostly the system's work, and a batch bounds what waits in
    // memory.
    constexpr qsizetype itemFilesPerBatch = 1024;
    QList<ExportFolder::File> making;
    QList<ExportFolder::File> writing;
    qsizetype next = 0;
    const auto makeBatch = [&] {
        making.clear();
        for (; next < oids.size() && making.size() < itemFilesPerBatch; ++next) {
            const QString &oid = oids.at(next);
            const auto *item = dynamic_cast<const VLItem *>(context.objectForEntity(entity, oid));
            if (!item)
                continue;
            titles.insert(oid, item->title().isNull() ? QString(QLatin1String("")) : item->title());
            subtitles.insert(oid, subtitleOf(*item, job.subtitleKey));
            if (const VLImage *cover = item->coverImage(); cover && !cover->filename().isEmpty())
                imageFilenames.insert(oid, cover->filename());
            const QString relative = QStringLiteral("items/%1.xml").arg(oid);
            making.append({folder.filePath(relative), (xmlDeclaration + item->formatXMLWithImage()).toUtf8()});
            itemFiles << relative;
            indexRows.append({oid, item->indexedString()});
        }
    };
    makeBatch();
    while (!making.isEmpty()) {
        writing.swap(making);
        folder.writeFiles(writing, makeBatch);
    }
    // The search index is written beside the dictionaries.
    bool searchWritten = false;
    std::jthread search([&searchWritten, &indexRows, path = folder.filePath(QStringLiteral("search.sql"))] {
        searchWritten = writeSearchIndex(path, indexRows);
    });
    folder.manifest << QStringLiteral("search.sql") << itemFiles;
    folder.writeTexts(QStringLiteral("titleDict.xml"), titles);
    folder.writeTexts(QStringLiteral("subtitleDict.xml"), subtitles);
    folder.writeTexts(QStringLiteral("imageFilenameDict.xml"), imageFilenames);
    search.join();
    if (!searchWritten)
        folder.noteFailure();

    // The package's own covers, not the copy's, and only its plain files.
    folder.makeFolder(imagesFolderName);
    const QDir images(QDir(job.libraryPath).filePath(imagesFolderName));
    QFileInfo imagesInfo(images.path());
    if (imagesInfo.isDir() && !imagesInfo.isSymLink()) {
        for (const QString &name : images.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            if (!VLPlainFile::isPlainFile(images.filePath(name)))
                continue;
            const QString relative = imagesFolderName + QLatin1Char('/') + name;
            if (!takeCover(images.filePath(name), folder.filePath(relative)))
                folder.noteFailure();
            folder.manifest << relative;
        }
    }

    // Read-only while the filter thread reads it too: a writable walk of an empty list allocates.
    for (const ListEntry &entry : std::as_const(entries))
        folder.manifest << entry.oid + QStringLiteral("/items.xml") << entry.oid + QStringLiteral("/filter.xml");
    filters.join();
    if (!filtersWritten)
        folder.noteFailure();
    folder.writeList(QStringLiteral("layoutDict.xml"), job.layoutDictionary);
    folder.writeList(QStringLiteral("localizedStringsDict.xml"), job.localizedStrings);
    return VLPropertyList::writeToFile(
               folder.filePath(manifestName), arrayOf(folder.manifest), VLPropertyList::Format::Xml)
        && folder.written();
}

// `beside` is done while zip runs.
bool zipFolder(
    const QString &workFolder, const QString &id, const QString &zipPath, const std::function<void()> &beside)
{
    QProcess zip;
    zip.setWorkingDirectory(workFolder);
    zip.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    zip.setStandardOutputFile(QProcess::nullDevice());
    zip.start(QStringLiteral("zip"),
        {QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), id + QStringLiteral(".zip"), id});
    const bool started = zip.waitForStarted(-1);
    beside();
    const bool zipped = started && zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit
        && zip.exitCode() == 0 && VLPlainFile::isPlainFile(zipPath);
    if (!zipped)
        QFile::remove(zipPath);
    return zipped;
}

QVariantMap localizedPhoneTexts()
{
    QVariantMap texts;
    const QDir phone(QStringLiteral(":/phone"));
    for (const QString &localization : phone.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QVariantMap strings
            = VLPropertyList::fromFile(phone.filePath(localization + QStringLiteral("/PhoneTexts.xml"))).toMap();
        const QString language = strings.value(QStringLiteral("LANGUAGE")).toString();
        if (!language.isEmpty())
            texts.insert(language, strings);
    }
    return texts;
}

} // namespace

QString VLSharingExport::typeForPackage(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    static const QList<std::pair<QString, QString>> types {{QStringLiteral("vlbooklib"), QStringLiteral("book")},
        {QStringLiteral("vlmusiclib"), QStringLiteral("music")},
        {QStringLiteral("vlmovielib"), QStringLiteral("movie")},
        {QStringLiteral("vlcomiclib"), QStringLiteral("comic")}};
    for (const auto &[packageExtension, type] : types) {
        if (extension == packageExtension)
            return type;
    }
    return {};
}

QString VLSharingExport::filenameOfPackage(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

QString VLSharingExport::nameOfPackage(const QString &path)
{
    return QFileInfo(filenameOfPackage(path)).completeBaseName();
}

std::optional<VLSharingExport::Job> VLSharingExport::prepare(
    const QString &libraryPath, const QString &sharedFolder, const QString &workFolder)
{
    Job job;
    job.libraryPath = libraryPath;
    job.type = typeForPackage(libraryPath);
    job.kind = VLDocumentKind::forPackageExtension(QFileInfo(libraryPath).suffix());
    job.id = VLCategory::nodeID(QUrl::fromLocalFile(libraryPath));
    if (!job.kind || job.type.isEmpty() || job.id <= 0 || job.id == VLNotFound)
        return std::nullopt;
    job.sharedFolder = sharedFolder;
    job.workFolder = workFolder;
    job.filename = filenameOfPackage(libraryPath);
    job.name = nameOfPackage(libraryPath);
    job.libraryListName = VLLocalizedString(QStringLiteral("Library"));
    job.cacheableAttributes = VLDocumentFilters::forKind(*job.kind).cacheableAttributes().dictionary();
    job.subtitleKey = VLLabelAndPhoneKeys::formatiPhoneSubtitleKey(job.kind);
    QStringList wide = VLLabelAndPhoneKeys::formatiPhoneKeysWide(job.kind);
    if (const qsizetype at = wide.indexOf(QStringLiteral("productDescription")); at >= 0)
        wide[at] = QStringLiteral("description");
    QVariantList multiple;
    for (const VLLabelAndPhoneKeys::MultipleKey &key : VLLabelAndPhoneKeys::formatiPhoneKeysMultiple(job.kind))
        multiple << QVariantMap {{key.list, key.member}};
    job.layoutDictionary
        = {{QStringLiteral("lineAttributes"), arrayOf(VLLabelAndPhoneKeys::formatiPhoneKeysLine(job.kind))},
            {QStringLiteral("wideAttributes"), arrayOf(wide)}, {QStringLiteral("multipleAttributes"), multiple},
            {QStringLiteral("subtitleKey"), job.subtitleKey}};
    job.localizedStrings = localizedPhoneTexts();
    return job;
}

VLSharingExport::Outcome VLSharingExport::run(const Job &job, const std::function<void(const Outcome &)> &ended)
{
    const QString id = QString::number(job.id);
    // The work folder is the user's own (mode 0700), made afresh for each export and gone after it.
    VLTemporaryFolder::removeEntry(job.workFolder);
    if (!VLTemporaryFolder::makeOwnFolder(job.workFolder)) {
        if (ended)
            ended({});
        return {};
    }
    const QDir work(job.workFolder);
    const QString exportPath = work.filePath(id);
    const QString copyFolder = work.filePath(QFileInfo(job.libraryPath).fileName());
    const QString zipPath = work.filePath(id + QStringLiteral(".zip"));
    Outcome outcome;
    // The loaded copy is let go while zip runs.
    auto copy = std::make_unique<VLManagedObjectContext>();
    const auto letGoOfCopy = [&copy] { copy.reset(); };
    const bool written = work.mkpath(id) && makeStoreCopy(job.libraryPath, copyFolder)
        && writePackage(job, *copy, copyFolder, exportPath);
    if (!written)
        letGoOfCopy();
    if (written && zipFolder(job.workFolder, id, zipPath, letGoOfCopy)) {
        const QString published = QDir(job.sharedFolder).filePath(id);
        const QFileInfo place(published);
        if (place.exists() && (!place.isDir() || place.isSymLink()))
            VLTemporaryFolder::removeEntry(published);
        const QDir folder(published);
        const QString zipName = id + QStringLiteral(".zip");
        if (QDir().mkpath(published) && publish(zipPath, folder.filePath(zipName))
            && publish(QDir(exportPath).filePath(infoName), folder.filePath(infoName))
            && VLPropertyList::writeToFile(
                folder.filePath(manifestName), QVariantList {infoName, zipName}, VLPropertyList::Format::Xml)) {
            outcome.complete = true;
            outcome.fileSize = quint64(QFileInfo(folder.filePath(zipName)).size());
        }
    }
    if (ended)
        ended(outcome);
    VLTemporaryFolder::removeEntry(job.workFolder);
    return outcome;
}
