/*
 * Exercises what saving a library document does besides writing its store: pruning keywords, named
 * entities and role records that nothing lists, posting a notification, keeping edits pending
 * after a failure, and handing changes on for search records. Most tests seed a package through
 * LibraryPackage::change, open a document on it, edit through its managed object context and save.
 * The live context is then checked, and where the stored state matters too, package.read() is
 * checked beside it. A commit gate on the store, or an unusable images folder, makes saves fail on
 * purpose. Recorders, spies and connections see only what happens after they are set up, so where
 * they are created decides what is counted.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

#include "DocumentDefaultsFixture.h"
#include "DocumentTestHelpers.h"
#include "LibraryPackage.h"
#include "TestSupport.h"
#include "document/VLBookDocument.h"
#include "model/VLBook.h"
#include "model/VLItem.h"
#include "model/VLRoleRecord.h"

using VLDocumentTest::NotificationRecorder;

namespace {

// A book library: "Kept" lists the keyword "kept" and the author Ann (through her role record);
// "Changed" listed the keyword "dropped", the author Bob and the subject "History" until they were
// taken off it, so nothing lists them any more.
struct PruneLibrary
{
    LibraryPackage package;
    QString keptBook;
    QString changedBook;
    // Filled once by the constructor and kept after the objects are gone, so a test can still ask
    // for a pruned object by its oid. An author and its role share a name, which is why the entity
    // is part of the key.
    QHash<QString, QString> oids; // "entity:name" -> oid

    // Works in three steps inside one change: list the names, note the oids of the objects this
    // created, then empty the second book's lists. The oids have to be noted before any pruning,
    // since a pruned object can no longer be found by name.
    PruneLibrary()
    {
        package.change([&](VLManagedObjectContext &context) {
            auto *kept = context.insertNewObject<VLBook>("VLBook");
            kept->setValue("keywords", QStringList {"kept"});
            kept->setValue("authorRoleDicts", VLTest::authorsNamed({"Ann"}));
            auto *changed = context.insertNewObject<VLBook>("VLBook");
            changed->setValue("keywords", QStringList {"dropped"});
            changed->setValue("authorRoleDicts", VLTest::authorsNamed({"Bob"}));
            changed->setValue("locSubjects", QStringList {"History"});
            keptBook = kept->oid();
            changedBook = changed->oid();
            for (const char *entity : {"VLKeyword", "VLAuthor", "VLAuthorRole", "VLSubject"}) {
                for (VLManagedObject *object : context.oidObjectDictionary().value(entity)) {
                    // A role record gives its name through name(), the other entities through
                    // their "name" value. Ann is therefore entered twice, as "VLAuthor:Ann" and as
                    // "VLAuthorRole:Ann".
                    const auto *role = dynamic_cast<VLRoleRecord *>(object);
                    const QString name = role ? role->name() : object->value("name").toString();
                    oids.insert(QStringLiteral("%1:%2").arg(entity, name), object->oid());
                }
            }
            // Only the lists are emptied; the objects for "dropped", Bob and "History" stay behind
            // unlisted, which is the state the pruning tests start from.
            changed->setValue("keywords", QStringList());
            changed->setValue("authorRoleDicts", QVariantList());
            changed->setValue("locSubjects", QStringList());
        });
    }

    QString oid(const char *entity, const char *name) const
    {
        // A pair that was not recorded gives a null string. A misspelt name would therefore look
        // like a pruned object, so a test that expects an object gone should first know that it
        // was there.
        return oids.value(QStringLiteral("%1:%2").arg(entity, name));
    }
};

TEST(DocumentPruning, UnusedKeywordsNamedEntitiesAndRolesGoAtTheNextSave)
{
    PruneLibrary library;
    struct Expectation
    {
        const char *entity;
        const char *name;
        // Whether the object is still expected after pruning. Before pruning every row must be
        // found.
        bool kept;
    };
    const Expectation expectations[] = {
        {"VLKeyword", "kept", true},
        {"VLKeyword", "dropped", false},
        {"VLAuthor", "Ann", true},
        {"VLAuthorRole", "Ann", true},
        {"VLAuthor", "Bob", false},
        {"VLAuthorRole", "Bob", false},
        {"VLSubject", "History", false},
    };
    const auto document = library.package.open();
    VLManagedObjectContext &context = *document->managedObjectContext();
    // Shows that all seven objects were loaded. Without this, the rows expecting nothing would
    // pass even if the oids were wrong or the objects had not been stored.
    for (const Expectation &expected : expectations)
        ASSERT_NE(context.objectForEntity(expected.entity, library.oid(expected.entity, expected.name)), nullptr)
            << expected.entity << " " << expected.name;

    // Called directly, ahead of the save, so that its effect on the context can be seen apart from
    // what the save does.
    document->prune();
    // Gone from the oid dictionary at once.
    for (const Expectation &expected : expectations)
        EXPECT_EQ(context.objectForEntity(expected.entity, library.oid(expected.entity, expected.name)) != nullptr,
            expected.kept)
            << expected.entity << " " << expected.name;
    ASSERT_TRUE(document->saveDocument());
    document->close();

    // And from the store.
    const auto stored = library.package.read();
    // The same rows are checked against a separate reading of the package, made after the document
    // was closed, so the answer comes from what was stored and not from the document's own
    // context.
    for (const Expectation &expected : expectations)
        EXPECT_EQ(stored->objectForEntity(expected.entity, library.oid(expected.entity, expected.name)) != nullptr,
            expected.kept)
            << expected.entity << " " << expected.name;
}

TEST(DocumentPruning, LaterSavesPruneWhatTheirChangesLeftUnused)
{
    PruneLibrary library;
    const auto document = library.package.open();
    VLManagedObjectContext &context = *document->managedObjectContext();
    // This save deals with what the seed left unused. The saves after it have only the edits made
    // below to act on.
    ASSERT_TRUE(document->saveDocument());
    const QString kept = library.oid("VLKeyword", "kept");
    const QString ann = library.oid("VLAuthor", "Ann");

    // A new title leaves every keyword and author in use.
    document->itemForOid(library.keptBook)->setValue("title", "Retitled");
    ASSERT_TRUE(document->saveDocument());
    EXPECT_NE(context.objectForEntity("VLKeyword", kept), nullptr);

    // Taking the keyword off the book leaves it unused; deleting the book, its author.
    document->itemForOid(library.keptBook)->setValue("keywords", QStringList());
    // "kept" was listed by this one book, so an empty list leaves the keyword without a user.
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(context.objectForEntity("VLKeyword", kept), nullptr);
    // The book still names Ann through its role record, so losing its keyword must not cost it its
    // author.
    EXPECT_NE(context.objectForEntity("VLAuthor", ann), nullptr);

    VLItem *book = document->itemForOid(library.keptBook);
    // The deletion and the removal from the oid dictionary are two separate steps, both taken
    // before the save, so that neither the context's live items nor the dictionary offers the book
    // as a user of Ann.
    context.deleteObject(book);
    context.unregisterObject("VLBook", library.keptBook);
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(context.objectForEntity("VLAuthor", ann), nullptr);
}

TEST(DocumentPruning, ALibraryWithoutItemsLosesEveryKeywordAndNamedEntity)
{
    PruneLibrary library;
    // Both books are deleted before the document is opened. Pruning then meets a library with no
    // item at all, and must read that as nothing being in use, not as nothing to do.
    library.package.change([](VLManagedObjectContext &context) {
        for (VLStoredObject *book : context.fetch({"VLBook"}))
            context.deleteObject(book);
    });
    const auto document = library.package.open();
    ASSERT_TRUE(document->saveDocument());
    for (const char *entity : {"VLKeyword", "VLAuthor", "VLAuthorRole", "VLSubject"})
        EXPECT_TRUE(document->managedObjectContext()->oidObjectDictionary().value(entity).isEmpty()) << entity;
}

TEST(DocumentPruning, WhatAnUnsavedItemRefersToStays)
{
    // A new book takes up the keyword and the author that no saved book lists any more, whether its
    // maker has entered it in the oid dictionary yet or not.
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered" : "not entered yet");
        PruneLibrary library;
        const auto document = library.package.open();
        VLManagedObjectContext &context = *document->managedObjectContext();
        // Inserted into the open document's context and not saved yet, so the store holds no item
        // that lists "dropped" or Bob.
        auto *fresh = context.insertNewObject<VLBook>("VLBook");
        fresh->setValue("keywords", QStringList {"dropped"});
        fresh->setValue("authorRoleDicts", VLTest::authorsNamed({"Bob"}));
        // The new book must have taken up the stored keyword object, not made a second one of the
        // same name. Otherwise the old oid would rightly be pruned and the checks below would mean
        // nothing.
        ASSERT_TRUE(fresh->keywordOids().contains(library.oid("VLKeyword", "dropped")));
        // Each branch forces its state, so the case does not depend on whether insertNewObject
        // enters the book by itself. The assertion that follows confirms it.
        if (entered)
            context.registerObject("VLBook", fresh);
        else
            context.unregisterObject("VLBook", fresh->oid());
        ASSERT_EQ(context.objectForEntity("VLBook", fresh->oid()) != nullptr, entered);

        ASSERT_TRUE(document->saveDocument());
        EXPECT_NE(context.objectForEntity("VLKeyword", library.oid("VLKeyword", "dropped")), nullptr);
        EXPECT_NE(context.objectForEntity("VLAuthor", library.oid("VLAuthor", "Bob")), nullptr);
        // Nothing took up "History", so it has to go. This shows that the save did prune and that
        // the other two survived because the new book refers to them.
        EXPECT_EQ(context.objectForEntity("VLSubject", library.oid("VLSubject", "History")), nullptr);
    }
}

TEST(DocumentChanges, TheChangeDictionaryHoldsTheItemsOfEachPendingKind)
{
    LibraryPackage package;
    QString edited;
    QString removed;
    package.change([&](VLManagedObjectContext &context) {
        // Two books are stored, one to be edited and one to be deleted; the third kind of change
        // comes from a book inserted after opening.
        edited = context.insertNewObject<VLItem>("VLBook")->oid();
        removed = context.insertNewObject<VLItem>("VLBook")->oid();
    });
    const auto document = package.open();
    VLManagedObjectContext &context = *document->managedObjectContext();
    // All three keys are expected even with nothing pending. The maps are compared whole, so a
    // missing key or an extra one fails the test.
    const QVariantMap nothing {
        {"oidsInserted", QStringList()}, {"oidsUpdated", QStringList()}, {"oidsDeleted", QStringList()}};
    EXPECT_EQ(document->oidChangeDictionary(), nothing);

    const QString added = context.insertNewObject<VLItem>("VLBook")->oid();
    document->itemForOid(edited)->setValue("title", "Edited");
    context.deleteObject(document->itemForOid(removed));
    // Each kind has exactly one oid, so the comparison does not depend on the order of oids within
    // a list.
    const QVariantMap expected {{"oidsInserted", QStringList {added}}, {"oidsUpdated", QStringList {edited}},
        {"oidsDeleted", QStringList {removed}}};
    EXPECT_EQ(document->oidChangeDictionary(), expected);
}

TEST(DocumentChanges, ANamedEntityAloneGivesThreeEmptySets)
{
    PruneLibrary library;
    const auto document = library.package.open();
    // The renamed author is a changed object in the context but not an item, so its oid must not
    // turn up under "oidsUpdated".
    document->managedObjectContext()
        ->objectForEntity("VLAuthor", library.oid("VLAuthor", "Ann"))
        ->setValue("name", "Ann Other");
    const QVariantMap nothing {
        {"oidsInserted", QStringList()}, {"oidsUpdated", QStringList()}, {"oidsDeleted", QStringList()}};
    EXPECT_EQ(document->oidChangeDictionary(), nothing);
}

TEST(DocumentChanges, ReportedOidsAreKeptAndNullIsIgnored)
{
    // No package is opened here: oids can be reported to a document without a library.
    VLBookDocument document;
    QSignalSpy named(&document, &VLDocument::itemChanged);
    QSignalSpy changed(&document, &VLDocument::itemsChanged);
    document.insertOid("a");
    document.insertOid(QString());
    document.updateOid("b");
    document.deleteOids({"c", "d"});
    document.deleteOids({});
    // The null oid and the empty list leave nothing in the three sets; only the four real oids are
    // held.
    EXPECT_EQ(document.oidsInserted(), QSet<QString>({"a"}));
    EXPECT_EQ(document.oidsUpdated(), QSet<QString>({"b"}));
    EXPECT_EQ(document.oidsDeleted(), QSet<QString>({"c", "d"}));
    // Each reported item is named once to those keeping something per item.
    QStringList oids;
    for (const QList<QVariant> &arguments : std::as_const(named))
        oids.append(arguments.at(0).toString());
    // The sets have no order, but the signals do: they follow the calls, and within deleteOids the
    // order of the list handed over.
    EXPECT_EQ(oids, QStringList({"a", "b", "c", "d"}));
    // Five calls were made, one with a null oid and one with an empty list; the whole run must
    // come to four itemsChanged signals.
    EXPECT_EQ(changed.size(), 4);
}

TEST(DocumentSaving, EachSuccessfulSavePostsOnceWithThePackagesNodeId)
{
    LibraryPackage package;
    const auto document = package.open();
    // Created after the document is opened, so that it counts nothing but the two saves.
    NotificationRecorder saves(VLDocument::savedLibraryNotification);
    // Nothing was edited before either save. A save without pending edits still succeeds and still
    // posts.
    ASSERT_TRUE(document->saveDocument());
    ASSERT_TRUE(document->saveDocument());
    ASSERT_EQ(saves.objects.size(), 2);
    // The notification's object is the package's inode number, which is compared as a 64-bit
    // integer.
    for (const QVariant &object : saves.objects)
        EXPECT_EQ(object.toLongLong(), VLDocumentTest::inodeOf(package.path()));
}

TEST(DocumentSaving, AFailedSaveIsReportedKeepsEverythingPendingAndPostsNothing)
{
    struct Case
    {
        const char *name;
        // Arranges the failure; false when this machine cannot show it.
        std::function<bool(VLDocument &)> breakSave;
        // Undoes breakSave. It also runs when breakSave returned false, so it must cope with a
        // failure that was only partly arranged.
        std::function<void(VLDocument &)> mend;
    };
    const QString coverName = QStringLiteral("cover.jpg");
    const Case cases[] = {
        {"the store refuses the commit",
            [](VLDocument &document) {
                // While the gate answers false the store turns the commit down; setting an empty
                // function takes the gate away again.
                document.managedObjectContext()->store()->setCommitGate([] { return false; });
                return true;
            },
            [](VLDocument &document) { document.managedObjectContext()->store()->setCommitGate({}); }},
        {"the images folder is read-only",
            [](VLDocument &document) {
                const QString images = QDir(document.packagePath()).filePath("images");
                QDir().mkpath(images);
                // Without the owner's write permission the folder can be entered and listed, but
                // no cover can be created in it.
                QFile::setPermissions(images, QFile::ReadOwner | QFile::ExeOwner);
                // The superuser writes into read-only folders all the same.
                return ::geteuid() != 0;
            },
            [](VLDocument &document) {
                QFile::setPermissions(QDir(document.packagePath()).filePath("images"),
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }},
        {"a file stands where the images folder belongs",
            [](VLDocument &document) {
                // Opening for writing creates an ordinary file under the folder's name. This needs
                // the folder to be absent: a folder cannot be opened this way, so breakSave would
                // return false and the case would be skipped.
                QFile file(QDir(document.packagePath()).filePath("images"));
                return file.open(QIODevice::WriteOnly);
            },
            [](VLDocument &document) { QFile::remove(QDir(document.packagePath()).filePath("images")); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        LibraryPackage package;
        QString oid;
        package.change(
            [&](VLManagedObjectContext &context) { oid = context.insertNewObject<VLItem>("VLBook")->oid(); });
        const auto document = package.open();
        VLItem *book = document->itemForOid(oid);
        // The title goes to the store and the cover into the images folder, so each of the three
        // failures stands in the way of something that is really pending.
        book->setValue("title", "Unsaved");
        ASSERT_TRUE(document->managedObjectContext()->insertImageWithFilename(coverName, QByteArray("picture")));
        document->updateChangeCount();
        if (!test.breakSave(*document)) {
            // The skipped case is mended as well, so that the package is not left with a read-only
            // folder.
            test.mend(*document);
            std::cout << "Skipped: " << test.name << " cannot fail a save on this machine (running as root)\n";
            continue;
        }

        // Lives through both the failed and the mended save; the single record expected at the end
        // must therefore come from the second.
        NotificationRecorder saves(VLDocument::savedLibraryNotification);
        QString error;
        EXPECT_FALSE(document->saveDocument(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("could not be saved"))) << error.toStdString();
        EXPECT_TRUE(saves.objects.isEmpty());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(book->isUpdated());
        // Read anew from the package. When it is the cover that cannot be written, the title must
        // not have reached the store either.
        EXPECT_NE(package.read()->objectForEntity("VLBook", oid)->value("title"), QVariant("Unsaved"));

        test.mend(*document);
        // Nothing is edited again before this save. It can only succeed fully if the failed one
        // kept both the title and the cover pending.
        ASSERT_TRUE(document->saveDocument(&error)) << error.toStdString();
        EXPECT_EQ(saves.objects.size(), 1);
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_TRUE(QFile::exists(QDir(package.filePath("images")).filePath(coverName)));
        EXPECT_EQ(package.read()->objectForEntity("VLBook", oid)->value("title"), QVariant("Unsaved"));
    }
}

using DocumentSearchRecords = DocumentDefaultsFixture;

TEST_F(DocumentSearchRecords, ANewSearchRecordRunGetsTheChangesOfTheSave)
{
    LibraryPackage package;
    const auto document = package.open();
    set(VLDocumentSettings::allowSpotlightKey, 1);
    // Writing the key does not change a document that is already open; reloading makes it read the
    // defaults again.
    document->reloadDefaults();
    QList<QVariantMap> handed;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(
        document.get(), &VLDocument::searchRecordsNeeded, &scope, [&](const QVariantMap &changes) { handed << changes; });
    // The user allows search records, but nothing has asked for them, so this save hands nothing
    // on.
    ASSERT_TRUE(document->saveDocument());
    EXPECT_TRUE(handed.isEmpty());

    document->setNeedsToBeSpotlighted(true);
    const QString added = document->managedObjectContext()->insertNewObject<VLItem>("VLBook")->oid();
    // The refused commit must neither hand changes on nor use up the request, or the records for
    // the new book would be lost.
    document->managedObjectContext()->store()->setCommitGate([] { return false; });
    EXPECT_FALSE(document->saveDocument());
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(document->needsToBeSpotlighted());

    document->managedObjectContext()->store()->setCommitGate({});
    ASSERT_TRUE(document->saveDocument());
    ASSERT_EQ(handed.size(), 1);
    // The book was inserted before the failed save, yet the next successful one still lists it as
    // inserted.
    EXPECT_EQ(handed.first().value("oidsInserted").toStringList(), QStringList {added});
    EXPECT_FALSE(document->needsToBeSpotlighted());
}

TEST_F(DocumentSearchRecords, ReportedItemChangesAskForRecordsOnlyWhileTheUserAllowsThem)
{
    LibraryPackage package;
    const auto document = package.open();
    QList<QVariantMap> handed;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(
        document.get(), &VLDocument::searchRecordsNeeded, &scope, [&](const QVariantMap &changes) { handed << changes; });
    const struct
    {
        const char *name;
        // An invalid value means that the key is to be absent, which is a different case from the
        // key being 0.
        QVariant allowed;
        std::function<void(VLDocument &)> report;
        bool handedOn;
    } cases[] = {
        {"inserted, allowed", 1, [](VLDocument &d) { d.insertOid("1"); }, true},
        {"updated, allowed", 1, [](VLDocument &d) { d.updateOid("1"); }, true},
        {"deleted, allowed", 1, [](VLDocument &d) { d.deleteOid("1"); }, true},
        {"nothing reported", 1, [](VLDocument &) {}, false},
        {"key absent", QVariant(), [](VLDocument &d) { d.updateOid("1"); }, false},
        {"key 0", 0, [](VLDocument &d) { d.updateOid("1"); }, false},
        {"key 2", 2, [](VLDocument &d) { d.updateOid("1"); }, false},
    };
    for (const auto &test : cases) {
        // One document serves all the cases, so both the collected changes and the request are
        // reset first; otherwise an earlier case could satisfy a later one.
        handed.clear();
        document->setNeedsToBeSpotlighted(false);
        if (test.allowed.isValid())
            set(VLDocumentSettings::allowSpotlightKey, test.allowed);
        else
            defaults().removeObject(VLDocumentSettings::allowSpotlightKey);
        // Applies the key just written or removed before the item is reported, since the setting
        // decides whether the report asks for records.
        document->reloadDefaults();
        test.report(*document);
        ASSERT_TRUE(document->saveDocument()) << test.name;
        // Only the value 1 lets a report through: with 0, 2 or no key the save succeeds but hands
        // nothing on.
        EXPECT_EQ(handed.size(), test.handedOn ? 1 : 0) << test.name;
        // A save clears the request whether or not records were written.
        EXPECT_FALSE(document->needsToBeSpotlighted()) << test.name;
    }
}

TEST(DocumentSaving, ADocumentWithoutALibraryCannotSave)
{
    // Constructed without a package, so there is no library to write. The save must return false,
    // fill in the error and post nothing.
    VLBookDocument document;
    NotificationRecorder saves(VLDocument::savedLibraryNotification);
    QString error;
    EXPECT_FALSE(document.saveDocument(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(saves.objects.isEmpty());
}

} // namespace
