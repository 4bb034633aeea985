/*
 * Parses numbers and truth values by moving an index through the text, without copying or changing
 * it. The small skip helpers each take a position and return the first one past what they accept,
 * so calls chain in the order white space, sign, digits. A position at the end of the text is
 * valid input and comes back unchanged.
 */
#include "StringValueCategory.h"

#include <QLocale>
#include <limits>

namespace {

// Digits of other scripts are refused, which the subtraction of '0' in integerValue() relies on.
bool isAsciiDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

qsizetype skipWhitespace(const QString &text, qsizetype position)
{
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    return position;
}

qsizetype skipSign(const QString &text, qsizetype position)
{
    // At most one sign is passed, so "--5" leaves no digit to read and gives 0.
    if (position < text.size() && (text.at(position) == QLatin1Char('+') || text.at(position) == QLatin1Char('-')))
        ++position;
    return position;
}

qsizetype skipDigits(const QString &text, qsizetype position)
{
    while (position < text.size() && isAsciiDigit(text.at(position)))
        ++position;
    return position;
}

} // namespace

namespace VLCategory {

qlonglong integerValue(const QString &text)
{
    qsizetype position = skipWhitespace(text, 0);
    const bool negative = position < text.size() && text.at(position) == QLatin1Char('-');
    position = skipSign(text, position);

    // Accumulated on the negative side, which holds one more value than the positive side.
    constexpr qlonglong lowest = std::numeric_limits<qlonglong>::min();
    qlonglong value = 0;
    bool saturated = false;
    for (; position < text.size() && isAsciiDigit(text.at(position)); ++position) {
        const int digit = text.at(position).unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. Division truncates toward
        // zero: at -922337203685477580 a next digit 8 still fits and gives exactly the lowest
        // value, while 9 saturates.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return saturated ? lowest : value;
    // The lowest value has no positive counterpart, so negating it would overflow.
    if (saturated || value == lowest)
        return std::numeric_limits<qlonglong>::max();
    return -value;
}

double doubleValue(const QString &text)
{
    const qsizetype start = skipWhitespace(text, 0);
    qsizetype position = skipSign(text, start);
    const qsizetype integerEnd = skipDigits(text, position);
    qsizetype end = integerEnd;
    bool hasDigits = integerEnd > position;
    if (end < text.size() && text.at(end) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        // Digits on either side of the point suffice: "5." and ".5" count, "." alone does not.
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0.0;
    if (end < text.size() && (text.at(end) == QLatin1Char('e') || text.at(end) == QLatin1Char('E'))) {
        const qsizetype exponentDigits = skipSign(text, end + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentDigits);
        // An exponent without digits is left out, so "2e+" reads as 2.
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    // The C locale reads "." as the decimal point whatever the user's language; an overflow reads as
    // infinity and an underflow as 0, which is what is wanted here.
    return QLocale::c().toDouble(QStringView(text).mid(start, end - start));
}

bool boolValue(const QString &text)
{
    qsizetype position = skipSign(text, skipWhitespace(text, 0));
    while (position < text.size() && text.at(position) == QLatin1Char('0'))
        ++position;
    if (position >= text.size())
        return false;
    // After the zeros only this character decides: "007" is true, "0.5" is false.
    const QChar first = text.at(position);
    return QStringLiteral("YyTt").contains(first) || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

} // namespace VLCategory
