#include "VLManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "VLLibraryModel.h"
#include "VLManagedObject.h"
#include "VLNamedEntity.h"
#include "VLOid.h"
#include "VLRoleRecord.h"
#include "platform/VLPathComponent.h"
#include "platform/VLTemporaryFolder.h"

namespace {

const QString stagingRootName = QStringLiteral("VellumoImages");
const QString dataFileName = QStringLiteral("data.sql");
const QString imageFolderName = QStringLiteral("images");
const QString imageEntityName = QStringLiteral("VLImage");
const QString imageFilenameKey = QStringLiteral("filename");

QString joined(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

// Neither a link (which could lead anywhere) nor a folder.
bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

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
    return joined(m_documentPath, imageFolderName);
}

QString VLManagedObjectContext::stagingFolderPath() const
{
    return VLTemporaryFolder::shared().path() + QLatin1Char('/') + stagingRootName + QLatin1Char('/') + m_uniqueId;
}

QString VLManagedObjectContext::ensureStagingFolder() const
{
    const QString root = VLTemporaryFolder::shared().subfolder(stagingRootName);
    if (root.isEmpty())
        return {};
    const QString folder = stagingFolderPath();
    if (!QDir(folder).exists() && !QDir(root).mkdir(m_uniqueId))
        return {};
    return folder;
}

QHash<QString, QHash<QString, VLManagedObject *>> &VLManagedObjectContext::oidObjectDictionary()
{
    // The caller may add objects the index would not know of.
    m_nameIndexes.clear();
    return m_oidObjectDictionary;
}

const QHash<QString, QHash<QString, VLManagedObject *>> &VLManagedObjectContext::oidObjectDictionary() const
{
    return m_oidObjectDictionary;
}

VLManagedObject *VLManagedObjectContext::objectForEntity(const QString &entityName, const QString &oid) const
{
    if (entityName.isEmpty() || oid.isEmpty())
        return nullptr;
    const auto entry = m_oidObjectDictionary.constFind(entityName);
    if (entry == m_oidObjectDictionary.cend())
        return nullptr;
    return entry->value(oid, nullptr);
}

QList<VLManagedObject *> VLManagedObjectContext::objectsForEntity(
    const QString &entityName, const QStringList &oids) const
{
    QList<VLManagedObject *> objects;
    const auto entry = m_oidObjectDictionary.constFind(entityName);
    if (entityName.isEmpty() || entry == m_oidObjectDictionary.cend())
        return objects;
    objects.reserve(oids.size());
    for (const QString &oid : oids) {
        if (VLManagedObject *object = oid.isEmpty() ? nullptr : entry->value(oid, nullptr))
            objects << object;
    }
    return objects;
}

void VLManagedObjectContext::registerObject(const QString &entityName, VLManagedObject *object)
{
    if (entityName.isEmpty() || !object)
        return;
    m_oidObjectDictionary[entityName].insert(object->oid(), object);
    if (const auto index = m_nameIndexes.find(entityName); index != m_nameIndexes.end())
        indexObject(*index, object);
}

VLManagedObjectContext::NameIndex &VLManagedObjectContext::nameIndex(const QString &entityName)
{
    if (const auto index = m_nameIndexes.find(entityName); index != m_nameIndexes.end())
        return *index;
    // A role entity's index also lists the named entities its records link to under their names,
    // so those are built first.
    const QString namedEntityName = VLRoleRecord::namedEntityName(entityName);
    if (!namedEntityName.isEmpty())
        nameIndex(namedEntityName);
    NameIndex &index = m_nameIndexes[entityName];
    for (VLManagedObject *object : m_oidObjectDictionary.value(entityName))
        indexObject(index, object);
    return index;
}

void VLManagedObjectContext::indexObject(NameIndex &index, VLManagedObject *object)
{
    if (auto *entity = dynamic_cast<VLNamedEntity *>(object)) {
        const QString name = entity->name();
        if (name.isNull())
            return;
        QList<VLNamedEntity *> &named = index.entitiesByName[name];
        if (!named.contains(entity))
            named << entity;
    } else if (auto *record = dynamic_cast<VLRoleRecord *>(object)) {
        VLNamedEntity *entity = record->namedEntity();
        if (!entity)
            return;
        QList<VLRoleRecord *> &records = index.recordsByEntity[entity];
        if (!records.contains(record))
            records << record;
        // The linked entity is found by its name even when it is not registered itself.
        const auto named = m_nameIndexes.find(entity->entityName());
        if (named != m_nameIndexes.end())
            indexObject(*named, entity);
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
    const QString &roleEntityName, const QString &name, const QString &role)
{
    const QString namedEntityName = VLRoleRecord::namedEntityName(roleEntityName);
    if (namedEntityName.isEmpty())
        return nullptr;
    const NameIndex &records = nameIndex(roleEntityName);
    for (const VLNamedEntity *entity : nameIndex(namedEntityName).entitiesByName.value(name)) {
        if (entity->name() != name)
            continue;
        for (VLRoleRecord *record : records.recordsByEntity.value(entity)) {
            if (!record->isDeleted() && record->namedEntity() == entity && record->hasRole(role)
                && isRegistered(roleEntityName, record))
                return record;
        }
    }
    return nullptr;
}

void VLManagedObjectContext::objectDidChangeValue(VLStoredObject *object, const QString &key)
{
    if (m_nameIndexes.isEmpty())
        return;
    const auto index = m_nameIndexes.find(object->entityName());
    if (index == m_nameIndexes.end())
        return;
    // A new name or a new link files the object anew; its old entry is passed over from now on.
    if (key == VLNamedEntity::nameKey || key == VLRoleRecord::linkName(object->entityName())) {
        if (auto *managed = dynamic_cast<VLManagedObject *>(object))
            indexObject(*index, managed);
    }
}

void VLManagedObjectContext::updateOidObjectDictionaryWithObjects(
    const QList<VLStoredObject *> &objects, const QString &entityName)
{
    if (entityName.isEmpty())
        return;
    QHash<QString, VLManagedObject *> entry;
    entry.reserve(objects.size());
    for (VLStoredObject *object : objects) {
        auto *managed = dynamic_cast<VLManagedObject *>(object);
        if (!managed)
            continue;
        if (QString oid = managed->oid(); !oid.isEmpty())
            entry.insert(std::move(oid), managed);
    }
    m_oidObjectDictionary.insert(entityName, std::move(entry));
    m_nameIndexes.clear();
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

bool VLManagedObjectContext::insertImageWithFilename(const QString &filename, const QByteArray &data)
{
    if (!isImageFileName(filename) || data.isNull())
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
    if (!source || !isImageFileName(filename) || !isImageFileName(originalFilename))
        return false;
    const QString folder = ensureStagingFolder();
    if (folder.isEmpty())
        return false;
    const QString sourcePath = isNew ? joined(source->ensureStagingFolder(), originalFilename)
                                     : joined(source->imageFolderPath(), originalFilename);
    if (sourcePath.isEmpty() || !isPlainFile(sourcePath))
        return false;
    return m_copier(sourcePath, joined(folder, filename));
}

void VLManagedObjectContext::setFileCopier(FileCopier copier)
{
    m_copier = copier ? std::move(copier) : FileCopier(&VLManagedObjectContext::copyFile);
}

bool VLManagedObjectContext::copyFile(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // A temporary file beside the target, renamed over it at the end: works across file systems
    // and never leaves half a file under the target's name.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (output.write(buffer.constData(), read) != read)
            return false;
    }
    return output.commit();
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

// Files every staged image into the package before the store commits, keeping what it replaces,
// so that a failure on either side can put the package's images back as they were.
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
    if (toFile.isEmpty())
        return true;

    const QString images = imageFolderPath();
    if (images.isEmpty() || !QDir().mkpath(images)) {
        setError(error, QStringLiteral("The library has no folder for its images."));
        return false;
    }
    const QString staging = stagingFolderPath();
    for (const QString &name : std::as_const(toFile)) {
        const QString target = joined(images, name);
        if (exists(target)) {
            const QString kept = joined(images, QStringLiteral(".%1.%2.replaced").arg(name, m_uniqueId));
            QFile::remove(kept);
            if (!QFile::rename(target, kept)) {
                undoFiling();
                setError(error, QStringLiteral("The image file \"%1\" in the library cannot be replaced.").arg(name));
                return false;
            }
            m_filing.replaced.insert(name, kept);
        }
        if (!m_copier(joined(staging, name), target)) {
            undoFiling();
            setError(error, QStringLiteral("The image file \"%1\" cannot be put into the library.").arg(name));
            return false;
        }
        m_filing.filed << name;
    }
    return true;
}

void VLManagedObjectContext::undoFiling()
{
    const QString images = imageFolderPath();
    QStringList touched = m_filing.filed;
    touched << m_filing.replaced.keys();
    for (const QString &name : std::as_const(touched))
        QFile::remove(joined(images, name));
    for (auto kept = m_filing.replaced.cbegin(); kept != m_filing.replaced.cend(); ++kept)
        QFile::rename(kept.value(), joined(images, kept.key()));
    m_filing = {};
}

void VLManagedObjectContext::commitFailed()
{
    undoFiling();
}

void VLManagedObjectContext::commitSucceeded()
{
    for (const QString &kept : std::as_const(m_filing.replaced))
        QFile::remove(kept);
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
