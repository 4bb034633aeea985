/*
 * Holds the XML that VLTextDictionaryXml writes against libplist's output for the same content,
 * byte for byte. One group of tests drives the stateful side: assign writes a flat dictionary of
 * texts, and update takes the whole new dictionary plus the keys that changed and brings the kept
 * bytes up to date. These tests keep an ordered map as the model, change it, and compare after the
 * change. The other group covers the static functions for nested trees, where an empty result or a
 * false answer means that the value is not handled.
 */
#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <plist/plist.h>
#include <random>

#include "platform/VLTextDictionaryXml.h"

namespace {

using Texts = std::map<QString, QString>;

// libplist's own node for a tree of dictionaries, arrays and texts, keys in the map's order.
plist_t libplistNode(const QVariant &value)
{
    // Works depth first, building children before they are attached. A value that is neither a
    // text nor a map is taken for a list, which covers QStringList as well as QVariantList, so
    // callers must pass trees made of these alone.
    if (value.typeId() == QMetaType::QString)
        return plist_new_string(value.toString().toUtf8().constData());
    if (value.typeId() == QMetaType::QVariantMap) {
        plist_t dictionary = plist_new_dict();
        const QVariantMap map = value.toMap();
        // QString orders by UTF-16 units, and the entries are added in that order. U+1F600 starts
        // with the unit D83D and so comes before U+FF5E, although its UTF-8 bytes (F0...) would
        // sort after those of U+FF5E (EF...).
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            plist_dict_set_item(dictionary, entry.key().toUtf8().constData(), libplistNode(entry.value()));
        return dictionary;
    }
    plist_t array = plist_new_array();
    for (const QVariant &entry : value.toList())
        plist_array_append_item(array, libplistNode(entry));
    return array;
}

QByteArray libplistXml(const QVariant &tree)
{
    // Containers own the nodes added to them, so freeing the root frees the whole tree. The
    // pointer type is void because plist_t is a void pointer.
    const std::unique_ptr<void, void (*)(plist_t)> root(libplistNode(tree), plist_free);
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    // Copies the text, so libplist's buffer can be released right after.
    const QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

// The bytes libplist writes for the dictionary, its entries set in the order of the keys.
QByteArray libplistXml(const Texts &texts)
{
    QVariantMap map;
    for (const auto &[key, value] : texts)
        map.insert(key, value);
    return libplistXml(QVariant(map));
}

// A hash has no useful order, so the writer gets no help from the caller in placing entries where
// libplist would.
QHash<QString, QString> asHash(const Texts &texts)
{
    QHash<QString, QString> hash;
    for (const auto &[key, value] : texts)
        hash.insert(key, value);
    return hash;
}

TEST(TextDictionaryXml, ChangedEntriesGiveTheBytesLibplistWritesForTheWholeDictionary)
{
    // Each step sets or removes (no text) entries, then the kept bytes, changed in place, must be
    // those libplist writes for the dictionary as it now stands.
    const std::optional<QString> removed;
    // The steps build on each other and cannot be reordered freely: "a" and "zz" are removed after
    // an earlier step added them, and oid-3 comes back after its removal. oid-25 falls between
    // oid-2 and oid-3.
    const struct
    {
        const char *what;
        // No value means removal; an empty text is a value and keeps its entry.
        QList<std::pair<QString, std::optional<QString>>> changes;
    } steps[] = {
        {"a value changed in the middle", {{QStringLiteral("oid-2"), QStringLiteral("Emma, a Novel.vlbook")}}},
        {"values needing escapes",
            {{QStringLiteral("oid-1"), QStringLiteral("Tom & Jerry <Live> >.vlbook")},
                {QStringLiteral("oid-3"), QStringLiteral("\u00c9mile \u2192 \U0001F600 caf\u00e9.vlbook")}}},
        {"the first and the last entry",
            {{QStringLiteral("oid-0"), QStringLiteral("first")}, {QStringLiteral("oid-4"), QStringLiteral("last")}}},
        {"a value emptied and one grown long",
            {{QStringLiteral("oid-1"), QStringLiteral("")}, {QStringLiteral("oid-2"), QString(300, QLatin1Char('x'))}}},
        {"entries added before, between and after the others",
            {{QStringLiteral("a"), QStringLiteral("before")}, {QStringLiteral("oid-25"), QStringLiteral("between")},
                {QStringLiteral("zz"), QStringLiteral("after")}}},
        {"keys needing escapes and beyond ASCII",
            {{QStringLiteral("k&<>"), QStringLiteral("v")}, {QStringLiteral("\u00e9t\u00e9"), QStringLiteral("summer")},
                {QStringLiteral("\U0001F600"), QStringLiteral("above the basic plane")},
                {QStringLiteral("\uff5e"), QStringLiteral("sorted by UTF-16 units, after the pair")}}},
        {"entries removed at both ends and inside",
            {{QStringLiteral("a"), removed}, {QStringLiteral("oid-3"), removed}, {QStringLiteral("zz"), removed}}},
        {"a removed key added again with a changed neighbour",
            {{QStringLiteral("oid-3"), QStringLiteral("back")}, {QStringLiteral("oid-25"), QStringLiteral("moved")}}},
        {"a key that is not there removed", {{QStringLiteral("missing"), removed}}},
    };
    Texts texts;
    for (int index = 0; index < 5; ++index)
        texts[QStringLiteral("oid-%1").arg(index)] = QStringLiteral("Title %1.vlbook").arg(index);
    VLTextDictionaryXml xml;
    ASSERT_TRUE(xml.assign(asHash(texts)));
    ASSERT_EQ(xml.bytes(), libplistXml(texts));
    for (const auto &step : steps) {
        // The changed set names keys without saying what happened to them. A key in the set but
        // absent from the new dictionary is a removal, and one absent both before and after, as in
        // the last step, must leave the bytes as they were.
        QSet<QString> changed;
        for (const auto &[key, value] : step.changes) {
            changed.insert(key);
            if (value)
                texts[key] = *value;
            else
                texts.erase(key);
        }
        ASSERT_TRUE(xml.update(asHash(texts), changed)) << step.what;
        EXPECT_EQ(xml.bytes(), libplistXml(texts)) << step.what;
    }
}

TEST(TextDictionaryXml, ManyChangesInARowKeepTheBytesLibplistWrites)
{
    // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
    std::mt19937 random(7);
    const QStringList values {QStringLiteral("plain"), QStringLiteral("a & b"), QStringLiteral("<tag>"),
        QStringLiteral("\u00e9\u00e8"), QStringLiteral("\U0001F4DA books"), QString()};
    Texts texts;
    // 7 and 200 share no factor, so the products give 200 different keys: 0, 7, 14 and so on, with
    // index 29 giving 203 % 200 = 3.
    for (int index = 0; index < 200; ++index)
        texts[QStringLiteral("key %1").arg(index * 7 % 200)] = values.at(index % values.size());
    VLTextDictionaryXml xml;
    ASSERT_TRUE(xml.assign(asHash(texts)));
    for (int round = 0; round < 60; ++round) {
        QSet<QString> changed;
        const int count = 1 + int(random() % 12);
        for (int change = 0; change < count; ++change) {
            // Numbers reach 259 while the dictionary starts with 0 to 199, so some draws add new
            // keys or remove absent ones. A key drawn twice in a round is in the set once, and its
            // last change counts.
            const QString key = QStringLiteral("key %1").arg(random() % 260);
            changed.insert(key);
            // About one change in four removes. The others append the round number, so the new
            // text differs from whatever earlier rounds gave the key.
            if (random() % 4 == 0)
                texts.erase(key);
            else
                texts[key] = values.at(random() % values.size()) + QString::number(round);
        }
        // Stops at the first bad round, as later ones would only build on its bytes.
        ASSERT_TRUE(xml.update(asHash(texts), changed)) << "round " << round;
        ASSERT_EQ(xml.bytes(), libplistXml(texts)) << "round " << round;
    }
}

TEST(TextDictionaryXml, EmptyingAndRefillingGiveLibplistsBytes)
{
    Texts texts {{QStringLiteral("one"), QStringLiteral("1")}, {QStringLiteral("two"), QStringLiteral("2")}};
    VLTextDictionaryXml xml;
    // Nothing was assigned before, so both entries must be written even though the changed set is
    // empty.
    ASSERT_TRUE(xml.update(asHash(texts), {}));
    EXPECT_EQ(xml.bytes(), libplistXml(texts));
    texts.clear();
    ASSERT_TRUE(xml.update({}, {QStringLiteral("one"), QStringLiteral("two")}));
    // An emptied dictionary still gives a complete document with an empty dictionary in it, unlike
    // treeBytes, which returns nothing for an empty map.
    EXPECT_EQ(xml.bytes(), libplistXml(texts));
    texts[QStringLiteral("three")] = QStringLiteral("3");
    ASSERT_TRUE(xml.update(asHash(texts), {QStringLiteral("three")}));
    EXPECT_EQ(xml.bytes(), libplistXml(texts));
}

TEST(TextDictionaryXml, ATextXmlCannotCarryLeavesNothingWritten)
{
    const Texts texts {{QStringLiteral("one"), QStringLiteral("1")}, {QStringLiteral("two"), QStringLiteral("2")}};
    VLTextDictionaryXml xml;
    ASSERT_TRUE(xml.assign(asHash(texts)));
    QHash<QString, QString> broken = asHash(texts);
    // XML 1.0 has no way to write U+0001, not even as a character reference.
    broken.insert(QStringLiteral("two"), QStringLiteral("a\x01"));
    EXPECT_FALSE(xml.update(broken, {QStringLiteral("two")}));
    // The failed update drops the earlier bytes too, so stale content cannot be mistaken for the
    // new dictionary.
    EXPECT_TRUE(xml.bytes().isEmpty());
    // Puts the value right again, leaving the key as the sole reason for the next failure.
    broken.insert(QStringLiteral("two"), QStringLiteral("2"));
    broken.insert(QStringLiteral("bad\x02key"), QStringLiteral("v"));
    EXPECT_FALSE(xml.assign(broken));
    EXPECT_TRUE(xml.bytes().isEmpty());

    // Nothing written before: the next change writes the whole dictionary.
    ASSERT_TRUE(xml.update(asHash(texts), {QStringLiteral("one")}));
    // The set named just "one", yet "two" must be there as well.
    EXPECT_EQ(xml.bytes(), libplistXml(texts));
}

} // namespace

TEST(TextDictionaryXml, ATreeOfTextsGivesTheBytesLibplistWrites)
{
    // Mixes QStringList and QVariantList as arrays, puts escapes and non-ASCII texts in keys, and
    // holds empty containers below the top level, where they are allowed.
    const QVariantMap filter {
        {QStringLiteral("counts"),
            QVariantMap {{QStringLiteral("genre"),
                QVariantMap {{QStringLiteral("Crime & <Noir>"), QStringLiteral("2")},
                    {QStringLiteral("\u00c9t\u00e9"), QStringLiteral("1")}}}}},
        {QStringLiteral("oids"),
            QVariantMap {{QStringLiteral("genre"),
                QVariantMap {{QStringLiteral("Crime & <Noir>"), QStringList {QStringLiteral("a"), QStringLiteral("b")}},
                    {QStringLiteral("\u00c9t\u00e9"), QVariantList {QStringLiteral("\U0001F600")}}}}}},
        {QStringLiteral("empty array"), QVariantList()},
        {QStringLiteral("empty dictionary"), QVariantMap()},
        {QStringLiteral("empty text"), QString(QLatin1String(""))},
    };
    const struct
    {
        const char *what;
        QVariant tree;
    } cases[] = {
        {"an array of texts", QStringList {QStringLiteral("one"), QStringLiteral("two > one")}},
        {"a list of variants holding texts", QVariantList {QStringLiteral("x"), QStringLiteral("y")}},
        {"dictionaries of dictionaries of arrays, with empty ones inside", filter},
        {"arrays of arrays", QVariantList {QVariantList {QStringList {QStringLiteral("deep")}}, QVariantList()}},
    };
    for (const auto &entry : cases) {
        const QByteArray bytes = VLTextDictionaryXml::treeBytes(entry.tree);
        EXPECT_TRUE(VLTextDictionaryXml::isTree(entry.tree)) << entry.what;
        EXPECT_FALSE(bytes.isEmpty()) << entry.what;
        EXPECT_EQ(bytes, libplistXml(entry.tree)) << entry.what;
    }
}

TEST(TextDictionaryXml, ATreeWrittenToADeviceIsItsBytesInPieces)
{
    // A few megabytes, so that the tree reaches the device in several pieces, cut inside arrays and
    // dictionaries.
    QVariantMap oids;
    // Makes 25 × 1500 = 37500 texts. Each has at least 35 characters, 17 more for its string tags
    // and 7 for escaping & and <, so 59 bytes or 2212500 in all, above the 2097152 required below.
    for (int value = 0; value < 25; ++value) {
        QStringList members;
        for (int member = 0; member < 1500; ++member)
            members << QStringLiteral("%1-0000-4000-8000-%2 & <%3>").arg(value).arg(member, 12, 10, QLatin1Char('0')).arg(member);
        oids.insert(QStringLiteral("value %1").arg(value), members);
    }
    const QVariantMap large {{QStringLiteral("oids"), QVariantMap {{QStringLiteral("genre"), oids}}},
        {QStringLiteral("values"), QVariantList {QStringLiteral("\u00c9t\u00e9"), QVariantMap()}}};
    const QByteArray expected = VLTextDictionaryXml::treeBytes(large);
    ASSERT_GT(expected.size(), 2 << 20);
    // The second tree is tiny, covering output that never fills a large piece.
    for (const QVariant &tree : {QVariant(large), QVariant(QStringList {QStringLiteral("one")})}) {
        QByteArray written;
        QBuffer device(&written);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        EXPECT_TRUE(VLTextDictionaryXml::writeTree(device, tree));
        // treeBytes is itself compared with libplist in the test before, so agreement here ties
        // the device output to libplist too.
        EXPECT_EQ(written, VLTextDictionaryXml::treeBytes(tree));
    }

    // A device that takes nothing.
    QByteArray nothing;
    QBuffer readOnly(&nothing);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // The buffer is open for reading, so writes to it fail and that failure must reach the caller.
    EXPECT_FALSE(VLTextDictionaryXml::writeTree(readOnly, QVariant(large)));
}

TEST(TextDictionaryXml, AnythingButANonEmptyTreeOfCarriableTextsIsLeftToLibplist)
{
    // Key and value could both be carried; the container type alone rules this one out.
    QVariantHash hash;
    hash.insert(QStringLiteral("k"), QStringLiteral("v"));
    // Empty containers are refused here because they are the whole value. In the mixed list the
    // first entry is fine, so a check that stopped there would miss the number.
    const struct
    {
        const char *what;
        QVariant value;
    } cases[] = {
        {"a text alone", QStringLiteral("text")},
        {"an empty dictionary", QVariantMap()},
        {"an empty array", QVariantList()},
        {"a number among texts", QVariantList {QStringLiteral("a"), 3}},
        {"a date in a dictionary", QVariantMap {{QStringLiteral("d"), QDateTime::currentDateTimeUtc()}}},
        {"a text XML cannot carry", QStringList {QStringLiteral("a\u0001b")}},
        {"a key XML cannot carry", QVariantMap {{QStringLiteral("\u0002"), QStringLiteral("v")}}},
        {"a hash", hash},
    };
    for (const auto &entry : cases) {
        // Both functions must agree, so that a caller can ask isTree first and rely on the answer.
        EXPECT_TRUE(VLTextDictionaryXml::treeBytes(entry.value).isEmpty()) << entry.what;
        EXPECT_FALSE(VLTextDictionaryXml::isTree(entry.value)) << entry.what;
    }
}
