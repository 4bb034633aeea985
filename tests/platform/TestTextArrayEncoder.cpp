#include <QStringList>
#include <gtest/gtest.h>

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

TEST(TextArrayEncoder, DataOfAnotherShapeIsNotExtended)
{
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront({}, {"a"}).isEmpty());
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront(QByteArray(64, 'x'), {"a"}).isEmpty());
    QByteArray cut = VLBinaryPropertyListWriter::textArray({"a", "b"});
    cut.remove(20, 3);
    EXPECT_TRUE(VLBinaryPropertyListWriter::textArrayWithFront(cut, {"c"}).isEmpty());
}

} // namespace
