/*
 * Runs VLAttributeValues, which holds typed values by index, through steps of setting and erasing,
 * and after the last step compares it with a std::map given the same steps. The caller supplies
 * the type when reading: value() and isEqual() take it as an argument and forEach() asks for it
 * through a callback, so the map keeps each type beside its value. A separate test pins down when
 * a given value counts as equal to the held one.
 */
#include <QDateTime>
#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

#include "platform/store/VLAttributeValues.h"

namespace {

using Type = VLAttributeType;

// One step: a value of a type set at the index, or the index's value taken away (an invalid value).
struct Step
{
    qsizetype index;
    QVariant value;
    // Steps that leave the type out set their value as Text even when it is a number, as {0, 1}
    // does with an int.
    Type type = Type::Text;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

const QDateTime summer = QDateTime(QDate(2024, 7, 1), QTime(12, 30, 15, 250), Qt::UTC);

// What a value reads back as: a date in UTC.
QVariant readBack(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toUTC();
    return value;
}

class AttributeValuesSteps : public testing::TestWithParam<Case>
{
};

TEST_P(AttributeValuesSteps, HoldExactlyTheValuesLeftInIndexOrder)
{
    VLAttributeValues values;
    std::map<qsizetype, std::pair<QVariant, Type>> expected;
    for (const Step &step : GetParam().steps) {
        // Erasing an index that holds nothing must change nothing: "TakenAway" sets 1, 2 and 3,
        // erases 2 and the never set 9, and is left with 1 and 3.
        if (step.value.isValid()) {
            values.set(step.index, step.type, step.value);
            expected[step.index] = {step.value, step.type};
        } else {
            values.erase(step.index);
            expected.erase(step.index);
        }
    }
    // at() throws for an index the map lacks, so asking for the type of an erased index fails the
    // test.
    const auto typeOf = [&expected](qsizetype index) { return expected.at(index).second; };
    const auto visited = [&typeOf](const VLAttributeValues &held) {
        std::vector<std::pair<qsizetype, QVariant>> seen;
        held.forEach(typeOf, [&seen](qsizetype index, const QVariant &value) { seen.emplace_back(index, value); });
        return seen;
    };
    ASSERT_EQ(values.size(), qsizetype(expected.size()));
    EXPECT_EQ(values.isEmpty(), expected.empty());
    std::vector<std::pair<qsizetype, QVariant>> wanted;
    // The map is walked by ascending index, the order forEach() must keep however the steps came:
    // "OutOfOrder" sets 40, 2, 20, 0 and expects 0, 2, 20, 40.
    for (const auto &[index, value] : expected)
        wanted.emplace_back(index, readBack(value.first));
    EXPECT_EQ(visited(values), wanted);
    // The highest index in the cases is 190, so 200 also covers the gaps and some indexes past the
    // end.
    for (qsizetype index = 0; index < 200; ++index) {
        const auto found = expected.find(index);
        ASSERT_EQ(values.contains(index), found != expected.end()) << index;
        if (found == expected.end()) {
            EXPECT_FALSE(values.value(index, Type::Integer).isValid()) << index;
            EXPECT_TRUE(values.isEqual(index, Type::Text, QVariant())) << index;
            continue;
        }
        const auto &[value, type] = found->second;
        const QVariant held = values.value(index, type);
        EXPECT_EQ(held, readBack(value)) << index;
        // QVariant equality converts between number types, so an int 7 equals a qlonglong 7;
        // comparing the type ids catches a value that came back in another form.
        EXPECT_EQ(held.typeId(), readBack(value).typeId()) << index;
        EXPECT_TRUE(values.isEqual(index, type, value)) << index;
        EXPECT_FALSE(values.isEqual(index, type, QVariant())) << index;
    }
    EXPECT_FALSE(values.contains(-1));
    EXPECT_FALSE(values.value(-1, Type::Text).isValid());

    // A copy holds the same and stands apart from the original.
    const VLAttributeValues copy = values;
    // No case uses index 150, so this adds a value, while index 3 is replaced or added depending
    // on the case; the copy must show neither change.
    values.set(150, Type::Text, QStringLiteral("changed"));
    values.set(3, Type::Integer, qlonglong(-1));
    EXPECT_EQ(visited(copy), wanted);
}

// Each case name becomes part of a test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AttributeValues, AttributeValuesSteps,
    testing::Values(Case {"Nothing", {}}, Case {"InIndexOrder", {{0, 1}, {5, QStringLiteral("five")}, {63, true}}},
        Case {"OutOfOrder", {{40, 4}, {2, 2}, {20, 3}, {0, 1}}},
        Case {"ReplacedInPlace", {{3, 1}, {7, 2}, {3, QStringLiteral("three")}}},
        Case {"TakenAway", {{1, 1}, {2, 2}, {3, 3}, {2, QVariant()}, {9, QVariant()}}},
        Case {"AllTakenAway", {{10, 1}, {70, 2}, {10, QVariant()}, {70, QVariant()}}},
        Case {"PastTheFirstSixtyFour", {{63, 1}, {64, 2}, {0, 3}, {130, 4}, {65, 5}}},
        Case {"OnlyFarAttributes", {{190, 1}, {128, 2}, {128, QVariant()}, {129, 3}}},
        Case {"NumbersFlagsAndDates",
            {{4, qlonglong(-7), Type::Integer}, {1, 2.5, Type::Decimal}, {9, false, Type::Boolean},
                {6, summer, Type::Date}, {2, QStringLiteral("two")}, {63, qlonglong(1) << 62, Type::Integer}}},
        Case {"ADateInLocalTimeIsTheSameMoment", {{5, summer.toLocalTime(), Type::Date}}},
        Case {"NumbersAmongTextsTakenAway",
            {{1, QStringLiteral("a")}, {2, qlonglong(2), Type::Integer}, {3, QStringLiteral("c")},
                {4, true, Type::Boolean}, {2, QVariant()}, {5, QStringLiteral("e")}, {4, QVariant()}}},
        Case {"ANumberReplacedByANumber", {{8, qlonglong(1), Type::Integer}, {8, qlonglong(2), Type::Integer}}},
        // A value not of its type's in-memory form is held as it is, and a number that takes
        // its place moves into the row of numbers and back.
        Case {"AValueOfAnotherFormHeldAsItIs",
            {{3, 7, Type::Integer}, {4, QStringLiteral("x"), Type::Date}, {3, qlonglong(7), Type::Integer},
                {4, summer, Type::Date}, {3, QStringLiteral("seven"), Type::Integer}, {0, 0.5, Type::Decimal}}},
        // Flags are held apart from the numbers and texts among them, and change in place.
        Case {"FlagsAmongNumbersAndTexts",
            {{2, true, Type::Boolean}, {5, qlonglong(5), Type::Integer}, {1, false, Type::Boolean},
                {3, QStringLiteral("three")}, {2, false, Type::Boolean}, {4, 2.5, Type::Decimal}, {1, QVariant()},
                {6, true, Type::Boolean}, {2, true, Type::Boolean}, {0, QStringLiteral("zero")}}},
        Case {"AFlagOfAnotherFormHeldAsItIs",
            {{3, true, Type::Boolean}, {7, qlonglong(7), Type::Integer}, {3, 1, Type::Boolean},
                {5, QStringLiteral("five")}, {3, false, Type::Boolean}}},
        Case {"NumbersPastTheFirstSixtyFourHeldAsTheyAre",
            {{64, qlonglong(64), Type::Integer}, {0, qlonglong(0), Type::Integer}, {100, summer, Type::Date},
                {70, true, Type::Boolean}}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(AttributeValues, ANumberIsEqualOnlyToTheSameNumberOfItsForm)
{
    VLAttributeValues values;
    values.set(0, Type::Integer, qlonglong(3));
    values.set(1, Type::Decimal, 0.1);
    values.set(2, Type::Date, summer);
    EXPECT_TRUE(values.isEqual(0, Type::Integer, qlonglong(3)));
    EXPECT_FALSE(values.isEqual(0, Type::Integer, qlonglong(4)));
    // Attributes are given values in their form; another form is another value.
    EXPECT_FALSE(values.isEqual(0, Type::Integer, 3));
    EXPECT_FALSE(values.isEqual(0, Type::Integer, QStringLiteral("3")));
    EXPECT_TRUE(values.isEqual(1, Type::Decimal, 0.1));
    // Doubles near 0.1 lie about 1.4e-17 apart, so adding 1e-15 gives another number; the
    // comparison allows no tolerance.
    EXPECT_FALSE(values.isEqual(1, Type::Decimal, 0.1 + 1e-15));
    values.set(1, Type::Decimal, 0.0);
    // Zero and negative zero differ in their bits but are equal as numbers, so comparing raw bits
    // would fail here.
    EXPECT_TRUE(values.isEqual(1, Type::Decimal, -0.0));
    // Dates compare by moment, whatever their time zone, and one millisecond is enough to differ.
    EXPECT_TRUE(values.isEqual(2, Type::Date, summer.toLocalTime()));
    EXPECT_FALSE(values.isEqual(2, Type::Date, summer.addMSecs(1)));
    values.set(3, Type::Boolean, true);
    EXPECT_TRUE(values.isEqual(3, Type::Boolean, true));
    EXPECT_FALSE(values.isEqual(3, Type::Boolean, false));
    // An int 1 is not the flag true, although it would convert to it.
    EXPECT_FALSE(values.isEqual(3, Type::Boolean, 1));
}

} // namespace
