#include <gtest/gtest.h>
#include <vector>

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

// Reordered or picked, the list holds the same texts (not copies of them) at their new places; a
// list held elsewhere too is left to its other holder as it was.
TEST(SharedTexts, ReorderedAndPickedTextsAreTheSameTextsInTheirNewPlaces)
{
    for (const int count : {0, 1, 16, 17, 100}) {
        // Seven steps at a time round the texts: every place once, as none of the counts is a
        // multiple of seven.
        std::vector<int> order(std::size_t(count), 0);
        for (int place = 0; place < count; ++place)
            order[std::size_t(place)] = (place * 7 + 3) % count;
        for (const bool heldElsewhere : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " texts, held elsewhere " << heldElsewhere);
            QStringList texts = someTexts(count);
            std::vector<const QChar *> characters;
            for (const QString &text : std::as_const(texts))
                characters.push_back(text.constData());
            const QStringList other = heldElsewhere ? texts : QStringList();
            const QStringList picked = VLSharedTexts::picked(texts, order);
            VLSharedTexts::reorder(texts, order);
            ASSERT_EQ(texts.size(), count);
            ASSERT_EQ(picked, texts);
            for (int place = 0; place < count; ++place) {
                const auto was = std::size_t(order[std::size_t(place)]);
                EXPECT_EQ(texts.at(place), QStringLiteral("text %1").arg(was));
                EXPECT_EQ(texts.at(place).constData(), characters[was]);
            }
            if (heldElsewhere) {
                EXPECT_EQ(other, someTexts(count));
            }
        }
    }
}

// Put in after their places, from the highest place down, as copies of items go below their
// sources; a place past the end appends. A list that alone holds its texts keeps holding the same
// texts, and one held elsewhere too leaves the other holder its texts as they were.
TEST(SharedTexts, InsertedTextsGoAfterTheirPlacesAndTheOthersKeepTheirOrder)
{
    struct Case
    {
        const char *label;
        int count;
        QList<VLSharedTexts::Insertion> insertions;
        QStringList expected;
    };
    const Case cases[] = {
        {"none", 3, {}, {"text 0", "text 1", "text 2"}},
        {"after the first", 3, {{0, "a"}}, {"text 0", "a", "text 1", "text 2"}},
        {"after the last", 3, {{2, "a"}}, {"text 0", "text 1", "text 2", "a"}},
        {"several, highest first", 4, {{3, "c"}, {1, "b"}, {0, "a"}},
            {"text 0", "a", "text 1", "b", "text 2", "text 3", "c"}},
        {"two after one place, the first given last", 2, {{0, "b"}, {0, "a"}}, {"text 0", "a", "b", "text 1"}},
        {"past the end, in the order given", 2, {{7, "x"}, {5, "y"}, {0, "a"}}, {"text 0", "a", "text 1", "x", "y"}},
        {"into nothing", 0, {{0, "x"}, {0, "y"}}, {"x", "y"}},
        // Nearer the front than the end: the texts above them move instead of those below.
        {"near the front, two after one place", 6, {{2, "c"}, {1, "b2"}, {1, "b1"}},
            {"text 0", "text 1", "b1", "b2", "text 2", "c", "text 3", "text 4", "text 5"}},
        {"first, near the front and past the end", 6, {{9, "x"}, {8, "y"}, {0, "a"}, {-1, "f"}},
            {"f", "text 0", "a", "text 1", "text 2", "text 3", "text 4", "text 5", "x", "y"}},
    };
    for (const Case &c : cases) {
        for (const bool heldElsewhere : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.label << ", held elsewhere " << heldElsewhere);
            QStringList texts = someTexts(c.count);
            const QStringList other = heldElsewhere ? texts : QStringList();
            std::vector<const QChar *> characters;
            for (const QString &text : std::as_const(texts))
                characters.push_back(text.constData());
            VLSharedTexts::insert(texts, c.insertions);
            EXPECT_EQ(texts, c.expected);
            for (int index = 0; index < c.count; ++index)
                EXPECT_EQ(texts.at(texts.indexOf(QStringLiteral("text %1").arg(index))).constData(),
                    characters[std::size_t(index)]);
            if (heldElsewhere) {
                EXPECT_EQ(other, someTexts(c.count));
            }
        }
    }
}

// A list that keeps gaining texts in the middle is not moved whole for each: it grows as an
// appended list does, at either end. A text put in above the middle takes a free place in front,
// so the first text then starts one place earlier without the list having moved.
TEST(SharedTexts, ManyInsertionsOneByOneGrowTheListOnlyNowAndThen)
{
    QStringList texts = someTexts(100);
    QStringList expected = texts;
    int moves = 0;
    for (int added = 0; added < 200; ++added) {
        const QString *before = texts.constData();
        const qsizetype after = (added * 37) % texts.size();
        VLSharedTexts::insert(texts, {{after, QStringLiteral("new %1").arg(added)}});
        expected.insert(after + 1, QStringLiteral("new %1").arg(added));
        if (texts.constData() != before && texts.constData() != before - 1)
            ++moves;
    }
    EXPECT_EQ(texts, expected);
    EXPECT_LT(moves, 10);
}

} // namespace
