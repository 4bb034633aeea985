/*
 * Searches, trims, sorts, splits and converts text, from marker ranges and leading numbers to
 * CueCat codes, HTML and XML. Much of the public interface rests on a few local helpers: the range
 * functions share matchMarkers, trimming and stripping pass a character test to trimmed or
 * filtered, and the number readers move a position forward with the skip functions. Texts are
 * taken as constants and results are new values; only sortLocalizedCaseInsensitive changes its
 * argument. What this code keeps between calls is one collator per thread and the HTML replacement
 * table, both made at first use.
 */
#include "foundation/StringCategory.h"

#include <QCollator>
#include <QLocale>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "foundation/DataCategory.h"
#include "foundation/VLHTMLFlattener.h"
#include "foundation/VLHTMLPlainText.h"
#include "foundation/VLProductServiceDefaults.h"
#include "platform/VLBundle.h"
#include "platform/VLUserDefaults.h"
#include "platform/VLXmlText.h"

namespace VLCategory {

namespace {

// --- Character sets, tested one UTF-16 code unit at a time ---

bool isBlank(QChar c)
{
    // Narrower than isWhitespaceOrLineBreak: a no-break space is not blank here, so trimming with
    // this test leaves it in place.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isBlankOrDash(QChar c)
{
    return isBlank(c) || c == u'-';
}

bool isWhitespaceOrLineBreak(QChar c)
{
    // The separator categories include the no-break space. Tab to carriage return and U+0085 are
    // control characters to Unicode, so they are tested by value below.
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (c >= u'\t' && c <= u'\r') || c == QChar(0x85);
    }
}

bool isPunctuation(QChar c)
{
    // Symbols such as "+" and "$" are not punctuation in Unicode's categories and do not count.
    return c.isPunct();
}

bool isDecimalDigit(QChar c)
{
    // Digits of every script pass, unlike in isAsciiDigit.
    return c.category() == QChar::Number_DecimalDigit;
}

// Cuts characters of the set from both ends and leaves those inside alone. Text with nothing else
// in it, also a null text, gives an empty string that is not null.
template <typename Predicate> QString trimmed(const QString &text, Predicate inSet)
{
    const auto first = std::find_if_not(text.cbegin(), text.cend(), inSet);
    if (first == text.cend())
        return QStringLiteral("");
    // A kept character exists by now, so the backward search stops at it at the latest; base() is
    // the place just after the last kept one.
    const auto last = std::find_if_not(text.crbegin(), text.crend(), inSet).base();
    if (first == text.cbegin() && last == text.cend())
        return text;
    return QString(first, last - first);
}

template <typename Predicate> QString filtered(const QString &text, Predicate keep)
{
    // The result can never be longer than the text, so one allocation is enough and the unused
    // rest is cut off.
    QString result(text.size(), Qt::Uninitialized);
    const auto end = std::copy_if(text.cbegin(), text.cend(), result.begin(), keep);
    result.truncate(end - result.cbegin());
    return result;
}

// --- Numbers read from the front of a text ---

bool isAsciiDigit(QChar c)
{
    // ASCII only, because integerValue takes a digit's value from its distance to "0".
    return c >= u'0' && c <= u'9';
}

qsizetype skipWhitespace(const QString &text, qsizetype position)
{
    // The position may come back as the text's size; callers compare it with the size before they
    // read there.
    while (position < text.size() && isWhitespaceOrLineBreak(text.at(position)))
        ++position;
    return position;
}

qsizetype skipSign(const QString &text, qsizetype position)
{
    // At most one sign is passed: in "--5" the second dash stays, no digit follows, and the number
    // readers give 0.
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-'))
        ++position;
    return position;
}

qsizetype skipDigits(const QString &text, qsizetype position)
{
    while (position < text.size() && isAsciiDigit(text.at(position)))
        ++position;
    return position;
}

// --- Marker search ---

struct MarkerMatch
{
    qsizetype start; // first character of the start marker
    qsizetype innerStart; // just after the start marker
    qsizetype innerEnd; // first character of the end marker
    qsizetype end; // just after the end marker
};

// Where the marker lies in the span (relative to it), or -1.
qsizetype findMarker(QStringView span, const QString &marker, SearchOptions options)
{
    // An empty marker is never found, which differs from a null one: matchMarkers does not search
    // for a null marker at all.
    if (marker.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = (options & CaseInsensitiveSearch) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (!(options & BackwardsSearch))
        return span.indexOf(marker, 0, cs);
    // Searching back from the view's size would read past the end of the view (Qt 6.4): start at
    // the last place the marker fits instead.
    return marker.size() > span.size() ? -1 : span.lastIndexOf(marker, span.size() - marker.size(), cs);
}

// Looks for the start marker in the span, then for the end marker in what follows it. A null
// marker leaves its side at the edge of the span. In "a[b]c" with "[" and "]" the match is start
// 1, innerStart 2, innerEnd 3, end 4.
std::optional<MarkerMatch> matchMarkers(
    const QString &text, const QString &startMarker, const QString &endMarker, SearchOptions options, VLRange range)
{
    // A span that reaches outside the text is cut to it.
    const qsizetype size = text.size();
    const qsizetype spanStart = std::clamp<qsizetype>(range.location, 0, size);
    // A location past the text is handled first and the length is cut to the text's size before
    // the addition, so the sum cannot overflow. With 10 characters, location 7 and length 100, the
    // sum is 7 + 10 and the span ends at 10.
    const qsizetype spanEnd = range.location >= size
        ? size
        : std::clamp<qsizetype>(range.location + std::clamp<qsizetype>(range.length, 0, size), spanStart, size);
    const QStringView whole(text);

    MarkerMatch match {spanStart, spanStart, spanEnd, spanEnd};
    if (!startMarker.isNull()) {
        const qsizetype found = findMarker(whole.sliced(spanStart, spanEnd - spanStart), startMarker, options);
        if (found < 0)
            return std::nullopt;
        match.start = spanStart + found;
        match.innerStart = match.start + startMarker.size();
    }
    if (!endMarker.isNull()) {
        // The end marker is sought only after the start marker, with the same options. Searching
        // "[a][b]" backwards finds "[" at 3 and then "]" at 5, so the inner text is "b".
        const QStringView rest = whole.sliced(match.innerStart, spanEnd - match.innerStart);
        const qsizetype found = findMarker(rest, endMarker, options);
        if (found < 0)
            return std::nullopt;
        match.innerEnd = match.innerStart + found;
        match.end = match.innerEnd + endMarker.size();
    }
    return match;
}

// The location is what marks a failure, since two adjacent markers also give a length of 0.
constexpr VLRange notFoundRange {VLNotFound, 0};

VLRange wholeText(const QString &text)
{
    return {0, text.size()};
}

// --- CueCat reader output ---

constexpr QStringView cueCatAlphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";

// --- HTML ---

using Replacement = std::pair<QString, QString>;

// The replacement table of convertHTMLToRegularText, read once from the program's resources.
const QList<Replacement> &htmlToTextReplacements()
{
    static const QList<Replacement> table = [] {
        QList<Replacement> rows;
        const QVariantList pairs = VLBundle::jsonForResource(QStringLiteral("htmlToTextReplacements")).toList();
        for (const QVariant &pair : pairs) {
            const QVariantList row = pair.toList();
            // Rows that are not pairs, or have no text to search for, are left out. The others
            // keep their order, which matters because they are applied one after another.
            if (row.size() == 2 && !row.at(0).toString().isEmpty())
                rows.append({row.at(0).toString(), row.at(1).toString()});
        }
        return rows;
    }();
    return table;
}

} // namespace

VLRange rangeBetweenString(const QString &text, const QString &start, const QString &end, SearchOptions options)
{
    return rangeBetweenString(text, start, end, options, wholeText(text));
}

VLRange rangeBetweenString(
    const QString &text, const QString &start, const QString &end, SearchOptions options, VLRange range)
{
    const auto match = matchMarkers(text, start, end, options, range);
    // The markers are left out: "[" and "]" in "a[b]c" give location 2, length 1.
    return match ? VLRange {match->innerStart, match->innerEnd - match->innerStart} : notFoundRange;
}

VLRange rangeFromString(const QString &text, const QString &start, const QString &end, SearchOptions options)
{
    return rangeFromString(text, start, end, options, wholeText(text));
}

VLRange rangeFromString(
    const QString &text, const QString &start, const QString &end, SearchOptions options, VLRange range)
{
    const auto match = matchMarkers(text, start, end, options, range);
    // The markers are included: the same search in "a[b]c" gives location 1, length 3.
    return match ? VLRange {match->start, match->end - match->start} : notFoundRange;
}

bool containsNonWhitespace(const QString &text)
{
    // Uses the wide set of spaces, so a lone no-break space counts as whitespace here although
    // trimming would keep it.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !isWhitespaceOrLineBreak(c); });
}

QString stringByTrimmingWhitespace(const QString &text)
{
    return trimmed(text, isBlank);
}

QStringView viewByTrimmingWhitespace(QStringView text)
{
    const auto first = std::find_if_not(text.cbegin(), text.cend(), isBlank);
    // The backward search ends at first, so an all-blank text gives an empty view and not an end
    // before its start. The view points into the caller's characters and is valid only as long as
    // they are.
    const auto last = std::find_if_not(text.crbegin(), std::make_reverse_iterator(first), isBlank).base();
    return QStringView(first, last);
}

namespace {

const QCollator &caseInsensitiveCollator()
{
    // A collator is costly to make and may not be shared between threads: one per thread.
    thread_local const QCollator collator = [] {
        // The default locale is read when a thread first compares; a later change of it does not
        // reach a collator already made.
        QCollator made {QLocale()};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

} // namespace

int localizedCaseInsensitiveCompare(const QString &text, const QString &other)
{
    return caseInsensitiveCollator().compare(text, other);
}

void sortLocalizedCaseInsensitive(QStringList &texts)
{
    const QCollator &collator = caseInsensitiveCollator();
    if (collator.locale().language() == QLocale::C) {
        // The C locale's keys are the texts themselves, whatever the case: they would not follow
        // the comparison.
        std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
            const int order = localizedCaseInsensitiveCompare(a, b);
            return order != 0 ? order < 0 : a < b;
        });
        return;
    }
    // One sort key per text is made up front, so the many comparisons of the sort need not collate
    // the same text again and again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(texts.size()));
    for (const QString &text : std::as_const(texts))
        keys.push_back(collator.sortKey(text));
    // Positions are sorted, not the texts: keys[i] belongs to texts[i], and both lists must stay
    // in place until the sort is over.
    std::vector<qsizetype> order(std::size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QString &textA = texts.at(a);
        const QString &textB = texts.at(b);
        // The collator's comparison puts an empty text first without asking the keys.
        int result = 0;
        // With an empty first text and "a" as the second this is 0 - 1 = -1, so the empty one goes
        // first; two empty texts give 0.
        if (textA.isEmpty() || textB.isEmpty())
            result = int(!textA.isEmpty()) - int(!textB.isEmpty());
        else
            result = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
        // Texts the collator holds equal, such as "abc" and "Abc", fall back to the order of their
        // code units. std::sort does not keep the order of equals, so without this their places
        // would not be settled.
        return result != 0 ? result < 0 : textA < textB;
    });
    QStringList sorted;
    sorted.reserve(texts.size());
    for (const qsizetype index : order)
        sorted.append(texts.at(index));
    texts = std::move(sorted);
}

QString stringByTrimmingPunctuation(const QString &text)
{
    // Only the ends are cut: "(it's)" becomes "it's".
    return trimmed(text, isPunctuation);
}

QString stringByStrippingPunctuation(const QString &text)
{
    // Punctuation inside goes too: "it's" becomes "its".
    return filtered(text, [](QChar c) { return !isPunctuation(c); });
}

QString stringByStrippingDashesAndWhitespace(const QString &text)
{
    // Only the plain hyphen counts as a dash; an en dash stays. "12-3 45" becomes "12345".
    return filtered(text, [](QChar c) { return !isBlankOrDash(c); });
}

QString digitsOnly(const QString &text)
{
    return filtered(text, isDecimalDigit);
}

QString noSpaces(const QString &text)
{
    return replaceString(text, QStringLiteral(" "), QString());
}

QString replaceString(const QString &text, const QString &target, const QString &replacement)
{
    // An empty target would make QString insert the replacement between every two characters.
    if (target.isEmpty() || text.isEmpty())
        return text;
    // The replacement works in place, so it is done on a copy.
    return QString(text).replace(target, replacement, Qt::CaseSensitive);
}

// Splits without copying: the views point into the given text, which must outlive them. An empty
// text has no lines, while "a\n" has two, "a" and an empty one.
QList<QStringView> lineViews(QStringView text)
{
    QList<QStringView> lines;
    if (text.isEmpty())
        return lines;
    // Room for a line per newline at once: a list of thousands of lines is not copied as it grows.
    lines.reserve(text.count(QLatin1Char('\n')) + 1);
    qsizetype lineStart = 0;
    while (true) {
        // Every line ending lies at or below a carriage return or at or above U+0085: the letters
        // and digits between are passed over after one comparison each.
        const auto ending = std::find_if(text.cbegin() + lineStart, text.cend(), [](QChar c) {
            return (c.unicode() <= u'\r' || c.unicode() >= 0x85) && isLineEnding(c);
        });
        const qsizetype lineEnd = ending - text.cbegin();
        lines.append(text.sliced(lineStart, lineEnd - lineStart));
        if (lineEnd == text.size())
            break;
        // A carriage return with a line feed after it is one ending. In "a\r\nb" the first line
        // ends at 1 and the next starts at 3.
        const bool crlf = text.at(lineEnd) == u'\r' && lineEnd + 1 < text.size() && text.at(lineEnd + 1) == u'\n';
        lineStart = lineEnd + (crlf ? 2 : 1);
    }
    return lines;
}

QStringList componentsSeparatedByLineSeparators(const QString &text)
{
    const QList<QStringView> views = lineViews(text);
    QStringList lines;
    lines.reserve(views.size());
    // Each line is copied here, so the list does not depend on the text it came from.
    for (QStringView line : views)
        lines.append(line.toString());
    return lines;
}

QString capitalizedFirstLetterString(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Upper case is applied to a string and not to a character because it can be longer: "ß"
    // becomes "SS".
    return QString(text.at(0)).toUpper().append(QStringView(text).sliced(1));
}

qint64 arabicNumeralFromRomanNumeral(const QString &text)
{
    if (text.isEmpty())
        return -1;
    qint64 total = 0;
    qint64 previous = 0;
    // Lower case is accepted as well; one letter outside the seven makes the whole answer -1.
    for (const QChar c : text.toUpper()) {
        qint64 value = 0;
        switch (c.unicode()) {
        case u'I':
            value = 1;
            break;
        case u'V':
            value = 5;
            break;
        case u'X':
            value = 10;
            break;
        case u'L':
            value = 50;
            break;
        case u'C':
            value = 100;
            break;
        case u'D':
            value = 500;
            break;
        case u'M':
            value = 1000;
            break;
        default:
            return -1;
        }
        // Each value is added at once and taken back twice when a larger one follows: once to undo
        // the addition, once to subtract it. "XIV" runs 10, 11, then 16 - 2 = 14.
        total += value;
        if (previous < value)
            total -= 2 * previous;
        previous = value;
    }
    return total;
}

QString reverseFirstLastName(const QString &text)
{
    const QStringList parts = text.split(u',');
    // Only a text with exactly one comma is turned round, "Last, First" into "First Last"; others
    // come back as they are.
    if (parts.size() != 2)
        return text;
    return stringByTrimmingWhitespace(parts.at(1)) + u' ' + stringByTrimmingWhitespace(parts.at(0));
}

bool isValidEncodedCueCatCode(const QString &text)
{
    // Looks at the length and the leading dot only; the decoder may still answer nullopt for a
    // text that passes.
    return text.size() >= 2 && text.at(0) == u'.';
}

std::optional<QString> decodedValueFromValidEncodedCueCatCode(const QString &text)
{
    // The leading dot makes the first part empty, so ".a.b.c" has four parts and index 3 is the
    // third field, the one decoded here.
    const QStringList parts = text.split(u'.');
    if (parts.size() < 4)
        return std::nullopt;
    const QStringView data(parts.at(3));
    QString digits = QStringLiteral("");
    // Groups of four characters, the last one possibly shorter: ten characters make groups of 4, 4
    // and 2, which give up to 3 + 3 + 1 characters.
    for (qsizetype i = 0; i < data.size(); i += 4)
        digits += decodedCueCatToken(data.sliced(i, std::min<qsizetype>(4, data.size() - i)));
    return digits;
}

QString decodedCueCatToken(QStringView group)
{
    // One character carries 6 bits, too few for an 8-bit code.
    if (group.size() <= 1 || group.size() > 4)
        return QStringLiteral("");
    quint32 bits = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        qsizetype value = 0;
        if (i < group.size()) {
            value = cueCatAlphabet.indexOf(group.at(i));
            if (value < 0)
                return QStringLiteral("");
        }
        // Places missing from a short group count as zero bits, which keeps the real ones at the
        // top of the 24.
        bits = (bits << 6) | quint32(value);
    }
    // The 24 bits hold three 8-bit codes from the top; n characters carry n - 1 of them.
    QString decoded;
    for (qsizetype i = 0; i < group.size() - 1; ++i) {
        const quint32 code = (bits >> (16 - 8 * i)) & 0xFF;
        // "C3nZ" stands for 28, 55, 13 and 51, whose bits form the code 115 three times. 115 ^ 3
        // is 112, and 112 - 64 is 48, the character "0", so the group decodes to "000".
        const quint32 scrambled = code ^ 3;
        decoded += QChar(char16_t(scrambled <= 64 ? scrambled + 64 : scrambled - 64));
    }
    return decoded;
}

qlonglong integerValue(const QString &text)
{
    // Reads the number at the front and ignores what follows: " -42abc" gives -42. A text without
    // digits there gives 0.
    qsizetype position = skipWhitespace(text, 0);
    const bool negative = position < text.size() && text.at(position) == u'-';
    position = skipSign(text, position);

    // Accumulated on the negative side, which holds one more value than the positive side.
    constexpr qlonglong lowest = std::numeric_limits<qlonglong>::min();
    qlonglong value = 0;
    bool saturated = false;
    for (; position < text.size() && isAsciiDigit(text.at(position)); ++position) {
        const int digit = text.at(position).unicode() - u'0';
        // Asks whether value * 10 - digit would fall below the lowest number, without computing
        // it. The division rounds towards zero, so the last value that fits still passes.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return saturated ? lowest : value;
    // The lowest number has no positive counterpart, so it is caught before the negation below
    // would overflow.
    if (saturated || value == lowest)
        return std::numeric_limits<qlonglong>::max();
    return -value;
}

// Measures the longest front part that has the form of a number and hands only that to the
// conversion.
double doubleValue(const QString &text)
{
    const qsizetype start = skipWhitespace(text, 0);
    qsizetype position = skipSign(text, start);
    const qsizetype integerEnd = skipDigits(text, position);
    qsizetype end = integerEnd;
    bool hasDigits = integerEnd > position;
    if (end < text.size() && text.at(end) == u'.') {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        // Digits on one side of the point are enough: ".5" and "5." count, a lone "." does not.
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0.0;
    if (end < text.size() && (text.at(end) == u'e' || text.at(end) == u'E')) {
        // The exponent belongs to the number only when it has digits: "2em" and "2e+" both read as
        // 2.
        const qsizetype exponentDigits = skipSign(text, end + 1);
        const qsizetype exponentEnd = skipDigits(text, exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    // The C locale reads "." as the decimal point whatever the user's language; an overflow reads as
    // infinity and an underflow as 0, which is what is wanted here.
    return QLocale::c().toDouble(QStringView(text).mid(start, end - start));
}

bool boolValue(const QString &text)
{
    // The sign and leading zeros say nothing yet; the first character after them decides. "007"
    // and "Yes" are true, "-0" and "on" are false.
    qsizetype position = skipSign(text, skipWhitespace(text, 0));
    while (position < text.size() && text.at(position) == u'0')
        ++position;
    if (position >= text.size())
        return false;
    const QChar first = text.at(position);
    return QStringView(u"YyTt").contains(first) || (first >= u'1' && first <= u'9');
}

QString quickFlattenHTML(const QString &text)
{
    if (!containsNonWhitespace(text))
        return text;
    // Deleting "<...>" and searching again from the front is the same as going on from where the
    // deleted tag began: nothing before it holds a "<".
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
        // With no further complete tag, the rest is kept, a "<" without its ">" included:
        // "a<b>c<d" becomes "ac<d".
        if (close < 0) {
            result += QStringView(text).sliced(position);
            break;
        }
        result += QStringView(text).sliced(position, open - position);
        position = close + 1;
    }
    return result;
}

QString flattenHTML(const QString &text)
{
    if (text.isEmpty())
        return text;
    return VLHTMLPlainText::plainText(text);
}

QString convertHTMLToRegularText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    // Each row works on the result of the rows before it, so a different order can give a
    // different text.
    for (const auto &[search, replacement] : htmlToTextReplacements())
        result.replace(search, replacement, Qt::CaseSensitive);
    return result;
}

QString stringByStrippingNonXMLCharacters(const QString &text)
{
    return VLXmlText::strippedOfForbiddenCharacters(text);
}

QString convertToXML(const QString &given)
{
    if (given.isEmpty())
        return given;
    // What XML cannot carry is dropped, as every writer of XML drops it.
    const QString text = VLXmlText::strippedOfForbiddenCharacters(given);
    const QLatin1String escapedAmpersand("&amp;");
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only "&amp;" is recognised as already escaped. "&lt;" in the input becomes "&amp;lt;".
        if (c == u'&') {
            result += escapedAmpersand;
            // An ampersand already escaped is kept as it is, not escaped a second time.
            if (QStringView(text).sliced(i).startsWith(escapedAmpersand))
                i += escapedAmpersand.size() - 1;
        } else if (c == u'<') {
            result += QLatin1String("&lt;");
        } else {
            result += c;
        }
    }
    return result;
}

QString convertFromXML(const QString &text)
{
    if (text.isEmpty())
        return text;
    // "&amp;" has to come last. "&amp;lt;" then becomes "&lt;", one level undone; the other order
    // would go on to "<".
    return QString(text)
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// Gives pure ASCII: four characters become named entities, and characters beyond ASCII become
// decimal references, "é" for example "&#233;".
QString htmlString(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    const auto appendReference
        = [&result](char32_t codePoint) { result += QLatin1String("&#") + QString::number(codePoint) + u';'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            switch (c.unicode()) {
            case u'"':
                result += QLatin1String("&quot;");
                break;
            case u'&':
                result += QLatin1String("&amp;");
                break;
            case u'<':
                result += QLatin1String("&lt;");
                break;
            case u'>':
                result += QLatin1String("&gt;");
                break;
            default:
                // Pages are read by XML readers too, which stop at a character XML cannot carry.
                if (VLXmlText::isCarriableCharacter(c.unicode()))
                    result += c;
                break;
            }
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A reference names a code point: a surrogate pair is one character, not two.
            appendReference(QChar::surrogateToUcs4(c, text.at(i + 1)));
            // The low half has gone into the reference already and must not be seen again as a
            // lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            // Half a pair names no character, so U+FFFD stands in for it, written "&#65533;".
            appendReference(QChar::ReplacementCharacter);
        } else if (VLXmlText::isCarriableCharacter(c.unicode())) {
            appendReference(c.unicode());
        }
    }
    return result;
}

QString nonBreakingSpaceString(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Escaping with htmlString has to come before this, or the "&" of each "&nbsp;" would itself
    // be escaped.
    return QString(text).replace(u' ', QLatin1String("&nbsp;"));
}

QString decodeHTML(const QString &text)
{
    return VLHTMLFlattener().convertEntitiesInString(text);
}

QString hmacString(const QString &text)
{
    QByteArray key = VLUserDefaults::standardUserDefaults().stringForKey(VLProductServiceDefaults::signingKey).toUtf8();
    // Without a key nothing is signed, and the caller gets a null string.
    if (key.isEmpty())
        return {};
    const QByteArray digest = hmacSha256(key, text.toUtf8());
    // The key is a secret: it is kept no longer than the signing takes.
    key.fill('\0');
    // The 32 bytes make 44 Base64 characters, the last of them "=".
    QString signature = base64EncodedString(digest);
    // "=" and "+" have meanings of their own in a URL's query, hence the percent forms. These
    // contain neither character, so the order of the two replacements does not matter.
    signature.replace(u'=', QLatin1String("%3D"));
    signature.replace(u'+', QLatin1String("%2B"));
    return signature;
}

} // namespace VLCategory
