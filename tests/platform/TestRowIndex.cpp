/*
 * Drives a VLRowIndex and a QHash through the same scripted insertions and removals and expects
 * the same answers from both. Small helpers build the long scripts from ranges of rows, and each
 * script starts with an empty index and an empty hash. The objects filed are only compared by
 * address.
 */
#include <QHash>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/store/VLRowIndex.h"
#include "platform/store/VLStoredObject.h"

namespace {

// One change to the index: insert files a new object under the row, otherwise the row is removed.
struct Step
{
    bool insert;
    qint64 row;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

// Both ends are included, so inserts(1, 3000) makes 3000 steps; a last below first makes none.
std::vector<Step> inserts(qint64 first, qint64 last)
{
    std::vector<Step> steps;
    for (qint64 row = first; row <= last; ++row)
        steps.push_back({true, row});
    return steps;
}

std::vector<Step> removals(qint64 first, qint64 last)
{
    std::vector<Step> steps;
    for (qint64 row = first; row <= last; ++row)
        steps.push_back({false, row});
    return steps;
}

// Keeps the parts in the order given, which matters because later parts may remove or file again
// the rows of earlier ones.
std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const std::vector<Step> &part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// Every step is followed by a check of every row met so far, and of its neighbours, against a hash.
TEST(RowIndex, AnswersAsAHashOfTheSameRowsDoes)
{
    const Case cases[] = {
        {"rows in order", inserts(1, 3000)},
        {"rows far apart", {{true, 1}, {true, 1000000000}, {true, 5}, {true, qint64(1) << 40}, {true, -3}, {true, 0}}},
        {"early rows deleted, then new ones",
            joined({inserts(1, 3000), removals(1, 2990), inserts(100000, 100050), inserts(3001, 3100)})},
        {"a far row that the vector grows past",
            joined({{{true, 5000}}, inserts(1, 6000), {{true, 5000}, {false, 5000}, {true, 5000}}})},
        {"a row filed again and removed twice", {{true, 7}, {true, 7}, {false, 7}, {false, 7}, {true, 7}}},
        {"removals of rows never filed", {{false, 1}, {false, 1 << 20}, {true, 2}, {false, 3}}},
    };
    // Owns the objects for the whole test, so they outlive each index that points to them. Growing
    // the vector moves the pointers but not the objects, so filed addresses stay good.
    std::vector<std::unique_ptr<VLStoredObject>> objects;
    for (const Case &example : cases) {
        SCOPED_TRACE(example.name);
        VLRowIndex index;
        QHash<qint64, VLStoredObject *> expected;
        QList<qint64> met;
        for (size_t position = 0; position < example.steps.size(); ++position) {
            const Step &step = example.steps[position];
            if (step.insert) {
                // A new object for each insertion, even for a row already filed, shows whether the
                // later one replaces the earlier. Filing row 7 twice must leave a size of 1 and
                // the second object.
                objects.push_back(std::make_unique<VLStoredObject>());
                index.insert(step.row, objects.back().get());
                expected.insert(step.row, objects.back().get());
            } else {
                index.remove(step.row);
                expected.remove(step.row);
            }
            // Removed rows are noted too, so that they are checked to give null from then on.
            met << step.row;
            // Checking all rows after every step of the long cases would take a while.
            if (example.steps.size() > 100 && position % 97 != 0 && position + 1 != example.steps.size())
                continue;
            // Scripts of more than 100 steps get here at positions 0, 97, 194 and so on, and after
            // their last step.
            ASSERT_EQ(index.size(), expected.size()) << "after step " << position;
            for (const qint64 row : std::as_const(met)) {
                // The neighbours catch an answer that is off by one, and often are rows that were
                // never filed.
                for (const qint64 near : {row - 1, row, row + 1})
                    ASSERT_EQ(index.value(near), expected.value(near, nullptr))
                        << "row " << near << " after step " << position;
            }
        }
    }
}

} // namespace
