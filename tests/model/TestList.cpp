#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QtPrinters.h"

#include "FakeLibrary.h"
#include "LibraryFolder.h"
#include "ListUpdates.h"
#include "model/VLList.h"
#include "model/VLOid.h"
#include "model/VLOidArray.h"
#include "model/VLSmartList.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLFetchRequest.h"

namespace {

using VLTest::FakeItem;

const QRegularExpression uuidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

VLList *listNamed(VLObjectContext &context, const QString &name)
{
    const QList<VLStoredObject *> found
        = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::nameKey, name)});
    return found.size() == 1 ? dynamic_cast<VLList *>(found.first()) : nullptr;
}

TEST(List, ANewListHasAFreshOidTheDefaultNameAndNoItems)
{
    VLManagedObjectContext context;
    VLTest::ListUpdates updates;
    VLList *list = VLList::createInManagedObjectContext(context, 7);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(uuidForm.match(list->oid()).hasMatch()) << list->oid().toStdString();
    EXPECT_EQ(list->value(VLList::nameKey), QStringLiteral("untitled list"));
    EXPECT_EQ(list->value(VLList::orderKey).toLongLong(), 7);
    EXPECT_EQ(list->value(VLList::libraryFlagKey), QVariant(false));
    EXPECT_FALSE(list->value(VLList::toItemDataKey).isValid());
    EXPECT_TRUE(list->itemOids().isEmpty());
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->allowsItemDrop());
    EXPECT_NE(VLList::createInManagedObjectContext(context, 8)->oid(), list->oid());
    EXPECT_TRUE(updates.oids.isEmpty());
}

TEST(List, AddingAnItemPutsItsOidInFrontEvenWhenAlreadyListed)
{
    VLManagedObjectContext context;
    VLList *list = VLList::createInManagedObjectContext(context, 0);
    const FakeItem first;
    const FakeItem second;
    list->addItem(first);
    list->addItem(second);
    list->addItem(first);
    EXPECT_EQ(list->itemOids(), QStringList({first.itemOid(), second.itemOid(), first.itemOid()}));
    EXPECT_EQ(list->count(), 3);
    // What is stored is the working array as a binary property list of texts.
    const QByteArray data = list->value(VLList::toItemDataKey).toByteArray();
    EXPECT_TRUE(data.startsWith("bplist00"));
    EXPECT_EQ(
        VLPropertyList::fromData(data), QVariant(QVariantList({first.itemOid(), second.itemOid(), first.itemOid()})));
}

// A holder of the oids learns from the list's stamps, without the oids, how many were put in front
// since it took them, and that nothing else changed; any other change, or another list, gives -1.
TEST(List, StampsTellOnlyOidsAddedInFrontSinceAnEarlierStamp)
{
    VLManagedObjectContext context;
    VLList *list = VLList::createInManagedObjectContext(context, 0);
    VLList *other = VLList::createInManagedObjectContext(context, 1);
    const FakeItem first;
    const FakeItem second;
    list->addItem(first);
    const VLList::Stamp then = list->stamp();
    const qsizetype countThen = list->count();

    struct Case
    {
        const char *change;
        std::function<void()> apply;
        qsizetype added;
    };
    const std::vector<Case> cases {
        {"nothing", [] {}, 0},
        {"one added", [&] { list->addItem(second); }, 1},
        {"two more added at once",
            [&] {
                list->addItems({&first, &second});
            },
            3},
        {"stored", [&] { list->updateListData(); }, 3},
        {"the same oids set again", [&] { list->setItemOids(list->itemOids()); }, -1},
        {"added after that", [&] { list->addItem(first); }, -1},
    };
    for (const Case &step : cases) {
        step.apply();
        EXPECT_EQ(VLList::addedInFrontSince(then, countThen, list->stamp(), list->count()), step.added) << step.change;
    }
    EXPECT_EQ(VLList::addedInFrontSince(then, countThen, other->stamp(), countThen), -1) << "another list";
    // A count that the oids added do not explain is not trusted either.
    const VLList::Stamp now = list->stamp();
    list->addItem(second);
    EXPECT_EQ(VLList::addedInFrontSince(now, list->count() - 1, list->stamp(), list->count()), 1);
    EXPECT_EQ(VLList::addedInFrontSince(now, list->count(), list->stamp(), list->count()), -1);
}

// Told before items are added, a holder that lets go of its copy leaves the list its oids alone:
// they are added in front of the same array instead of being copied whole for every item.
TEST(List, AHolderThatLetsGoBeforeAnAddLeavesTheOidsAddedInPlace)
{
    VLManagedObjectContext context;
    VLList *list = VLList::createInManagedObjectContext(context, 0);
    const QStringList listed = {VLOid::uuid(), VLOid::uuid(), VLOid::uuid()};
    list->setItemOids(listed);
    QObject holder;
    QStringList held = list->itemOids();
    int told = 0;
    VLNotificationCenter::defaultCenter().addObserver(
        VLList::listWillAddItemsNotification, &holder, [&](const VLNotification &notification) {
            EXPECT_EQ(notification.object.toString(), list->oid());
            // Still the oids as they were.
            EXPECT_EQ(list->itemOids(), held);
            ++told;
            held = QStringList();
        });
    std::vector<std::unique_ptr<FakeItem>> items;
    const QString *front = nullptr;
    for (int index = 0; index < 5; ++index) {
        items.push_back(std::make_unique<FakeItem>());
        list->addItem(*items.back());
        held = list->itemOids();
        if (front) {
            EXPECT_EQ(held.constData(), front - 1) << "add " << index;
        }
        front = held.constData();
    }
    EXPECT_EQ(told, 5);
    EXPECT_EQ(held.size(), 8);
    EXPECT_EQ(held.first(), items.back()->itemOid());
    EXPECT_EQ(held.mid(5), listed);

    // An empty add changes nothing and says nothing.
    list->addItems({});
    EXPECT_EQ(told, 5);
}

// Copies of items go after their sources: the list announces the change around it, a holder that
// let go finds the same oids in their order, learns from its stamp where the new ones stand, and a
// save stores the list as it now reads.
TEST(List, OidsPutInAfterTheirPlacesAreFollowedByStampsAndStoredInOrder)
{
    VLTest::LibraryFolder library;
    const QStringList listed = {VLOid::uuid(), VLOid::uuid(), VLOid::uuid(), VLOid::uuid(), VLOid::uuid()};
    const QString a = VLOid::uuid();
    const QString b = VLOid::uuid();
    const QString c = VLOid::uuid();
    QStringList expected;
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        list->setItemOids(listed);
        ASSERT_TRUE(context->save());

        QObject holder;
        QStringList held = list->itemOids();
        QStringList told;
        VLNotificationCenter::defaultCenter().addObserver(
            VLList::listWillAddItemsNotification, &holder, [&](const VLNotification &) {
                told << QStringLiteral("will add");
                held = QStringList();
            });
        VLTest::ListUpdates updates;
        const VLList::Stamp then = list->stamp();
        const qsizetype countThen = list->count();
        // Nothing to follow reads as the place -1.
        const auto placesSince = [&list](const VLList::Stamp &stamp, qsizetype count) {
            return list->insertedSince(stamp, count).value_or(std::vector<qsizetype> {-1});
        };

        list->insertItemOids({{3, c}, {0, a}});
        expected = {listed[0], a, listed[1], listed[2], listed[3], c, listed[4]};
        EXPECT_EQ(list->itemOids(), expected);
        EXPECT_EQ(told, QStringList({"will add"}));
        EXPECT_EQ(updates.oids, QStringList({list->oid()}));
        EXPECT_TRUE(list->isUpdated());
        EXPECT_EQ(placesSince(then, countThen), std::vector<qsizetype>({1, 5}));
        EXPECT_EQ(VLList::addedInFrontSince(then, countThen, list->stamp(), list->count()), -1);

        // A later copy above the earlier ones moves them down.
        list->insertItemOids({{0, b}});
        expected.insert(1, b);
        EXPECT_EQ(list->itemOids(), expected);
        EXPECT_EQ(placesSince(then, countThen), std::vector<qsizetype>({1, 2, 6}));
        const VLList::Stamp afterCopies = list->stamp();
        EXPECT_EQ(placesSince(afterCopies, list->count()), std::vector<qsizetype>());
        EXPECT_EQ(placesSince(then, countThen - 1), std::vector<qsizetype>({-1}))
            << "a count the copies do not explain";

        // Read before the save, the data already holds the copies in their places.
        EXPECT_EQ(VLPropertyList::fromData(list->value(VLList::toItemDataKey).toByteArray()),
            QVariant(QVariantList(expected.cbegin(), expected.cend())));
        ASSERT_TRUE(context->save());

        // Anything else since is no copying to follow.
        const FakeItem item;
        list->addItem(item);
        EXPECT_EQ(placesSince(afterCopies, list->count() - 1), std::vector<qsizetype>({-1})) << "added in front";
        list->setItemOids(expected);
        EXPECT_EQ(placesSince(afterCopies, list->count()), std::vector<qsizetype>({-1})) << "set afresh";
    }
    auto context = library.open();
    EXPECT_EQ(listNamed(*context, QStringLiteral("Shelf"))->itemOids(), expected);
}

// A list read from its store has room in front already: the first item added after opening a
// large library does not move every oid the list holds.
TEST(List, AListReadFromItsStoreGrowsInFrontInPlace)
{
    VLTest::LibraryFolder library;
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Read next"));
        list->setItemOids({VLOid::uuid(), VLOid::uuid(), VLOid::uuid()});
        list->updateListData();
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    VLList *list = listNamed(*context, QStringLiteral("Read next"));
    ASSERT_NE(list, nullptr);
    QStringList read = list->itemOids();
    const QString *front = read.constData();
    // A copy of the oids in an array of its own: sharing the list's would make it copy.
    const QStringList stored(read.cbegin(), read.cend());
    read = QStringList();
    FakeItem item;
    list->addItem(item);
    const QStringList held = list->itemOids();
    EXPECT_EQ(held.constData(), front - 1);
    EXPECT_EQ(held.first(), item.itemOid());
    EXPECT_EQ(held.mid(1), stored);
}

TEST(List, OrderAndRepeatsSurviveASaveAndTheOidIsNewOnEveryOpening)
{
    VLTest::LibraryFolder library;
    const QStringList oids = {"c", "a", "b", "a", "c", "c"};
    QString firstOid;
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Read next"));
        list->setItemOids(oids);
        list->updateListData();
        firstOid = list->oid();
        VLList *untouched = VLList::createInManagedObjectContext(*context, 2);
        untouched->setValue(VLList::nameKey, QStringLiteral("Never filled"));
        untouched->setItemOids({"lost"});
        ASSERT_TRUE(context->save());
    }

    auto context = library.open();
    VLList *list = listNamed(*context, QStringLiteral("Read next"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemOids(), oids);
    EXPECT_EQ(list->value(VLList::orderKey).toLongLong(), 1);
    EXPECT_TRUE(uuidForm.match(list->oid()).hasMatch());
    EXPECT_NE(list->oid(), firstOid);

    // Oids that were never stored are gone; the rest of the list is kept.
    VLList *untouched = listNamed(*context, QStringLiteral("Never filled"));
    ASSERT_NE(untouched, nullptr);
    EXPECT_TRUE(untouched->itemOids().isEmpty());
    EXPECT_EQ(untouched->value(VLList::orderKey).toLongLong(), 2);
    EXPECT_EQ(untouched->value(VLList::libraryFlagKey), QVariant(false));

    // The main list of the empty store is a list like any other.
    const QList<VLStoredObject *> mains
        = context->fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    ASSERT_EQ(mains.size(), 1);
    auto *main = dynamic_cast<VLList *>(mains.first());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->itemOids().isEmpty());
    EXPECT_TRUE(uuidForm.match(main->oid()).hasMatch());
}

TEST(List, ListUpdatedIsPostedWithTheCurrentOidOnlyWhenTheItemsAreStored)
{
    VLTest::LibraryFolder library;
    const FakeItem item;
    {
        auto context = library.open();
        VLTest::ListUpdates updates;
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        list->setItemOids({"x"});
        ASSERT_TRUE(context->save());
        EXPECT_TRUE(updates.oids.isEmpty());

        list->addItem(item);
        list->updateListData();
        EXPECT_EQ(updates.oids, QStringList({list->oid(), list->oid()}));
        ASSERT_TRUE(context->save());
    }

    auto context = library.open();
    VLTest::ListUpdates updates;
    VLList *list = listNamed(*context, QStringLiteral("Shelf"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(updates.oids.isEmpty());
    list->addItem(item);
    EXPECT_EQ(updates.oids, QStringList({list->oid()}));
    EXPECT_EQ(list->itemOids(), QStringList({item.itemOid(), item.itemOid(), "x"}));
}

TEST(List, ManyAddsAreEncodedOnceAndStoredByEverySave)
{
    VLTest::LibraryFolder library;
    QStringList expected;
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        ASSERT_TRUE(context->save());
        // Batches as the application saves them; the list is a saved object between them.
        for (int batch = 0; batch < 3; ++batch) {
            for (int index = 0; index < 40; ++index) {
                const FakeItem item;
                list->addItem(item);
                expected.prepend(item.itemOid());
            }
            EXPECT_TRUE(list->isUpdated());
            // Read before the save, the data already holds every added item.
            EXPECT_EQ(VLPropertyList::fromData(list->value(VLList::toItemDataKey).toByteArray()),
                QVariant(QVariantList(expected.cbegin(), expected.cend())));
            ASSERT_TRUE(context->save());
        }
        // Data set by hand wins over the items added before it.
        list->addItem(FakeItem());
        list->setValue(
            VLList::toItemDataKey, VLPropertyList::toData(QVariantList {"kept"}, VLPropertyList::Format::Binary));
        ASSERT_TRUE(context->save());
    }
    {
        auto context = library.open();
        VLList *list = listNamed(*context, QStringLiteral("Shelf"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemOids(), QStringList {"kept"});
        list->setItemOids(expected);
        list->updateListData();
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    EXPECT_EQ(listNamed(*context, QStringLiteral("Shelf"))->itemOids(), expected);
}

// A list that no longer fits in its row's page (some hundred items) has its old pages freed
// without zeroing when a save replaces it; they are still the last saved state until the commit:
// a crash in that save brings back the items saved before, and the save itself stores them all.
TEST(List, AGrowingLongListComesBackAsLastSavedAfterACrashInTheNextSave)
{
    VLTest::LibraryFolder library;
    QStringList saved;
    QStringList grown;
    QTemporaryDir crash;
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        const auto addItems = [list](QStringList &oids) {
            for (int index = 0; index < 200; ++index) {
                const FakeItem item;
                list->addItem(item);
                oids.prepend(item.itemOid());
            }
        };
        addItems(saved);
        ASSERT_TRUE(context->save());
        ASSERT_GT(list->value(VLList::toItemDataKey).toByteArray().size(), 4096);

        grown = saved;
        addItems(grown);
        // The files as a crash at the moment of the commit would leave them.
        const QString store = context->dataFilePath();
        context->store()->setCommitGate([&] {
            for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
                if (QFile::exists(store + suffix))
                    QFile::copy(store + suffix, crash.filePath(QStringLiteral("data.sql")) + suffix);
            }
            return true;
        });
        ASSERT_TRUE(context->save());
    }

    VLManagedObjectContext crashed;
    crashed.setDocumentPath(crash.path());
    ASSERT_TRUE(crashed.openLibrary());
    ASSERT_NE(listNamed(crashed, QStringLiteral("Shelf")), nullptr);
    EXPECT_EQ(listNamed(crashed, QStringLiteral("Shelf"))->itemOids(), saved);

    auto context = library.open();
    ASSERT_NE(listNamed(*context, QStringLiteral("Shelf")), nullptr);
    EXPECT_EQ(listNamed(*context, QStringLiteral("Shelf"))->itemOids(), grown);
}

// Oids put in and taken out anywhere, as a copy or a removal leaves them, are read back after a
// save in their order, with their repeats, in the bytes storing them afresh gives; the list's data
// reads them at once, before the save, and a change made after one save is saved by the next.
TEST(List, OidsChangedAnywhereReadBackAfterASaveAsStoredAfresh)
{
    VLTest::LibraryFolder library;
    struct Change
    {
        const char *name;
        std::function<QStringList(QStringList)> change;
    };
    const FakeItem entered;
    const Change changes[] = {
        {"a copy below its source",
            [](QStringList oids) {
                oids.insert(2, QStringLiteral("copy"));
                return oids;
            }},
        {"one taken out",
            [](QStringList oids) {
                oids.removeAt(1);
                return oids;
            }},
        {"a repeat at the end", [](QStringList oids) { return oids << oids.first(); }},
        {"emptied", [](const QStringList &) { return QStringList(); }},
    };
    QStringList expected {"a", "b", "c", "d"};
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        list->setItemOids(expected);
        list->updateListData();
        ASSERT_TRUE(context->save());
    }
    for (const Change &step : changes) {
        SCOPED_TRACE(step.name);
        {
            auto context = library.open();
            VLList *list = listNamed(*context, QStringLiteral("Shelf"));
            ASSERT_NE(list, nullptr);
            expected = step.change(list->itemOids());
            list->setItemOids(expected);
            VLTest::ListUpdates updates;
            list->updateListData();
            EXPECT_EQ(updates.oids, QStringList {list->oid()});
            EXPECT_EQ(VLOidArray::fromData(list->value(VLList::toItemDataKey).toByteArray()), expected);
            // Entered after the change and before the save, as the editor may.
            list->addItem(entered);
            expected.prepend(entered.itemOid());
            ASSERT_TRUE(context->save());
            EXPECT_EQ(list->storedValue(VLList::toItemDataKey), QVariant(VLOidArray::toData(expected)));
        }
        auto context = library.open();
        VLList *list = listNamed(*context, QStringLiteral("Shelf"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemOids(), expected);
        EXPECT_EQ(list->storedValue(VLList::toItemDataKey), QVariant(VLOidArray::toData(expected)));
    }
}

// A sort hands the list its own oids in new places; what is stored is what storing them afresh
// stores, also after adding in between, and an order that does not fit the oids is not trusted.
TEST(List, ReorderedOidsAreStoredAsTheSameOidsSetAfresh)
{
    VLManagedObjectContext context;
    const auto storedAfresh = [&context](const QStringList &itemOids) {
        VLList *fresh = VLList::createInManagedObjectContext(context, 1);
        fresh->setItemOids(itemOids);
        fresh->updateListData();
        return fresh->value(VLList::toItemDataKey);
    };
    VLList *list = VLList::createInManagedObjectContext(context, 0);
    list->setItemOids({"a", "b", "a", "c"});
    list->updateListData();
    const FakeItem added;
    const QString newOid = added.itemOid();

    struct Move
    {
        QStringList oids;
        std::vector<int> order;
    };
    struct Step
    {
        const char *name;
        bool addFirst;
        // Applied one after the other before the oids are stored.
        QList<Move> moves;
    };
    const Step steps[] = {
        {"reordered", false, {{{"c", "a", "a", "b"}, {3, 0, 2, 1}}}},
        {"reordered twice", false, {{{"b", "c", "a", "a"}, {3, 0, 1, 2}}, {{"a", "b", "a", "c"}, {2, 0, 3, 1}}}},
        {"an item added, then reordered", true, {{{"c", "a", newOid, "b", "a"}, {4, 1, 0, 2, 3}}}},
        {"an order that does not fit", false, {{{"x", "y", "z", "w", "v"}, {0, 1, 2, 3, 4}}}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.addFirst)
            list->addItem(added);
        for (const Move &move : step.moves)
            list->reorderItemOids(move.oids, move.order);
        list->updateListData();
        const QStringList expected = step.moves.last().oids;
        EXPECT_EQ(list->itemOids(), expected);
        EXPECT_EQ(list->value(VLList::toItemDataKey), storedAfresh(expected));
        // What a save writes, from the bytes stored before the moves.
        list->willSave();
        EXPECT_EQ(list->storedValue(VLList::toItemDataKey), storedAfresh(expected));
    }
}

// The list puts its own oids in a sort's order as it takes them from a sort, whether it holds
// them alone or a caller kept a copy, which stays as it was; an order that is no arrangement of
// its oids changes nothing.
TEST(List, OidsPutInOrderInPlaceAreStoredAsTheSameOidsHandedIn)
{
    VLManagedObjectContext context;
    const FakeItem added;
    struct Step
    {
        const char *name;
        bool addFirst;
        bool keepCopy;
        QList<std::vector<int>> orders;
        // Whether the orders are arrangements of the oids.
        bool arranges;
    };
    const Step steps[] = {
        {"reordered", false, false, {{3, 0, 2, 1}}, true},
        {"reordered twice", false, false, {{3, 0, 1, 2}, {2, 0, 3, 1}}, true},
        {"held elsewhere too", false, true, {{1, 2, 3, 0}}, true},
        {"an item added, then reordered", true, false, {{4, 1, 0, 2, 3}}, true},
        {"an index taken twice", false, false, {{0, 0, 1, 2}}, false},
        {"an index out of range", false, false, {{0, 1, 2, 4}}, false},
        {"too short", false, false, {{1, 0}}, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        VLList *inPlace = VLList::createInManagedObjectContext(context, 0);
        VLList *handedIn = VLList::createInManagedObjectContext(context, 1);
        for (VLList *list : {inPlace, handedIn}) {
            list->setItemOids({"a", "b", "a", "c"});
            list->updateListData();
            if (step.addFirst)
                list->addItem(added);
        }
        const QStringList before = inPlace->itemOids();
        const QStringList kept = step.keepCopy ? before : QStringList();
        QStringList expected = before;
        for (const std::vector<int> &order : step.orders) {
            inPlace->reorderItemOids(order);
            if (!step.arranges)
                continue;
            QStringList moved;
            for (const int place : order)
                moved.append(expected.at(place));
            handedIn->reorderItemOids(moved, order);
            expected = moved;
        }
        EXPECT_EQ(inPlace->itemOids(), expected);
        if (step.keepCopy) {
            EXPECT_EQ(kept, before);
        }
        for (VLList *list : {inPlace, handedIn}) {
            list->updateListData();
            list->willSave();
        }
        EXPECT_EQ(inPlace->value(VLList::toItemDataKey), handedIn->value(VLList::toItemDataKey));
        EXPECT_EQ(inPlace->storedValue(VLList::toItemDataKey), handedIn->storedValue(VLList::toItemDataKey));
    }
}

// A sorted list announces its new order at once and is saved with it, in the bytes storing the
// oids afresh gives.
TEST(List, AReorderedListIsSavedInItsNewOrder)
{
    VLTest::LibraryFolder library;
    const QStringList sorted {"c", "a", "b", "a"};
    {
        auto context = library.open();
        VLList *list = VLList::createInManagedObjectContext(*context, 1);
        list->setValue(VLList::nameKey, QStringLiteral("Shelf"));
        list->setItemOids({"a", "b", "a", "c"});
        list->updateListData();
        ASSERT_TRUE(context->save());
        EXPECT_FALSE(list->isUpdated());

        VLTest::ListUpdates updates;
        list->reorderItemOids(sorted, {3, 0, 1, 2});
        list->updateListData();
        EXPECT_EQ(updates.oids, QStringList {list->oid()});
        EXPECT_TRUE(list->isUpdated());
        EXPECT_EQ(list->value(VLList::toItemDataKey), QVariant(VLOidArray::toData(sorted)));
        ASSERT_TRUE(context->save());
    }
    const QStringList sortedAgain {"a", "a", "b", "c"};
    {
        // Sorted again as soon as it is read.
        auto context = library.open();
        VLList *list = listNamed(*context, QStringLiteral("Shelf"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->itemOids(), sorted);
        EXPECT_EQ(list->storedValue(VLList::toItemDataKey), QVariant(VLOidArray::toData(sorted)));
        list->reorderItemOids(sortedAgain, {1, 3, 2, 0});
        list->updateListData();
        EXPECT_TRUE(list->isUpdated());
        EXPECT_EQ(list->value(VLList::toItemDataKey), QVariant(VLOidArray::toData(sortedAgain)));
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    VLList *list = listNamed(*context, QStringLiteral("Shelf"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemOids(), sortedAgain);
    EXPECT_EQ(list->storedValue(VLList::toItemDataKey), QVariant(VLOidArray::toData(sortedAgain)));
}

TEST(List, StoredOidsThatDoNotReadAsTextsGiveWayToTheItemsAddedLater)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"not a property list", QByteArray("bplist00 but broken"), {}},
        {"a dictionary", VLPropertyList::toData(QVariantMap({{"a", "b"}}), VLPropertyList::Format::Binary), {}},
        {"an array with a number", VLPropertyList::toData(QVariantList({"kept", 4}), VLPropertyList::Format::Binary),
            {"kept"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        VLTest::LibraryFolder library;
        {
            auto context = library.open();
            VLList *list = VLList::createInManagedObjectContext(*context, 1);
            list->setValue(VLList::nameKey, QStringLiteral("Damaged"));
            list->setValue(VLList::toItemDataKey, test.data);
            ASSERT_TRUE(context->save());
        }
        const FakeItem item;
        {
            auto context = library.open();
            VLList *list = listNamed(*context, QStringLiteral("Damaged"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->itemOids(), test.expected);
            list->addItem(item);
            ASSERT_TRUE(context->save());
        }
        auto context = library.open();
        EXPECT_EQ(
            listNamed(*context, QStringLiteral("Damaged"))->itemOids(), QStringList {item.itemOid()} + test.expected);
    }
}

TEST(List, TheDescriptorCountsTheItemsInTheLibrarysWords)
{
    VLManagedObjectContext context;
    const VLTest::FakeDocument document;
    VLList *list = VLList::createInManagedObjectContext(context, 0);
    EXPECT_EQ(list->descriptorForDocument(document), QStringLiteral("0 books"));
    list->addItem(FakeItem());
    EXPECT_EQ(list->descriptorForDocument(document), QStringLiteral("1 book"));
    QStringList many;
    for (int index = 0; index < 1204; ++index)
        many.append(QString::number(index));
    list->setItemOids(many);
    EXPECT_EQ(list->descriptorForDocument(document), QStringLiteral("1,204 books"));
}

TEST(List, SmartListsAreReadBackAsSmartLists)
{
    VLTest::LibraryFolder library;
    {
        auto context = library.open();
        auto *smart = context->insertNewObject<VLSmartList>(VLSmartList::entityName);
        ASSERT_NE(smart, nullptr);
        smart->setValue(VLList::nameKey, QStringLiteral("Smart"));
        ASSERT_TRUE(context->save());
    }
    auto context = library.open();
    VLList *list = listNamed(*context, QStringLiteral("Smart"));
    ASSERT_NE(dynamic_cast<VLSmartList *>(list), nullptr);
    EXPECT_FALSE(list->allowsItemDrop());
}

} // namespace
