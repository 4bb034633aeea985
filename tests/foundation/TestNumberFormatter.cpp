/*
 * Checks how VLNumberFormatter writes doubles as text under a pattern and reads typed text back
 * into numbers. Most tests are tables: a case goes through expectWrites or expectReads, which
 * compare the result exactly and name the failing input. The formatter helper builds the object
 * under test with fixed separators, so the expected texts don't depend on the machine's locale.
 * The later tests cover the state a formatter carries between calls, namely its separators,
 * minimum and format, and what remains of it when a new value is refused.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "foundation/VLNumberFormatter.h"

namespace {

// Sections stand in the order positive, zero, negative. The negative one brings its own minus
// sign, which is why -3 becomes "-$3.00" with the sign before the dollar.
const QString dollars = QStringLiteral("$#,##0.00;$0.00;-$#,##0.00");
// The last section has no minus sign, so -1234 is written as "1,234". With a single section the
// formatter puts the minus in front itself, as "-2.00" from "#,##0.00" shows.
const QString count = QStringLiteral("#,##0;0;#,##0");

// A new formatter starts with the separators of the default locale; both are overwritten here, or
// "$1,234.50" would fail on a German system.
VLNumberFormatter formatter(
    const QString &format, const QString &decimal = QStringLiteral("."), const QString &grouping = QStringLiteral(","))
{
    VLNumberFormatter result(format);
    result.setDecimalSeparator(decimal);
    result.setGroupingSeparator(grouping);
    return result;
}

struct WriteCase
{
    QString format;
    double number;
    QString expected;
};

// Each case gets a fresh formatter, so no case can depend on one before it, and EXPECT_EQ lets the
// rest of the table run after a failure.
void expectWrites(std::initializer_list<WriteCase> cases)
{
    for (const WriteCase &test : cases)
        EXPECT_EQ(formatter(test.format).stringFromNumber(test.number), test.expected)
            << test.format.toStdString() << " " << test.number;
}

TEST(NumberFormatter, WritesNumbersInTheFormat)
{
    // A 0 demands a digit and a # allows one: 1.23456 under "#,##0.###" keeps three decimals as
    // "1.235", while 2 loses the decimal separator along with its decimals. "#.##" writes 0.5 as
    // ".5", yet "#" still writes 0 as "0", so a number never comes out as no digits at all.
    expectWrites({
        {dollars, 1234.5, QStringLiteral("$1,234.50")},
        {dollars, 0, QStringLiteral("$0.00")},
        {dollars, -3, QStringLiteral("-$3.00")},
        {dollars, 1234567.891, QStringLiteral("$1,234,567.89")},
        {dollars, 1e15, QStringLiteral("$1,000,000,000,000,000.00")},
        {count, 1234, QStringLiteral("1,234")},
        {count, -1234, QStringLiteral("1,234")},
        {count, 0, QStringLiteral("0")},
        {count, 999, QStringLiteral("999")},
        {QStringLiteral("#,##0.00"), -2, QStringLiteral("-2.00")},
        {QStringLiteral("#,##0.###"), 1.5, QStringLiteral("1.5")},
        {QStringLiteral("#,##0.###"), 2, QStringLiteral("2")},
        {QStringLiteral("#,##0.###"), 1.23456, QStringLiteral("1.235")},
        {QStringLiteral("0.0#"), 0.5, QStringLiteral("0.5")},
        {QStringLiteral("000"), 7, QStringLiteral("007")},
        {QStringLiteral("#.##"), 0.5, QStringLiteral(".5")},
        {QStringLiteral("#"), 0, QStringLiteral("0")},
        // Every group takes the size of the last one.
        {QStringLiteral("#,##,##0"), 1234567, QStringLiteral("1,234,567")},
        {QStringLiteral("0.00;(0.00)"), -1.5, QStringLiteral("(1.50)")},
        {QStringLiteral("0 'pages'"), 12, QStringLiteral("12 pages")},
        {QStringLiteral("'Fr.' #,##0.00"), 1234.5, QStringLiteral("Fr. 1,234.50")},
        {QStringLiteral("'o''clock' 0"), 5, QStringLiteral("o'clock 5")},
        {QStringLiteral("'#;0' 0"), 5, QStringLiteral("#;0 5")},
    });
}

TEST(NumberFormatter, RoundsHalfToEvenOnTheDecimalNumber)
{
    // A tie goes to the even neighbour: 0.125 falls to 0.12, 0.135 rises to 0.14, and 1.005 falls
    // to 1.00 while 1.0051 is past the half and rises. Rounding has to come before grouping:
    // 999.995 carries into a fourth whole digit and then needs a separator, giving "1,000.00".
    expectWrites({
        // As doubles 2.675 lies a hair below and 2.665 a hair above; the amount meant is what counts.
        {QStringLiteral("0.00"), 2.675, QStringLiteral("2.68")},
        {QStringLiteral("0.00"), 2.665, QStringLiteral("2.66")},
        {QStringLiteral("0.00"), 0.125, QStringLiteral("0.12")},
        {QStringLiteral("0.00"), 0.135, QStringLiteral("0.14")},
        {QStringLiteral("0.00"), 1.005, QStringLiteral("1.00")},
        {QStringLiteral("0.00"), 1.0051, QStringLiteral("1.01")},
        {QStringLiteral("#,##0"), 0.5, QStringLiteral("0")},
        {QStringLiteral("#,##0"), 1.5, QStringLiteral("2")},
        {QStringLiteral("#,##0"), 2.5, QStringLiteral("2")},
        {QStringLiteral("#,##0"), -2.5, QStringLiteral("-2")},
        {QStringLiteral("#,##0.00"), 999.995, QStringLiteral("1,000.00")},
        {QStringLiteral("#,##0.00"), 999999.999, QStringLiteral("1,000,000.00")},
        // A negative amount that rounds to nothing is written as zero, never as "-0".
        {dollars, -0.004, QStringLiteral("$0.00")},
        {dollars, 0.004, QStringLiteral("$0.00")},
        {QStringLiteral("0.00"), -0.001, QStringLiteral("0.00")},
        {QStringLiteral("0.00"), -0.0, QStringLiteral("0.00")},
    });
}

TEST(NumberFormatter, WritesNothingForWhatIsNoNumber)
{
    // An empty text is the only sign a caller gets that there was no number to write.
    const VLNumberFormatter money = formatter(dollars);
    EXPECT_TRUE(money.stringFromNumber(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(money.stringFromNumber(std::numeric_limits<double>::infinity()).isEmpty());
}

// When both separators are asked to be the same, the decimal one stands and the grouping one gives
// way: to "." beside a decimal comma, to "," beside a decimal point. An empty grouping separator
// is no collision; it stays empty and the digits run together.
TEST(NumberFormatter, SeparatorsNeverCollide)
{
    struct Case
    {
        QString decimal;
        QString grouping;
        QString expected;
        // What groupingSeparator() reports afterwards, which differs from what was set when the
        // two collided.
        QString effectiveGrouping;
    };
    const Case cases[] = {
        {QStringLiteral(","), QStringLiteral(","), QStringLiteral("€1.234,50"), QStringLiteral(".")},
        {QStringLiteral(","), QStringLiteral("."), QStringLiteral("€1.234,50"), QStringLiteral(".")},
        {QStringLiteral(","), QStringLiteral("\u202f"), QStringLiteral("€1\u202f234,50"), QStringLiteral("\u202f")},
        {QStringLiteral("."), QStringLiteral("."), QStringLiteral("€1,234.50"), QStringLiteral(",")},
        {QStringLiteral("."), QString(), QStringLiteral("€1234.50"), QString()},
    };
    for (const Case &test : cases) {
        const VLNumberFormatter euros
            = formatter(QStringLiteral("€#,##0.00;€0.00;-€#,##0.00"), test.decimal, test.grouping);
        EXPECT_EQ(euros.stringFromNumber(1234.5), test.expected);
        EXPECT_EQ(euros.groupingSeparator(), test.effectiveGrouping);
        // Reading must use the replaced separator too, or "€1.234,50" could not be read back.
        EXPECT_EQ(euros.numberFromString(test.expected), 1234.5) << test.expected.toStdString();
    }
}

TEST(NumberFormatter, SeparatorsStartAsThoseOfTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const VLNumberFormatter german(dollars);
    // Restored before the checks, which shows that the separators were taken at construction and
    // don't follow later changes of the default. It also keeps the German default from reaching
    // other tests in the process.
    QLocale::setDefault(previous);
    EXPECT_EQ(german.decimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(german.groupingSeparator(), QStringLiteral("."));
    EXPECT_EQ(german.stringFromNumber(1234.5), QStringLiteral("$1.234,50"));

    VLNumberFormatter kept(dollars);
    // An empty decimal separator is not taken over: without one, 12.50 would be written as "1250".
    kept.setDecimalSeparator(QString());
    EXPECT_FALSE(kept.decimalSeparator().isEmpty());
}

struct ReadCase
{
    QString text;
    // Holds nullopt where the text must be refused, which keeps a refusal apart from a text that
    // reads as 0.
    std::optional<double> expected;
};

// Takes a finished formatter, unlike expectWrites, so that a test can set separators or a minimum
// first.
void expectReads(const VLNumberFormatter &reader, std::initializer_list<ReadCase> cases)
{
    for (const ReadCase &test : cases) {
        const auto number = reader.numberFromString(test.text);
        EXPECT_EQ(number, test.expected) << test.text.toStdString() << " in " << reader.format().toStdString();
    }
}

TEST(NumberFormatter, ReadsWrittenAndTypedNumbers)
{
    // The literal may be left out, and the sign may stand on either side of it. U+2212, the
    // typographic minus, counts as a minus. As 0.0 equals -0.0, the "-0" case passes with either
    // zero.
    expectReads(formatter(dollars),
        {
            {QStringLiteral("$1,234.50"), 1234.5},
            {QStringLiteral("$0.00"), 0.0},
            {QStringLiteral("-$3.00"), -3.0},
            {QStringLiteral("$-3"), -3.0},
            {QStringLiteral("1234.5"), 1234.5},
            {QStringLiteral(" $ 12 "), 12.0},
            {QStringLiteral("+7"), 7.0},
            {QStringLiteral("\u22122"), -2.0},
            {QStringLiteral(".5"), 0.5},
            {QStringLiteral("3."), 3.0},
            {QStringLiteral("1,234,567"), 1234567.0},
            {QStringLiteral("-0"), 0.0},
        });
    // The parentheses alone make the number negative; there is no minus sign in the text.
    expectReads(formatter(QStringLiteral("0.00;(0.00)")),
        {
            {QStringLiteral("(1.50)"), -1.5},
            {QStringLiteral("1.50"), 1.5},
        });
    // A plain space typed where the literal has a no-break space still matches.
    expectReads(formatter(QStringLiteral("'CHF\u00a0'#,##0.00")),
        {
            {QStringLiteral("CHF 1,234.50"), 1234.5},
            {QStringLiteral("-CHF\u00a05"), -5.0},
        });
    // Likewise for grouping: plain and no-break spaces both stand in for the narrow no-break
    // space.
    expectReads(formatter(QStringLiteral("#,##0.00"), QStringLiteral(","), QStringLiteral("\u202f")),
        {
            {QStringLiteral("1 234,50"), 1234.5},
            {QStringLiteral("1\u00a0234,50"), 1234.5},
        });
}

TEST(NumberFormatter, RefusesTextThatIsNoNumberOfTheFormat)
{
    // Grouping may be left out, but once used it must be complete: one to three digits first, then
    // threes, so "1234,567" fails although "1234.5" is read. The last text, 1 followed by 400
    // zeros, is beyond the largest double (about 1.8e308) and is refused instead of becoming
    // infinity.
    expectReads(formatter(dollars),
        {
            {QString(), std::nullopt},
            {QStringLiteral("   "), std::nullopt},
            {QStringLiteral("$"), std::nullopt},
            {QStringLiteral("abc"), std::nullopt},
            {QStringLiteral("12abc"), std::nullopt},
            {QStringLiteral("1.2.3"), std::nullopt},
            {QStringLiteral("1,23"), std::nullopt},
            {QStringLiteral("1,2345"), std::nullopt},
            {QStringLiteral(",123"), std::nullopt},
            {QStringLiteral("1234,567"), std::nullopt},
            {QStringLiteral("1.5,0"), std::nullopt},
            {QStringLiteral("--3"), std::nullopt},
            {QStringLiteral("1") + QString(400, QLatin1Char('0')), std::nullopt},
        });
    // Where "." groups, a typed "12.50" is refused rather than read as 1250.
    expectReads(formatter(dollars, QStringLiteral(","), QStringLiteral(".")),
        {
            {QStringLiteral("12.50"), std::nullopt},
            {QStringLiteral("12,50"), 12.5},
            {QStringLiteral("1.234,50"), 1234.5},
        });
    // A format without grouping takes no grouping separators.
    expectReads(formatter(QStringLiteral("0.00")), {{QStringLiteral("1,234.00"), std::nullopt}});
}

TEST(NumberFormatter, RefusesNumbersBelowTheMinimum)
{
    VLNumberFormatter money = formatter(dollars);
    // The minimum itself is still accepted, and "-0" is not below it.
    money.setMinimum(0.0);
    expectReads(money,
        {
            {QStringLiteral("-$3.00"), std::nullopt},
            {QStringLiteral("-0.01"), std::nullopt},
            {QStringLiteral("$0.00"), 0.0},
            {QStringLiteral("-0"), 0.0},
        });
    // Writing is not limited.
    EXPECT_EQ(money.stringFromNumber(-3), QStringLiteral("-$3.00"));
    money.setMinimum(std::nullopt);
    EXPECT_EQ(money.numberFromString(QStringLiteral("-$3.00")), -3.0);
}

TEST(NumberFormatter, ReadsBackWhatItWrites)
{
    for (const QString &decimal : {QStringLiteral("."), QStringLiteral(",")}) {
        // In the round with a decimal comma both separators are asked to be ",", so grouping falls
        // back to "." and the texts remain readable.
        const VLNumberFormatter money = formatter(dollars, decimal, QStringLiteral(","));
        // None has more than two decimals; a third would be rounded away in writing and could not
        // come back.
        for (const double number : {0.0, 0.01, 1.0, 999.99, 1000.0, 1234.5, 987654321.12, -0.5, -1234.56}) {
            const QString text = money.stringFromNumber(number);
            EXPECT_EQ(money.numberFromString(text), number) << text.toStdString();
        }
    }
}

TEST(NumberFormatter, RefusesFormatsItCannotRead)
{
    // Among the reasons for refusal: no digit place, a second decimal point, grouping after the
    // point, a 0 after a # in the decimals, an empty or fourth section, an open quote, and two
    // separate numbers.
    const QString invalid[] = {
        QString(),
        QStringLiteral("abc"),
        QStringLiteral("$"),
        QStringLiteral("#,##0.0.0"),
        QStringLiteral("0.0,0"),
        QStringLiteral("0.#0"),
        QStringLiteral("#,"),
        QStringLiteral("0;0;0;0"),
        QStringLiteral("0;"),
        QStringLiteral("'unterminated 0"),
        QStringLiteral("0 and 0"),
    };
    for (const QString &format : invalid) {
        VLNumberFormatter kept(dollars);
        EXPECT_FALSE(kept.setFormat(format)) << format.toStdString();
        EXPECT_EQ(kept.format(), dollars);
        // A constructor has no result to return, so it falls back to a general format where
        // setFormat returns false and keeps the old one.
        EXPECT_EQ(VLNumberFormatter(format).format(), QStringLiteral("#,##0.###")) << format.toStdString();
    }
}

TEST(NumberFormatter, QuotesLiteralText)
{
    EXPECT_EQ(VLNumberFormatter::quotedLiteral(QStringLiteral("Fr.")), QStringLiteral("'Fr.'"));
    EXPECT_EQ(VLNumberFormatter::quotedLiteral(QStringLiteral("l'€")), QStringLiteral("'l''€'"));
    EXPECT_TRUE(VLNumberFormatter::quotedLiteral(QString()).isEmpty());
    // The quoted text is made of characters with a meaning in formats. Its own quote is doubled,
    // so the whole format reads '#0.;'''0 and only the final 0 is a digit place.
    const VLNumberFormatter quoted(VLNumberFormatter::quotedLiteral(QStringLiteral("#0.;'")) + QStringLiteral("0"));
    EXPECT_EQ(quoted.stringFromNumber(4), QStringLiteral("#0.;'4"));
}

} // namespace
