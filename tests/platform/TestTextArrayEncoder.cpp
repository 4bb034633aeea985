#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/VLTextArrayEncoder.h"

namespace {

QStringList numbered(const QString &prefix, int first, int count)
{
    QStringList texts;
    for (int index = first; index < first + count; ++index)
        texts.append(prefix + QString::number(index));
    return texts;
}

struct GrowthCase
{
    const char *name;
    // The texts put in front at each step.
    QList<QStringList> steps;
};

// Every step's data is what writing the whole array gives, byte for byte: across the widths of
// references (256 and 65536 objects) and offsets, with repeats, texts that are not ASCII, and a
// new text that is already on the list.
TEST(TextArrayEncoder, GrowingAtTheFrontGivesTheWholeArraysData)
{
    const GrowthCase cases[] = {
        {"from empty", {{}, numbered("a", 0, 3), {}, numbered("b", 0, 20)}},
        {"references widen at 256 objects", {numbered("a", 0, 250), numbered("b", 0, 10), numbered("c", 0, 5)}},
        {"references widen at 65536 objects", {numbered("a", 0, 65530), numbered("b", 0, 10)}},
        {"offsets widen", {{QString(200, u'x')}, {QString(100, u'y')}, {QString(70000, u'z')}}},
        {"repeats among the new", {{"a", "b"}, {"c", "c", "d", "c"}, {"e", "e"}}},
        {"not ascii", {{QStringLiteral("Ære"), QStringLiteral("plain")}, {QStringLiteral("東京"), QString()}}},
        {"a new text already on the list", {{"a", "b", "c"}, {"d", "b"}, {"e"}}},
    };
    for (const GrowthCase &c : cases) {
        SCOPED_TRACE(c.name);
        VLTextArrayEncoder encoder;
        QStringList texts;
        EXPECT_EQ(encoder.encode(texts, -1), VLBinaryPropertyListWriter::textArray(texts));
        for (const QStringList &front : c.steps) {
            texts = front + texts;
            EXPECT_EQ(encoder.encode(texts, front.size()), VLBinaryPropertyListWriter::textArray(texts));
        }
    }
}

TEST(TextArrayEncoder, OtherChangesEncodeTheWholeArray)
{
    VLTextArrayEncoder encoder;
    encoder.encode({"a", "b", "c"}, -1);
    // Reordered: the caller says the texts changed otherwise.
    EXPECT_EQ(encoder.encode({"c", "b", "a"}, -1), VLBinaryPropertyListWriter::textArray({"c", "b", "a"}));
    // A count that does not fit the last texts is not taken for growth.
    EXPECT_EQ(encoder.encode({"x"}, 1), VLBinaryPropertyListWriter::textArray({"x"}));
    EXPECT_EQ(encoder.encode({"y", "x"}, 1), VLBinaryPropertyListWriter::textArray({"y", "x"}));
}

QStringList inOrder(const QStringList &texts, const std::vector<int> &order)
{
    QStringList result;
    for (const int place : order)
        result.append(texts.at(place));
    return result;
}

std::vector<int> reversed(qsizetype count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (qsizetype index = 0; index < count; ++index)
        order[std::size_t(index)] = int(count - 1 - index);
    return order;
}

std::vector<int> shuffled(qsizetype count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (qsizetype index = 0; index < count; ++index)
        order[std::size_t(index)] = int(index);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

struct ReorderCase
{
    const char *name;
    QStringList texts;
    std::vector<int> order;
};

// A reordered array's data is what writing it whole gives, byte for byte: the repeated texts
// numbered again by their new first places, across widths of references and offsets.
TEST(TextArrayEncoder, ReorderingGivesTheWholeArraysData)
{
    const QStringList repeats {"a", "b", "a", "c", "b", "a"};
    const QStringList many = numbered("oid-", 0, 70000);
    const ReorderCase cases[] = {
        {"empty", {}, {}},
        {"one", {"a"}, {0}},
        {"unchanged", {"a", "b", "c"}, {0, 1, 2}},
        {"repeats move their first places", repeats, {5, 3, 1, 0, 2, 4}},
        {"not ascii", {QStringLiteral("Ære"), QStringLiteral("東京"), QString(), "plain"}, {3, 1, 2, 0}},
        {"long texts widen the offsets", {QString(70000, u'z'), QString(300, u'y'), "x"}, reversed(3)},
        {"references two bytes wide", numbered("a", 0, 300), shuffled(300)},
        {"references three bytes wide", many, shuffled(many.size())},
    };
    for (const ReorderCase &c : cases) {
        SCOPED_TRACE(c.name);
        VLTextArrayEncoder encoder;
        encoder.encode(c.texts, -1);
        const QStringList moved = inOrder(c.texts, c.order);
        // Made by copying, not by encoding the texts again.
        EXPECT_EQ(
            VLBinaryPropertyListWriter::textArrayReordered(VLBinaryPropertyListWriter::textArray(c.texts), c.order),
            VLBinaryPropertyListWriter::textArray(moved));
        EXPECT_EQ(encoder.encodeReordered(moved, c.order), VLBinaryPropertyListWriter::textArray(moved));
        // Reordered again from the reordered data, and then grown at the front.
        const QStringList back = inOrder(moved, reversed(moved.size()));
        EXPECT_EQ(encoder.encodeReordered(back, reversed(moved.size())), VLBinaryPropertyListWriter::textArray(back));
        EXPECT_EQ(encoder.encode(QStringList {"new"} + back, 1),
            VLBinaryPropertyListWriter::textArray(QStringList {"new"} + back));
    }
}

TEST(TextArrayEncoder, AnOrderThatIsNoReorderingEncodesTheWholeArray)
{
    const QStringList texts {"a", "b", "c"};
    struct Case
    {
        const char *name;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"a text left out", {0, 0, 1}},
        {"a place beyond the texts", {0, 1, 3}},
        {"a negative place", {-1, 1, 2}},
        {"too few places", {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VLTextArrayEncoder encoder;
        encoder.encode(texts, -1);
        const QStringList given {"c", "a", "b"};
        EXPECT_EQ(encoder.encodeReordered(given, c.order), VLBinaryPropertyListWriter::textArray(given));
    }
    // Nothing encoded before: there is nothing to reorder.
    VLTextArrayEncoder fresh;
    EXPECT_EQ(fresh.encodeReordered({"b", "a"}, {1, 0}), VLBinaryPropertyListWriter::textArray({"b", "a"}));
}

TEST(TextArrayEncoder, DataOfAnotherShapeIsNotExtended)
{
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront({}, {"a"}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront(QByteArray(64, 'x'), {"a"}).isEmpty());
    QByteArray cut = VLBinaryPropertyListWriter::textArray({"a", "b"});
    cut.remove(20, 3);
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront(cut, {"c"}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayReordered({}, {}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayReordered(QByteArray(64, 'x'), {0, 1}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayReordered(cut, {1, 0}).isEmpty());

    // A count of 2^61 eight-byte references: the references would take 2^64 bytes, which wraps round
    // to none at all.
    QByteArray wrapping = VLBinaryPropertyListWriter::textArray(numbered("t", 0, 15));
    wrapping[9] = char(0x13);
    wrapping.replace(10, 8, QByteArray::fromHex("2000000000000000"));
    wrapping[wrapping.size() - 32 + 7] = char(8);
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront(wrapping, {"a"}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayReordered(wrapping, std::vector<int>(15, 0)).isEmpty());
}

} // namespace
