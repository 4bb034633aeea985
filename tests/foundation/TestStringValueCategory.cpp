#include <QString>
#include <gtest/gtest.h>
#include <limits>

#include "foundation/StringValueCategory.h"

namespace {

struct IntegerCase
{
    const char *text;
    qlonglong value;
};

TEST(StringValueCategory, IntegerValueReadsALeadingInteger)
{
    const IntegerCase cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -42 ", -42},
        {"+7", 7},
        {"4.9", 4},
        {"- 3", 0},
        {"99999999999999999999", std::numeric_limits<qlonglong>::max()},
        {"-99999999999999999999", std::numeric_limits<qlonglong>::min()},
        {"-9223372036854775808", std::numeric_limits<qlonglong>::min()},
        {"9223372036854775807", std::numeric_limits<qlonglong>::max()},
    };
    for (const IntegerCase &c : cases)
        EXPECT_EQ(VLCategory::integerValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

struct DoubleCase
{
    const char *text;
    double value;
};

TEST(StringValueCategory, DoubleValueReadsALeadingNumber)
{
    const DoubleCase cases[] = {
        {"127.5", 127.5},
        {"-5", -5.0},
        {" .5x", 0.5},
        {"2e3", 2000.0},
        {"2e", 2.0},
        {"3.", 3.0},
        {"abc", 0.0},
        {".", 0.0},
        {"", 0.0},
        {"1e-400", 0.0},
    };
    for (const DoubleCase &c : cases)
        EXPECT_DOUBLE_EQ(VLCategory::doubleValue(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(VLCategory::doubleValue(QStringLiteral("1e400")), std::numeric_limits<double>::infinity());
}

TEST(StringValueCategory, BoolValue)
{
    for (const char *yes : {"Y", "yes", "true", "T", "1", "007", " +9", "2abc"})
        EXPECT_TRUE(VLCategory::boolValue(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"", "no", "false", "0", "000", "abc", " "})
        EXPECT_FALSE(VLCategory::boolValue(QString::fromUtf8(no))) << no;
}

} // namespace
