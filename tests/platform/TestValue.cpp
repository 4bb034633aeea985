/*
 * Runs a table of values through isNothing, which decides whether a QVariant counts as having no
 * content. The line is drawn between absent and empty: a null pointer, a null text or an invalid
 * date is nothing, while zero, false, blank text and empty containers are values.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/VLValue.h"
#include "platform/store/VLStoredObject.h"

namespace {

TEST(Value, NothingIsNoVariantANullPointerANullTextOrAnInvalidDate)
{
    struct Case
    {
        const char *name;
        QVariant value;
        bool nothing;
    };
    // QString() and an empty literal compare equal as strings; only isNull tells those two rows
    // apart. A null QByteArray still counts as a value.
    const Case cases[] = {
        {"invalid variant", QVariant(), true},
        {"null object", QVariant::fromValue(static_cast<VLStoredObject *>(nullptr)), true},
        {"null text", QVariant(QString()), true},
        {"invalid date", QVariant(QDateTime()), true},
        {"empty text", QVariant(QStringLiteral("")), false},
        {"blank text", QVariant(QStringLiteral("  ")), false},
        {"text", QVariant(QStringLiteral("Emma")), false},
        {"date", QVariant(QDateTime(QDate(1815, 12, 23), QTime(0, 0), Qt::UTC)), false},
        {"zero", QVariant(0), false},
        {"false", QVariant(false), false},
        {"zero fraction", QVariant(0.0), false},
        {"empty list", QVariant(QVariantList()), false},
        {"empty text list", QVariant(QStringList()), false},
        {"empty dictionary", QVariant(QVariantMap()), false},
        {"empty data", QVariant(QByteArray()), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLValue::isNothing(c.value), c.nothing) << c.name;
}

} // namespace
