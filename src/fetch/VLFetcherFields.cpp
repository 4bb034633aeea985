// The field cutters of VLFetcher: every fetcher reads its pages through them.

#include "fetch/VLFetcher.h"

#include <QStringList>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"

using namespace VLCategory;

namespace {

// The precision entry sits beside its date in the dictionary: a date under "released" has its flag
// under "releasedBitFlag".
const QString bitFlagSuffix = QStringLiteral("BitFlag");

// The text strictly between the markers; nothing when either is missing.
std::optional<QString> cut(const QString &text, const QString &start, const QString &end)
{
    // Only a location of VLNotFound counts as missing. A range of length zero comes back as an
    // empty string, not as nothing, so callers that need content test for it themselves.
    const VLRange range = rangeBetweenString(text, start, end);
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

std::optional<QString> cutTrimmed(const QString &text, const QString &start, const QString &end)
{
    std::optional<QString> piece = cut(text, start, end);
    if (piece)
        *piece = stringByTrimmingWhitespace(*piece);
    return piece;
}

// The block a field within it is read from; nothing when it is missing or blank.
std::optional<QString> nonBlank(std::optional<QString> block)
{
    return block && containsNonWhitespace(*block) ? block : std::nullopt;
}

} // namespace

// A piece that is missing or blank leaves whatever the dictionary already holds under the key, so
// a page read later can add to an earlier one without wiping it.
void VLFetcher::updateStringForKey(
    const QString &key, const QString &text, const QString &startTag, const QString &endTag)
{
    if (!isRequested(key))
        return;
    if (std::optional<QString> plain = textBetween(text, startTag, endTag))
        m_dict.insert(key, *plain);
}

std::optional<QString> VLFetcher::textBetween(const QString &text, const QString &startTag, const QString &endTag)
{
    const std::optional<QString> piece = cutTrimmed(text, startTag, endTag);
    if (!piece)
        return std::nullopt;
    // One pass turns "&amp;eacute;" into "&eacute;", and only the second turns that into the
    // letter itself.
    QString plain = flattenHTML(flattenHTML(*piece));
    // Tested after flattening, because a piece of nothing but markup looks non-blank before it.
    if (!containsNonWhitespace(plain))
        return std::nullopt;
    return plain;
}

void VLFetcher::updateStringForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag)
{
    if (!isRequested(key))
        return;
    // The sub markers are searched for in the block alone, so one that stands after the outer end
    // marker is never matched.
    if (const std::optional<QString> block = nonBlank(cutTrimmed(text, startTag, endTag)))
        updateStringForKey(key, *block, subStartTag, subEndTag);
}

void VLFetcher::updateMultipleStringForKey(
    const QString &key, const QString &text, const QString &startTag, const QString &endTag, bool flatten)
{
    // Null markers, which elsewhere mean the edge of the text, are refused here: a repeated search
    // needs real text to step over.
    if (!isRequested(key) || startTag.isNull() || endTag.isNull() || !text.contains(startTag))
        return;
    const QStringList pieces = piecesBetween(text, VLRange {0, text.size()}, startTag, endTag, flatten);
    if (!pieces.isEmpty())
        m_dict.insert(key, pieces);
}

QStringList VLFetcher::piecesBetween(
    const QString &text, VLRange span, const QString &startTag, const QString &endTag, bool flatten)
{
    QStringList pieces;
    // An empty end marker would add nothing to the position below, so the walk relies on both
    // markers having a length.
    if (startTag.isEmpty() || endTag.isEmpty())
        return pieces;
    // A span that reaches past the text is cut to its end: {4, 20} in a text of 10 characters ends
    // at 10, not 24.
    const qsizetype spanEnd = std::min(text.size(), span.location + span.length);
    // Each pass consumes both markers, and the search goes on from there in the same text.
    qsizetype position = span.location;
    while (position <= spanEnd) {
        const VLRange range = rangeBetweenString(text, startTag, endTag, 0, VLRange {position, spanEnd - position});
        if (range.location == VLNotFound)
            break;
        QString piece = stringByTrimmingWhitespace(text.mid(range.location, range.length));
        if (flatten)
            piece = flattenHTML(piece);
        if (containsNonWhitespace(piece))
            pieces.append(piece);
        // With "<b>A</b><b>B</b>" the first piece is at 3 with length 1, so the search resumes at
        // 3 + 1 + 4 = 8, where the second "<b>" begins.
        position = range.location + range.length + endTag.size();
    }
    return pieces;
}

double VLFetcher::digitsValue(const QString &digits)
{
    // Digits beyond what a double holds exactly only make the value larger, which every caller
    // rejects as out of range.
    double value = 0;
    // Expects digits only, since digitValue() gives -1 for any other character. "129" builds up as
    // 1, 12, 129, and an empty string gives 0.
    for (const QChar digit : digits)
        value = value * 10 + digit.digitValue();
    return value;
}

void VLFetcher::updateMultipleStringForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag, bool flatten)
{
    if (!isRequested(key))
        return;
    if (const std::optional<QString> block = nonBlank(cut(text, startTag, endTag)))
        updateMultipleStringForKey(key, *block, subStartTag, subEndTag, flatten);
}

void VLFetcher::updatePriceForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, std::optional<double> divisor)
{
    if (!isRequested(key))
        return;
    const std::optional<QString> piece = cut(text, startTag, endTag);
    if (!piece)
        return;
    // The decimal separator goes too: "12.99" becomes "1299", and a divisor of 100 brings it back
    // to 12.99.
    const QString digits = digitsOnly(*piece);
    // Without this test a piece with no digits would be stored as a price of 0, which the range
    // below accepts.
    if (digits.isEmpty())
        return;
    double value = digitsValue(digits);
    if (divisor)
        value /= *divisor;
    // The limit applies after the division: with a divisor of 100, "999999" is kept as 9999.99 and
    // "1000000" is dropped.
    if (value >= 0 && value < 10000)
        m_dict.insert(key, value);
}

void VLFetcher::updatePriceForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag, std::optional<double> divisor)
{
    if (!isRequested(key))
        return;
    if (const std::optional<QString> block = nonBlank(cut(text, startTag, endTag)))
        updatePriceForKey(key, *block, subStartTag, subEndTag, divisor);
}

void VLFetcher::updateYearForKey(
    const QString &key, const QString &text, const QString &startTag, const QString &endTag, bool fromEnd)
{
    if (!isRequested(key))
        return;
    const std::optional<QString> piece = cutTrimmed(text, startTag, endTag);
    if (!piece || piece->size() < 4)
        return;
    // "March 1999" needs the end and "1999, reprint" the start; the page's layout decides which
    // the caller asks for.
    const QString four = fromEnd ? piece->right(4) : piece->left(4);
    if (!containsNonWhitespace(four))
        return;
    const qlonglong year = integerValue(four);
    if (year > 0 && year < 10000)
        m_dict.insert(key, year);
}

void VLFetcher::updateYearForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag, bool fromEnd)
{
    if (!isRequested(key))
        return;
    if (const std::optional<QString> block = nonBlank(cutTrimmed(text, startTag, endTag)))
        updateYearForKey(key, *block, subStartTag, subEndTag, fromEnd);
}

void VLFetcher::updateIntegerForKey(
    const QString &key, const QString &text, const QString &startTag, const QString &endTag)
{
    if (!isRequested(key))
        return;
    const std::optional<QString> piece = cut(text, startTag, endTag);
    if (!piece)
        return;
    // All digits of the piece run together, so "1,234 pages" gives 1234 but "12 x 30" gives 1230:
    // the markers must enclose a single number.
    const QString digits = digitsOnly(*piece);
    if (digits.isEmpty())
        return;
    const double value = digitsValue(digits);
    // The range is checked while the value is still a double, because converting one too large for
    // qlonglong is undefined.
    if (value > 0 && value < 100000)
        m_dict.insert(key, qlonglong(value));
}

void VLFetcher::updateIntegerForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag)
{
    if (!isRequested(key))
        return;
    // Cuts and converts here instead of passing the block to the simpler overload, as the other
    // sub marker variants do, because the upper limit differs.
    const std::optional<QString> block = cutTrimmed(text, startTag, endTag);
    if (!block || !containsNonWhitespace(*block))
        return;
    const std::optional<QString> piece = cut(*block, subStartTag, subEndTag);
    if (!piece)
        return;
    const QString digits = digitsOnly(*piece);
    if (digits.isEmpty())
        return;
    // Below 10000 here, where the member without sub markers allows 100000.
    const double value = digitsValue(digits);
    if (value > 0 && value < 10000)
        m_dict.insert(key, qlonglong(value));
}

void VLFetcher::updateDateForKey(
    const QString &key, const QString &text, const QString &startTag, const QString &endTag, const QString &)
{
    if (!isRequested(key))
        return;
    if (const std::optional<PartialDate> date = dateBetween(text, startTag, endTag)) {
        // Date and precision are written together or not at all, so the flag describes the date
        // beside it.
        m_dict.insert(key, date->date);
        m_dict.insert(key + bitFlagSuffix, date->precision);
    }
}

std::optional<VLFetcher::PartialDate> VLFetcher::dateBetween(
    const QString &text, const QString &startTag, const QString &endTag)
{
    const std::optional<QString> piece = cut(text, startTag, endTag);
    if (!piece)
        return std::nullopt;
    // Splitting an empty piece still gives one empty part, so constFirst() has something to return
    // and the digit count below rejects it.
    const QStringList parts = piece->split(QLatin1Char('-'));
    const QString yearDigits = digitsOnly(parts.constFirst());
    // The year must come first and have exactly four digits: "03-2004" is refused because its
    // first part has two.
    if (yearDigits.size() != 4)
        return std::nullopt;
    const qint64 year = qint64(digitsValue(yearDigits));
    // Missing parts fall in the middle of their period: "2004" becomes 15 June 2004 with precision
    // 2, and "2004-09" becomes 15 September with precision 1.
    qint64 month = 6;
    qint64 day = 15;
    int precision = 2;
    if (parts.size() > 1) {
        const double monthValue = digitsValue(digitsOnly(parts.at(1)));
        // A part without digits counts as 0 and fails here. The day is then not read either, so
        // "2004-13-03" is kept as the year alone.
        if (monthValue >= 1 && monthValue <= 12) {
            month = qint64(monthValue);
            precision = 1;
            if (parts.size() > 2) {
                const double dayValue = digitsValue(digitsOnly(parts.at(2)));
                // "2004-09-03T10:00" gives 31000 for the day, which is out of range, so the date
                // stays at month precision.
                if (dayValue >= 1 && dayValue <= 31) {
                    day = qint64(dayValue);
                    precision = 0;
                }
            }
        }
    }
    // The test up to 31 ignores the month's length, so 31 February gets this far; an invalid
    // result is dropped whole, not reduced to its month.
    const QDateTime date = dateWithYear(gregorianCalendar(), year, month, day, 12, 0, 0);
    if (!date.isValid())
        return std::nullopt;
    return PartialDate {date, precision};
}

void VLFetcher::updateDateForKey(const QString &key, const QString &text, const QString &startTag,
    const QString &endTag, const QString &subStartTag, const QString &subEndTag, const QString &dateFormat)
{
    if (!isRequested(key))
        return;
    if (const std::optional<QString> block = nonBlank(cutTrimmed(text, startTag, endTag)))
        updateDateForKey(key, *block, subStartTag, subEndTag, dateFormat);
}
