/*
 * Exercises, against packages on a real disk, how a managed object context gives out oids, finds
 * objects by them and carries cover files from a private staging folder into the library package
 * on save. A helper makes a temporary package with a context open on it; tests stage bytes under a
 * name, add an image record carrying the same name, save, and then compare both folders with what
 * a second context reads from the store. Record and file are separate steps joined by that name.
 * Some tests make a save fail and check that the pending changes survive for the next one.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <type_traits>
#include <utility>

#include "ScopedTmpfs.h"
#include "model/VLImage.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObject.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"
#include "platform/VLSlicedPass.h"
#include "platform/VLTemporaryFolder.h"

namespace {

// Lower case only, in groups of 8, 4, 4, 4 and 12 digits, which with four hyphens makes 36
// characters.
const QRegularExpression uuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// A file that is missing or cannot be opened reads as empty. Comparing with non-empty bytes
// therefore also proves that the file exists, while an empty result does not tell a missing file
// from an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a file on disk behind the context's back, making its parent folders first. The assertion
// leaves this helper and not the calling test, which goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Hidden files count, so leftovers whose names begin with a dot show up in the comparisons.
// Sorting lets callers compare with a fixed list. A folder that does not exist gives an empty
// list, and subfolders are not named.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// A library package with its store, and a context over it.
class Library
{
public:
    // Makes the package folder under the system's temporary folder, or under the given parent when
    // a test needs to know what surrounds the package or which file system it is on.
    explicit Library(const QString &parent = {})
        : m_folder(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/library-XXXXXX")
                                    : parent + QStringLiteral("/library-XXXXXX"))
    {
        // Opened in the body and not in an initializer, because the path comes from m_folder,
        // which is declared after the context and so constructed after it.
        open(context);
    }

    // Also used to open a second context on the same package, which shows what was really saved.
    // The document path has to be set first, since the store's path is derived from it. A failure
    // is recorded without ending the test.
    void open(VLManagedObjectContext &into) const
    {
        into.setDocumentPath(path());
        QString error;
        EXPECT_TRUE(into.openLibrary(&error)) << error.toStdString();
    }

    QString path() const { return m_folder.path(); }
    QString images() const { return context.imageFolderPath(); }
    QString image(const QString &name) const { return images() + QLatin1Char('/') + name; }
    QString staged(const QString &name) const { return context.stagingFolderPath() + QLatin1Char('/') + name; }

    // What another opening of the library finds in the store.
    int storedCount(const QString &entity) const
    {
        // A fresh context shares no objects with the library's own, so inserts that are still
        // pending there are not counted.
        VLManagedObjectContext reader;
        open(reader);
        return int(reader.fetch({entity}).size());
    }

    // Adds the record alone. Unless a file of that name is staged or already in the package, the
    // next save is refused.
    VLStoredObject *addImage(const QString &filename)
    {
        VLStoredObject *image = context.insertNewObject(QStringLiteral("VLImage"));
        image->setValue(QStringLiteral("filename"), filename);
        return image;
    }

    // Public because the tests drive it directly. It outlives m_folder, since members are
    // destroyed in reverse order of declaration.
    VLManagedObjectContext context;

private:
    QTemporaryDir m_folder;
};

TEST(ManagedObject, OidsAreRandomUuidsThatDoNotRepeat)
{
    QSet<QString> seen;
    for (int count = 0; count < 10000; ++count) {
        const QString oid = VLOid::uuid();
        // Asserted, because the checks below index characters 14 and 19 and need the full length.
        ASSERT_TRUE(uuidForm.match(oid).hasMatch()) << oid.toStdString();
        // Version 4 (random), variant of RFC 4122.
        EXPECT_EQ(oid.at(14), QLatin1Char('4')) << oid.toStdString();
        // Character 19 opens the fourth group: 8 + 1 + 4 + 1 + 4 + 1. The variant fixes the top
        // two bits of that digit to 10, which leaves 8, 9, a and b.
        EXPECT_TRUE(QStringLiteral("89ab").contains(oid.at(19))) << oid.toStdString();
        seen.insert(oid);
    }
    // A repeated oid would have been absorbed by the set and left it short of the number drawn.
    EXPECT_EQ(seen.size(), 10000);
}

TEST(ManagedObject, OidIsALowerCaseUuidGivenOnInsert)
{
    const QString oid = VLOid::uuid();
    EXPECT_EQ(oid.size(), 36);
    EXPECT_TRUE(uuidForm.match(oid).hasMatch()) << oid.toStdString();
    EXPECT_NE(VLOid::uuid(), oid);

    Library library;
    auto *keyword = library.context.insertNewObject<VLManagedObject>(QStringLiteral("VLKeyword"));
    ASSERT_NE(keyword, nullptr);
    EXPECT_TRUE(uuidForm.match(keyword->oid()).hasMatch());
    EXPECT_EQ(keyword->value(QStringLiteral("oid")), keyword->oid());
    EXPECT_EQ(keyword->managedObjectContext(), &library.context);
    // An entity without an oid attribute gives an invalid value instead of an empty text.
    EXPECT_FALSE(library.context.insertNewObject(QStringLiteral("VLList"))->value(QStringLiteral("oid")).isValid());

    // Kept before the save, so that the oid read back through another context is compared with the
    // one given on insert and not with a later state of the object.
    const QString given = keyword->oid();
    ASSERT_TRUE(library.context.save());
    VLManagedObjectContext reader;
    library.open(reader);
    const QList<VLStoredObject *> keywords = reader.fetch({QStringLiteral("VLKeyword")});
    ASSERT_EQ(keywords.size(), 1);
    EXPECT_EQ(dynamic_cast<VLManagedObject *>(keywords.first())->oid(), given);
}

// Objects come into and go out of the oid dictionary only through the calls that keep its name and
// role indexes: a writable dictionary would let a caller add objects the indexes never hear of,
// and had every such change make them again from every record.
static_assert(
    std::is_const_v<std::remove_reference_t<decltype(std::declval<VLManagedObjectContext &>().oidObjectDictionary())>>);

// Two contexts in one process get different ids and therefore different staging folders. The
// folder's path depends on the id alone, while the store and image paths stay empty until a
// document path is set.
TEST(ManagedObjectContext, UniqueIdNamesAPrivateStagingFolder)
{
    VLManagedObjectContext first;
    VLManagedObjectContext second;
    EXPECT_TRUE(uuidForm.match(first.uniqueId()).hasMatch());
    EXPECT_NE(first.uniqueId(), second.uniqueId());
    EXPECT_EQ(first.stagingFolderPath(),
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Vellumo/VellumoImages/") + first.uniqueId());

    EXPECT_TRUE(first.dataFilePath().isEmpty());
    EXPECT_TRUE(first.imageFolderPath().isEmpty());
    // Nothing is opened here. The path is an example from which the other two paths are derived as
    // text.
    first.setDocumentPath(QStringLiteral("/home/ann/Books.vlbooklib"));
    EXPECT_EQ(first.dataFilePath(), QStringLiteral("/home/ann/Books.vlbooklib/data.sql"));
    EXPECT_EQ(first.imageFolderPath(), QStringLiteral("/home/ann/Books.vlbooklib/images"));

    // Staging needs no open store and no package on disk.
    ASSERT_TRUE(first.insertImageWithFilename(QStringLiteral("a.jpg"), "x"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(VLTemporaryFolder::shared().path()).constData(), &info), 0);
    // The mode also holds the file type, so it is masked down to the permission bits: 040700 &
    // 0777 gives 0700, access for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, mode_t(0700));
}

TEST(ManagedObjectContext, LookupsGiveNothingForWhatIsNotThere)
{
    Library library;
    VLManagedObjectContext &context = library.context;
    auto *keyword = context.insertNewObject<VLManagedObject>(QStringLiteral("VLKeyword"));
    // Inserting an object does not enter it into the oid dictionary; without this call even the
    // first case below would find nothing.
    context.updateOidObjectDictionaryWithObjects({keyword}, QStringLiteral("VLKeyword"));

    struct Case
    {
        QString entity;
        QString oid;
        VLManagedObject *expected;
    };
    // The first case is the control. Each of the others changes one part of it, the entity or the
    // oid, so a null result can be put down to that part.
    const Case cases[] = {
        {QStringLiteral("VLKeyword"), keyword->oid(), keyword},
        {QString(), keyword->oid(), nullptr},
        {QStringLiteral("VLKeyword"), QString(), nullptr},
        {QStringLiteral("VLAuthor"), keyword->oid(), nullptr},
        {QStringLiteral("VLKeyword"), VLOid::uuid(), nullptr},
    };
    for (const Case &example : cases)
        EXPECT_EQ(context.objectForEntity(example.entity, example.oid), example.expected)
            << example.entity.toStdString() << " " << example.oid.toStdString();
}

TEST(ManagedObjectContext, ObjectsForOidsKeepTheirOrderAndSkipWhatIsGone)
{
    Library library;
    VLManagedObjectContext &context = library.context;
    QList<VLStoredObject *> authors;
    QStringList oids;
    for (int i = 0; i < 3; ++i) {
        authors << context.insertNewObject(QStringLiteral("VLAuthor"));
        oids << dynamic_cast<VLManagedObject *>(authors.last())->oid();
    }
    // The entry is built while all three authors exist, so the gap tested below comes from the
    // removal and not from an author that was never registered.
    context.updateOidObjectDictionaryWithObjects(authors, QStringLiteral("VLAuthor"));

    context.deleteObject(authors.at(1));
    // Deleting and unregistering are separate calls, and the dictionary holds plain pointers. The
    // deleted author is not used again after this; only the text of its oid is.
    context.unregisterObject(QStringLiteral("VLAuthor"), oids.at(1));
    // Asks for 2, 1, 0, 2 and expects 2, 0, 2. The removed oid leaves no null in the result, and
    // an oid asked for twice is answered twice.
    const QStringList asked {oids.at(2), oids.at(1), oids.at(0), oids.at(2)};
    const QList<VLManagedObject *> found = context.objectsForEntity(QStringLiteral("VLAuthor"), asked);
    EXPECT_EQ(found,
        (QList<VLManagedObject *> {dynamic_cast<VLManagedObject *>(authors.at(2)),
            dynamic_cast<VLManagedObject *>(authors.at(0)), dynamic_cast<VLManagedObject *>(authors.at(2))}));
    EXPECT_TRUE(context.objectsForEntity(QStringLiteral("VLAuthor"), {}).isEmpty());
}

TEST(ManagedObjectContext, UpdatingAnEntryReplacesIt)
{
    Library library;
    VLManagedObjectContext &context = library.context;
    VLStoredObject *first = context.insertNewObject(QStringLiteral("VLTrack"));
    VLStoredObject *twin = context.insertNewObject(QStringLiteral("VLTrack"));
    // Gives two objects the same oid on purpose, to settle which of them the dictionary keeps.
    twin->setValue(QStringLiteral("oid"), first->value(QStringLiteral("oid")));
    VLStoredObject *withoutOid = context.insertNewObject(QStringLiteral("VLList"));
    VLStoredObject *other = context.insertNewObject(QStringLiteral("VLTrack"));

    context.updateOidObjectDictionaryWithObjects({other}, QStringLiteral("VLTrack"));
    // The list replaces the whole entry instead of adding to it. The object registered just before
    // drops out, the one without an oid is passed over, and of the two that share an oid the later
    // wins, so one remains.
    context.updateOidObjectDictionaryWithObjects({first, twin, withoutOid}, QStringLiteral("VLTrack"));
    const auto entry = context.oidObjectDictionary().value(QStringLiteral("VLTrack"));
    EXPECT_EQ(entry.size(), 1);
    EXPECT_EQ(entry.value(first->value(QStringLiteral("oid")).toString()), twin);

    // An empty list still makes an entry, so an entity without objects can be told from one that
    // was never registered.
    context.updateOidObjectDictionaryWithObjects({}, QStringLiteral("VLStory"));
    EXPECT_TRUE(context.oidObjectDictionary().contains(QStringLiteral("VLStory")));
}

// The passes over an entity's every object that a long open stops between slices: a dictionary
// entry stopped part way is left as it was; oids stopped part way hold the texts of the objects
// passed, the others their own, the same oids all the same.
TEST(ManagedObjectContext, PassesOverEveryObjectStoppedBetweenSlicesChangeNoMoreThanTheyPassed)
{
    // Three objects more than one slice make two slices, with exactly one pause between them at
    // which the callback is asked.
    constexpr qsizetype slice = VLSlicedPass::elementsPerSlice;
    Library library;
    VLManagedObjectContext &context = library.context;
    const QString keyword = QStringLiteral("VLKeyword");
    QList<VLStoredObject *> keywords;
    QStringList read; // as read from stored data: copies of the texts
    for (qsizetype index = 0; index < slice + 3; ++index) {
        keywords << context.insertNewObject(keyword);
        const QString oid = dynamic_cast<VLManagedObject *>(keywords.last())->oid();
        // Building the string from its characters forces a new buffer. A plain copy would share
        // the object's text from the start, and the sharing checks below would pass without any
        // work done.
        read << QString(oid.constData(), oid.size());
    }
    // Counts how many oids from the front use the very same buffer as their object's own oid,
    // stopping at the first that does not. Comparing texts could not show this, as equal strings
    // may live in separate buffers.
    const auto sharedUpTo = [&](const QStringList &oids) {
        qsizetype shared = 0;
        while (shared < oids.size()
            && oids.at(shared).isSharedWith(context.objectForEntity(keyword, oids.at(shared))->oid()))
            ++shared;
        return shared;
    };
    // Registers a single object first, so that the entry has a known size of 1 to fall back to
    // when the next pass is stopped.
    context.updateOidObjectDictionaryWithObjects(keywords.mid(0, 1), keyword);
    int asked = 0;
    // The callback answers whether to go on. At the first pause asked becomes 1, 1 > 1 is false,
    // and the pass stops. A second question would raise the count to 2 and fail the check that
    // follows.
    EXPECT_FALSE(context.updateOidObjectDictionaryWithObjects(keywords, keyword, [&asked] { return ++asked > 1; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(context.oidObjectDictionary().value(keyword).size(), 1) << "left as it was";
    // The same call with a callback that agrees runs to the end, so a stopped pass can simply be
    // started again.
    EXPECT_TRUE(context.updateOidObjectDictionaryWithObjects(keywords, keyword, [] { return true; }));
    EXPECT_EQ(context.oidObjectDictionary().value(keyword).size(), slice + 3);

    QStringList oids = read;
    asked = 0;
    // Unlike the dictionary update, this pass works in place: stopped at the pause, it has
    // exchanged the buffers of the first slice and left the last three.
    EXPECT_FALSE(context.shareOidTexts(oids, keyword, [&asked] { return ++asked > 1; }));
    EXPECT_EQ(asked, 1);
    // The texts must be equal whether or not their buffers were exchanged, since callers go on
    // using a list that was half done.
    EXPECT_EQ(oids, read);
    EXPECT_EQ(sharedUpTo(oids), slice);
    EXPECT_FALSE(oids.last().isSharedWith(context.objectForEntity(keyword, oids.last())->oid()));
    EXPECT_TRUE(context.shareOidTexts(oids, keyword, [] { return true; }));
    EXPECT_EQ(oids, read);
    EXPECT_EQ(sharedUpTo(oids), slice + 3);
}

TEST(ImageStaging, SaveFilesStagedImagesIntoThePackage)
{
    Library library;
    library.addImage(QStringLiteral("cover.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "jpeg bytes"));
    EXPECT_EQ(contentsOf(library.staged(QStringLiteral("cover.jpg"))), QByteArray("jpeg bytes"));
    EXPECT_FALSE(QFile::exists(library.image(QStringLiteral("cover.jpg"))));

    // No record names this file. Staged files are filed whether or not a record refers to them,
    // and a leading dot must not hide one from the save.
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral(".hidden.png"), "png bytes"));

    QString error;
    ASSERT_TRUE(library.context.save(&error)) << error.toStdString();
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("cover.jpg"))), QByteArray("jpeg bytes"));
    // After a successful save nothing stays behind in staging, or the next save would meet a name
    // that the package already holds.
    EXPECT_TRUE(filesIn(library.context.stagingFolderPath()).isEmpty());
    EXPECT_EQ(filesIn(library.images()), (QStringList {QStringLiteral(".hidden.png"), QStringLiteral("cover.jpg")}));
}

TEST(ImageStaging, UnsafeNamesAreNeverUsed)
{
    QTemporaryDir outside;
    Library library(outside.path());
    // The package lies directly in the outer folder, so ../../escape.jpg counted from its images
    // folder is exactly this path. The absolute name in the list points to it as well.
    const QString escapee = outside.filePath(QStringLiteral("escape.jpg"));
    const QString names[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../../escape.jpg"),
        QStringLiteral("sub/cover.jpg"),
        escapee,
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(VLManagedObjectContext::isImageFileName(name));
        EXPECT_FALSE(library.context.insertImageWithFilename(name, "bytes"));
        // Has no result to check. That the name was ignored shows below, where no name is waiting
        // for deletion.
        library.context.deleteImageWithFilename(name);
    }
    EXPECT_TRUE(library.context.imagesDeleted().isEmpty());
    EXPECT_FALSE(QFile::exists(escapee));
    // Here the name is fine and the data is not: a cover without bytes is refused before it is
    // staged.
    EXPECT_FALSE(library.context.insertImageWithFilename(QStringLiteral("cover.jpg"), QByteArray()));
    EXPECT_TRUE(VLManagedObjectContext::isImageFileName(QStringLiteral("0c6e0a3e-76b1-4b5e-9d1e-56f0f5b2c7a1.jpg")));
}

TEST(ImageStaging, StoredNamesThatLeaveThePackageRemoveNothing)
{
    QTemporaryDir outside;
    Library library(outside.path());
    const QString victim = outside.filePath(QStringLiteral("victim.jpg"));
    writeFile(victim, "not the library's");
    // A store written by someone else may name any path.
    {
        // A plain object context on the same store knows nothing of image names and writes what it
        // is given. It goes out of scope before the library's context fetches the records.
        VLObjectContext writer(VLLibraryModel::objectModel());
        ASSERT_TRUE(writer.openStore(library.context.dataFilePath()));
        for (const QString &name : {QStringLiteral("../victim.jpg"), victim, QStringLiteral("..")})
            writer.insertNewObject(QStringLiteral("VLImage"))->setValue(QStringLiteral("filename"), name);
        ASSERT_TRUE(writer.save());
    }
    for (VLStoredObject *image : library.context.fetch({QStringLiteral("VLImage")}))
        library.context.deleteObject(image);
    // The save has to succeed: the records go, although their names are not followed to any file.
    ASSERT_TRUE(library.context.save());
    EXPECT_EQ(contentsOf(victim), QByteArray("not the library's"));
}

TEST(ImageStaging, FailedSaveTouchesNoFile)
{
    Library library;
    VLStoredObject *old = library.addImage(QStringLiteral("old.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("old.jpg"), "old cover"));
    ASSERT_TRUE(library.context.save());
    // A file in the package without a record. Its removal is asked for by name below, while
    // old.jpg is to go because its record is deleted.
    writeFile(library.image(QStringLiteral("dropped.jpg")), "dropped cover");
    library.context.deleteObject(old);
    library.addImage(QStringLiteral("new.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("new.jpg"), "new cover"));
    library.context.deleteImageWithFilename(QStringLiteral("dropped.jpg"));
    // The gate refuses the commit, with a removal by record, a removal by name and a new cover all
    // waiting at that moment.
    library.context.store()->setCommitGate([] { return false; });

    EXPECT_FALSE(library.context.save());
    // Both files due for removal are still there and the new one is not. Removing them before the
    // commit would leave stored records without their covers.
    EXPECT_EQ(filesIn(library.images()), (QStringList {QStringLiteral("dropped.jpg"), QStringLiteral("old.jpg")}));
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("old.jpg"))), QByteArray("old cover"));
    EXPECT_EQ(filesIn(library.context.stagingFolderPath()), QStringList {QStringLiteral("new.jpg")});
    EXPECT_EQ(library.context.imagesDeleted(), QSet<QString> {QStringLiteral("dropped.jpg")});
    EXPECT_EQ(library.storedCount(QStringLiteral("VLImage")), 1);

    // An empty gate lets commits through again. The second save then carries out all three waiting
    // changes without any of them being asked for anew.
    library.context.store()->setCommitGate({});
    ASSERT_TRUE(library.context.save());
    EXPECT_EQ(filesIn(library.images()), QStringList {QStringLiteral("new.jpg")});
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("new.jpg"))), QByteArray("new cover"));
    EXPECT_TRUE(library.context.imagesDeleted().isEmpty());
}

TEST(ImageStaging, ANamePackageFilesAlreadyHoldIsNeverStagedOrOverwritten)
{
    Library library;
    library.addImage(QStringLiteral("cover.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "saved cover"));
    ASSERT_TRUE(library.context.save());
    writeFile(library.image(QStringLiteral("mine.jpg")), "the user's file");

    // Refused when staging and not first at the save, whether the file came from the library or
    // was put there by hand.
    EXPECT_FALSE(library.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "other bytes"));
    EXPECT_FALSE(library.context.insertImageWithFilename(QStringLiteral("mine.jpg"), "other bytes"));
    // Cloning a cover obeys the same rule for its new name, even when the context is both source
    // and target.
    EXPECT_FALSE(library.context.insertImageWithFilenameAndOriginalFilename(
        QStringLiteral("mine.jpg"), QStringLiteral("cover.jpg"), &library.context, false));

    // A file that turned up in the package after it was staged is not overwritten either.
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("late.jpg"), "staged"));
    // Written after staging had accepted the name, so the save itself has to notice the clash. It
    // fails and names the file in its error.
    writeFile(library.image(QStringLiteral("late.jpg")), "already there");
    QString error;
    EXPECT_FALSE(library.context.save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("late.jpg"))) << error.toStdString();
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("cover.jpg"))), QByteArray("saved cover"));
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("mine.jpg"))), QByteArray("the user's file"));
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("late.jpg"))), QByteArray("already there"));
}

TEST(ImageStaging, ASaveRefusesImageRecordsWithoutTheirFiles)
{
    struct Case
    {
        // Shown in the trace of a failing case.
        const char *name;
        // Prepares one image record for the save.
        std::function<void(Library &)> prepare;
    };
    // The last two cases are the less obvious ones. Marking a staged file for deletion takes it
    // away from its record, and renaming a record that was already saved shows that changed
    // records are checked and not just inserted ones.
    const Case cases[] = {
        {"never staged", [](Library &library) { library.addImage(QStringLiteral("lost.jpg")); }},
        {"no name", [](Library &library) { library.addImage(QString()); }},
        {"a name leading out", [](Library &library) { library.addImage(QStringLiteral("../lost.jpg")); }},
        {"staged and then marked for removal",
            [](Library &library) {
                library.addImage(QStringLiteral("lost.jpg"));
                ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("lost.jpg"), "bytes"));
                library.context.deleteImageWithFilename(QStringLiteral("lost.jpg"));
            }},
        {"a saved record renamed",
            [](Library &library) {
                VLStoredObject *image = library.addImage(QStringLiteral("kept.jpg"));
                ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("kept.jpg"), "bytes"));
                ASSERT_TRUE(library.context.save());
                image->setValue(QStringLiteral("filename"), QStringLiteral("lost.jpg"));
            }},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.name);
        Library library;
        example.prepare(library);
        // An unrelated change that would be valid alone. Whether it reaches the store tells if a
        // refused save is all or nothing.
        VLStoredObject *list = library.context.insertNewObject(QStringLiteral("VLList"));
        list->setValue(QStringLiteral("name"), QStringLiteral("Pending"));

        QString error;
        EXPECT_FALSE(library.context.save(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(library.storedCount(QStringLiteral("VLList")), 0) << "nothing was committed";
        // The objects keep their inserted state, so the save can be tried again once the records
        // are put right.
        EXPECT_TRUE(list->isInserted());
        EXPECT_TRUE(library.context.hasChanges());
    }
}

TEST(ImageStaging, AFileThatCannotBeFiledFailsTheSave)
{
    Library library;
    library.addImage(QStringLiteral("a.jpg"));
    library.addImage(QStringLiteral("b.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("a.jpg"), "a"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("b.jpg"), "b"));
    // The disk fills up on whichever file comes second.
    int copies = 0;
    // Lets the first copy through and fails the second without touching the disk: 1 < 2 runs the
    // real copy, 2 < 2 is false and the copy is skipped. Counting calls instead of names keeps the
    // test free of the order in which files are taken.
    library.context.setFileCopier([&copies](const QString &source, const QString &target, QString *reason) {
        return ++copies < 2 && VLManagedObjectContext::copyFile(source, target, reason);
    });

    QString error;
    EXPECT_FALSE(library.context.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(library.storedCount(QStringLiteral("VLImage")), 0) << "the store was not committed";
    // The first file had already been copied, so an empty folder means that the save took it out
    // again.
    EXPECT_TRUE(filesIn(library.images()).isEmpty());
    // Both are still staged, including the one whose copy succeeded: staged files must not be
    // given up before the whole save has gone through.
    EXPECT_EQ(
        filesIn(library.context.stagingFolderPath()), (QStringList {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(library.context.insertedObjects().size(), 2);

    // An empty function brings the default copier back. The retry also shows that no leftover of
    // the first attempt blocks its own name.
    library.context.setFileCopier({});
    ASSERT_TRUE(library.context.save(&error)) << error.toStdString();
    EXPECT_EQ(filesIn(library.images()), (QStringList {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_EQ(library.storedCount(QStringLiteral("VLImage")), 2);
}

TEST(ImageStaging, ACoverThatCannotBeFiledSaysTheSystemsReason)
{
    // The disk below holds 64 KiB. The first cover of 1 KiB fits, while the second of 256 KiB
    // cannot, whatever the file system needs for itself.
    const struct
    {
        const char *name;
        qsizetype coverSize;
        // In the save's error; none when the save succeeds.
        const char *reason;
    } cases[] = {
        {"a cover that fits", 1024, nullptr},
        {"a cover larger than the room left", 256 * 1024, "No space left on device"},
    };
    for (const auto &test : cases) {
        Library library;
        // The folder has to exist before a file system can be mounted on it, and the mount comes
        // before anything is staged or saved.
        const QString images = library.path() + QStringLiteral("/images");
        ASSERT_TRUE(QDir().mkpath(images));
        // A disk with little room, as the library's images folder.
        ScopedTmpfs disk(images, 64 * 1024);
        // Where mounting is not possible the whole test is skipped. The disk is declared after the
        // library and so destroyed before it, while the folder beneath still exists.
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason();
        const QString name = VLOid::uuid() + QStringLiteral(".jpg");
        library.addImage(name);
        ASSERT_TRUE(library.context.insertImageWithFilename(name, QByteArray(test.coverSize, 'c')));
        QString error;
        // A case without a reason expects success, one with a reason expects failure.
        EXPECT_EQ(library.context.save(&error), test.reason == nullptr) << test.name << ": " << error.toStdString();
        if (test.reason) {
            EXPECT_TRUE(error.contains(name)) << test.name << ": " << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(test.reason))) << test.name << ": " << error.toStdString();
            // A cover written in part must not stay behind under its name.
            EXPECT_TRUE(filesIn(images).isEmpty()) << test.name;
        }
    }
}

TEST(ImageStaging, FilesWaitingWithoutAPackageFailTheSave)
{
    VLManagedObjectContext context;
    QTemporaryDir folder;
    // Opens a store directly and sets no document path, so there is no images folder to file into.
    ASSERT_TRUE(context.openStore(folder.filePath(QStringLiteral("data.sql"))));
    ASSERT_TRUE(context.insertImageWithFilename(QStringLiteral("cover.jpg"), "bytes"));
    // Succeeding here would report a cover as saved that has nowhere to go. The save fails instead
    // and the file stays staged.
    EXPECT_FALSE(context.save());
    EXPECT_EQ(filesIn(context.stagingFolderPath()), QStringList {QStringLiteral("cover.jpg")});
}

TEST(ImageStaging, DeletingAnImageRemovesItsFiles)
{
    Library library;
    VLStoredObject *image = library.addImage(QStringLiteral("gone.jpg"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("gone.jpg"), "cover"));
    ASSERT_TRUE(library.context.save());
    ASSERT_TRUE(QFile::exists(library.image(QStringLiteral("gone.jpg"))));
    // A copy of the same name left in the staging folder goes as well.
    writeFile(library.staged(QStringLiteral("gone.jpg")), "again");

    // Deleting the record is enough; the file's name is not passed on separately. The staged copy
    // above was written straight to disk because insertImageWithFilename refuses a name that the
    // package holds.
    library.context.deleteObject(image);
    ASSERT_TRUE(library.context.save());
    EXPECT_TRUE(filesIn(library.images()).isEmpty());
    EXPECT_TRUE(filesIn(library.context.stagingFolderPath()).isEmpty());
}

TEST(ImageStaging, OpeningTidiesWhatASaveCutShortLeft)
{
    Library library;
    // Covers carry UUID names, and the tidying goes by that form when it decides which files are
    // the library's own.
    const QString inPlace = VLOid::uuid() + QStringLiteral(".png");
    const QString keptAside = VLOid::uuid() + QStringLiteral(".jpg");
    for (const QString &name : {inPlace, keptAside}) {
        library.addImage(name);
        ASSERT_TRUE(library.context.insertImageWithFilename(name, "saved cover"));
    }
    ASSERT_TRUE(library.context.save());
    // Left by an earlier version's save: one saved file kept aside and never put back, one kept
    // aside beside its replacement.
    ASSERT_TRUE(QFile::rename(
        library.image(keptAside), library.image(QStringLiteral(".%1.%2.replaced").arg(keptAside, VLOid::uuid()))));
    writeFile(library.image(QStringLiteral(".%1.%2.replaced").arg(inPlace, VLOid::uuid())), "older cover");
    // Filed by saves that never committed: covers, a cloned cover without an extension and a
    // copy's temporary file.
    const QStringList strays = {VLOid::uuid() + QStringLiteral(".jpg"), VLOid::uuid() + QStringLiteral(".tiff"),
        VLOid::uuid(), inPlace + QStringLiteral(".AbCdEf")};
    // The strays have no record. The last begins with the name of a cover in use, so the whole
    // name has to be judged and not just its start.
    for (const QString &name : strays)
        writeFile(library.image(name), "stray");
    // The user's own files, whatever they look like.
    const QStringList usersOwn = {QStringLiteral("notes.txt"), QStringLiteral("My Cover.jpg"),
        VLOid::uuid().toUpper() + QStringLiteral(".jpg"), VLOid::uuid() + QStringLiteral("-mine.png"),
        QStringLiteral(".cover.jpg.replaced"), QStringLiteral("x") + VLOid::uuid() + QStringLiteral(".png")};
    // Each of these comes close to a name of the library's and misses it: a UUID in upper case,
    // one with something added before or after it, or a kept-aside name without a UUID.
    for (const QString &name : usersOwn)
        writeFile(library.image(name), "mine");

    // Tidying happens on opening, so a second context is opened over the folder prepared above.
    VLManagedObjectContext reader;
    library.open(reader);
    QStringList expected = usersOwn;
    expected << inPlace << keptAside;
    expected.sort();
    EXPECT_EQ(filesIn(library.images()), expected);
    // Had the file kept aside won over the one in place, this would read older cover. A kept-aside
    // file is put back just where its original is missing.
    EXPECT_EQ(contentsOf(library.image(inPlace)), QByteArray("saved cover"));
    EXPECT_EQ(contentsOf(library.image(keptAside)), QByteArray("saved cover"));
}

TEST(ImageStaging, ACoverFileThatIsALinkIsNeverRead)
{
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "the user's own");
    Library library;
    const QString name = VLOid::uuid() + QStringLiteral(".png");
    library.addImage(name);
    ASSERT_TRUE(library.context.insertImageWithFilename(name, "cover"));
    ASSERT_TRUE(library.context.save());
    // As a package made by someone else may hold it.
    ASSERT_TRUE(QFile::remove(library.image(name)));
    // The saved cover had to be removed first, as a link cannot be made under a name that exists.
    // The target comes first, then the link's own name.
    ASSERT_TRUE(QFile::link(secret, library.image(name)));

    VLManagedObjectContext reader;
    library.open(reader);
    const QList<VLStoredObject *> images = reader.fetch({QStringLiteral("VLImage")});
    ASSERT_EQ(images.size(), 1);
    auto *image = dynamic_cast<VLImage *>(images.first());
    // The path is still given as usual; it is the reading that refuses to follow the link.
    EXPECT_EQ(image->path(), library.image(name));
    // Both ways to the data are tried, the direct one first, so that the cached one cannot hide a
    // read that went through.
    EXPECT_TRUE(image->imageDataUncached().isEmpty());
    EXPECT_TRUE(image->imageData().isEmpty());

    // Cloning reads the file through the source context and is another way by which the target's
    // bytes could reach a library. Nothing may be staged, not even an empty file.
    Library other;
    EXPECT_FALSE(other.context.insertImageWithFilenameAndOriginalFilename(
        VLOid::uuid() + QStringLiteral(".png"), name, &reader, false));
    EXPECT_TRUE(filesIn(other.context.stagingFolderPath()).isEmpty());
}

TEST(ImageStaging, AnImagesFolderThatIsALinkIsNeitherReadNorWrittenThrough)
{
    QTemporaryDir outside;
    Library library;
    const QString name = VLOid::uuid() + QStringLiteral(".png");
    library.addImage(name);
    ASSERT_TRUE(library.context.insertImageWithFilename(name, "cover"));
    ASSERT_TRUE(library.context.save());
    // As a package made by someone else may hold it: the folder a link to one of the user's, which
    // holds a file of the cover's name.
    const QString images = library.path() + QStringLiteral("/images");
    // The real folder has to go before a link can take its name. The file written next has the
    // cover's own name, so following the link would find something to read.
    ASSERT_TRUE(QDir(images).removeRecursively());
    writeFile(outside.filePath(name), "the user's own");
    ASSERT_TRUE(QFile::link(outside.path(), images));

    VLManagedObjectContext reader;
    library.open(reader);
    const QList<VLStoredObject *> stored = reader.fetch({QStringLiteral("VLImage")});
    ASSERT_EQ(stored.size(), 1);
    auto *image = dynamic_cast<VLImage *>(stored.first());
    ASSERT_NE(image, nullptr);
    Library other;
    const QString newName = VLOid::uuid() + QStringLiteral(".png");
    // Each case returns true if the operation went through the link, so each has to return false.
    // They run in order, and the last leaves its unsaved record in the reader.
    const struct
    {
        const char *name;
        std::function<bool()> done;
    } cases[] = {
        {"the cover is read", [&] { return !image->imageDataUncached().isEmpty() || !image->imageData().isEmpty(); }},
        {"the cover is cloned into another library",
            [&] {
                return other.context.insertImageWithFilenameAndOriginalFilename(
                    VLOid::uuid() + QStringLiteral(".png"), name, &reader, false);
            }},
        {"a new cover is filed",
            [&] {
                reader.insertNewObject(QStringLiteral("VLImage"))->setValue(QStringLiteral("filename"), newName);
                return reader.insertImageWithFilename(newName, "new") && reader.save();
            }},
    };
    for (const auto &test : cases)
        EXPECT_FALSE(test.done()) << test.name;
    // Checks both directions at once: the new cover did not arrive in the linked folder, and the
    // file already there was neither removed nor changed.
    EXPECT_EQ(filesIn(outside.path()), QStringList {name});
    EXPECT_EQ(contentsOf(outside.filePath(name)), QByteArray("the user's own"));
    EXPECT_TRUE(filesIn(other.context.stagingFolderPath()).isEmpty());
}

TEST(ImageStaging, ANameMarkedForDeletionThatIsNowhereIsDropped)
{
    Library library;
    // The name is in neither folder. The save must not fail over it, and must clear the mark or it
    // would come back at every later save.
    library.context.deleteImageWithFilename(QStringLiteral("ghost.jpg"));
    EXPECT_TRUE(library.context.save());
    EXPECT_TRUE(library.context.imagesDeleted().isEmpty());
}

TEST(ImageStaging, ACoverStagedAndDeletedNeverReachesThePackage)
{
    Library library;
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("first.jpg"), "first"));
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("second.jpg"), "second"));
    // No record names first.jpg, so dropping it leaves nothing without a file and the save goes
    // through. With a record the same steps make the save fail.
    library.context.deleteImageWithFilename(QStringLiteral("first.jpg"));
    ASSERT_TRUE(library.context.save());
    EXPECT_EQ(filesIn(library.images()), QStringList {QStringLiteral("second.jpg")});
    EXPECT_TRUE(filesIn(library.context.stagingFolderPath()).isEmpty());
}

TEST(ImageStaging, TwoLibrariesStageApart)
{
    Library books;
    Library movies;
    // The same name in both, which would collide if the staging folder were shared.
    ASSERT_TRUE(books.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "book"));
    ASSERT_TRUE(movies.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "movie"));
    EXPECT_NE(books.context.stagingFolderPath(), movies.context.stagingFolderPath());
    // The folders differ in their last part alone and lie side by side under one parent.
    EXPECT_EQ(
        QFileInfo(books.context.stagingFolderPath()).path(), QFileInfo(movies.context.stagingFolderPath()).path());

    ASSERT_TRUE(books.context.save());
    EXPECT_EQ(contentsOf(books.image(QStringLiteral("cover.jpg"))), QByteArray("book"));
    // One library's save must leave the other's staged file waiting for its own save.
    EXPECT_EQ(contentsOf(movies.staged(QStringLiteral("cover.jpg"))), QByteArray("movie"));
    ASSERT_TRUE(movies.context.save());
    EXPECT_EQ(contentsOf(movies.image(QStringLiteral("cover.jpg"))), QByteArray("movie"));
}

TEST(ImageStaging, CloneCopiesFromStagingOrPackage)
{
    Library source;
    ASSERT_TRUE(source.context.insertImageWithFilename(QStringLiteral("saved.jpg"), "saved cover"));
    ASSERT_TRUE(source.context.save());
    ASSERT_TRUE(source.context.insertImageWithFilename(QStringLiteral("unsaved.jpg"), "unsaved cover"));

    // The flag says where the original is looked for: among the staged files when new, in the
    // package otherwise.
    struct Case
    {
        const char *original;
        bool isNew;
        bool copied;
        QByteArray contents;
    };
    // The last two cases swap the flag. The file exists, but in the other place, and the lookup
    // must not fall back to it.
    const Case cases[] = {
        {"unsaved.jpg", true, true, "unsaved cover"},
        {"saved.jpg", false, true, "saved cover"},
        {"saved.jpg", true, false, {}},
        {"unsaved.jpg", false, false, {}},
    };
    // Into another library and into its own.
    Library other;
    // The second round clones within one context, where the copy is staged next to its original.
    for (Library *target : {&other, &source}) {
        for (const Case &example : cases) {
            SCOPED_TRACE(std::string(example.original) + (example.isNew ? " new" : " saved"));
            // A new name for each case keeps an earlier copy from being taken for the result of
            // this one.
            const QString copy = VLOid::uuid() + QStringLiteral(".jpg");
            EXPECT_EQ(target->context.insertImageWithFilenameAndOriginalFilename(
                          copy, QString::fromLatin1(example.original), &source.context, example.isNew),
                example.copied);
            // Where no copy is expected the contents are empty, which is also what a missing file
            // reads as.
            EXPECT_EQ(contentsOf(target->staged(copy)), example.contents);
        }
    }
    // Without a source context there is nowhere to look, so the call reports failure.
    EXPECT_FALSE(source.context.insertImageWithFilenameAndOriginalFilename(
        QStringLiteral("x.jpg"), QStringLiteral("saved.jpg"), nullptr, false));
}

TEST(ImageStaging, FilingWorksAcrossFileSystems)
{
    // A file cannot be renamed from one file system to another, so filing has to work by copying
    // there. The test needs two different devices and is skipped where the temporary folder is on
    // the same one.
    const QString memory = QStringLiteral("/dev/shm");
    if (!QFileInfo(memory).isDir() || !QFileInfo(memory).isWritable()
        || QStorageInfo(memory).device() == QStorageInfo(VLTemporaryFolder::shared().path()).device())
        GTEST_SKIP() << "no writable file system apart from the temporary folder's at " << memory.toStdString();
    // Only the package goes to the other file system; staging stays in the temporary folder.
    Library library(memory);
    ASSERT_TRUE(library.context.insertImageWithFilename(QStringLiteral("cover.jpg"), "cover"));
    ASSERT_TRUE(library.context.save());
    EXPECT_EQ(contentsOf(library.image(QStringLiteral("cover.jpg"))), QByteArray("cover"));
    EXPECT_TRUE(filesIn(library.context.stagingFolderPath()).isEmpty());
}

} // namespace
