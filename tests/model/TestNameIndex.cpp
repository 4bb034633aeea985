/*
 * Checks the look-ups of a context that find an author by name and a role record by name and role.
 * Records are made through an item or by hand with insertNewObject, then renamed, relinked,
 * deleted, registered or saved, and the same question is asked again. The rule behind the tests is
 * that a look-up gives a registered, undeleted record whose present author and role match, and
 * null only when there is none. Single cases come first, then random runs and an index built in
 * slices, both compared with a plain scan of the records through answers().
 */
#include <QDeadlineTimer>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include "LibraryFixture.h"
#include "model/VLItem.h"
#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"

namespace {

const QString author = QStringLiteral("VLAuthor");
const QString authorRole = QStringLiteral("VLAuthorRole");

QVariantMap roleDictionary(const QString &name, const QString &role)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("role"), role}};
}

// The author role records an item names, made or found as the kinds do.
VLRoleRecord *authorRecord(LibraryFixture &library, VLItem *item, const QString &name, const QString &role)
{
    // One dictionary in should give one oid out. With EmptyText a null role is kept as empty text:
    // after a save and reopening, a record made with QString() is found under "" and not under a
    // null role.
    const QStringList oids
        = item->roleOidArrayForIncomingArray({roleDictionary(name, role)}, authorRole, VLItem::MissingRole::EmptyText);
    // Null tells the caller that no single oid came back, or that the oid does not lead to a role
    // record.
    return oids.size() == 1 ? dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(authorRole, oids.first()))
                            : nullptr;
}

TEST(NameIndex, FollowsInsertsRenamesAndDeletions)
{
    LibraryFixture library;
    VLManagedObjectContext &context = *library.context;
    VLItem *item = library.insertItem();
    VLRoleRecord *record = authorRecord(library, item, QStringLiteral("Ann Lee"), QStringLiteral("ed."));
    ASSERT_NE(record, nullptr);
    VLNamedEntity *ann = record->namedEntity();
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Ann Lee")), ann);
    EXPECT_EQ(context.roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Lee"), QStringLiteral("ed.")), record);
    EXPECT_EQ(
        context.roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Lee"), QStringLiteral("trans.")), nullptr);
    // The match is case-sensitive.
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("ann lee")), nullptr);

    // A renamed author is found by the new name only, with its role records.
    ann->setValue(QStringLiteral("name"), QStringLiteral("Ann Lee-Park"));
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Ann Lee")), nullptr);
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Ann Lee-Park")), ann);
    EXPECT_EQ(
        context.roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Lee-Park"), QStringLiteral("ed.")), record);
    // Asking through the item has to reach the same record; an index still holding the old name
    // would lead to a second Ann Lee-Park.
    EXPECT_EQ(authorRecord(library, item, QStringLiteral("Ann Lee-Park"), QStringLiteral("ed.")), record);

    // A record linked to another author moves with its link.
    VLRoleRecord *other = authorRecord(library, item, QStringLiteral("Bo Ek"), QStringLiteral("ed."));
    ASSERT_NE(other, nullptr);
    // From here two records answer to Bo Ek as "ed.", the moved one and his own, so either is
    // accepted below. The question for Ann Lee-Park has no record left.
    record->setNamedEntity(other->namedEntity());
    EXPECT_EQ(
        context.roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Lee-Park"), QStringLiteral("ed.")), nullptr);
    const VLRoleRecord *found
        = context.roleRecordWithNameAndRole(authorRole, QStringLiteral("Bo Ek"), QStringLiteral("ed."));
    EXPECT_TRUE(found == record || found == other);

    // Deleted ones are passed over, and the next search makes a new one.
    ASSERT_TRUE(library.save());
    // The save above makes this the deletion of an author the store already holds.
    context.deleteObject(ann);
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Ann Lee-Park")), nullptr);
    VLRoleRecord *remade = authorRecord(library, item, QStringLiteral("Ann Lee-Park"), QStringLiteral("ed."));
    ASSERT_NE(remade, nullptr);
    // The deleted author must not be taken up again, although the name is the same.
    EXPECT_NE(remade->namedEntity(), ann);
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Ann Lee-Park")), remade->namedEntity());
}

TEST(NameIndex, AFailedSaveKeepsWhatItFindsAndAReopenedLibraryFindsTheSame)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    VLRoleRecord *record = authorRecord(library, item, QStringLiteral("Ann Lee"), QString());
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(library.save());
    // The rename and the new record below are both left unsaved, so the failing save has a change
    // and an insertion pending.
    record->namedEntity()->setValue(QStringLiteral("name"), QStringLiteral("Ann Park"));
    VLRoleRecord *added = authorRecord(library, item, QStringLiteral("Cy Ode"), QStringLiteral("trans."));

    // A gate that answers false makes save() fail. The pending objects must still be found under
    // their unsaved names, or a retry would create duplicates. The empty gate set further down
    // lets the next save through.
    library.context->store()->setCommitGate([] { return false; });
    EXPECT_FALSE(library.context->save());
    EXPECT_EQ(authorRecord(library, item, QStringLiteral("Ann Park"), QString()), record);
    EXPECT_EQ(authorRecord(library, item, QStringLiteral("Cy Ode"), QStringLiteral("trans.")), added);
    library.context->store()->setCommitGate({});
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    const VLRoleRecord *reread
        = reader->roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Park"), QStringLiteral(""));
    ASSERT_NE(reread, nullptr);
    // The reader is another context, so records are matched by oid instead of by pointer.
    EXPECT_EQ(reread->oid(), record->oid());
    EXPECT_EQ(reader->roleRecordWithNameAndRole(authorRole, QStringLiteral("Ann Park"), QString()), nullptr)
        << "the empty role is another role than none";
    EXPECT_EQ(reader->namedEntityWithName(author, QStringLiteral("Ann Lee")), nullptr);
    ASSERT_NE(reader->namedEntityWithName(author, QStringLiteral("Cy Ode")), nullptr);
    EXPECT_EQ(reader->namedEntityWithName(author, QStringLiteral("Cy Ode"))->oid(), added->namedEntity()->oid());
}

TEST(NameIndex, ObjectsAreFoundWhileRegistered)
{
    LibraryFixture library;
    VLManagedObjectContext &context = *library.context;
    // Asked before the author exists, so a null answer remembered from here would show in the next
    // look-up.
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Dee")), nullptr);
    auto *dee = context.insertNewObject<VLNamedEntity>(author);
    dee->setName(QStringLiteral("Dee"));
    context.registerObject(author, dee);
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Dee")), dee);
    // The test leaves the object's name alone; losing the registration is enough for it not to be
    // found.
    context.unregisterObject(author, dee->oid());
    EXPECT_EQ(context.namedEntityWithName(author, QStringLiteral("Dee")), nullptr);
}

// A record found by name and role is found so only while everything it was found by still holds:
// each kind of change (its role, its author's name, its link, its deletion, its registration, the
// save of its author's deletion, another record registered ahead of it) changes what the same
// question answers, asked once or twice.
TEST(NameIndex, ARecordIsFoundOnlyWhileWhatItWasFoundByHolds)
{
    const QString ann = QStringLiteral("Ann Lee");
    const QString editor = QStringLiteral("ed.");
    // One kind of change, with the record expected afterwards. Each case runs in a new library
    // where a single record is Ann Lee as "ed.", so a change that breaks the match leaves null.
    struct Case
    {
        const char *label;
        // Changes the library; answers the record the look-up of Ann Lee as editor is to give.
        std::function<VLRoleRecord *(LibraryFixture &, VLRoleRecord *)> change;
    };
    const Case cases[] = {
        {"nothing", [](LibraryFixture &, VLRoleRecord *record) { return record; }},
        {"its role",
            [](LibraryFixture &, VLRoleRecord *record) -> VLRoleRecord * {
                record->setRole(QStringLiteral("trans."));
                return nullptr;
            }},
        {"its author's name",
            [](LibraryFixture &, VLRoleRecord *record) -> VLRoleRecord * {
                record->namedEntity()->setName(QStringLiteral("Ann Park"));
                return nullptr;
            }},
        {"its link",
            [](LibraryFixture &library, VLRoleRecord *record) -> VLRoleRecord * {
                // This author is never registered; the record's link alone decides that it no
                // longer belongs to Ann Lee.
                auto *bo = library.context->insertNewObject<VLNamedEntity>(author);
                bo->setName(QStringLiteral("Bo Ek"));
                record->setNamedEntity(bo);
                return nullptr;
            }},
        {"its deletion",
            [](LibraryFixture &library, VLRoleRecord *record) -> VLRoleRecord * {
                library.context->deleteObject(record);
                return nullptr;
            }},
        {"its registration taken out",
            [](LibraryFixture &library, VLRoleRecord *record) -> VLRoleRecord * {
                library.context->unregisterObject(authorRole, record->oid());
                return nullptr;
            }},
        {"its author's deletion saved",
            [](LibraryFixture &library, VLRoleRecord *record) -> VLRoleRecord * {
                library.context->deleteObject(record->namedEntity());
                // The test does not delete the role record itself. It must stop being found
                // because its author is gone, and stay so once the deletion is saved.
                EXPECT_TRUE(library.save());
                return nullptr;
            }},
    };
    for (const Case &c : cases) {
        LibraryFixture library;
        VLRoleRecord *record = authorRecord(library, library.insertItem(), ann, editor);
        ASSERT_NE(record, nullptr) << c.label;
        // The second round may be answered from what the first one found, so both a fresh and a
        // repeated answer are checked, here and again after the change.
        for (int time = 0; time < 2; ++time)
            ASSERT_EQ(library.context->roleRecordWithNameAndRole(authorRole, ann, editor), record) << c.label;
        VLRoleRecord *expected = c.change(library, record);
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(library.context->roleRecordWithNameAndRole(authorRole, ann, editor), expected) << c.label;
    }

    // A record made ahead of the one found but not registered is passed over until it is; then
    // either may be found, and it stands in for the other once that one is gone.
    LibraryFixture library;
    VLManagedObjectContext &context = *library.context;
    // Made with another role so that Ann Lee exists for the next record to link to, while no
    // registered record answers to "ed." yet.
    VLRoleRecord *first = authorRecord(library, library.insertItem(), ann, QStringLiteral("trans."));
    ASSERT_NE(first, nullptr);
    auto *ahead = context.insertNewObject<VLRoleRecord>(authorRole);
    ahead->setRole(editor);
    ahead->setNamedEntity(first->namedEntity());
    // The record made by hand already has the name and role but is not registered, so the item has
    // to make a new one instead of taking it.
    VLRoleRecord *found = authorRecord(library, library.insertItem(), ann, editor);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, ahead);
    EXPECT_EQ(context.roleRecordWithNameAndRole(authorRole, ann, editor), found);
    context.registerObject(authorRole, ahead);
    const VLRoleRecord *either = context.roleRecordWithNameAndRole(authorRole, ann, editor);
    EXPECT_TRUE(either == found || either == ahead);
    // Deletes the record that was given. If that was the item's, the one made by hand has to
    // answer next, and the other way round, so removing one record must not hide its equal.
    context.deleteObject(either == found ? static_cast<VLRoleRecord *>(found) : ahead);
    EXPECT_EQ(context.roleRecordWithNameAndRole(authorRole, ann, editor), either == found ? ahead : found);
}

// Whether the record is one the look-up may give for the name and role, read from the record and
// the oid dictionary alone.
bool answers(VLManagedObjectContext &context, const VLRoleRecord *record, const QString &name, const QString &role)
{
    // Serves as the yardstick for the look-ups, so it must not call them itself. The registration
    // is checked by pointer because another record may have taken this oid in the dictionary, and
    // then this one no longer answers.
    const VLNamedEntity *entity = record->namedEntity();
    return !record->isDeleted() && entity && !entity->isDeleted() && entity->name() == name && record->hasRole(role)
        && context.objectForEntity(authorRole, record->oid()) == record;
}

// Random runs of every kind of change, each followed by every question of a few names and roles:
// the look-up gives a record that answers, and nothing only when no registered record does.
TEST(NameIndex, AgreesWithASearchOfEveryRecordAfterAnyRunOfChanges)
{
    const QStringList names = {QStringLiteral("Ann Lee"), QStringLiteral("Bo Ek"), QStringLiteral("Cy")};
    const QStringList roles = {QString(), QStringLiteral(""), QStringLiteral("ed."), QStringLiteral("trans.")};
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        // The seeds are fixed, so the seed and step in the trace lead back to a failing run.
        std::mt19937 random(seed);
        // The list must not be empty, as its size is the divisor; anyRecord and anyEntity check
        // that first and give null.
        const auto pick = [&random](const auto &list) { return list.at(qsizetype(random() % list.size())); };
        LibraryFixture library;
        VLManagedObjectContext &context = *library.context;
        VLItem *item = library.insertItem();
        // Holds each record the run makes, deleted and unregistered ones too. The scan still reads
        // them after later saves, so the context must keep such objects alive. A record found
        // again is added twice, which does not change the scan's result.
        QList<VLRoleRecord *> records;
        QList<VLNamedEntity *> entities;
        const auto anyRecord = [&]() -> VLRoleRecord * { return records.isEmpty() ? nullptr : pick(records); };
        const auto anyEntity = [&]() -> VLNamedEntity * { return entities.isEmpty() ? nullptr : pick(entities); };
        for (int step = 0; step < 250; ++step) {
            const unsigned change = random() % 11;
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step << ", change " << change);
            // Drawn before the switch, so a case may be handed a deleted or unregistered object,
            // or null while the lists are still empty.
            VLRoleRecord *record = anyRecord();
            VLNamedEntity *entity = anyEntity();
            switch (change) {
            // Both 0 and 1 lead here, so this is drawn twice as often as each other case.
            case 0:
            case 1:
                if (VLRoleRecord *made = authorRecord(library, item, pick(names), pick(roles))) {
                    records << made;
                    entities << made->namedEntity();
                }
                break;
            case 2: {
                // Made by hand, registered later or never.
                auto *made = context.insertNewObject<VLRoleRecord>(authorRole);
                made->setRole(pick(roles));
                made->setNamedEntity(entity);
                records << made;
                break;
            }
            case 3:
                if (record)
                    record->setRole(pick(roles));
                break;
            // One rename changes the answers for all records linked to this author at once.
            case 4:
                if (entity)
                    entity->setName(pick(names));
                break;
            case 5:
                // One time in four the link is taken away, so records without an author come up as
                // well; answers() rejects those.
                if (record)
                    record->setNamedEntity(random() % 4 ? entity : nullptr);
                break;
            case 6:
                // With both at hand, a record is deleted one time in three and an author two times
                // in nine (2/3 of 1/3); otherwise nothing happens.
                if (record && random() % 3 == 0)
                    context.deleteObject(record);
                else if (entity && random() % 3 == 0)
                    context.deleteObject(entity);
                break;
            case 7:
                if (record && !record->isDeleted())
                    context.registerObject(authorRole, record);
                break;
            case 8:
                // Another record registered under a registered one's oid takes its place.
                if (record && entity) {
                    auto *twin = context.insertNewObject<VLRoleRecord>(authorRole);
                    twin->setValue(VLManagedObject::oidKey, record->oid());
                    twin->setRole(record->role());
                    twin->setNamedEntity(entity);
                    context.registerObject(authorRole, twin);
                    records << twin;
                }
                break;
            case 9:
                // Half the time the record gets a new oid without the test registering it again,
                // otherwise its registration is taken out. What may be found afterwards is judged
                // by what the dictionary then holds.
                if (record && random() % 2)
                    record->setValue(VLManagedObject::oidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
                else if (record)
                    context.unregisterObject(authorRole, record->oid());
                break;
            case 10:
                ASSERT_TRUE(library.save());
                break;
            }
            // Three names by four roles make twelve questions after each step, with the null and
            // the empty role asked apart. Over 250 steps and four seeds that is 12000.
            for (const QString &name : names) {
                for (const QString &role : roles) {
                    const VLRoleRecord *found = context.roleRecordWithNameAndRole(authorRole, name, role);
                    const bool anyAnswers = std::any_of(records.cbegin(), records.cend(),
                        [&](const VLRoleRecord *each) { return answers(context, each, name, role); });
                    // Several records may match, so the one given only has to be a match, while a
                    // null answer is held against the whole list.
                    if (found)
                        EXPECT_TRUE(answers(context, found, name, role))
                            << name.toStdString() << " / " << role.toStdString();
                    else
                        EXPECT_FALSE(anyAnswers) << name.toStdString() << " / " << role.toStdString();
                }
            }
            // Stops at the first failing step, since a wrong index could report again at each
            // later one and bury the change that caused it.
            if (HasFailure())
                return;
        }
    }
}

// The role index made ahead, a slice at a time, with the library changed between two slices,
// answers as the index made at the first look-up would, and that look-up makes none.
TEST(NameIndex, AnIndexMadeAheadInSlicesAnswersAsOneMadeAtTheFirstLookUp)
{
    struct Case
    {
        const char *label;
        // Returns nothing, unlike in the table of the earlier test: the expected answers are read
        // from the records afterwards.
        std::function<void(VLManagedObjectContext &, VLRoleRecord *)> change;
    };
    const Case cases[] = {
        {"nothing", [](VLManagedObjectContext &, VLRoleRecord *) {}},
        {"a record's role", [](VLManagedObjectContext &, VLRoleRecord *record) { record->setRole(QStringLiteral("trans.")); }},
        {"its author's name",
            [](VLManagedObjectContext &, VLRoleRecord *record) { record->namedEntity()->setName(QStringLiteral("Renamed")); }},
        {"its deletion", [](VLManagedObjectContext &context, VLRoleRecord *record) { context.deleteObject(record); }},
        {"its registration taken out",
            [](VLManagedObjectContext &context, VLRoleRecord *record) { context.unregisterObject(authorRole, record->oid()); }},
        {"another record registered",
            [](VLManagedObjectContext &context, VLRoleRecord *record) {
                // No saved record has the role "trans.", so this gives an answer to a question
                // that had none when the first slice ran.
                auto *made = context.insertNewObject<VLRoleRecord>(authorRole);
                made->setRole(QStringLiteral("trans."));
                made->setNamedEntity(record->namedEntity());
                context.registerObject(authorRole, made);
            }},
    };
    // Must be large enough that the first slice, and at least one more after the change, leave
    // work over; with too few records the checks on the slices fail.
    constexpr int authors = 300;
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // The first 300 rounds give each author an "ed." record, the next 300 give the same authors
    // one without a role: round 300 is Author 0 again. That makes 600 records for 300 authors.
    for (int made = 0; made < 2 * authors; ++made)
        ASSERT_NE(authorRecord(library, item, QStringLiteral("Author %1").arg(made % authors),
                      made < authors ? QStringLiteral("ed.") : QString()),
            nullptr);
    ASSERT_TRUE(library.save());
    QStringList names = {QStringLiteral("Renamed")};
    for (int index = 0; index < authors; ++index)
        names << QStringLiteral("Author %1").arg(index);
    const QStringList roles = {QString(), QStringLiteral(""), QStringLiteral("ed."), QStringLiteral("trans.")};

    for (const Case &c : cases) {
        // Each case gets its own context, so its index starts unmade and the unsaved change of the
        // case before is not in it.
        const auto reader = library.reopened();
        const qsizetype builds = reader->indexBuilds();
        // A slice of no time still files some records.
        ASSERT_FALSE(reader->prepareLookups(QDeadlineTimer(0))) << c.label;
        // Taken before the change, as a deleted or unregistered record may be missing from the
        // dictionary later. The second pass below adds a record registered by the change; others
        // then stand in the list twice, which the scan does not mind.
        const QList<VLManagedObject *> objects = reader->oidObjectDictionary().value(authorRole).values();
        QList<VLRoleRecord *> records;
        for (VLManagedObject *object : objects)
            records << dynamic_cast<VLRoleRecord *>(object);
        c.change(*reader, records.first());
        // Counts the slice already run. Each further unfinished slice adds one, so a value above 1
        // shows that work was left even after the change. The limit of 1000 ends the loop should
        // the slices make no progress.
        int slices = 1;
        while (!reader->prepareLookups(QDeadlineTimer(0)))
            ASSERT_LT(++slices, 1000) << c.label;
        EXPECT_GT(slices, 1) << c.label;
        // All slices together count as one build, and the change between them must not start
        // another.
        EXPECT_EQ(reader->indexBuilds(), builds + 1) << c.label;
        for (VLManagedObject *object : reader->oidObjectDictionary().value(authorRole))
            records << dynamic_cast<VLRoleRecord *>(object);
        // The 301 names by four roles make 1204 questions for each case, the new name "Renamed"
        // among them.
        for (const QString &name : std::as_const(names)) {
            for (const QString &role : roles) {
                const VLRoleRecord *found = reader->roleRecordWithNameAndRole(authorRole, name, role);
                const bool anyAnswers = std::any_of(records.cbegin(), records.cend(),
                    [&](const VLRoleRecord *each) { return answers(*reader, each, name, role); });
                if (found)
                    EXPECT_TRUE(answers(*reader, found, name, role)) << c.label << ": " << name.toStdString();
                else
                    EXPECT_FALSE(anyAnswers) << c.label << ": " << name.toStdString() << " / " << role.toStdString();
            }
        }
        EXPECT_EQ(reader->indexBuilds(), builds + 1) << c.label << ": the look-ups used the index made ahead";
    }
}

} // namespace
