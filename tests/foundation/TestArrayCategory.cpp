/*
 * Exercises the list helpers on untyped QVariant lists and on typed Qt lists, as many of them
 * accept both. The recurring rule is how "nothing" is treated: an invalid QVariant, a null pointer
 * or an empty optional is left out of the result, while zero and an empty string are kept as
 * values. The tests share no state and can run in any order.
 */
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

#include "foundation/ArrayCategory.h"

namespace {

using namespace VLCategory;

TEST(ArrayCategory, IsFull)
{
    EXPECT_FALSE(isFull(QVariantList()));
    // Only the number of elements counts, so a list holding one invalid QVariant is already full.
    EXPECT_TRUE(isFull(QVariantList {QVariant()}));
}

TEST(ArrayCategory, AddSafeObjectLeavesOutNothing)
{
    QVariantList array;
    addSafeObject(array, QVariant());
    addSafeObject(array, QVariant(0));
    addSafeObject(array, QVariant(QString()));
    // A QVariant holding a null QString is itself valid and therefore stays; only the variant
    // without any value was dropped.
    EXPECT_EQ(array, (QVariantList {0, QString()}));

    int value = 1;
    QList<int *> pointers;
    addSafeObject(pointers, static_cast<int *>(nullptr));
    addSafeObject(pointers, &value);
    EXPECT_EQ(pointers, QList<int *> {&value});
}

TEST(ArrayCategory, DeepMutableCopyLeavesTheReceiverAsItWas)
{
    const QVariantList inner {42, QStringLiteral("text")};
    const QVariantList original {QVariantMap {{QStringLiteral("key"), inner}}, QByteArray("data")};
    QVariantList copy = deepMutableCopy(original);
    ASSERT_EQ(copy, original);

    // toMap() and toList() return copies, so each change has to be written back level by level
    // before it shows in the copy.
    QVariantMap dictionary = copy[0].toMap();
    QVariantList list = dictionary[QStringLiteral("key")].toList();
    list[0] = 7;
    list[1] = list[1].toString() + QStringLiteral(" changed");
    list.append(QStringLiteral("more"));
    dictionary[QStringLiteral("key")] = list;
    dictionary[QStringLiteral("other")] = 1;
    copy[0] = dictionary;
    copy[1] = QByteArray("other data");

    // Checks the nested list, the size of the map and the bytes separately, so a change leaking
    // through at any of these levels is noticed.
    EXPECT_EQ(original[0].toMap().value(QStringLiteral("key")).toList(), inner);
    EXPECT_EQ(original[0].toMap().size(), 1);
    EXPECT_EQ(original[1].toByteArray(), QByteArray("data"));
}

TEST(ArrayCategory, FlattenOpensEveryLevel)
{
    const QVariantList nested {1, QVariantList {2, QVariantList {3, 4}}, 5};
    EXPECT_EQ(flatten(nested), (QVariantList {1, 2, 3, 4, 5}));
    // A QStringList is opened like a QVariantList, and an empty list adds nothing.
    const QVariantList withTextList {QStringList {QStringLiteral("a"), QStringLiteral("b")}, QVariantList {}};
    EXPECT_EQ(flatten(withTextList), (QVariantList {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(flatten({}).isEmpty());
}

TEST(ArrayCategory, FindPositionsGivesTheFirstIndexOrNotFound)
{
    const QStringList haystack {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b")};
    const QList<qsizetype> positions
        = findPositionsInUnsortedArray(QStringList {QStringLiteral("b"), QStringLiteral("z")}, haystack);
    // The result has one entry per searched value, in that order: "b" stands at 1 and 3 and gives
    // 1, while "z" keeps its place with VLNotFound.
    EXPECT_EQ(positions, (QList<qsizetype> {1, VLNotFound}));
    EXPECT_EQ(VLNotFound, std::numeric_limits<qint64>::max());
}

TEST(ArrayCategory, MapLeavesOutNothing)
{
    const QVariantList numbers {1, 2, 3};
    EXPECT_TRUE(map(numbers, [](const QVariant &) { return QVariant(); }).isEmpty());
    // The function's return type decides the element type of the result, and an optional is
    // unwrapped: 1 and 3 give nothing, 2 and 4 give 4 and 8.
    const QList<int> evensDoubled
        = map(QList<int> {1, 2, 3, 4}, [](int n) { return n % 2 == 0 ? std::optional<int>(n * 2) : std::nullopt; });
    EXPECT_EQ(evensDoubled, (QList<int> {4, 8}));
    EXPECT_EQ(map(QList<int> {1, 2}, [](int n) { return QString::number(n); }),
        (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(ArrayCategory, FlatMapOpensOneLevelOnly)
{
    const QVariantList elements {QStringLiteral("e"), QStringLiteral("skip")};
    const QVariantList result = flatMap(elements, [](const QVariant &element) {
        if (element.toString() == QLatin1String("skip"))
            return QVariant();
        // The outer list is opened into "x" and the inner list, which stays closed. flatten()
        // would open that one too.
        return QVariant(QVariantList {QStringLiteral("x"), QVariantList {QStringLiteral("y")}});
    });
    EXPECT_EQ(result, (QVariantList {QStringLiteral("x"), QVariantList {QStringLiteral("y")}}));

    // A function returning a plain value instead of a list adds just that value.
    const QVariantList single = flatMap(QVariantList {1, 2}, [](const QVariant &element) { return element; });
    EXPECT_EQ(single, (QVariantList {1, 2}));

    const QList<int> typed = flatMap(QList<int> {1, 3}, [](int n) { return QList<int> {n, n + 1}; });
    EXPECT_EQ(typed, (QList<int> {1, 2, 3, 4}));
}

TEST(ArrayCategory, FilterKeepsTheOrder)
{
    EXPECT_EQ(filter(QList<int> {5, 2, 8, 1, 9}, [](int n) { return n > 4; }), (QList<int> {5, 8, 9}));
}

TEST(ArrayCategory, ReduceRunsInOrderAndStartsFromTheInitialValue)
{
    const QStringList letters {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const auto append = [](QString running, const QString &letter) { return running + letter; };
    EXPECT_EQ(reduce(letters, QStringLiteral(">"), append), QStringLiteral(">abc"));
    // An empty list never calls the function, so the initial value comes back unchanged.
    EXPECT_EQ(reduce(QStringList(), QStringLiteral("initial"), append), QStringLiteral("initial"));
}

} // namespace
