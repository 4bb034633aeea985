#include "model/VLManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "model/VLLibraryModel.h"
#include "model/VLManagedObject.h"
#include "model/VLNamedEntity.h"
#include "model/VLOid.h"
#include "model/VLRoleRecord.h"
#include "platform/VLAppFolders.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPathComponent.h"
#include "platform/VLPlainFile.h"
#include "platform/VLSlicedPass.h"
#include "platform/VLTemporaryFolder.h"
#include <cerrno>
#include <cstring>

namespace {

const QString dataFileName = QStringLiteral("data.sql");
const QString imageFolderName = QStringLiteral("images");
const QString imageEntityName = QStringLiteral("VLImage");
const QString imageFilenameKey = QStringLiteral("filename");

// The object as the role record it is, or nothing.
VLRoleRecord *roleRecordOf(VLManagedObject *object)
{
    return object && object->asRoleRecord() ? static_cast<VLRoleRecord *>(object) : nullptr;
}

QString joined(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// The names this program gives cover files: a new lower-case UUID, with the extension of the
// picture's format or, for a cloned cover, of the original's name. Where the file system has no
// unnamed temporary files, a file copied into place goes through one named after its target with
// a dot and six letters added.
const QString uuidForm = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
const QString writtenNameForm = uuidForm + QStringLiteral("(?:\\.[^./]+)?");
const QRegularExpression writtenName(QStringLiteral("^%1$").arg(writtenNameForm));
const QRegularExpression temporaryCopyName(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(writtenNameForm));
// A package file kept aside while an earlier version of the program replaced it in a save: the
// file's name and the saving context's unique id.
const QRegularExpression keptAsideName(QStringLiteral("^\\.(.+)\\.%1\\.replaced$").arg(uuidForm));

bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

VLManagedObjectContext::VLManagedObjectContext(const VLObjectModel &model)
    : VLObjectContext(model)
    , m_uniqueId(VLOid::uuid())
    , m_copier(&VLManagedObjectContext::copyFile)
{
}

VLManagedObjectContext::VLManagedObjectContext()
    : VLManagedObjectContext(VLLibraryModel::objectModel())
{
}

VLManagedObjectContext::~VLManagedObjectContext() = default;

QString VLManagedObjectContext::uniqueId() const
{
    return m_uniqueId;
}

QString VLManagedObjectContext::documentPath() const
{
    return m_documentPath;
}

void VLManagedObjectContext::setDocumentPath(const QString &path)
{
    m_documentPath = path;
}

QString VLManagedObjectContext::dataFilePath() const
{
    return joined(m_documentPath, dataFileName);
}

QString VLManagedObjectContext::imageFolderPath() const
{
    const QString folder = joined(m_documentPath, imageFolderName);
    return folder.isEmpty() || QFileInfo(folder).isSymLink() ? QString() : folder;
}

QString VLManagedObjectContext::stagingFolderPath() const
{
    return VLTemporaryFolder::shared().path() + QLatin1Char('/') + VLAppFolders::imageStagingFolderName()
        + QLatin1Char('/') + m_uniqueId;
}

QString VLManagedObjectContext::ensureStagingFolder() const
{
    const QString root = VLTemporaryFolder::shared().subfolder(VLAppFolders::imageStagingFolderName());
    if (root.isEmpty())
        return {};
    const QString folder = stagingFolderPath();
    return VLTemporaryFolder::makeOwnFolder(folder) ? folder : QString();
}

const QHash<QString, QHash<QString, VLManagedObject *>> &VLManagedObjectContext::oidObjectDictionary() const
{
    return m_oidObjectDictionary;
}

VLManagedObject *VLManagedObjectContext::objectForEntity(const QString &entityName, const QString &oid) const
{
    if (entityName.isEmpty() || oid.isEmpty())
        return nullptr;
    if (const OidTable *table = oidTable(entityName, 1))
        return table->objects.value(oid);
    const auto entry = m_oidObjectDictionary.constFind(entityName);
    if (entry == m_oidObjectDictionary.cend())
        return nullptr;
    return entry->value(oid, nullptr);
}

bool VLManagedObjectContext::shareOidTexts(
    QStringList &oids, const QString &entityName, const std::function<bool()> &goOn) const
{
    for (qsizetype position = 0; position < oids.size(); ++position) {
        if (!VLSlicedPass::goesOnTo(position, goOn))
            return false;
        QString &oid = oids[position];
        if (const VLManagedObject *object = objectForEntity(entityName, oid)) {
            // Only the very same text: an oid is written back as it was read.
            if (QString held = object->oid(); held == oid)
                oid = std::move(held);
        }
    }
    return true;
}

QList<VLManagedObject *> VLManagedObjectContext::objectsForEntity(
    const QString &entityName, const QStringList &oids) const
{
    QList<VLManagedObject *> objects;
    if (entityName.isEmpty())
        return objects;
    if (const OidTable *table = oidTable(entityName, oids.size())) {
        objects.reserve(oids.size());
        table->objects.lookUpEach(oids, [&](qsizetype index, VLManagedObject *object) {
            if (object && !oids.at(index).isEmpty())
                objects << object;
        });
        return objects;
    }
    const auto entry = m_oidObjectDictionary.constFind(entityName);
    if (entry == m_oidObjectDictionary.cend())
        return objects;
    objects.reserve(oids.size());
    for (const QString &oid : oids) {
        if (VLManagedObject *object = oid.isEmpty() ? nullptr : entry->value(oid, nullptr))
            objects << object;
    }
    return objects;
}

bool VLManagedObjectContext::objectsForUuids(const QString &entityName, const VLOidBits *bits, qsizetype count,
    QVarLengthArray<VLManagedObject *, 8> &objects) const
{
    objects.clear();
    const OidTable *table = entityName.isEmpty() ? nullptr : oidTable(entityName, count);
    if (!table)
        return false;
    objects.reserve(count);
    table->objects.lookUpEachUuid(bits, count, [&objects](qsizetype, VLManagedObject *object) {
        if (object)
            objects.append(object);
    });
    return true;
}

const VLManagedObjectContext::OidTable *VLManagedObjectContext::oidTable(
    const QString &entityName, qsizetype lookups) const
{
    auto table = m_oidTables.find(entityName);
    // A made table always has its dictionary entry: entries are replaced by loading, never taken out.
    if (table != m_oidTables.end() && table->built)
        return &*table;
    const auto entry = m_oidObjectDictionary.constFind(entityName);
    if (entry == m_oidObjectDictionary.cend())
        return nullptr;
    if (table == m_oidTables.end())
        table = m_oidTables.insert(entityName, OidTable());
    table->lookups += lookups;
    if (!table->loaded && table->lookups < entry->size())
        return nullptr;
    // A null object answers as no object does, and is never put in.
    std::vector<QStringView> oids;
    std::vector<VLManagedObject *> objects;
    oids.reserve(std::size_t(entry->size()));
    objects.reserve(std::size_t(entry->size()));
    for (auto object = entry->cbegin(); object != entry->cend(); ++object) {
        if (object.value()) {
            oids.push_back(object.key());
            objects.push_back(object.value());
        }
    }
    table->objects.insertEach(oids, [&objects](std::size_t index) { return objects[index]; });
    table->built = true;
    return &*table;
}

void VLManagedObjectContext::registerObject(const QString &entityName, VLManagedObject *object)
{
    if (entityName.isEmpty() || !object)
        return;
    ++m_registrations;
    const QString oid = object->oid();
    VLManagedObject *&registered = m_oidObjectDictionary[entityName][oid];
    VLManagedObject *const displaced = registered != object ? registered : nullptr;
    registered = object;
    if (const auto table = m_oidTables.find(entityName); table != m_oidTables.end() && table->built)
        table->objects.insert(oid, object);
    if (const auto index = m_nameIndexes.find(entityName); index != m_nameIndexes.end())
        indexObject(*index, object);
    if (const auto index = m_roleRecordIndexes.find(entityName); index != m_roleRecordIndexes.end()) {
        for (VLManagedObject *changed : {displaced, object}) {
            if (VLRoleRecord *record = roleRecordOf(changed))
                index->update(record);
        }
    }
}

void VLManagedObjectContext::reserveRegistrations(const QString &entityName, qsizetype count)
{
    if (entityName.isEmpty() || count <= 0)
        return;
    QHash<QString, VLManagedObject *> &entry = m_oidObjectDictionary[entityName];
    entry.reserve(entry.size() + count);
    if (const auto table = m_oidTables.find(entityName); table != m_oidTables.end() && table->built)
        table->objects.reserve(entry.size() + count);
}

VLManagedObject *VLManagedObjectContext::unregisterObject(const QString &entityName, const QString &oid)
{
    const auto entry = m_oidObjectDictionary.find(entityName);
    if (entry == m_oidObjectDictionary.end())
        return nullptr;
    VLManagedObject *object = entry->take(oid);
    if (!object)
        return nullptr;
    ++m_registrations;
    if (const auto table = m_oidTables.find(entityName); table != m_oidTables.end() && table->built)
        table->objects.remove(oid);
    // A name index passes over what is no longer registered; the role index files only what is.
    if (const auto index = m_roleRecordIndexes.find(entityName); index != m_roleRecordIndexes.end()) {
        if (VLRoleRecord *record = roleRecordOf(object))
            index->update(record);
    }
    return object;
}

void VLManagedObjectContext::dropNameIndexes()
{
    m_nameIndexes.clear();
    m_roleRecordIndexes.clear();
    m_pendingRoleRecordIndex.reset();
}

VLManagedObjectContext::NameIndex &VLManagedObjectContext::nameIndex(const QString &entityName)
{
    if (const auto index = m_nameIndexes.find(entityName); index != m_nameIndexes.end())
        return *index;
    NameIndex &index = m_nameIndexes[entityName];
    ++m_indexBuilds;
    for (VLManagedObject *object : m_oidObjectDictionary.value(entityName))
        indexObject(index, object);
    return index;
}

void VLManagedObjectContext::indexObject(NameIndex &index, VLManagedObject *object)
{
    auto *entity = dynamic_cast<VLNamedEntity *>(object);
    if (!entity)
        return;
    const QString name = entity->name();
    if (name.isNull())
        return;
    QList<VLNamedEntity *> &named = index.entitiesByName[name];
    if (!named.contains(entity))
        named << entity;
}

VLRoleRecordIndex VLManagedObjectContext::newRoleRecordIndex(const QString &roleEntityName)
{
    return VLRoleRecordIndex(
        [this, roleEntityName](const VLManagedObject *record) { return isRegistered(roleEntityName, record); });
}

bool VLManagedObjectContext::fileRoleRecords(VLRoleRecordIndex &index,
    const QHash<QString, VLManagedObject *> &objects, QHash<QString, VLManagedObject *>::const_iterator &next,
    const QDeadlineTimer &deadline)
{
    // The clock is read once per this many records, which take well under a millisecond.
    constexpr int recordsBetweenClockReadings = 256;
    for (int count = 1; next != objects.cend(); ++next, ++count) {
        if (count % recordsBetweenClockReadings == 0 && deadline.hasExpired())
            return false;
        VLRoleRecord *record = roleRecordOf(next.value());
        if (!record)
            continue;
        // The entry holds the record under its own oid, which is what registers it: nothing to
        // look up. An object still entered under an oid it no longer has is asked the long way.
        if (next.key() == record->oid())
            index.updateRegistered(record);
        else
            index.update(record);
    }
    return true;
}

VLRoleRecordIndex &VLManagedObjectContext::roleRecordIndex(const QString &roleEntityName)
{
    if (const auto index = m_roleRecordIndexes.find(roleEntityName); index != m_roleRecordIndexes.end())
        return *index;
    if (m_pendingRoleRecordIndex && m_pendingRoleRecordIndex->roleEntityName == roleEntityName)
        m_pendingRoleRecordIndex.reset();
    VLRoleRecordIndex &index = *m_roleRecordIndexes.insert(roleEntityName, newRoleRecordIndex(roleEntityName));
    ++m_indexBuilds;
    const QHash<QString, VLManagedObject *> objects = m_oidObjectDictionary.value(roleEntityName);
    index.reserve(objects.size());
    auto next = objects.cbegin();
    fileRoleRecords(index, objects, next, QDeadlineTimer(QDeadlineTimer::Forever));
    return index;
}

QString VLManagedObjectContext::unindexedRoleEntity() const
{
    for (auto entry = m_oidObjectDictionary.cbegin(); entry != m_oidObjectDictionary.cend(); ++entry) {
        if (!entry->isEmpty() && !m_roleRecordIndexes.contains(entry.key())
            && !VLRoleRecord::namedEntityName(entry.key()).isEmpty())
            return entry.key();
    }
    return {};
}

bool VLManagedObjectContext::prepareLookups(const QDeadlineTimer &deadline)
{
    if (m_pendingRoleRecordIndex && m_pendingRoleRecordIndex->madeAt != lookupChanges())
        m_pendingRoleRecordIndex.reset();
    // However short the time, each call files some records: the slices always get on.
    do {
        if (!m_pendingRoleRecordIndex) {
            const QString roleEntityName = unindexedRoleEntity();
            if (roleEntityName.isEmpty())
                return true;
            PendingRoleRecordIndex &pending = m_pendingRoleRecordIndex.emplace(PendingRoleRecordIndex {
                roleEntityName, m_oidObjectDictionary.value(roleEntityName), {}, newRoleRecordIndex(roleEntityName), {}});
            pending.next = pending.objects.cbegin();
            pending.index.reserve(pending.objects.size());
        }
        PendingRoleRecordIndex &pending = *m_pendingRoleRecordIndex;
        if (!fileRoleRecords(pending.index, pending.objects, pending.next, deadline)) {
            pending.madeAt = lookupChanges();
            return false;
        }
        m_roleRecordIndexes.insert(pending.roleEntityName, std::move(pending.index));
        ++m_indexBuilds;
        m_pendingRoleRecordIndex.reset();
    } while (!deadline.hasExpired());
    return unindexedRoleEntity().isEmpty();
}

void VLManagedObjectContext::updateRoleRecordIndexes(VLManagedObject *object)
{
    if (m_roleRecordIndexes.isEmpty())
        return;
    if (VLRoleRecord *record = roleRecordOf(object)) {
        if (const auto index = m_roleRecordIndexes.find(object->entityName()); index != m_roleRecordIndexes.end())
            index->update(record);
        return;
    }
    const auto *entity = dynamic_cast<const VLNamedEntity *>(object);
    if (!entity)
        return;
    const QString entityName = object->entityName();
    for (auto index = m_roleRecordIndexes.begin(); index != m_roleRecordIndexes.end(); ++index) {
        if (VLRoleRecord::namedEntityName(index.key()) == entityName)
            index->updateRecordsOf(entity);
    }
}

bool VLManagedObjectContext::isRegistered(const QString &entityName, const VLManagedObject *object) const
{
    return objectForEntity(entityName, object->oid()) == object;
}

VLNamedEntity *VLManagedObjectContext::namedEntityWithName(const QString &entityName, const QString &name)
{
    for (VLNamedEntity *entity : nameIndex(entityName).entitiesByName.value(name)) {
        // A record on its way out of the store would leave the item with an oid that no longer
        // resolves after the save.
        if (!entity->isDeleted() && entity->name() == name && isRegistered(entityName, entity))
            return entity;
    }
    return nullptr;
}

VLRoleRecord *VLManagedObjectContext::roleRecordWithNameAndRole(
    const QString &roleEntityName, const QString &name, const QString &role, QString *oid)
{
    if (VLRoleRecord::namedEntityName(roleEntityName).isEmpty())
        return nullptr;
    VLRoleRecord *record = roleRecordIndex(roleEntityName).find(name, role);
    if (record && oid)
        *oid = record->oid();
    Q_ASSERT(!record
        || (!record->isDeleted() && record->namedEntity() && !record->namedEntity()->isDeleted()
            && record->name() == name && record->hasRole(role) && isRegistered(roleEntityName, record)));
    return record;
}

bool VLManagedObjectContext::isNamedOrRoleRecord(const VLStoredObject *object)
{
    // Every object of an entity is made by the entity's one class.
    if (object->entity() == m_lastEntityAsked && m_lastEntityAsked)
        return m_lastEntityNamed;
    auto known = m_namedOrRoleEntities.constFind(object->entity());
    if (known == m_namedOrRoleEntities.cend()) {
        const bool named = dynamic_cast<const VLNamedEntity *>(object) || dynamic_cast<const VLRoleRecord *>(object);
        known = m_namedOrRoleEntities.insert(object->entity(), named);
    }
    m_lastEntityAsked = object->entity();
    m_lastEntityNamed = *known;
    return m_lastEntityNamed;
}

void VLManagedObjectContext::objectDidChangeValue(VLStoredObject *object, const QString &key)
{
    // Only named entities and role records are filed in the name indexes or read by role records.
    if (!isNamedOrRoleRecord(object))
        return;
    ++m_namesGeneration;
    if (m_nameIndexes.isEmpty() && m_roleRecordIndexes.isEmpty())
        return;
    auto *managed = dynamic_cast<VLManagedObject *>(object);
    if (!managed)
        return;
    // A new name files the entity anew; its old entry is passed over from now on.
    if (key == VLNamedEntity::nameKey) {
        if (const auto index = m_nameIndexes.find(object->entityName()); index != m_nameIndexes.end())
            indexObject(*index, managed);
    }
    // A role record moves with its role, its link and its oid (which is what registers it); an
    // entity's records with its name.
    if (key == VLNamedEntity::nameKey || key == VLRoleRecord::roleKey || key == VLManagedObject::oidKey
        || key == VLRoleRecord::linkName(object->entityName()))
        updateRoleRecordIndexes(managed);
}

void VLManagedObjectContext::objectWasDeleted(VLStoredObject *object)
{
    // A link to an object dropped before it was saved reads as nothing at once.
    ++m_namesGeneration;
    if (auto *managed = dynamic_cast<VLManagedObject *>(object); managed && isNamedOrRoleRecord(object))
        updateRoleRecordIndexes(managed);
}

bool VLManagedObjectContext::updateOidObjectDictionaryWithObjects(
    const QList<VLStoredObject *> &objects, const QString &entityName, const std::function<bool()> &goOn)
{
    if (entityName.isEmpty())
        return true;
    QHash<QString, VLManagedObject *> entry;
    entry.reserve(objects.size());
    for (qsizetype position = 0; position < objects.size(); ++position) {
        if (!VLSlicedPass::goesOnTo(position, goOn))
            return false;
        auto *managed = dynamic_cast<VLManagedObject *>(objects.at(position));
        if (!managed)
            continue;
        if (QString oid = managed->oid(); !oid.isEmpty())
            entry.insert(std::move(oid), managed);
    }
    m_oidObjectDictionary.insert(entityName, std::move(entry));
    ++m_registrations;
    dropNameIndexes();
    // Loaded entries are looked up at once, as the next entity's objects awake.
    OidTable &table = m_oidTables[entityName];
    table = OidTable();
    table.loaded = true;
    return true;
}

VLStoredObject *VLManagedObjectContext::recordWithCode(const QString &entityName, const QString &code)
{
    static const QString codeKey = QStringLiteral("code");
    const std::pair key(entityName, code);
    // A remembered record is checked again, so that one deleted since is not handed out.
    VLStoredObject *record = m_recordsByCode.value(key, nullptr);
    if (record && !record->isDeleted() && record->storedValue(codeKey).toString() == code)
        return record;
    m_recordsByCode.remove(key);
    const QList<VLStoredObject *> found = fetch({entityName, VLFetchRequest::keyEquals(codeKey, code)});
    if (found.isEmpty())
        return nullptr;
    m_recordsByCode.insert(key, found.first());
    return found.first();
}

QSet<QString> VLManagedObjectContext::imagesDeleted() const
{
    return m_imagesDeleted;
}

void VLManagedObjectContext::setImagesDeleted(const QSet<QString> &names)
{
    m_imagesDeleted = names;
}

bool VLManagedObjectContext::isImageFileName(const QString &filename)
{
    return !filename.trimmed().isEmpty() && VLPathComponent::isPlain(filename);
}

bool VLManagedObjectContext::isInPackage(const QString &filename) const
{
    const QString images = imageFolderPath();
    return !images.isEmpty() && exists(joined(images, filename));
}

bool VLManagedObjectContext::insertImageWithFilename(const QString &filename, const QByteArray &data)
{
    if (!isImageFileName(filename) || data.isNull() || isInPackage(filename))
        return false;
    const QString folder = ensureStagingFolder();
    if (folder.isEmpty())
        return false;
    QSaveFile file(joined(folder, filename));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

void VLManagedObjectContext::deleteImageWithFilename(const QString &filename)
{
    if (isImageFileName(filename))
        m_imagesDeleted.insert(filename);
}

bool VLManagedObjectContext::insertImageWithFilenameAndOriginalFilename(
    const QString &filename, const QString &originalFilename, const VLManagedObjectContext *source, bool isNew)
{
    if (!source || !isImageFileName(filename) || !isImageFileName(originalFilename) || isInPackage(filename))
        return false;
    const QString folder = ensureStagingFolder();
    if (folder.isEmpty())
        return false;
    const QString sourcePath = isNew ? joined(source->ensureStagingFolder(), originalFilename)
                                     : joined(source->imageFolderPath(), originalFilename);
    if (sourcePath.isEmpty())
        return false;
    return m_copier(sourcePath, joined(folder, filename), nullptr);
}

void VLManagedObjectContext::setFileCopier(FileCopier copier)
{
    m_copier = copier ? std::move(copier) : FileCopier(&VLManagedObjectContext::copyFile);
}

bool VLManagedObjectContext::copyFile(const QString &source, const QString &target, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QFile input;
    errno = 0;
    if (!VLPlainFile::openForReading(input, source))
        return failed(errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("not a plain file"));
    // A temporary file beside the target, renamed over it at the end: works across file systems
    // and never leaves half a file under the target's name.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return failed(output.errorString());
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        if (read < 0)
            return failed(input.errorString());
        if (read == 0)
            break;
        if (output.write(buffer.constData(), read) != read)
            return failed(output.errorString());
    }
    return output.commit() || failed(output.errorString());
}

bool VLManagedObjectContext::openLibrary(QString *error)
{
    if (!openStore(dataFilePath(), error))
        return false;
    tidyImageFolder();
    return true;
}

// A save files new pictures under new names before the store commits and removes replaced ones
// only after it, so a save cut short leaves at most files that no record names (and, from earlier
// versions of the program, files kept aside under ".replaced" names). Only names of the forms
// this program writes are touched, so files a user put into the package stay.
void VLManagedObjectContext::tidyImageFolder()
{
    const QString images = imageFolderPath();
    const QFileInfo folder(images);
    if (images.isEmpty() || folder.isSymLink() || !folder.isDir())
        return;
    const auto entries = [&images] {
        return QDir(images).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    for (const QString &entry : entries()) {
        const QRegularExpressionMatch kept = keptAsideName.match(entry);
        if (!kept.hasMatch())
            continue;
        const QString name = kept.captured(1);
        // Without its file the record still names the one kept aside; with it, the file in place
        // may be the one a finished commit names, so it stays.
        if (isImageFileName(name) && !exists(joined(images, name)))
            QFile::rename(joined(images, entry), joined(images, name));
        else
            QFile::remove(joined(images, entry));
    }

    QString error;
    const QList<VLStoredObject *> records = fetch({imageEntityName}, &error);
    if (!error.isEmpty())
        return;
    QSet<QString> named;
    for (const VLStoredObject *record : records)
        named.insert(record->value(imageFilenameKey).toString());
    for (const QString &entry : entries()) {
        const bool ours = writtenName.match(entry).hasMatch() || temporaryCopyName.match(entry).hasMatch();
        if (ours && !named.contains(entry))
            QFile::remove(joined(images, entry));
    }
}

QStringList VLManagedObjectContext::stagedFileNames() const
{
    const QString folder = stagingFolderPath();
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (isImageFileName(entry.fileName()))
            names << entry.fileName();
    }
    return names;
}

bool VLManagedObjectContext::imageRecordsHaveFiles(const QStringList &toFile, QString *error) const
{
    const QString images = imageFolderPath();
    const QSet<QString> staged(toFile.cbegin(), toFile.cend());
    QList<VLStoredObject *> records = insertedObjects();
    records << updatedObjects();
    for (const VLStoredObject *record : std::as_const(records)) {
        if (record->entityName() != imageEntityName || record->isDeleted()
            || (!record->isInserted() && !record->changedKeys().contains(imageFilenameKey)))
            continue;
        const QString name = record->value(imageFilenameKey).toString();
        const bool isStaged = isImageFileName(name) && staged.contains(name);
        const bool isFiled = isImageFileName(name) && !m_filing.removals.contains(name) && !images.isEmpty()
            && VLPlainFile::isPlainFile(joined(images, name));
        if (!isStaged && !isFiled) {
            setError(error,
                VLLocalizedString(
                    QStringLiteral("The cover image \"%1\" names no file that is staged or in the library."))
                    .arg(name));
            return false;
        }
    }
    return true;
}

// Files every staged image into the package before the store commits, each under a name no file
// there has, so that until the commit the package holds every file the saved records name,
// unchanged, and a failure on either side only has to remove what was added.
bool VLManagedObjectContext::prepareCommit(QString *error)
{
    m_filing = {};
    for (const QString &name : std::as_const(m_imagesDeleted)) {
        if (isImageFileName(name))
            m_filing.removals.insert(name);
    }
    for (const VLStoredObject *object : deletedObjects()) {
        const QString name
            = object->entityName() == imageEntityName ? object->value(imageFilenameKey).toString() : QString();
        if (isImageFileName(name))
            m_filing.removals.insert(name);
    }

    QStringList toFile;
    for (const QString &name : stagedFileNames()) {
        // A file staged and deleted again before the save never reaches the package.
        if (!m_filing.removals.contains(name))
            toFile << name;
    }
    if (!imageRecordsHaveFiles(toFile, error)) {
        m_filing = {};
        return false;
    }
    if (toFile.isEmpty())
        return true;

    const QString images = imageFolderPath();
    if (images.isEmpty() || !QDir().mkpath(images)) {
        setError(error, VLLocalizedString(QStringLiteral("The library has no folder for its images.")));
        return false;
    }
    const QString staging = stagingFolderPath();
    for (const QString &name : std::as_const(toFile)) {
        const QString target = joined(images, name);
        if (exists(target)) {
            undoFiling();
            setError(error,
                VLLocalizedString(
                    QStringLiteral("The library already has an image file \"%1\"; a new picture needs a new name."))
                    .arg(name));
            return false;
        }
        QString reason;
        if (!m_copier(joined(staging, name), target, &reason)) {
            undoFiling();
            // With the system's reason, as the store tells its own failures.
            setError(error,
                reason.isEmpty()
                    ? VLLocalizedString(QStringLiteral("The image file \"%1\" cannot be put into the library."))
                          .arg(name)
                    : VLLocalizedString(QStringLiteral("The image file \"%1\" cannot be put into the library: %2"))
                          .arg(name, reason));
            return false;
        }
        m_filing.filed << name;
    }
    return true;
}

void VLManagedObjectContext::undoFiling()
{
    const QString images = imageFolderPath();
    for (const QString &name : std::as_const(m_filing.filed))
        QFile::remove(joined(images, name));
    m_filing = {};
}

void VLManagedObjectContext::commitFailed()
{
    undoFiling();
}

void VLManagedObjectContext::commitSucceeded()
{
    // Links to objects whose deletion was saved read as nothing from now on.
    ++m_namesGeneration;
    const QString staging = stagingFolderPath();
    const QString images = imageFolderPath();
    for (const QString &name : std::as_const(m_filing.filed))
        QFile::remove(joined(staging, name));
    for (const QString &name : std::as_const(m_filing.removals)) {
        QFile::remove(joined(staging, name));
        if (!images.isEmpty())
            QFile::remove(joined(images, name));
    }
    m_imagesDeleted.clear();
    m_filing = {};
}
