/*
 * Checks the "Last, First" form that a loan derives from its name. One test drives setName and
 * updateName directly over many names. The other never calls updateName: it saves a loan, reads it
 * through a reopened context and clones it into a second library, expecting the derived name at
 * both stops.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLLendingContext.h"

namespace {

TEST(LendingContext, NameLastNameFirst)
{
    struct Case
    {
        QString name;
        QString expected;
    };
    // The split falls at the last space, tab or no-break space, so "Mary Ann Smith" gives "Smith,
    // Mary Ann", and a name without one is returned as it is. A trailing space leaves nothing
    // after the split, hence ", Ann Lee"; a leading one leaves nothing before it, hence "Ann, ".
    // The last case starts with a character that takes two UTF-16 units, which must stay together.
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("Jo"), QStringLiteral("Jo")},
        {QStringLiteral("J L"), QStringLiteral("L, J")},
        {QStringLiteral("Cher"), QStringLiteral("Cher")},
        {QStringLiteral("Ann Lee"), QStringLiteral("Lee, Ann")},
        {QStringLiteral("Mary Ann Smith"), QStringLiteral("Smith, Mary Ann")},
        {QStringLiteral("Ann\tLee"), QStringLiteral("Lee, Ann")},
        {QStringLiteral("Ann\u00a0Lee"), QStringLiteral("Lee, Ann")},
        // Line breaks do not separate names, and the name is not trimmed first.
        {QStringLiteral("Ann\nLee"), QStringLiteral("Ann\nLee")},
        {QStringLiteral("Ann Lee "), QStringLiteral(", Ann Lee")},
        {QStringLiteral(" Ann"), QStringLiteral("Ann, ")},
        {QStringLiteral("\U0001D504da L\u00E9e"), QStringLiteral("L\u00E9e, \U0001D504da")},
    };
    LibraryFixture library;
    auto *loan = library.context->insertNewObject<VLLendingContext>(QStringLiteral("VLLendingContext"));
    ASSERT_NE(loan, nullptr);
    EXPECT_TRUE(loan->nameLastNameFirst().isNull());
    // One loan serves all cases, so each also shows that the previous result is replaced.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name.toStdString());
        loan->setName(test.name);
        loan->updateName();
        EXPECT_EQ(loan->nameLastNameFirst(), test.expected);
        // Null and empty strings compare equal, so this separately requires a null result for a
        // null name and for no other.
        EXPECT_EQ(loan->nameLastNameFirst().isNull(), test.expected.isNull());
    }
}

TEST(LendingContext, ReadAndClonedLoansHaveTheirSortName)
{
    LibraryFixture library;
    auto *loan = library.context->insertNewObject<VLLendingContext>(QStringLiteral("VLLendingContext"));
    const QDateTime lent(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime due(QDate(2024, 3, 15), QTime(0, 0));
    loan->setName(QStringLiteral("Ada King Lovelace"));
    loan->setEmail(QStringLiteral("ada@example.org"));
    loan->setDateLent(lent);
    loan->setDateDue(due);
    ASSERT_TRUE(library.save());

    // The loan now comes from the stored values instead of the object above, so reading it has to
    // fill in the derived name.
    const auto reader = library.reopened();
    const QList<VLStoredObject *> loans = reader->fetch({QStringLiteral("VLLendingContext")});
    ASSERT_EQ(loans.size(), 1);
    auto *read = dynamic_cast<VLLendingContext *>(loans.first());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->nameLastNameFirst(), QStringLiteral("Lovelace, Ada King"));

    // A library of its own shows that the clone lands in the context passed in, not in that of its
    // source.
    LibraryFixture target;
    VLLendingContext *copy = read->clone(target.context.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->context(), target.context.get());
    EXPECT_EQ(copy->name(), QStringLiteral("Ada King Lovelace"));
    EXPECT_EQ(copy->email(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(copy->dateLent(), lent);
    EXPECT_EQ(copy->dateDue(), due);
    EXPECT_EQ(copy->nameLastNameFirst(), QStringLiteral("Lovelace, Ada King"));
}

} // namespace
