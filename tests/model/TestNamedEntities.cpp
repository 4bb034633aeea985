/*
 * Tests how an item's keywords and credited names become shared records, and how the item refers
 * to them by lists of oids. Names go in through the item, which finds or makes a record and keeps
 * or returns its oid; they come out by looking the oids up in the context's dictionary. Keywords
 * match on the name alone, role records on the named entity together with the role. The oid lists
 * are stored as binary property lists, and their readers for texts and for UUID bits are checked
 * against the general property-list reader.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LibraryFixture.h"
#include "model/VLItem.h"
#include "model/VLNamedEntity.h"
#include "model/VLOidArray.h"
#include "model/VLRoleRecord.h"
#include "platform/VLPropertyList.h"

namespace {

const QString keyword = QStringLiteral("VLKeyword");

// An invalid role leaves the key out, while an empty text is a valid variant and keeps it. The
// tests of missing roles depend on that difference.
QVariantMap roleDictionary(const QVariant &name, const QVariant &role = {})
{
    QVariantMap dictionary {{QStringLiteral("name"), name}};
    if (role.isValid())
        dictionary.insert(QStringLiteral("role"), role);
    return dictionary;
}

// Null when the oid isn't found or the object is of another class, so a caller that isn't sure of
// the oid has to check before using it.
VLRoleRecord *roleRecord(const LibraryFixture &library, const QString &entity, const QString &oid)
{
    return dynamic_cast<VLRoleRecord *>(library.context->objectForEntity(entity, oid));
}

TEST(Keywords, FoundOrMadeByExactNameAndStoredAsABinaryOidArray)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // The oid list keeps the order and the repeats of the names: three names give three oids, of
    // which the first and the last are the same.
    item->setKeywords({QStringLiteral("fiction"), QStringLiteral("Fiction"), QStringLiteral("fiction")});

    const QStringList oids = item->keywordOids();
    ASSERT_EQ(oids.size(), 3);
    // Case counts: two names, two records.
    EXPECT_EQ(oids.at(0), oids.at(2));
    EXPECT_NE(oids.at(0), oids.at(1));
    EXPECT_EQ(item->keywords(), QStringList({"fiction", "Fiction", "fiction"}));
    EXPECT_EQ(item->firstKeyword(), QStringLiteral("fiction"));
    EXPECT_EQ(library.context->oidObjectDictionary().value(keyword).size(), 2);

    // The stored form is checked as well as the getters: a binary property list starts with this
    // signature, and its root has to be an array of the oid texts in the same order.
    const QByteArray data = item->value(QStringLiteral("toKeywordData")).toByteArray();
    EXPECT_TRUE(data.startsWith("bplist00"));
    EXPECT_EQ(VLPropertyList::fromData(data), QVariant(QVariantList(oids.cbegin(), oids.cend())));

    // Another item naming the same keyword shares its record.
    VLItem *other = library.insertItem(QStringLiteral("VLAlbum"));
    // Setting by attribute name has to find and make records just as setKeywords does. "Fiction"
    // is found and "poetry" is made, so the count goes from two to three.
    other->setValue(QStringLiteral("keywords"), QStringList({"Fiction", "poetry"}));
    EXPECT_EQ(other->keywordOids().first(), oids.at(1));
    EXPECT_EQ(library.context->oidObjectDictionary().value(keyword).size(), 3);

    ASSERT_TRUE(library.save());
    // Fetching from a reopened library shows that the keyword records themselves were saved, not
    // just the oids held by the items.
    const auto reader = library.reopened();
    EXPECT_EQ(reader->fetch({keyword}).size(), 3);
}

TEST(Keywords, BlankAndNonTextNamesAreSkipped)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // A name counts as blank when it has nothing but white space, including the wide Unicode space
    // U+2003, and the number 42 isn't turned into text. A name that is kept isn't trimmed, so "
    // padded " keeps its spaces.
    item->setKeywords({QString(), QStringLiteral(""), QStringLiteral(" \t\n"), QStringLiteral("\u2003"), 42,
        QStringLiteral(" padded "), QVariant()});
    EXPECT_EQ(item->keywords(), QStringList({" padded "}));

    // An empty list clears what was set before. The first keyword is then a null text, which
    // isNull tells apart from an empty one.
    item->setKeywords({});
    EXPECT_TRUE(item->keywordOids().isEmpty());
    EXPECT_TRUE(item->keywords().isEmpty());
    EXPECT_TRUE(item->firstKeyword().isNull());
    EXPECT_TRUE(VLOidArray::fromData(item->value(QStringLiteral("toKeywordData"))).isEmpty());
}

TEST(Keywords, ARecordGoneFromTheDictionaryDropsOutOfTheNames)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setKeywords({QStringLiteral("war"), QStringLiteral("peace")});
    const QStringList oids = item->keywordOids();

    // The record is both deleted and taken out of the dictionary. The names are looked up through
    // the dictionary, so "war" drops out, but the item's own list isn't rewritten: both oids stay
    // in the getter and in the stored data.
    VLManagedObject *war = library.context->objectForEntity(keyword, oids.first());
    library.context->deleteObject(war);
    library.context->unregisterObject(keyword, oids.first());

    EXPECT_EQ(item->keywords(), QStringList({"peace"}));
    EXPECT_EQ(item->keywordOids(), oids);
    EXPECT_EQ(VLOidArray::fromData(item->value(QStringLiteral("toKeywordData"))), oids);
}

TEST(Keywords, ARecordPendingDeletionIsNotReused)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setKeywords({QStringLiteral("war")});
    VLManagedObject *war = library.context->objectForEntity(keyword, item->keywordOids().first());
    ASSERT_TRUE(library.save());
    // From here until the next save the record is only marked for deletion. Matching the name to
    // it would leave the item pointing at a record that the save removes, so a new record with
    // another oid has to be made.
    library.context->deleteObject(war);

    item->setKeywords({QStringLiteral("war")});
    // The deleted object is read here for the last time, before the save that carries out its
    // deletion.
    EXPECT_NE(item->keywordOids().first(), war->oid());
    ASSERT_TRUE(library.save());
    EXPECT_EQ(item->keywords(), QStringList({"war"}));
}

TEST(Keywords, NamesAreRegisteredEvenWithNothingRegisteredForTheEntity)
{
    LibraryFixture library;
    // keys() returns a list of its own, so unregistering inside the loop doesn't disturb the
    // iteration.
    for (const QString &oid : library.context->oidObjectDictionary().value(keyword).keys())
        library.context->unregisterObject(keyword, oid);
    VLItem *item = library.insertItem();
    // The second "sea" has to find the record made for the first one within the same call, even
    // though the entity had nothing registered when the call began.
    item->setKeywords({QStringLiteral("sea"), QStringLiteral("sea")});
    ASSERT_EQ(item->keywordOids().size(), 2);
    EXPECT_EQ(item->keywordOids().at(0), item->keywordOids().at(1));
    EXPECT_EQ(library.context->fetch({keyword}).size(), 1);
}

TEST(Keywords, OidArrayData)
{
    // Reading never fails outright: a missing value, bytes that are no property list and a root
    // that isn't an array all give an empty list.
    EXPECT_TRUE(VLOidArray::fromData(QVariant()).isEmpty());
    EXPECT_TRUE(VLOidArray::fromData(QByteArray("not a property list")).isEmpty());
    EXPECT_TRUE(
        VLOidArray::fromData(VLPropertyList::toData(QStringLiteral("a"), VLPropertyList::Format::Binary)).isEmpty());
    // Elements that aren't texts are passed over without ending the read, and repeats stay: a, 7,
    // b, a reads as a, b, a.
    const QVariantList mixed {QStringLiteral("a"), 7, QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(VLOidArray::fromData(VLPropertyList::toData(mixed, VLPropertyList::Format::Binary)),
        QStringList({"a", "b", "a"}));
    const QStringList oids {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x")};
    EXPECT_EQ(VLOidArray::fromData(VLOidArray::toData(oids)), oids);
    EXPECT_EQ(VLOidArray::fromData(VLOidArray::toData({})), QStringList());
}

// What the general property-list reader makes of the data: the texts of a root array.
QStringList textsOfGeneralReader(const QByteArray &data)
{
    QStringList texts;
    // Data that can't be read gives an invalid variant, whose list is empty, so damaged data
    // yields no texts here.
    for (const QVariant &element : VLPropertyList::fromData(data).toList()) {
        // Without the type check toString would turn the number 7 into the text "7", which the oid
        // reader leaves out.
        if (element.typeId() == QMetaType::QString)
            texts.append(element.toString());
    }
    return texts;
}

// Bits read straight from the data that differ from the bits of the texts read from it.
bool bitsDisagreeWithTexts(const QByteArray &data)
{
    VLOidArray::Bits bits;
    // Refusing to read the bits counts as agreement, since there is then nothing to compare.
    // Whether a refusal was right is tested separately, by the expected result in the case table.
    if (!VLOidArray::uuidBitsFromData(data, bits))
        return false;
    const QStringList texts = VLOidArray::fromData(data);
    // A different count is a disagreement in itself, and returning here keeps the index below
    // within both lists.
    if (bits.size() != texts.size())
        return true;
    for (qsizetype index = 0; index < texts.size(); ++index) {
        // Each text is converted on its own and compared in both halves. A text that is no UUID
        // also counts as a disagreement, because no bits should have been given for it.
        const VLOidBits ofText = VLOidBits::of(texts.at(index));
        if (!ofText.isUuid || ofText.high != bits.at(index).high || ofText.low != bits.at(index).low)
            return true;
    }
    return false;
}

const QString uuid = QStringLiteral("0f8e2a4c-1b3d-4e5f-9a7b-c6d5e4f3a2b1");
const QString otherUuid = QStringLiteral("ffffffff-0000-4000-8000-00000000000a");

// The bit reader takes the whole list or nothing: one oid that isn't a lower-case UUID of full
// length makes it return false.
TEST(Keywords, OidArrayBitsAreReadOnlyWhereEveryOidIsAUuid)
{
    struct Case
    {
        const char *label;
        QByteArray data;
        // The result expected from uuidBitsFromData; true for an empty list too, which then has no
        // bits.
        bool read;
    };
    // Capitals are refused because both spellings of a UUID have the same bits, although as texts
    // they are different oids. The mixed cases put a good UUID first, so a reader that stopped at
    // the first element would be caught.
    const Case cases[] = {
        {"no data", QByteArray(), true},
        {"an empty list", VLOidArray::toData({}), true},
        {"UUIDs, one twice", VLOidArray::toData({uuid, otherUuid, uuid}), true},
        {"a made-up oid", VLOidArray::toData({uuid, QStringLiteral("oid-1")}), false},
        {"a UUID in capitals", VLOidArray::toData({uuid.toUpper()}), false},
        {"a UUID cut short", VLOidArray::toData({uuid.chopped(1)}), false},
        {"a text in UTF-16", VLOidArray::toData({uuid, QStringLiteral("Zo\u00eb")}), false},
        {"another element", VLPropertyList::toData(QVariantList {uuid, 7}, VLPropertyList::Format::Binary), false},
        {"no property list", QByteArray("not a property list"), false},
    };
    for (const Case &c : cases) {
        VLOidArray::Bits bits;
        EXPECT_EQ(VLOidArray::uuidBitsFromData(c.data, bits), c.read) << c.label;
        EXPECT_FALSE(bitsDisagreeWithTexts(c.data)) << c.label;
    }
    VLOidArray::Bits bits;
    ASSERT_TRUE(VLOidArray::uuidBitsFromData(VLOidArray::toData({otherUuid}), bits));
    ASSERT_EQ(bits.size(), 1);
    // The first 16 hex digits make the high half and the last 16 the low half: ffffffff-0000-4000
    // gives 0xffffffff00004000, and 8000-00000000000a gives 0x800000000000000a.
    EXPECT_EQ(bits.at(0).high, 0xffffffff00004000ull);
    EXPECT_EQ(bits.at(0).low, 0x800000000000000aull);
}

TEST(Keywords, OidArrayReadsAsTheGeneralReaderReadsIt)
{
    QStringList many;
    // The remainder makes 280 different texts, and the last 20 entries repeat oid-0 to oid-19, so
    // the long list also has elements that occur twice.
    for (int index = 0; index < 300; ++index)
        many.append(QStringLiteral("oid-%1").arg(index % 280));
    // Between them the lists have UUIDs, short texts, a text outside ASCII, a text too long for
    // its length to fit in the marker byte, and elements that aren't texts.
    const QList<QByteArray> encodings {
        VLOidArray::toData({uuid, otherUuid, uuid}),
        VLOidArray::toData({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}),
        VLOidArray::toData({QStringLiteral("Zoë"), QStringLiteral("ascii"), QStringLiteral("long text of twenty")}),
        // Counts past the marker and references of two bytes.
        VLOidArray::toData(many),
        VLPropertyList::toData(QVariantList {QStringLiteral("a"), 7, QVariantList {}}, VLPropertyList::Format::Binary),
    };
    for (const QByteArray &encoding : encodings) {
        EXPECT_EQ(VLOidArray::fromData(encoding), textsOfGeneralReader(encoding));
        EXPECT_FALSE(bitsDisagreeWithTexts(encoding));
        // Damage anywhere (a byte changed, the data cut short) reads as the general reader reads it.
        for (qsizetype position = 0; position < std::min<qsizetype>(encoding.size(), 600); ++position) {
            // Six replacements at up to 600 positions give at most 3600 damaged copies of each
            // encoding; the limit keeps the long list from dominating the run.
            for (const char replacement : {'\x00', '\x0f', '\x5f', '\x6f', '\xa3', '\xff'}) {
                // Each copy starts from the undamaged data, so exactly one position is overwritten
                // at a time.
                QByteArray damaged = encoding;
                damaged[position] = replacement;
                // An assertion rather than an expectation, so the first mismatch ends the test
                // instead of repeating itself for thousands of copies.
                ASSERT_EQ(VLOidArray::fromData(damaged), textsOfGeneralReader(damaged))
                    << "byte " << position << " set to " << int(uchar(replacement));
                ASSERT_FALSE(bitsDisagreeWithTexts(damaged)) << "byte " << position;
            }
            // Position 0 gives empty data, and the cut is always at least one byte short of the
            // whole.
            const QByteArray cut = encoding.left(position);
            ASSERT_EQ(VLOidArray::fromData(cut), textsOfGeneralReader(cut)) << "cut at " << position;
            ASSERT_FALSE(bitsDisagreeWithTexts(cut)) << "cut at " << position;
        }
    }
}

TEST(NamedEntities, DistinctStringsOfDictionaries)
{
    // Of the seven entries, the blank name, the name without a value and the entry that is no
    // dictionary drop out, and the second "Ann" is a repeat. The rest keep the order of first
    // appearance, with "ann" apart from "Ann".
    const QVariantList dictionaries {roleDictionary(QStringLiteral("Ann")), roleDictionary(QStringLiteral("  ")),
        roleDictionary(QStringLiteral("Ann")), roleDictionary(QVariant()), roleDictionary(QStringLiteral("ann")),
        QStringLiteral("not a dictionary"), roleDictionary(QStringLiteral("Bo"))};
    EXPECT_EQ(VLItem::stringsForArray(dictionaries, QStringLiteral("name")), QStringList({"Ann", "ann", "Bo"}));
    EXPECT_TRUE(VLItem::stringsForArray({}, QStringLiteral("name")).isEmpty());
}

TEST(NamedEntities, EveryNamedEntityAndRoleRecordHasItsClass)
{
    LibraryFixture library;
    for (const char *entity : {"VLKeyword", "VLAuthor", "VLSubject", "VLMusicalArtist", "VLTrack", "VLDirector",
             "VLActor", "VLStory", "VLGraphicalArtist", "VLCharacter"}) {
        auto *named = library.context->insertNewObject<VLNamedEntity>(QString::fromLatin1(entity));
        ASSERT_NE(named, nullptr) << entity;
        named->setName(QStringLiteral("Ada"));
        EXPECT_EQ(named->value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
        EXPECT_FALSE(named->oid().isEmpty());
        // Asking for a role record is how a caller tells the kinds apart: a named entity and an
        // item both answer null, a role record answers itself.
        EXPECT_EQ(named->asRoleRecord(), nullptr);
    }
    EXPECT_EQ(library.insertItem()->asRoleRecord(), nullptr);
    struct Case
    {
        const char *roleEntity;
        // The relationship from the role record to its named entity; the inverse below is the one
        // leading back from the named entity to its role records.
        const char *link;
        const char *named;
        const char *inverse;
    };
    const Case cases[] = {
        {"VLAuthorRole", "toAuthor", "VLAuthor", "toAuthorRoles"},
        {"VLActorRole", "toActor", "VLActor", "toActorRoles"},
        {"VLGraphicalArtistRole", "toArtist", "VLGraphicalArtist", "toArtistRoles"},
        {"VLCharacterRole", "toCharacter", "VLCharacter", "toCharacterRoles"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.roleEntity);
        const QString roleEntity = QString::fromLatin1(test.roleEntity);
        EXPECT_EQ(VLRoleRecord::linkName(roleEntity), QString::fromLatin1(test.link));
        EXPECT_EQ(VLRoleRecord::namedEntityName(roleEntity), QString::fromLatin1(test.named));
        auto *record = library.context->insertNewObject<VLRoleRecord>(roleEntity);
        ASSERT_NE(record, nullptr);
        auto *named = library.context->insertNewObject<VLNamedEntity>(QString::fromLatin1(test.named));
        named->setName(QStringLiteral("Ada"));
        // Setting this one side has to fill the other too: the record reads its name through the
        // link, and the named entity lists the record under the inverse.
        record->setNamedEntity(named);
        EXPECT_EQ(record->asRoleRecord(), record);
        EXPECT_EQ(record->name(), QStringLiteral("Ada"));
        EXPECT_EQ(named->objects(QString::fromLatin1(test.inverse)), QList<VLStoredObject *>({record}));
    }
    // An entity that exists but isn't a role entity and a name that is no entity at all both give
    // an empty text.
    EXPECT_TRUE(VLRoleRecord::linkName(QStringLiteral("VLAuthor")).isEmpty());
    EXPECT_TRUE(VLRoleRecord::namedEntityName(QStringLiteral("VLNothing")).isEmpty());
}

TEST(RoleRecords, SameNameAndRoleSharedDifferentRoleSeparate)
{
    for (const char *entity : {"VLAuthorRole", "VLActorRole", "VLGraphicalArtistRole", "VLCharacterRole"}) {
        SCOPED_TRACE(entity);
        const QString roleEntity = QString::fromLatin1(entity);
        // A new library for each role entity, so the record counts below come from these two items
        // alone.
        LibraryFixture library;
        VLItem *first = library.insertItem();
        VLItem *second = library.insertItem();
        // The blank name is dropped although it has a role, so three dictionaries give two oids
        // and positions in the result needn't match those in the input.
        const QStringList firstOids = first->roleOidArrayForIncomingArray(
            {roleDictionary(QStringLiteral("Ann Lee"), QStringLiteral("Editor")),
                roleDictionary(QStringLiteral(" "), QStringLiteral("Editor")),
                roleDictionary(QStringLiteral("Bo Ek"), QStringLiteral("Writer"))},
            roleEntity, VLItem::MissingRole::NoRole);
        // The first entry matches the other item's record in both name and role. The second
        // differs in role alone and the third in the case of the name, so each of those gets a
        // record of its own.
        const QStringList secondOids = second->roleOidArrayForIncomingArray(
            {roleDictionary(QStringLiteral("Ann Lee"), QStringLiteral("Editor")),
                roleDictionary(QStringLiteral("Ann Lee"), QStringLiteral("Writer")),
                roleDictionary(QStringLiteral("ann lee"), QStringLiteral("Editor"))},
            roleEntity, VLItem::MissingRole::NoRole);
        ASSERT_EQ(firstOids.size(), 2);
        ASSERT_EQ(secondOids.size(), 3);
        EXPECT_EQ(secondOids.at(0), firstOids.at(0));
        EXPECT_NE(secondOids.at(1), firstOids.at(0));
        EXPECT_NE(secondOids.at(2), firstOids.at(0));

        VLRoleRecord *editor = roleRecord(library, roleEntity, secondOids.at(0));
        VLRoleRecord *writer = roleRecord(library, roleEntity, secondOids.at(1));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(editor->namedEntity(), writer->namedEntity());
        EXPECT_EQ(editor->role(), QStringLiteral("Editor"));
        // "Ann Lee" is linked from two role records, Editor and Writer; the Editor one counts once
        // although both items use it.
        EXPECT_EQ(editor->namedEntity()->objects(editor->namedEntity()->entity()->inverses().first().name).size(), 2);
        // Four pairs: Ann Lee as Editor, Ann Lee as Writer, Bo Ek as Writer and ann lee as Editor.
        // They need three named entities, since the two roles of Ann Lee share one.
        EXPECT_EQ(library.context->oidObjectDictionary().value(roleEntity).size(), 4);
        EXPECT_EQ(library.context->oidObjectDictionary().value(VLRoleRecord::namedEntityName(roleEntity)).size(), 3);

        EXPECT_EQ(second->roleDictionariesForOids(secondOids, roleEntity),
            QVariantList({roleDictionary(QStringLiteral("Ann Lee"), QStringLiteral("Editor")),
                roleDictionary(QStringLiteral("Ann Lee"), QStringLiteral("Writer")),
                roleDictionary(QStringLiteral("ann lee"), QStringLiteral("Editor"))}));
    }
}

TEST(RoleRecords, WhatAMissingRoleMeans)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QString authorRole = QStringLiteral("VLAuthorRole");
    const QString actorRole = QStringLiteral("VLActorRole");
    const QString name = QStringLiteral("Ann Lee");

    // For authors a missing role is the empty role.
    const QStringList authors = item->roleOidArrayForIncomingArray(
        {roleDictionary(name), roleDictionary(name, QStringLiteral("")), roleDictionary(name, QStringLiteral(" "))},
        authorRole, VLItem::MissingRole::EmptyText);
    // The blank role " " isn't folded into the empty one here, so the third oid differs from the
    // first two.
    ASSERT_EQ(authors.size(), 3);
    EXPECT_EQ(authors.at(0), authors.at(1));
    EXPECT_NE(authors.at(0), authors.at(2));
    const VLRoleRecord *emptyRole = roleRecord(library, authorRole, authors.at(0));
    // Both checks are needed: isEmpty is also true of a null text, and null is what stands for no
    // role.
    EXPECT_FALSE(emptyRole->role().isNull());
    EXPECT_TRUE(emptyRole->role().isEmpty());

    // A record without a role (from plain names) is another record than the one of the empty role.
    const QStringList plain
        = item->roleOidArrayForIncomingArray({roleDictionary(name)}, authorRole, VLItem::MissingRole::NoRole);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_NE(plain.first(), authors.first());
    EXPECT_TRUE(roleRecord(library, authorRole, plain.first())->role().isNull());
    // The two role records differ only in the role, so they still link to one named entity.
    EXPECT_EQ(roleRecord(library, authorRole, plain.first())->namedEntity(), emptyRole->namedEntity());

    // For a cast a missing or blank role is no role at all.
    const QStringList cast = item->roleOidArrayForIncomingArray(
        {roleDictionary(name), roleDictionary(name, QStringLiteral(" \t")), roleDictionary(name, QStringLiteral(""))},
        actorRole, VLItem::MissingRole::NoRole);
    ASSERT_EQ(cast.size(), 3);
    EXPECT_EQ(cast.at(0), cast.at(1));
    EXPECT_EQ(cast.at(0), cast.at(2));
    EXPECT_TRUE(roleRecord(library, actorRole, cast.first())->role().isNull());
    // A record without a role still gives a dictionary with the role key, its text comparing equal
    // to the empty one. The difference between no role and the empty role shows in the record, not
    // here.
    EXPECT_EQ(item->roleDictionariesForOids(cast.first(1), actorRole),
        QVariantList({roleDictionary(name, QStringLiteral(""))}));

    ASSERT_TRUE(library.save());
    // Read back, the empty role and no role stay apart.
    const auto reader = library.reopened();
    const auto *readEmpty = dynamic_cast<const VLRoleRecord *>(reader->objectForEntity(authorRole, authors.first()));
    const auto *readNone = dynamic_cast<const VLRoleRecord *>(reader->objectForEntity(authorRole, plain.first()));
    ASSERT_NE(readEmpty, nullptr);
    ASSERT_NE(readNone, nullptr);
    EXPECT_FALSE(readEmpty->role().isNull());
    EXPECT_TRUE(readNone->role().isNull());
    EXPECT_EQ(readNone->name(), name);

    EXPECT_TRUE(item->roleOidArrayForIncomingArray({}, actorRole, VLItem::MissingRole::NoRole).isEmpty());
    // VLActor is the named entity, not its role entity, so the call gives no oids even for a
    // usable name.
    EXPECT_TRUE(item->roleOidArrayForIncomingArray(
                        {roleDictionary(name)}, QStringLiteral("VLActor"), VLItem::MissingRole::NoRole)
                    .isEmpty());
}

} // namespace
