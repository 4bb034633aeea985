#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

#include "platform/store/VLAttributeValues.h"

namespace {

// One step: a value set at the index, or the index's value taken away (an invalid value).
using Step = std::pair<qsizetype, QVariant>;

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

// The values held, in the order forEach() gives them.
std::vector<std::pair<qsizetype, QVariant>> visited(const VLAttributeValues &values)
{
    std::vector<std::pair<qsizetype, QVariant>> seen;
    values.forEach([&seen](qsizetype index, const QVariant &value) { seen.emplace_back(index, value); });
    return seen;
}

class AttributeValuesSteps : public testing::TestWithParam<Case>
{
};

TEST_P(AttributeValuesSteps, HoldExactlyTheValuesLeftInIndexOrder)
{
    VLAttributeValues values;
    std::map<qsizetype, QVariant> expected;
    for (const auto &[index, value] : GetParam().steps) {
        if (value.isValid()) {
            values.set(index, value);
            expected[index] = value;
        } else {
            values.erase(index);
            expected.erase(index);
        }
    }
    ASSERT_EQ(values.size(), qsizetype(expected.size()));
    EXPECT_EQ(values.isEmpty(), expected.empty());
    const std::vector<std::pair<qsizetype, QVariant>> wanted(expected.cbegin(), expected.cend());
    EXPECT_EQ(visited(values), wanted);
    for (qsizetype index = 0; index < 200; ++index) {
        const QVariant *held = values.find(index);
        const auto found = expected.find(index);
        ASSERT_EQ(held != nullptr, found != expected.end()) << index;
        if (held)
            EXPECT_EQ(*held, found->second) << index;
    }
    EXPECT_EQ(values.find(-1), nullptr);

    // A copy holds the same and stands apart from the original.
    const VLAttributeValues copy = values;
    values.set(150, QStringLiteral("changed"));
    EXPECT_EQ(visited(copy), wanted);
}

INSTANTIATE_TEST_SUITE_P(AttributeValues, AttributeValuesSteps,
    testing::Values(Case {"Nothing", {}}, Case {"InIndexOrder", {{0, 1}, {5, QStringLiteral("five")}, {63, true}}},
        Case {"OutOfOrder", {{40, 4}, {2, 2}, {20, 3}, {0, 1}}},
        Case {"ReplacedInPlace", {{3, 1}, {7, 2}, {3, QStringLiteral("three")}}},
        Case {"TakenAway", {{1, 1}, {2, 2}, {3, 3}, {2, QVariant()}, {9, QVariant()}}},
        Case {"AllTakenAway", {{10, 1}, {70, 2}, {10, QVariant()}, {70, QVariant()}}},
        Case {"PastTheFirstSixtyFour", {{63, 1}, {64, 2}, {0, 3}, {130, 4}, {65, 5}}},
        Case {"OnlyFarAttributes", {{190, 1}, {128, 2}, {128, QVariant()}, {129, 3}}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
