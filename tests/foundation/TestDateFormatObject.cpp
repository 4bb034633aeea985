/*
 * Checks how a date format made of year, month and day patterns, a delimiter and an order number
 * joins them for day, month and year precision. The order sets the sequence of the fields and a
 * coarser precision drops the finer ones. One test edits the fields afterwards, and another reads
 * the display hint, which passes through the translators installed in the application, so the
 * translator there has to be in place before the translated checks and gone before the last ones.
 */
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "foundation/VLDateFormatObject.h"

namespace {

VLDateFormatObject formatWithOrder(quint64 order)
{
    return VLDateFormatObject(
        QStringLiteral("yyyy"), QStringLiteral("M"), QStringLiteral("dd"), QStringLiteral("."), order);
}

struct PatternCase
{
    quint64 order;
    const char *day;
    const char *month;
    const char *year;
};

TEST(DateFormatObject, PatternsPerOrderAndPrecision)
{
    // Order 0 behaves like order 1, month first. Orders 3 and 4 differ in where the day stands, so
    // both give "yyyy.M" once it is dropped. Order 5 gives empty day and month patterns but still
    // a year.
    const PatternCase cases[] = {
        {0, "M.dd.yyyy", "M.yyyy", "yyyy"},
        {1, "M.dd.yyyy", "M.yyyy", "yyyy"},
        {2, "dd.M.yyyy", "M.yyyy", "yyyy"},
        {3, "yyyy.M.dd", "yyyy.M", "yyyy"},
        {4, "yyyy.dd.M", "yyyy.M", "yyyy"},
        {5, "", "", "yyyy"},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order);
        const VLDateFormatObject format = formatWithOrder(c.order);
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitDay), QString::fromLatin1(c.day));
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitMonth), QString::fromLatin1(c.month));
        EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitYear), QString::fromLatin1(c.year));
        // Every precision beyond the year, and a negative one read as unsigned, is a year.
        EXPECT_EQ(format.dateFormatWithDateBit(7), QString::fromLatin1(c.year));
        EXPECT_EQ(format.dateFormatWithDateBit(quint64(qint64(-1))), QString::fromLatin1(c.year));
    }
}

TEST(DateFormatObject, FieldsAreKeptAsGiven)
{
    VLDateFormatObject format = formatWithOrder(2);
    EXPECT_EQ(format.yearFormat(), QStringLiteral("yyyy"));
    EXPECT_EQ(format.monthFormat(), QStringLiteral("M"));
    EXPECT_EQ(format.dayFormat(), QStringLiteral("dd"));
    EXPECT_EQ(format.delimiter(), QStringLiteral("."));
    EXPECT_EQ(format.formatOrder(), 2u);
    // The pattern is joined from the current fields: order 2 would have given "dd.M.yyyy", and the
    // three setters turn it into "yyyy-MM-dd".
    format.setDelimiter(QStringLiteral("-"));
    format.setMonthFormat(QStringLiteral("MM"));
    format.setFormatOrder(3);
    EXPECT_EQ(format.dateFormatWithDateBit(VLDateBitDay), QStringLiteral("yyyy-MM-dd"));
}

class HintTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, so the source text is shown.
        // That is how "MM" stays "MM" below.
        if (QByteArray(context) != "Localizable")
            return {};
        const QByteArray key(sourceText);
        if (key == "DD")
            return QStringLiteral("TT");
        if (key == "YYYY")
            return QStringLiteral("JJJJ");
        return {};
    }
    // The base class reports itself empty until a file is loaded; the words here live in code.
    bool isEmpty() const override { return false; }
};

TEST(DateFormatObject, HintShowsTheTranslatedFields)
{
    const VLDateFormatObject format(
        QStringLiteral("yyyy"), QStringLiteral("MM"), QStringLiteral("dd"), QStringLiteral("/"), 2);
    EXPECT_EQ(format.localizedDateFormatWithDateBit(VLDateBitDay), QStringLiteral("DD/MM/YYYY"));

    HintTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(format.localizedDateFormatWithDateBit(VLDateBitDay), QStringLiteral("TT/MM/JJJJ"));
    EXPECT_EQ(format.localizedDateFormatWithDateBit(VLDateBitMonth), QStringLiteral("MM/JJJJ"));
    EXPECT_EQ(format.localizedDateFormatWithDateBit(VLDateBitYear), QStringLiteral("JJJJ"));
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(formatWithOrder(1).localizedDateFormatWithDateBit(VLDateBitDay), QStringLiteral("M.DD.YYYY"));
    EXPECT_EQ(formatWithOrder(5).localizedDateFormatWithDateBit(VLDateBitDay), QString());
}

} // namespace
