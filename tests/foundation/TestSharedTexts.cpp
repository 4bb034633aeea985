#include <gtest/gtest.h>

#include "foundation/VLSharedTexts.h"

namespace {

QStringList someTexts(int count)
{
    QStringList texts;
    for (int index = 0; index < count; ++index)
        texts << QStringLiteral("text %1").arg(index);
    return texts;
}

TEST(SharedTexts, ACopyHoldsTheSameTextsInAListOfItsOwn)
{
    for (const int count : {0, 1, 15, 16, 17, 1000}) {
        for (const qsizetype room : {qsizetype(0), qsizetype(1), qsizetype(64)}) {
            const QStringList texts = someTexts(count);
            const QStringList copied = VLSharedTexts::copy(texts, room);
            EXPECT_EQ(copied, texts) << count << " texts, room " << room;
            EXPECT_TRUE(copied.isDetached() || copied.isEmpty());
            for (qsizetype index = 0; index < copied.size(); ++index)
                EXPECT_EQ(copied.at(index).constData(), texts.at(index).constData());
        }
    }
}

// The room in front takes new texts where they are, leaving the others in place.
TEST(SharedTexts, RoomInFrontTakesPrependedTextsWithoutMovingTheOthers)
{
    QStringList copied = VLSharedTexts::copy(someTexts(100), 3);
    const QString *first = copied.constData();
    for (int added = 0; added < 3; ++added)
        copied.prepend(QStringLiteral("new %1").arg(added));
    EXPECT_EQ(copied.constData() + 3, first);
    EXPECT_EQ(copied.first(), QStringLiteral("new 2"));
    EXPECT_EQ(copied.at(3), QStringLiteral("text 0"));
    EXPECT_EQ(copied.size(), 103);
}

TEST(SharedTexts, ReleaseEmptiesTheListAndLeavesOtherHoldersTheirTexts)
{
    QStringList texts = someTexts(50);
    QStringList held = texts;
    VLSharedTexts::release(texts);
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(held, someTexts(50));

    QStringList copied = VLSharedTexts::copy(held, 0);
    VLSharedTexts::release(copied);
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_EQ(held, someTexts(50));
    VLSharedTexts::release(held);
    EXPECT_TRUE(held.isEmpty());
}

} // namespace
