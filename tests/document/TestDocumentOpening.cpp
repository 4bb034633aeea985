/*
 * Opens library packages on disk and checks what openPackage() refuses, what the lock file does,
 * what a load repairs and reads, and what is left when a document closes. A document takes its
 * package with openPackage(), reads it with loadInitialObjects() and gives it back with close() or
 * when it is destroyed, so a test must end one document before the next can have the package.
 * Tests on a LibraryPackage put objects in its store through change(), load a document with
 * open(), and look at the stored result with read().
 */
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DocumentTestHelpers.h"
#include "LibraryPackage.h"
#include "document/VLBookDocument.h"
#include "document/VLMovieDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLSlicedPass.h"
#include "platform/store/VLObjectModel.h"
#include "platform/store/VLObjectStore.h"

using VLDocumentTest::snapshot;

namespace {

// Replaces the file's content; buffered bytes are written out when the QFile closes at the end.
// The ASSERT leaves this function alone, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs statements on a connection of its own, which is closed again before a document opens the
// file, so no SQLite lock is left. Opening creates a database where there is no file, which the
// case of another program's database counts on.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
    // An EXPECT, not an ASSERT, so that a failing statement still comes to the sqlite3_close()
    // below.
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    sqlite3_close(database);
}

// Makes the package folder first, then the store in it, and answers the store's path. It uses
// EXPECT because an ASSERT returns without a value and does not compile here.
QString emptyStore(const QString &package)
{
    QDir().mkpath(package);
    const QString store = QDir(package).filePath(VLDocument::dataFileName);
    EXPECT_TRUE(VLLibraryModel::createEmptyStore(store));
    return store;
}

TEST(DocumentOpening, RefusesWhatIsNoReadableLibraryAndChangesNothing)
{
    struct Case
    {
        const char *name;
        // Makes the thing to open inside the folder and answers its path.
        std::function<QString(const QString &folder)> make;
        const char *reason;
    };
    // Each thing is named Library, since the error must name what could not be opened. Where the
    // extension is wrong, the store is a proper one, and where the store is wrong, the extension
    // is right, so a case has one ground for refusal.
    const Case cases[] = {
        {"a plain file",
            [](const QString &folder) {
                const QString path = folder + "/Library.vlbooklib";
                writeFile(path, "not a folder");
                return path;
            },
            "is not a library"},
        {"a folder without the kind's extension",
            [](const QString &folder) {
                emptyStore(folder + "/Library");
                return folder + "/Library";
            },
            "is not a library"},
        {"a library of another kind",
            [](const QString &folder) {
                emptyStore(folder + "/Library.vlmovielib");
                return folder + "/Library.vlmovielib";
            },
            "is not a library"},
        {"no store",
            [](const QString &folder) {
                QDir().mkpath(folder + "/Library.vlbooklib/images");
                return folder + "/Library.vlbooklib";
            },
            "no readable store"},
        {"an empty store file",
            [](const QString &folder) {
                QDir().mkpath(folder + "/Library.vlbooklib");
                // The file is there but empty, which is told by the same reason as a missing one.
                // The name data.sql must stay equal to VLDocument::dataFileName, or the case would
                // pass on a missing store.
                writeFile(folder + "/Library.vlbooklib/data.sql", "");
                return folder + "/Library.vlbooklib";
            },
            "no readable store"},
        {"a store that is no database",
            [](const QString &folder) {
                QDir().mkpath(folder + "/Library.vlbooklib");
                // Long enough not to count as empty, but without the header of an SQLite file.
                writeFile(folder + "/Library.vlbooklib/data.sql", QByteArray(4096, 'x'));
                return folder + "/Library.vlbooklib";
            },
            "cannot be opened"},
        {"another program's database",
            [](const QString &folder) {
                QDir().mkpath(folder + "/Library.vlbooklib");
                runSql(folder + "/Library.vlbooklib/data.sql", "CREATE TABLE songs (name TEXT)");
                return folder + "/Library.vlbooklib";
            },
            "database of another program"},
        {"a store of a newer version",
            [](const QString &folder) {
                const QString store = emptyStore(folder + "/Library.vlbooklib");
                // Raises the stored schema version far above the program's own, so the store looks
                // written by a later one.
                const QByteArray sql = QStringLiteral("UPDATE \"%1\" SET value = '9999' WHERE key = 'schemaVersion'")
                                           .arg(VLObjectModel::metadataTable())
                                           .toUtf8();
                runSql(store, sql.constData());
                return folder + "/Library.vlbooklib";
            },
            "newer version"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        const QString path = test.make(folder.path());
        // Taken after the case is built and before the opening, so that a difference can come from
        // openPackage() alone.
        const auto before = snapshot(folder.path());
        VLBookDocument document;
        QString error;
        EXPECT_FALSE(document.openPackage(path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Library"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(test.reason))) << error.toStdString();
        EXPECT_FALSE(document.isOpen());
        EXPECT_EQ(snapshot(folder.path()), before);
    }
}

TEST(DocumentOpening, APackageWhoseImagesFolderIsALinkOpensReadOnly)
{
    QTemporaryDir folder;
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Writing through a link would change files outside the package. A link to nothing counts as
    // well, although a check that follows it, as QFile::exists() does, would see no folder there.
    const struct
    {
        const char *name;
        // Puts what stands at the images folder's place of the package.
        std::function<bool(const QString &images)> make;
        bool readOnly;
    } cases[] = {
        {"a folder", [](const QString &images) { return QDir().mkpath(images); }, false},
        {"no folder", [](const QString &) { return true; }, false},
        {"a link to a folder", [&](const QString &images) { return QFile::link(elsewhere, images); }, true},
        {"a link to nothing", [&](const QString &images) { return QFile::link(elsewhere + "-gone", images); }, true},
    };
    int round = 0;
    for (const auto &test : cases) {
        const QString package = folder.filePath(QStringLiteral("Library%1.vlbooklib").arg(round++));
        emptyStore(package);
        ASSERT_TRUE(test.make(QDir(package).filePath(VLDocument::imagesFolderName))) << test.name;
        VLBookDocument document;
        QString error;
        ASSERT_TRUE(document.openPackage(package, &error)) << test.name << ": " << error.toStdString();
        document.loadInitialObjects();
        EXPECT_EQ(!document.readOnlyReason().isEmpty(), test.readOnly) << test.name;
        // Saving must fail exactly where a reason is given, and with that reason as its error.
        EXPECT_EQ(!document.saveDocument(&error), test.readOnly) << test.name;
        if (test.readOnly) {
            EXPECT_EQ(error, document.readOnlyReason()) << test.name;
            EXPECT_TRUE(error.contains(QStringLiteral("read-only"))) << test.name;
        }
        document.close();
    }
    // Shows that nothing was written through the link into the folder it leads to.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(DocumentOpening, ASecondOpenerIsToldTheLibraryIsInUse)
{
    LibraryPackage package;
    VLBookDocument first;
    ASSERT_TRUE(first.openPackage(package.path()));
    EXPECT_TRUE(QFile::exists(package.filePath(VLDocument::lockFileName)));

    VLBookDocument second;
    QString error;
    EXPECT_FALSE(second.openPackage(package.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("open in another program"))) << error.toStdString();
    EXPECT_FALSE(second.isOpen());

    first.close();
    EXPECT_FALSE(QFile::exists(package.filePath(VLDocument::lockFileName)));
    // A document whose opening was refused can be used again for the next try.
    EXPECT_TRUE(second.openPackage(package.path(), &error)) << error.toStdString();
}

TEST(DocumentOpening, AStoreThatAnotherProgramIsWritingIsRefusedAtOnce)
{
    LibraryPackage package;
    sqlite3 *writer = nullptr;
    ASSERT_EQ(
        sqlite3_open(QFile::encodeName(package.filePath(VLDocument::dataFileName)).constData(), &writer), SQLITE_OK);
    // BEGIN EXCLUSIVE takes SQLite's locks at once, where a plain BEGIN would wait for the first
    // statement.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Taken after the writer has its lock, so that whatever the lock itself does to the files is
    // in both snapshots.
    const auto before = snapshot(package.path());

    VLBookDocument document;
    QString error;
    EXPECT_FALSE(document.openPackage(package.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("another program is writing"))) << error.toStdString();
    EXPECT_EQ(snapshot(package.path()), before);

    // Ends the writer's hold. The refusal was for the moment, and the same document then opens.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_TRUE(document.openPackage(package.path(), &error)) << error.toStdString();
}

TEST(DocumentOpening, TheLockOfAProgramThatEndedDoesNotKeepTheLibraryShut)
{
    LibraryPackage package;
    // What a program that crashed leaves: its lock file, naming a process that no longer runs.
    writeFile(package.filePath(VLDocument::lockFileName),
        "2147483646\nvellumo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // The lock names this machine as its host, because a process number can be looked up only on
    // the machine that gave it. The opening has to see that the process is gone and take the lock
    // over.
    VLBookDocument document;
    QString error;
    EXPECT_TRUE(document.openPackage(package.path(), &error)) << error.toStdString();
}

TEST(DocumentOpening, ADocumentOpensOnePackageAtATime)
{
    LibraryPackage one;
    LibraryPackage two;
    VLBookDocument document;
    ASSERT_TRUE(document.openPackage(one.path()));
    QString error;
    EXPECT_FALSE(document.openPackage(two.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already"))) << error.toStdString();
    EXPECT_EQ(document.packagePath(), QDir(one.path()).absolutePath());
}

// Answers the first record the fetch gives for a currency code, or null when there is none;
// callers that use the result at once need the code to be there.
VLStoredObject *priceLocale(VLObjectContext &context, const QString &code)
{
    const auto found = context.fetch({QStringLiteral("VLPriceLocale"), VLFetchRequest::keyEquals("code", code)});
    return found.isEmpty() ? nullptr : found.first();
}

int priceLocaleCount(VLObjectContext &context, const QString &code)
{
    return context.fetch({QStringLiteral("VLPriceLocale"), VLFetchRequest::keyEquals("code", code)}).size();
}

// A load merges one duplicate of a code into the oldest record and moves the items that pointed to
// it. With three records of EUR, the first load leaves 3 - 1 = 2 and the second 3 - 2 = 1.
TEST(DocumentRepair, DuplicateCurrenciesMergeIntoTheOldestOnePairPerLoad)
{
    LibraryPackage package;
    QString paidOid;
    QString pricedOid;
    package.change([&](VLManagedObjectContext &context) {
        // Taken out so that the load has a currency to add; its count is 1 again after the first
        // load.
        context.deleteObject(priceLocale(context, "HKD"));
        // Together with the EUR the new library already has, these make three records of the code.
        VLStoredObject *first = context.insertNewObject("VLPriceLocale");
        first->setValue("code", "EUR");
        VLStoredObject *second = context.insertNewObject("VLPriceLocale");
        second->setValue("code", "EUR");
        // One book uses the second record as the locale of its price, the other the third for the
        // price paid, so that both relations are seen to move.
        auto *priced = context.insertNewObject<VLItem>("VLBook");
        priced->setObject(VLItem::priceLocaleKey, first);
        auto *paid = context.insertNewObject<VLItem>("VLBook");
        paid->setObject(VLItem::pricePaidLocaleKey, second);
        pricedOid = priced->oid();
        paidOid = paid->oid();
    });
    // The row number is copied out within the statement, since the context that read() answers
    // ends with it. It is taken before a load, while the three records are there.
    const qint64 original = priceLocale(*package.read(), "EUR")->objectId().row;

    for (const int load : {1, 2}) {
        SCOPED_TRACE(load);
        package.open()->close();
        // Read from the store itself: the repair is kept although the test does not call
        // saveDocument().
        const auto stored = package.read();
        EXPECT_EQ(priceLocaleCount(*stored, "EUR"), 3 - load);
        EXPECT_EQ(priceLocaleCount(*stored, "HKD"), 1);
        const auto *priced = stored->objectForEntity("VLBook", pricedOid);
        const auto *paid = stored->objectForEntity("VLBook", paidOid);
        ASSERT_TRUE(priced && paid);
        EXPECT_EQ(priced->object(VLItem::priceLocaleKey)->objectId().row, original);
        // The record of the price paid was the third of its code: its turn comes at the second load.
        if (load == 1)
            EXPECT_NE(paid->object(VLItem::pricePaidLocaleKey)->objectId().row, original);
        else
            EXPECT_EQ(paid->object(VLItem::pricePaidLocaleKey)->objectId().row, original);
    }
}

TEST(DocumentRepair, AStoreWithHongKongDollarsGainsNoSecond)
{
    LibraryPackage package;
    package.open()->close();
    // HKD is added where it is missing and not otherwise; the count would be 2 if a load added it
    // blindly.
    EXPECT_EQ(priceLocaleCount(*package.read(), "HKD"), 1);
}

TEST(DocumentLoading, ListsLoadByTheirOrderAndAreRenumbered)
{
    LibraryPackage package;
    package.change([](VLManagedObjectContext &context) {
        // The lists are made out of order and with gaps, so neither the order of making nor the
        // numbers themselves can pass for the result.
        for (const auto &[order, name] : {std::pair {5, "five"}, {2, "two"}, {9, "nine"}})
            VLList::createInManagedObjectContext(context, order)->setValue(VLList::nameKey, name);
    });
    const auto document = package.open();
    ASSERT_NE(document->mainList(), nullptr);
    EXPECT_EQ(document->mainList()->value(VLList::libraryFlagKey).toInt(), 1);
    QStringList names;
    for (const VLList *list : document->itemLists())
        names << list->value(VLList::nameKey).toString();
    EXPECT_EQ(names, QStringList({"two", "five", "nine"}));

    // Numbers the lists from 0 in their present order: 2, 5 and 9 become 0, 1 and 2. The save that
    // follows brings the new numbers into the store.
    document->updateListOrderings();
    ASSERT_TRUE(document->saveDocument());
    document->close();
    const auto stored = package.read();
    QStringList byOrder;
    for (const VLStoredObject *list :
        stored->fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 0), {{"order", true}}}))
        byOrder << QStringLiteral("%1:%2").arg(list->value("order").toInt()).arg(list->value("name").toString());
    EXPECT_EQ(byOrder, QStringList({"0:two", "1:five", "2:nine"}));
}

TEST(DocumentLoading, ALibraryWithoutAMainListLoadsWithNone)
{
    LibraryPackage package;
    package.change([](VLManagedObjectContext &context) {
        // Takes out the main list with the rest; the load neither fails nor makes a new one.
        for (VLStoredObject *list : context.fetch({VLList::entityName}))
            context.deleteObject(list);
    });
    const auto document = package.open();
    EXPECT_EQ(document->mainList(), nullptr);
    EXPECT_TRUE(document->itemLists().isEmpty());
}

// Oids read from a list's data are held as the texts of the objects they name, not as copies.
TEST(DocumentLoading, ListedOidsAreTheTextsOfTheObjectsTheyName)
{
    LibraryPackage package;
    QStringList stored;
    package.change([&](VLManagedObjectContext &context) {
        // value(0) gives null where the fetch finds nothing, and the cast keeps it null, so the
        // ASSERT covers both. It leaves the lambda, not the test.
        auto *main = dynamic_cast<VLList *>(
            context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)}).value(0));
        ASSERT_NE(main, nullptr);
        auto *tagged = context.insertNewObject<VLItem>("VLBook");
        tagged->setKeywords({"shelf", "loan"});
        // An oid that names no object. It stands between two real ones and must stay in the list
        // in its place.
        const QString gone = QStringLiteral("00000000-0000-4000-8000-000000000000");
        stored = {tagged->oid(), gone, context.insertNewObject<VLItem>("VLBook")->oid()};
        main->setItemOids(stored);
        // Puts the oids into the list's stored data, from which the next load reads them.
        main->updateListData();
    });
    const auto document = package.open();
    const QStringList oids = document->mainList()->itemOids();
    EXPECT_EQ(oids, stored);
    for (const QString &oid : oids) {
        if (const VLItem *item = document->itemForOid(oid)) {
            // Equal texts are not enough: isSharedWith() is true when both strings use the same
            // characters in memory, so the list adds no copy of the oid.
            EXPECT_TRUE(oid.isSharedWith(item->oid())) << oid.toStdString();
        }
    }
    // Exchanging equal texts for shared ones must not mark the list or the document as changed.
    EXPECT_FALSE(document->mainList()->hasChanges());
    EXPECT_FALSE(document->isDocumentEdited());

    const VLItem *tagged = document->itemForOid(stored.first());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->keywords(), QStringList({"shelf", "loan"}));
    const QStringList keywordOids = tagged->keywordOids();
    ASSERT_EQ(keywordOids.size(), 2);
    for (const QString &oid : keywordOids) {
        const VLManagedObject *keyword = document->managedObjectContext()->objectForEntity("VLKeyword", oid);
        ASSERT_NE(keyword, nullptr) << oid.toStdString();
        EXPECT_TRUE(oid.isSharedWith(keyword->oid())) << oid.toStdString();
    }
    EXPECT_TRUE(document->itemForOid(stored.last())->keywords().isEmpty());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST(DocumentLoading, ItemForOidAnswersOnlyItemsOfTheLibrarysKind)
{
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        SCOPED_TRACE(kind->itemType.toStdString());
        LibraryPackage package(*kind);
        QString itemOid;
        QString keywordOid;
        QString otherKindOid;
        package.change([&](VLManagedObjectContext &context) {
            auto *item = context.insertNewObject<VLItem>(kind->itemEntityName());
            item->setValue("title", "Kept");
            item->setValue("keywords", QStringList {"shelf"});
            itemOid = item->oid();
            keywordOid = item->keywordOids().value(0);
            const QString other = kind == &VLDocumentKind::book() ? "VLMovie" : "VLBook";
            otherKindOid = context.insertNewObject<VLItem>(other)->oid();
        });
        const auto document = package.open();
        const VLItem *item = document->itemForOid(itemOid);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->value("title").toString(), QStringLiteral("Kept"));
        // An empty oid would make the keyword's turn in the loop below a repeat of the null one
        // and prove nothing.
        EXPECT_FALSE(keywordOid.isEmpty());
        // A keyword, an item of another kind in the same store, a null text and an unknown oid:
        // itemForOid() answers null to the four.
        for (const QString &oid : {keywordOid, otherKindOid, QString(), QStringLiteral("no-such-oid")})
            EXPECT_EQ(document->itemForOid(oid), nullptr) << oid.toStdString();
        // Everything with an oid is in the dictionary after loading.
        EXPECT_NE(document->managedObjectContext()->objectForEntity("VLKeyword", keywordOid), nullptr);
    }
}

TEST(DocumentLoading, ChangesSurviveASaveAndTheNextOpening)
{
    LibraryPackage package;
    QString oid;
    package.change([&](VLManagedObjectContext &context) {
        auto *book = context.insertNewObject<VLItem>("VLBook");
        book->setValue("title", "Old title");
        oid = book->oid();
    });
    {
        // The inner block ends this document, and with it its hold on the package, before the
        // package is opened again.
        const auto document = package.open();
        document->itemForOid(oid)->setValue("title", "New title");
        document->updateChangeCount();
        EXPECT_TRUE(document->isDocumentEdited());
        QString error;
        ASSERT_TRUE(document->saveDocument(&error)) << error.toStdString();
        EXPECT_FALSE(document->isDocumentEdited());
    }
    const auto reopened = package.open();
    ASSERT_NE(reopened->itemForOid(oid), nullptr);
    EXPECT_EQ(reopened->itemForOid(oid)->value("title").toString(), QStringLiteral("New title"));
}

TEST(DocumentLoading, ClosingAnnouncesItselfAndReleasesThePackage)
{
    LibraryPackage package;
    const auto document = package.open();
    VLDocumentTest::NotificationRecorder closings(VLDocument::documentClosingNotification);
    int closingSignals = 0;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(document.get(), &VLDocument::closing, &scope, [&] { ++closingSignals; });
    document->close();
    ASSERT_EQ(closings.objects.size(), 1);
    EXPECT_EQ(closings.objects.first().value<QObject *>(), document.get());
    EXPECT_EQ(closingSignals, 1);
    EXPECT_FALSE(document->isOpen());
    // A closed document can still be asked and finds nothing.
    EXPECT_EQ(document->itemForOid(QStringLiteral("x")), nullptr);
    EXPECT_FALSE(QFile::exists(package.filePath(VLDocument::lockFileName)));
}

// The progress hears of the load between its steps and between the batches of items read, and
// may cancel it there: the document is then closed, holds nothing and leaves the package free.
TEST(DocumentLoading, AProgressHearsOfEachBatchOfItemsAndMayCancelTheLoadAnywhere)
{
    constexpr int batches = 4;
    // Three full batches and five books more, so the last of the four batches is a partial one.
    constexpr int books = VLObjectStore::rowsPerBatch * (batches - 1) + 5;
    LibraryPackage package;
    QString firstOid;
    package.change([&](VLManagedObjectContext &context) {
        for (int index = 0; index < books; ++index) {
            auto *book = context.insertNewObject<VLItem>("VLBook");
            book->setValue("title", QStringLiteral("Book %1").arg(index));
            if (index == 0)
                firstOid = book->oid();
        }
    });
    ASSERT_FALSE(firstOid.isEmpty());
    const auto booksRead = [](const VLDocument &document) {
        return document.managedObjectContext()->oidObjectDictionary().value("VLBook").size();
    };
    QList<std::pair<int, int>> heard;
    {
        auto document = VLDocument::documentForPackage(package.path());
        ASSERT_TRUE(document->openPackage(package.path()));
        EXPECT_TRUE(document->loadInitialObjects([&heard](int done, int steps) {
            heard.append({done, steps});
            return true;
        }));
        EXPECT_EQ(booksRead(*document), books);
        EXPECT_NE(document->itemForOid(firstOid), nullptr);
    }
    ASSERT_FALSE(heard.isEmpty());
    const int steps = heard.first().second;
    EXPECT_EQ(heard.last(), std::pair(steps, steps));
    // Pairs sort by the steps done first, so this says that the progress does not go back; equal
    // pairs in a row are allowed.
    EXPECT_TRUE(std::is_sorted(heard.cbegin(), heard.cend()));
    // The items are read after the step before the last two is done, which is heard of again after
    // each batch of them.
    const std::pair readingItems(steps - 2, steps);
    // Once as the step before the items is done, then after each of the four batches: 1 + 4 = 5.
    EXPECT_EQ(heard.count(readingItems), 1 + batches);

    // Cancelled at the first step, after two batches of items and at the last step (counted from 1).
    // The last step is heard of again, as often as the freed pages take to be given back, so it
    // is counted to where it is first heard of.
    const qsizetype amidItems = heard.indexOf(readingItems) + 1 + 2;
    // indexOf() counts from 0 and the calls from 1, hence the + 1. For the items, the first call
    // at index i is number i + 1, and two batches later it is i + 3.
    const qsizetype lastStep = heard.indexOf(std::pair(steps, steps)) + 1;
    for (const qsizetype cancelledAt : {qsizetype(1), amidItems, lastStep}) {
        SCOPED_TRACE(cancelledAt);
        auto document = VLDocument::documentForPackage(package.path());
        ASSERT_TRUE(document->openPackage(package.path()));
        // At this threshold the library is large enough for its freed pages to be given back, so
        // that the last step has work to cancel.
        document->setFreedPagesItemThreshold(books);
        VLDocumentTest::NotificationRecorder closings(VLDocument::documentClosingNotification);
        qsizetype asked = 0;
        // Answers false at the call numbered cancelledAt: with 1, the first call already gives 1 <
        // 1. Later calls would raise asked further, which the next check rules out.
        EXPECT_FALSE(document->loadInitialObjects([&](int, int) { return ++asked < cancelledAt; }));
        EXPECT_EQ(asked, cancelledAt) << "nothing more read once cancelled";
        EXPECT_FALSE(document->isOpen());
        EXPECT_EQ(closings.objects.size(), 1);
        EXPECT_EQ(document->mainList(), nullptr);
        EXPECT_TRUE(document->itemLists().isEmpty());
        EXPECT_EQ(document->itemForOid(firstOid), nullptr);
        EXPECT_FALSE(QFile::exists(package.filePath(VLDocument::lockFileName)));
    }
    const auto reopened = package.open();
    EXPECT_EQ(booksRead(*reopened), books);
}

// A load cancelled within one of the passes over every item that follow their reading (their oid
// dictionary made, the main list's oids taken as the items' own texts, the freed pages given back
// when the library has as many items as the threshold) ends there as it does anywhere: the
// document is closed and holds nothing, the package is as it was, and it loads whole again.
TEST(DocumentLoading, ALoadCancelledWithinAPassOverEveryItemLeavesThePackageAsItWas)
{
    // Three slices of each pass.
    constexpr int books = VLSlicedPass::elementsPerSlice * 2 + 5;
    // Division rounded up, so that a partial batch counts: 25 books at 10 a batch would give (25 +
    // 9) / 10 = 3.
    constexpr int itemBatches = (books + VLObjectStore::rowsPerBatch - 1) / VLObjectStore::rowsPerBatch;
    LibraryPackage package;
    QStringList listed;
    package.change([&](VLManagedObjectContext &context) {
        auto *main = dynamic_cast<VLList *>(
            context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)}).value(0));
        ASSERT_NE(main, nullptr);
        for (int index = 0; index < books; ++index)
            listed << context.insertNewObject<VLItem>("VLBook")->oid();
        main->setItemOids(listed);
        main->updateListData();
    });
    ASSERT_EQ(listed.size(), books);
    // The library is small enough to keep its freed pages unless told otherwise.
    ASSERT_LT(books, VLDocument::defaultFreedPagesItemThreshold);
    // Loads the package once with a given threshold and answers the calls of the progress. The
    // document ends on return, which frees the package for the next load.
    const auto heardLoading = [&package](qsizetype freedPagesItemThreshold) {
        QList<std::pair<int, int>> heard;
        auto document = VLDocument::documentForPackage(package.path());
        EXPECT_TRUE(document->openPackage(package.path()));
        document->setFreedPagesItemThreshold(freedPagesItemThreshold);
        EXPECT_TRUE(document->loadInitialObjects([&heard](int done, int steps) {
            heard.append({done, steps});
            return true;
        }));
        return heard;
    };
    const QList<std::pair<int, int>> heard = heardLoading(books);
    const int steps = heard.first().second;
    const auto timesHeard = [steps](const QList<std::pair<int, int>> &heard, int done) {
        return heard.count(std::pair(done, steps));
    };
    // After the step before the items, each batch of them, then each slice of their dictionary
    // but the first; after the items' step, each slice of the main list's oids but the first and
    // the pass's end; after the last step, while the pages are given back and once after.
    ASSERT_EQ(timesHeard(heard, steps - 2), 1 + itemBatches + 2);
    ASSERT_EQ(timesHeard(heard, steps - 1), 1 + 2 + 1);
    // How often the pages report is not fixed, so a least number is asked. With n calls at the
    // last step, a load below the threshold makes the first of them alone, hence the list cut by n
    // - 1.
    ASSERT_GE(timesHeard(heard, steps), 2);
    // Below the threshold, the last step is the end: no pages are given back.
    EXPECT_EQ(heardLoading(books + 1), heard.first(heard.size() - timesHeard(heard, steps) + 1));
    // Taken after the full loads above, so that whatever they left in the package is in both
    // snapshots.
    const auto before = snapshot(package.path());

    struct Case
    {
        const char *within;
        int done; // the steps done, counted back from the last
        int time; // the time it is heard of, from 1
    };
    // The time counts the calls at one number of steps done. The first is the step itself being
    // done, so the second slice of the oids is time 2; for the dictionary the item batches come in
    // between, which puts its second slice at 1 + itemBatches + 1.
    const Case cases[] = {
        {"the dictionary's second slice", 2, 1 + itemBatches + 1},
        {"the dictionary's last slice", 2, 1 + itemBatches + 2},
        {"the oids' second slice", 1, 2},
        {"the oids' last slice", 1, 3},
        {"the oids' pass ended", 1, 4},
        {"the pages given back", 0, 2},
    };
    for (const Case &cancelled : cases) {
        SCOPED_TRACE(cancelled.within);
        auto document = VLDocument::documentForPackage(package.path());
        ASSERT_TRUE(document->openPackage(package.path()));
        document->setFreedPagesItemThreshold(books);
        VLDocumentTest::NotificationRecorder closings(VLDocument::documentClosingNotification);
        const std::pair cancelAt(steps - cancelled.done, steps);
        int times = 0;
        bool heardAfter = false;
        EXPECT_FALSE(document->loadInitialObjects([&](int done, int steps) {
            // Looked at before the count goes up: the cancelling call finds times still one short,
            // and a later one finds it reached.
            heardAfter = heardAfter || times == cancelled.time;
            // times rises at the chosen steps alone, as && leaves the right side out elsewhere.
            // The answer is false at the chosen time and true otherwise.
            return !(std::pair(done, steps) == cancelAt && ++times == cancelled.time);
        }));
        EXPECT_EQ(times, cancelled.time);
        EXPECT_FALSE(heardAfter) << "nothing more done once cancelled";
        EXPECT_FALSE(document->isOpen());
        EXPECT_EQ(closings.objects.size(), 1);
        EXPECT_EQ(document->mainList(), nullptr);
        EXPECT_EQ(document->itemForOid(listed.first()), nullptr);
        EXPECT_FALSE(QFile::exists(package.filePath(VLDocument::lockFileName)));
        EXPECT_EQ(snapshot(package.path()), before);
    }

    const auto reopened = package.open();
    ASSERT_NE(reopened->mainList(), nullptr);
    const QStringList oids = reopened->mainList()->itemOids();
    EXPECT_EQ(oids, listed);
    // An oid without an item fails as well, so the main list is whole and shared again after the
    // cancelled loads.
    EXPECT_TRUE(std::all_of(oids.cbegin(), oids.cend(), [&reopened](const QString &oid) {
        const VLItem *item = reopened->itemForOid(oid);
        return item && oid.isSharedWith(item->oid());
    })) << "every oid the text of its item";
}

TEST(DocumentLoading, NodeIdIsThePackagesInodeOrTheLargestNumber)
{
    VLBookDocument unopened;
    // Without an open package there is no inode to answer, and the largest number stands in its
    // place.
    EXPECT_EQ(unopened.nodeID(), std::numeric_limits<qint64>::max());
    LibraryPackage package;
    const auto document = package.open();
    EXPECT_EQ(document->nodeID(), VLDocumentTest::inodeOf(package.path()));
    EXPECT_EQ(document->bookmarkData(), QDir(package.path()).absolutePath().toUtf8());
}

} // namespace
