#include <QStringList>
#include <QUuid>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <plist/plist.h>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/VLPropertyList.h"
#include "platform/VLUuidText.h"

namespace {

QVariantList asValues(const QStringList &texts)
{
    return QVariantList(texts.cbegin(), texts.cend());
}

// The texts of an array as libplist reads it; nothing when it reads no array of texts.
std::optional<QStringList> readByLibplist(const QByteArray &data)
{
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_ARRAY)
        return std::nullopt;
    QStringList texts;
    // Walked with an iterator: libplist finds an element by its index one step at a time.
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(root, &iterator);
    const std::unique_ptr<void, void (*)(void *)> iteratorOwner(iterator, free);
    for (plist_t node = nullptr; plist_array_next_item(root, iterator, &node), node;) {
        if (plist_get_node_type(node) != PLIST_STRING)
            return std::nullopt;
        char *text = nullptr;
        plist_get_string_val(node, &text);
        texts.append(QString::fromUtf8(text));
        free(text);
    }
    return texts;
}

QStringList uuids(int count)
{
    QStringList texts;
    for (int index = 0; index < count; ++index)
        texts.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return texts;
}

struct WriterCase
{
    const char *name;
    QStringList texts;
};

// Arrays of UUIDs of the sizes where the count moves out of the marker (15) and the references and
// offsets widen (256 objects), repeated in short and long arrays: the writer finds repeats by
// comparing in short arrays and by hashing in long ones.
QList<WriterCase> uuidCases()
{
    const QStringList seven = uuids(7);
    const QStringList sevenThrice = seven + seven + seven;
    return {
        {"empty", {}},
        {"one", uuids(1)},
        {"fourteen", uuids(14)},
        {"fifteen", uuids(15)},
        {"more than 255 objects", uuids(300)},
        {"sixteen with repeats", sevenThrice.mid(0, 16)},
        {"seventeen with repeats", sevenThrice.mid(0, 17)},
        {"repeated in a long array", sevenThrice + sevenThrice},
    };
}

// The UUID arrays, with more than 65535 objects, and texts that are not ASCII, empty or repeated.
TEST(BinaryPropertyListWriter, WritesWhatLibplistWritesAndBothReadItBack)
{
    const QList<WriterCase> cases = uuidCases()
        + QList<WriterCase> {
            {"more than 65535 objects", uuids(70000)},
            {"repeated", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("a")}},
            {"empty text", {QString(), QStringLiteral("x")}},
            {"not ascii",
                {QStringLiteral("Ære"), QStringLiteral("東京"), QStringLiteral("🎵 and é"), QStringLiteral("plain")}},
            {"long texts", {QString(300, u'x'), QString(70000, u'y'), QString(20, QChar(0x00e9))}},
        };
    for (const WriterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ours = VLBinaryPropertyListWriter::textArray(c.texts);
        EXPECT_EQ(ours, VLPropertyList::toData(asValues(c.texts), VLPropertyList::Format::Binary));
        EXPECT_EQ(VLPropertyList::fromData(ours), QVariant(asValues(c.texts)));
        EXPECT_EQ(readByLibplist(ours), std::optional<QStringList>(c.texts));
    }
}

VLBinaryPropertyListWriter::UuidHalves halvesOf(const QStringList &texts)
{
    VLBinaryPropertyListWriter::UuidHalves halves(2 * texts.size());
    for (qsizetype index = 0; index < texts.size(); ++index)
        EXPECT_TRUE(VLUuidText::read(QStringView(texts.at(index)), halves[2 * index], halves[2 * index + 1]));
    return halves;
}

// The UUIDs' own writer and reader agree with the texts'.
TEST(BinaryPropertyListWriter, UuidsGivenByTheirBitsAreWrittenAsTheirTextsAndReadBack)
{
    for (const WriterCase &c : uuidCases()) {
        SCOPED_TRACE(c.name);
        const VLBinaryPropertyListWriter::UuidHalves halves = halvesOf(c.texts);
        const QByteArray texts = VLBinaryPropertyListWriter::textArray(c.texts);
        EXPECT_EQ(VLBinaryPropertyListWriter::uuidTextArray(halves.constData(), c.texts.size()), texts);
        VLBinaryPropertyListWriter::UuidHalves read;
        ASSERT_TRUE(VLBinaryPropertyListWriter::uuidHalvesOfTextArray(texts, read));
        EXPECT_EQ(read, halves);
    }
}

// A UUID text is read only when every digit is a lower-case hexadecimal one and the dashes are
// where they belong; a character in any place is tried as UTF-16 and as Latin-1.
TEST(BinaryPropertyListWriter, UuidTextsReadOnlyWithLowerCaseDigitsAndTheirDashes)
{
    const QString text = QStringLiteral("0f1e2d3c-4b5a-4697-a8b9-cadbecfd0e1f");
    quint64 high = 0;
    quint64 low = 0;
    ASSERT_TRUE(VLUuidText::read(QStringView(text), high, low));
    EXPECT_EQ(high, 0x0f1e2d3c4b5a4697ull);
    EXPECT_EQ(low, 0xa8b9cadbecfd0e1full);
    // Characters beside the digits' and letters' ranges, and ones whose low bits look like them.
    const char16_t tried[] = {u'0', u'9', u'a', u'f', u'/', u':', u'`', u'g', u'A', u'F', u'-', u' ', 0, 0x7f, 0x80,
        0xb0, 0xe1, 0x130, 0x161, 0x660, 0xff10, 0xff41, 0xffff};
    const auto isLowerHex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    for (qsizetype place = 0; place < text.size(); ++place) {
        const bool dash = place == 8 || place == 13 || place == 18 || place == 23;
        for (const char16_t character : tried) {
            QString changed = text;
            changed[place] = QChar(character);
            const bool expected = dash ? character == u'-' : isLowerHex(character);
            quint64 readHigh = 0;
            quint64 readLow = 0;
            const bool read = VLUuidText::read(QStringView(changed), readHigh, readLow);
            EXPECT_EQ(read, expected) << place << " " << int(character);
            if (read) {
                char written[VLUuidText::length];
                VLUuidText::write(readHigh, readLow, written);
                EXPECT_EQ(QLatin1StringView(written, VLUuidText::length), changed) << place;
            }
            if (character < 0x100) {
                const QByteArray latin1 = changed.toLatin1();
                quint64 latinHigh = 0;
                quint64 latinLow = 0;
                EXPECT_EQ(VLUuidText::read(QLatin1StringView(latin1), latinHigh, latinLow), expected)
                    << place << " " << int(character);
                EXPECT_EQ(std::pair(latinHigh, latinLow), read ? std::pair(readHigh, readLow) : std::pair(0ull, 0ull));
            }
        }
    }
    EXPECT_FALSE(VLUuidText::read(QStringView(text).chopped(1), high, low));
    EXPECT_FALSE(VLUuidText::read(QStringView(text + u'0'), high, low));
}

struct RefusedCase
{
    const char *name;
    QByteArray data;
};

// Only the very bytes the writer gives for UUIDs are read as UUIDs.
TEST(BinaryPropertyListWriter, DataThatIsNotExactlyWrittenUuidsIsNotReadAsUuids)
{
    const QStringList two = uuids(2);
    const QByteArray written = VLBinaryPropertyListWriter::textArray(two);
    QByteArray swappedReferences = written;
    std::swap(swappedReferences[9], swappedReferences[10]);
    QByteArray topObject = written;
    topObject[topObject.size() - 9] = 1;
    const RefusedCase cases[] = {
        {"upper-case digits", VLBinaryPropertyListWriter::textArray({two.at(0), two.at(1).toUpper()})},
        {"a text that is no UUID", VLBinaryPropertyListWriter::textArray({two.at(0), QStringLiteral("x")})},
        {"a UUID in braces", VLBinaryPropertyListWriter::textArray({QLatin1Char('{') + two.at(0) + QLatin1Char('}')})},
        {"a byte more", written + QByteArray(1, '\0')},
        {"a byte less", written.chopped(1)},
        {"references not in the order their objects first appear", swappedReferences},
        {"another top object", topObject},
        {"no property list", QByteArray(64, 'x')},
        {"nothing", QByteArray()},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        VLBinaryPropertyListWriter::UuidHalves halves;
        EXPECT_FALSE(VLBinaryPropertyListWriter::uuidHalvesOfTextArray(c.data, halves));
    }
}

} // namespace
