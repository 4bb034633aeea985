/*
 * Runs a table of QVariants through the three predicates of VLNumberValue and compares the answers
 * with the table's columns. The type held decides and not the look of the content: the text "3" is
 * no number, and true is accepted only by the predicate that admits truth values.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/VLNumberValue.h"

namespace {

TEST(NumberValue, IntegersAndFractionsAreNumbersTruthValuesOnlyOnRequest)
{
    struct Case
    {
        QVariant value;
        bool number;
        bool truthValue;
        bool fraction;
    };
    const Case cases[] = {
        {QVariant(int(3)), true, false, false},
        {QVariant(qint64(-3)), true, false, false},
        {QVariant(quint64(3)), true, false, false},
        {QVariant(short(3)), true, false, false},
        {QVariant(2.5), true, false, true},
        {QVariant(2.5f), true, false, true},
        {QVariant(true), false, true, false},
        {QVariant(QStringLiteral("3")), false, false, false},
        {QVariant(QByteArray("3")), false, false, false},
        {QVariant(QDateTime::currentDateTimeUtc()), false, false, false},
        {QVariant(), false, false, false},
    };
    for (const Case &c : cases) {
        // typeName() is null for an invalid variant, so a word stands in for it in the failure
        // messages.
        const char *type = c.value.typeName() ? c.value.typeName() : "invalid";
        EXPECT_EQ(VLNumberValue::isNumber(c.value), c.number) << type;
        // No column of its own: for true the table gives false || true, for 3 it gives true ||
        // false, and for a text both are false.
        EXPECT_EQ(VLNumberValue::isNumberOrTruthValue(c.value), c.number || c.truthValue) << type;
        EXPECT_EQ(VLNumberValue::isFraction(c.value), c.fraction) << type;
    }
}

} // namespace
