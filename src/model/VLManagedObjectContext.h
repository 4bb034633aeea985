#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <optional>

#include "foundation/VLOidTable.h"
#include "model/VLRoleRecordIndex.h"
#include "platform/store/VLObjectContext.h"

class VLManagedObject;
class VLNamedEntity;
class VLRoleRecord;

// The object context of one open library. Besides the store's work it knows the library package's
// folder, keeps the oid dictionary through which objects find each other, and stages new cover
// files in a private temporary folder until the library is saved.
//
// Staging: new image files go to the folder named by uniqueId() inside "VellumoImages" of the
// per-user temporary folder. A successful save() files every staged file into the package's
// "images" folder and removes the files of deleted images; when a staged file cannot be filed, or
// a new or renamed image record names a file that is neither staged nor in the package, the save
// fails as a whole, the store keeps its last saved state and the files stay staged. A file in the
// package is never overwritten: new pictures get new names, and replaced files go only after the
// store has committed, so a save cut short anywhere leaves every saved record its file. Image
// file names are used only when they are one plain path component, so no file outside the
// staging folder and the package is ever read or removed.
class VLManagedObjectContext : public VLObjectContext
{
public:
    // Copies one file to another path, replacing the target only with a complete file; false, with
    // the system's reason when there is one (a full disk...), when the copy fails. Tests give a
    // context one that fails.
    using FileCopier = std::function<bool(const QString &source, const QString &target, QString *reason)>;

    explicit VLManagedObjectContext(const VLObjectModel &model);
    // A context over the library model.
    VLManagedObjectContext();
    ~VLManagedObjectContext() override;

    // Opens the package's store (see openStore()) and tidies its "images" folder after a save that
    // was cut short: files kept aside by it are put back or removed, and files of the names this
    // program gives covers that no image record names are removed.
    bool openLibrary(QString *error = nullptr);

    // Made with the context, never stored; names the staging folder.
    QString uniqueId() const;
    QString documentPath() const;
    void setDocumentPath(const QString &path);
    // "data.sql" and "images" in the package; empty while there is no document path. A link in the
    // images folder's place could lead anywhere, so covers are neither read nor filed through it:
    // such a package has no images folder.
    QString dataFilePath() const;
    QString imageFolderPath() const;
    // Where new image files wait for the next save; made when first written to.
    QString stagingFolderPath() const;
    // The staging folder, made (with its parent "VellumoImages") when missing; empty when it cannot
    // be made.
    QString ensureStagingFolder() const;

    // Entity name -> (oid -> object), filled by the library's loading and kept up to date by the
    // code that inserts and deletes objects, through registerObject() and unregisterObject() only:
    // they keep the name indexes and the oid tables as they go, where a change from outside would
    // have them made again from every object of the entity at the next look-up, each time.
    const QHash<QString, QHash<QString, VLManagedObject *>> &oidObjectDictionary() const;
    // Puts an object into the oid dictionary under the entity name.
    void registerObject(const QString &entityName, VLManagedObject *object);
    // Room for this many more objects of the entity, made at once before a batch is registered
    // rather than by growing the dictionary again and again.
    void reserveRegistrations(const QString &entityName, qsizetype count);
    // Takes the object of the oid out of the entity's entry and answers it; nothing when there was
    // none. The object itself stays as it is (deleting it is the caller's).
    VLManagedObject *unregisterObject(const QString &entityName, const QString &oid);
    // How many name and role indexes have been made from a whole entity's objects: once per entity
    // after a load, and never again while objects come and go through the two calls above.
    qsizetype indexBuilds() const { return m_indexBuilds; }
    // Makes the role indexes (see roleRecordWithNameAndRole()) of the role entities that have
    // records, a slice at a time until the deadline, so that the first item entered into a large
    // library does not wait while every record of its names is read; true once every one is made.
    // A change to the library between two slices starts the index being made afresh.
    bool prepareLookups(const QDeadlineTimer &deadline);
    // The object of an oid; nothing for an empty entity name or oid, an entity without an entry or
    // an oid not in it.
    VLManagedObject *objectForEntity(const QString &entityName, const QString &oid) const;
    // The objects of the oids that resolve, in the oids' order.
    QList<VLManagedObject *> objectsForEntity(const QString &entityName, const QStringList &oids) const;
    // Holds each oid that names an object of the entity as that object's own text: a library names
    // its objects many times over (a keyword by every item that has it, an item by its main list),
    // and oids read from stored data would otherwise each be a copy of their own. `goOn`, when
    // given, is asked between slices of the oids: its false stops the pass there (the oids passed
    // hold their object's text, the others their own) and shareOidTexts() answers false.
    bool shareOidTexts(QStringList &oids, const QString &entityName, const std::function<bool()> &goOn = {}) const;
    // The same for oids given by their bits, every one a UUID's, into `objects`; false (and nothing
    // found) while the entity's objects cannot be found by bits yet: the texts find them then.
    bool objectsForUuids(const QString &entityName, const VLOidBits *bits, qsizetype count,
        QVarLengthArray<VLManagedObject *, 8> &objects) const;
    // Replaces the entity's entry by one made from the objects (a later object with the same oid
    // wins; objects without an oid are left out). `goOn`, when given, is asked between slices of
    // the objects: its false leaves the dictionary as it was and the answer is false.
    bool updateOidObjectDictionaryWithObjects(
        const QList<VLStoredObject *> &objects, const QString &entityName, const std::function<bool()> &goOn = {});

    // The named entity of the entity (an author, a keyword...) registered in the oid dictionary with
    // exactly this name, leaving out those deleted; nothing when there is none.
    VLNamedEntity *namedEntityWithName(const QString &entityName, const QString &name);
    // The role record of the role entity registered in the oid dictionary whose named entity has
    // exactly this name and whose role is the role (see VLRoleRecord::hasRole), leaving out those
    // deleted and those whose entity is deleted; nothing when there is none. Its oid is given too
    // when asked for, without reaching the record.
    VLRoleRecord *roleRecordWithNameAndRole(
        const QString &roleEntityName, const QString &name, const QString &role, QString *oid = nullptr);

    // Grows with every change that can change what a role record reads: a name, role or link of a
    // named entity or role record, a deletion, a save. What is derived from those alone may be kept
    // while it stays the same (see VLRoleRecord::derivedTexts()).
    quint64 namesGeneration() const { return m_namesGeneration; }

    // The first record of the entity whose "code" is the code (the country and currency records),
    // found once and remembered for this context; nothing when no record has it.
    VLStoredObject *recordWithCode(const QString &entityName, const QString &code);

    // File names to remove from the package at the next successful save.
    QSet<QString> imagesDeleted() const;
    void setImagesDeleted(const QSet<QString> &names);

    // Stages a new image file (written whole or not at all). Does nothing for a missing or unsafe
    // name, for a name the package's "images" folder already holds or for missing data; answers
    // whether the file was written. VLItem::takeInCover() names, stages and links a cover in one.
    bool insertImageWithFilename(const QString &filename, const QByteArray &data);
    // Marks a file name for removal at the next successful save; blank or unsafe names are ignored.
    void deleteImageWithFilename(const QString &filename);
    // Stages a copy of another library's (or this library's) image file under a new name, for a
    // cloned item: from the source's staging folder when the source image is new, else from the
    // source's package, never through a link. Answers whether the copy was made; a name the
    // package already holds is refused.
    bool insertImageWithFilenameAndOriginalFilename(
        const QString &filename, const QString &originalFilename, const VLManagedObjectContext *source, bool isNew);

    // Whether a name from a store or a caller may name an image file: one path component, not
    // "." or "..", with a character other than white space.
    static bool isImageFileName(const QString &filename);

    void setFileCopier(FileCopier copier);
    // The copier every context starts with: through a temporary file renamed into place; a source
    // that is a link or not a regular file is not copied.
    static bool copyFile(const QString &source, const QString &target, QString *reason = nullptr);

protected:
    bool prepareCommit(QString *error) override;
    void commitFailed() override;
    void commitSucceeded() override;
    void objectDidChangeValue(VLStoredObject *object, const QString &key) override;
    void objectWasDeleted(VLStoredObject *object) override;

private:
    struct Filing
    {
        QStringList filed;
        QSet<QString> removals;
    };

    bool isInPackage(const QString &filename) const;
    void tidyImageFolder();
    // Finding a named entity by name without comparing every registered one. Built per entity from
    // the oid dictionary when first asked, kept current as objects are registered and renamed; what
    // it answers is checked against the objects, so an entry that went out of date (a deleted
    // object, an old name) is passed over.
    struct NameIndex
    {
        QHash<QString, QList<VLNamedEntity *>> entitiesByName;
    };

    NameIndex &nameIndex(const QString &entityName);
    // Whether the object is a named entity or a role record, by its entity: every change of every
    // object asks, and two failing casts cost more than the change.
    bool isNamedOrRoleRecord(const VLStoredObject *object);
    void indexObject(NameIndex &index, VLManagedObject *object);
    // The role entity's index of its records, built from the oid dictionary when first asked and
    // told of every change after (see VLRoleRecordIndex).
    VLRoleRecordIndex &roleRecordIndex(const QString &roleEntityName);
    VLRoleRecordIndex newRoleRecordIndex(const QString &roleEntityName);
    // A role index made by prepareLookups(), from a copy of its entity's entry, up to where the
    // last slice stopped; valid while the library is as it was then.
    struct PendingRoleRecordIndex
    {
        QString roleEntityName;
        QHash<QString, VLManagedObject *> objects;
        QHash<QString, VLManagedObject *>::const_iterator next;
        VLRoleRecordIndex index;
        std::pair<quint64, quint64> madeAt;
    };
    // A role entity with records and without an index yet; empty when there is none.
    QString unindexedRoleEntity() const;
    std::pair<quint64, quint64> lookupChanges() const { return {m_namesGeneration, m_registrations}; }
    // Files the entry's records from `next` on until the deadline; true when it reached the end.
    static bool fileRoleRecords(VLRoleRecordIndex &index, const QHash<QString, VLManagedObject *> &objects,
        QHash<QString, VLManagedObject *>::const_iterator &next, const QDeadlineTimer &deadline);
    // Tells the role indexes that care of a change to a named entity or role record.
    void updateRoleRecordIndexes(VLManagedObject *object);
    // Both kinds of index start afresh from the oid dictionary when next asked.
    void dropNameIndexes();
    bool isRegistered(const QString &entityName, const VLManagedObject *object) const;

    // The oid dictionary's entry of one entity, found by the oids' bits rather than by hashing and
    // comparing their texts (see VLOidTable), and kept by registering and unregistering as the entry
    // is. An object registered again under its oid takes its place.
    struct OidTable
    {
        VLOidTable<VLManagedObject *> objects;
        bool built = false;
        // The entry was just loaded: the first look-up makes the table.
        bool loaded = false;
        // Oids the dictionary looked up so far. A table of an entity registered object by object is
        // made only once as many look-ups would have paid for it.
        qsizetype lookups = 0;
    };

    // The entity's table when it is made or worth making now for this many more look-ups; nothing
    // when the dictionary answers them.
    const OidTable *oidTable(const QString &entityName, qsizetype lookups) const;

    QStringList stagedFileNames() const;
    bool imageRecordsHaveFiles(const QStringList &toFile, QString *error) const;
    void undoFiling();

    QString m_uniqueId;
    QString m_documentPath;
    QHash<QString, QHash<QString, VLManagedObject *>> m_oidObjectDictionary;
    // Made by look-ups, which are const: the context is used on one thread only.
    mutable QHash<QString, OidTable> m_oidTables;
    QHash<std::pair<QString, QString>, VLStoredObject *> m_recordsByCode;
    QHash<QString, NameIndex> m_nameIndexes;
    QHash<QString, VLRoleRecordIndex> m_roleRecordIndexes;
    QHash<const VLEntityDescription *, bool> m_namedOrRoleEntities;
    // The last entity asked about, and its answer: values are mostly set on one object after
    // another of one entity.
    const VLEntityDescription *m_lastEntityAsked = nullptr;
    bool m_lastEntityNamed = false;
    quint64 m_namesGeneration = 1;
    qsizetype m_indexBuilds = 0;
    // Objects registered or unregistered, and entries loaded, so far.
    quint64 m_registrations = 0;
    std::optional<PendingRoleRecordIndex> m_pendingRoleRecordIndex;
    QSet<QString> m_imagesDeleted;
    FileCopier m_copier;
    Filing m_filing;
};
