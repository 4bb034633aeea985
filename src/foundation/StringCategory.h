#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "foundation/VLRange.h"

// Operations on one text value that nearly every part of the program uses: each takes the text as
// its first argument and returns a new value. Positions, lengths and character tests count UTF-16
// code units.
namespace VLCategory {

// Options of the marker searches; they combine as bits.
enum SearchOption : unsigned {
    CaseInsensitiveSearch = 1,
    BackwardsSearch = 4,
};
using SearchOptions = unsigned;

// --- Text between markers ---------------------------------------------------------------------
// A null marker (QString()) stands for the edge of the searched span; an empty marker ("") is
// never found. The end marker is searched only after the start marker. With BackwardsSearch each
// marker is its last occurrence in its part of the span. A span that reaches past the text is cut
// to the text. Nothing found gives a range whose location is VLNotFound.

// The text strictly between the markers.
VLRange rangeBetweenString(const QString &text, const QString &start, const QString &end, SearchOptions options = 0);
VLRange rangeBetweenString(
    const QString &text, const QString &start, const QString &end, SearchOptions options, VLRange range);

// The text from the first character of the start marker to the last one of the end marker.
VLRange rangeFromString(const QString &text, const QString &start, const QString &end, SearchOptions options = 0);
VLRange rangeFromString(
    const QString &text, const QString &start, const QString &end, SearchOptions options, VLRange range);

// --- Clean-up and small conversions -----------------------------------------------------------

// Whether the text holds a character that is neither Unicode white space nor a line break; this is
// the program's test for a blank text.
bool containsNonWhitespace(const QString &text);

// Removes spaces, tabs, carriage returns and line feeds at both ends (nothing else: a non-breaking
// space stays). This is what the program means by a trimmed text.
QString stringByTrimmingWhitespace(const QString &text);
// The same trim as a view into the text, for readers that keep only part of what they trim.
QStringView viewByTrimmingWhitespace(QStringView text);
// The order of two texts in the user's language, ignoring case but not diacritics: negative, 0 or
// positive. Safe to call from any thread.
int localizedCaseInsensitiveCompare(const QString &text, const QString &other);
// Sorts the texts by localizedCaseInsensitiveCompare(), texts equal there by their code units.
// Each text's collation key is made once, so that a long list is not compared through the
// collation library again and again.
void sortLocalizedCaseInsensitive(QStringList &texts);
QString stringByTrimmingPunctuation(const QString &text);
QString stringByStrippingPunctuation(const QString &text);
QString stringByStrippingDashesAndWhitespace(const QString &text);

// Keeps the decimal digits of any script, unconverted.
QString digitsOnly(const QString &text);
QString noSpaces(const QString &text);

// Every case-sensitive occurrence of the target, from the front and without overlap. A null or
// empty target changes nothing; a null replacement counts as empty.
QString replaceString(const QString &text, const QString &target, const QString &replacement);

// Whether the character ends a line: LF, CR, U+0085, U+2028 or U+2029 (a CR LF pair is one ending
// made of two). Inline: readers ask it of every character of a file.
inline bool isLineEnding(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The lines without their endings (LF, CR, CR LF, U+0085, U+2028, U+2029). A final line ending
// gives a last, empty line; the empty text gives no line.
QStringList componentsSeparatedByLineSeparators(const QString &text);

// The same lines as views into the text, for a caller that reads each once: valid while the text
// is.
QList<QStringView> lineViews(QStringView text);

// The first code unit in upper case by the full mapping ("ß" becomes "SS").
QString capitalizedFirstLetterString(const QString &text);

// The value of a Roman numeral, -1 when the text is empty or holds anything but Roman digits. Any
// order is accepted; only the one numeral before a larger one is subtracted.
qint64 arabicNumeralFromRomanNumeral(const QString &text);

// "Doe, John" becomes "John Doe"; a text with no comma or more than one comes back unchanged.
QString reverseFirstLastName(const QString &text);

// The output of a CueCat barcode reader: dot-separated, encoded serial number, code type and data.
bool isValidEncodedCueCatCode(const QString &text);
// The barcode digits of reader output; nothing when the output has fewer than four parts.
std::optional<QString> decodedValueFromValidEncodedCueCatCode(const QString &text);
// One group of at most four characters of reader output as at most three characters; "" for a
// group that is too short or holds a character the reader does not type.
QString decodedCueCatToken(QStringView group);

// --- Numbers and truth values ---------------------------------------------------------------
// Read from the front of the text, the way stored and typed texts have always been read: leading
// white space (as containsNonWhitespace counts it) is skipped, the reading stops at the first
// character that does not belong to the number, and a text that does not start with one reads as
// 0 (or false).

// A leading decimal integer with an optional sign ("12abc" is 12, "abc" is 0); values beyond the
// 64-bit range end at its limits.
qlonglong integerValue(const QString &text);

// A leading decimal number with an optional sign, fraction and exponent ("127.5", "-5", "2e3");
// values beyond the range of a double read as infinity.
double doubleValue(const QString &text);

// True when the text starts (after white space, a sign and leading zeros) with "Y", "y", "T", "t" or
// a digit from 1 to 9.
bool boolValue(const QString &text);

// --- HTML and XML text ------------------------------------------------------------------------

// Deletes everything from a "<" to the next ">"; character references stay as they are.
QString quickFlattenHTML(const QString &text);

// The plain text an HTML renderer makes of the text: tags removed, block elements and line breaks
// as line breaks, white space collapsed and references resolved. Nothing outside the text is
// loaded.
QString flattenHTML(const QString &text);

// Applies the fixed replacement table of common tags and references, in its order.
QString convertHTMLToRegularText(const QString &text);

// The text without the characters XML 1.0 cannot carry: control characters other than tab, line
// feed and carriage return, surrogates that are not part of a pair, U+FFFE and U+FFFF.
QString stringByStrippingNonXMLCharacters(const QString &text);
// Escapes "&" (except one that already begins "&amp;") and "<" for XML character data.
QString convertToXML(const QString &text);
// Turns "&lt;" and then "&amp;" back; nothing else.
QString convertFromXML(const QString &text);

// Escapes the text for HTML: '"', "&", "<" and ">" as named references, every character from
// U+0080 up as a decimal reference of its code point.
QString htmlString(const QString &text);

// Every space U+0020 written as "&nbsp;".
QString nonBreakingSpaceString(const QString &text);

// Character references resolved and tags removed; see VLHTMLFlattener.
QString decodeHTML(const QString &text);

// --- Request signing --------------------------------------------------------------------------

// The signature of the text for the product-advertising web service: HMAC-SHA256 under the
// signing key of the user's settings, in Base64 with "=" and "+" percent-escaped. Empty when no
// signing key is set.
QString hmacString(const QString &text);

} // namespace VLCategory
