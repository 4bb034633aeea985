/*
 * Turns doubles into text and back by parsed sections for positive, zero and negative numbers.
 * Writing works on decimal digit strings: the shortest digits of the absolute value are rounded,
 * padded and grouped as text, so no binary arithmetic shifts a digit. Reading strips affixes and
 * sign, then checks the groups while it collects the digits, and converts them last. Both
 * directions ask groupingSeparator(), which keeps that separator distinct from the decimal one.
 */
#include "foundation/VLNumberFormatter.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <string>

namespace {

const QString defaultFormat = QStringLiteral("#,##0.###");
constexpr QChar quote = QLatin1Char('\'');

bool isNumberCharacter(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Splits a format at the semicolons that stand outside quotes.
QStringList splitSections(const QString &format)
{
    // Begins with one empty section, so sections.last() is valid from the first character. Quotes
    // stay in the sections for parseSection(); a doubled quote flips `quoted` twice and so changes
    // nothing.
    QStringList sections(QString {});
    bool quoted = false;
    for (const QChar c : format) {
        if (c == quote)
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted)
            sections.append(QString());
        else
            sections.last().append(c);
    }
    return sections;
}

// The decimal digits of a finite, non-negative double, as the shortest text that reads back as
// the same double: the number the user typed, not the nearest binary fraction.
void decimalDigits(double value, std::string &integer, std::string &fraction)
{
    // Room for any finite double in fixed notation: the largest has 309 integer digits, and 5e-324
    // takes 326 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    integer = text.substr(0, point);
    fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
}

// Rounds integer.fraction half-to-even to at most the given number of fraction digits.
void roundHalfEven(std::string &integer, std::string &fraction, int digits)
{
    const auto kept = static_cast<std::size_t>(digits);
    if (fraction.size() <= kept)
        return;
    const char next = fraction[kept];
    const bool restIsZero = fraction.find_first_not_of('0', kept + 1) == std::string::npos;
    std::string number = integer + fraction.substr(0, kept);
    const bool lastIsOdd = (number.back() - '0') % 2 == 1;
    // A 5 with only zeros after it is a tie and goes to the even neighbour: 2.675 at two digits
    // keeps 267, which is odd, and becomes 268, while 2.665 stays at 266.
    const bool up = next > '5' || (next == '5' && (!restIsZero || lastIsOdd));
    if (up) {
        // Carries through trailing nines: 9.995 at two digits gives 999, then 000, and the
        // inserted 1 makes 1000, which is split below into 10 and 00.
        auto position = number.size();
        while (position > 0 && number[position - 1] == '9')
            number[--position] = '0';
        if (position == 0)
            number.insert(number.begin(), '1');
        else
            ++number[position - 1];
    }
    integer = number.substr(0, number.size() - kept);
    fraction = number.substr(number.size() - kept);
}

bool isZero(const std::string &integer, const std::string &fraction)
{
    return integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
}

// Takes an affix off one end of the text when it is there; white space around it does not count.
bool stripPrefix(QString &text, const QString &prefix)
{
    const QString trimmed = prefix.trimmed();
    if (trimmed.isEmpty() || !text.startsWith(trimmed))
        return false;
    text = text.mid(trimmed.size()).trimmed();
    return true;
}

bool stripSuffix(QString &text, const QString &suffix)
{
    const QString trimmed = suffix.trimmed();
    if (trimmed.isEmpty() || !text.endsWith(trimmed))
        return false;
    text.chop(trimmed.size());
    text = text.trimmed();
    return true;
}

} // namespace

// How much of the text the section's prefix and suffix cover together; -1 when either is missing.
qsizetype VLNumberFormatter::affixMatchLength(const QString &text, const Section &section)
{
    const QString prefix = section.prefix.trimmed();
    const QString suffix = section.suffix.trimmed();
    // The size check keeps prefix and suffix from claiming the same characters. A section without
    // affixes matches any text with 0, which is not the same as -1.
    if (text.size() < prefix.size() + suffix.size() || !text.startsWith(prefix) || !text.endsWith(suffix))
        return -1;
    return prefix.size() + suffix.size();
}

VLNumberFormatter::VLNumberFormatter(const QString &format)
    : m_decimalSeparator(QLocale().decimalPoint())
    , m_groupingSeparator(QLocale().groupSeparator())
{
    if (!setFormat(format))
        setFormat(defaultFormat);
}

QString VLNumberFormatter::groupingSeparator() const
{
    // Worked out at each call and not stored, so the separator that was set returns once the
    // decimal separator no longer equals it.
    if (m_groupingSeparator != m_decimalSeparator)
        return m_groupingSeparator;
    return m_decimalSeparator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

bool VLNumberFormatter::setFormat(const QString &format)
{
    const QStringList patterns = splitSections(format);
    if (patterns.size() > 3)
        return false;
    // The members are written only after each pattern has parsed, so a refusal changes nothing. An
    // empty pattern, as after a trailing semicolon, is refused too.
    QList<Section> sections;
    for (const QString &pattern : patterns) {
        const auto section = parseSection(pattern);
        if (!section)
            return false;
        sections.append(*section);
    }
    m_format = format;
    m_positive = sections.first();
    m_hasZeroSection = sections.size() == 3;
    m_zero = m_hasZeroSection ? sections[1] : m_positive;
    if (sections.size() == 1) {
        m_negative = m_positive;
        m_negative.prefix.prepend(QLatin1Char('-'));
    } else {
        m_negative = sections.last();
    }
    return true;
}

void VLNumberFormatter::setDecimalSeparator(const QString &separator)
{
    // An empty separator would run the integer into the fraction, and 1.5 would be written as
    // "15".
    if (!separator.isEmpty())
        m_decimalSeparator = separator;
}

void VLNumberFormatter::setGroupingSeparator(const QString &separator)
{
    m_groupingSeparator = separator;
}

void VLNumberFormatter::setMinimum(std::optional<double> minimum)
{
    m_minimum = minimum;
}

QString VLNumberFormatter::stringFromNumber(double number) const
{
    if (!std::isfinite(number))
        return {};
    const Section &section = number < 0 ? m_negative : m_positive;
    std::string integer;
    std::string fraction;
    decimalDigits(std::fabs(number), integer, fraction);
    roundHalfEven(integer, fraction, section.maximumFractionDigits);
    // Tested after rounding, since only then is it known: -0.001 with "#,##0.00" is rounded by the
    // negative section, turns out as zero and is written "0.00". The empty digit strings let
    // formatDigits() supply the zeros that the zero section asks for.
    if (isZero(integer, fraction))
        return m_zero.prefix + formatDigits(QString(), QString(), m_zero) + m_zero.suffix;
    return section.prefix + formatDigits(QString::fromStdString(integer), QString::fromStdString(fraction), section)
        + section.suffix;
}

std::optional<double> VLNumberFormatter::numberFromString(const QString &text) const
{
    QString body = text.trimmed();
    bool negative = false;
    const Section *section = &m_positive;
    // "-$3.00" is written by the negative section although "$" alone would match too: the longer
    // match wins.
    const qsizetype negativeMatch = affixMatchLength(body, m_negative);
    // A match of 0 only means that the section has no affixes, and a tie goes to the positive
    // section: with "#,##0;0;#,##0" the text "5" reads as 5.
    if (negativeMatch > 0 && negativeMatch > affixMatchLength(body, m_positive)) {
        negative = true;
        section = &m_negative;
        stripPrefix(body, m_negative.prefix);
        stripSuffix(body, m_negative.suffix);
    } else {
        stripPrefix(body, m_positive.prefix);
        stripSuffix(body, m_positive.suffix);
    }
    // Flips the sign instead of setting it: with "0;(0)" both "-5" and "(5)" give -5, but "(-5)"
    // gives 5. U+2212 is the typographic minus.
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QChar(0x2212))) {
        negative = !negative;
        body = body.mid(1).trimmed();
    } else if (body.startsWith(QLatin1Char('+'))) {
        body = body.mid(1).trimmed();
    }
    auto value = readDigits(body, section->groupingSize);
    if (!value)
        return std::nullopt;
    // Zero is left alone, so "-0" does not come back as a negative zero.
    if (negative && *value != 0)
        *value = -*value;
    if (m_minimum && *value < *m_minimum)
        return std::nullopt;
    return value;
}

QString VLNumberFormatter::quotedLiteral(const QString &text)
{
    // Two quotes with nothing between them would be read as a literal quote, so empty text gets
    // none.
    if (text.isEmpty())
        return {};
    QString escaped = text;
    escaped.replace(quote, QStringLiteral("''"));
    return quote + escaped + quote;
}

std::optional<VLNumberFormatter::Section> VLNumberFormatter::parseSection(const QString &pattern)
{
    enum class Part { Prefix, Number, Suffix };
    Section section;
    // Moves only from Prefix to Number to Suffix. A number character met in the suffix refuses the
    // pattern, so "0 kr." fails at the point and has to be "0 'kr.'".
    Part part = Part::Prefix;
    bool quoted = false;
    bool inFraction = false;
    int integerZeros = 0;
    int fractionZeros = 0;
    int fractionHashes = 0;
    int digitPlaces = 0;
    // -1 means no comma yet. Each comma starts the count again, so "#,##,##0" ends with 3.
    int digitsAfterComma = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == quote) {
            // A doubled quote is one literal quote, inside or outside quoted text; c still holds
            // it and goes on to the affixes below.
            if (i + 1 < pattern.size() && pattern[i + 1] == quote) {
                ++i;
            } else {
                quoted = !quoted;
                if (part == Part::Number)
                    part = Part::Suffix;
                continue;
            }
        } else if (!quoted && isNumberCharacter(c)) {
            if (part == Part::Suffix)
                return std::nullopt;
            part = Part::Number;
            if (c == QLatin1Char('.')) {
                if (inFraction)
                    return std::nullopt;
                inFraction = true;
            } else if (c == QLatin1Char(',')) {
                if (inFraction)
                    return std::nullopt;
                digitsAfterComma = 0;
            } else if (inFraction) {
                // Optional fraction digits come after the required ones ("0.00##").
                if (c == QLatin1Char('0') && fractionHashes > 0)
                    return std::nullopt;
                ++(c == QLatin1Char('0') ? fractionZeros : fractionHashes);
                ++digitPlaces;
            } else {
                if (c == QLatin1Char('0'))
                    ++integerZeros;
                if (digitsAfterComma >= 0)
                    ++digitsAfterComma;
                ++digitPlaces;
            }
            continue;
        }
        if (part == Part::Prefix) {
            section.prefix.append(c);
        } else {
            part = Part::Suffix;
            section.suffix.append(c);
        }
    }
    // Refuses an unclosed quote, a pattern without '#' or '0', and one with no integer digit after
    // its last comma, such as "#,.00".
    if (quoted || digitPlaces == 0 || digitsAfterComma == 0)
        return std::nullopt;
    section.minimumIntegerDigits = integerZeros;
    section.minimumFractionDigits = fractionZeros;
    section.maximumFractionDigits = fractionZeros + fractionHashes;
    section.groupingSize = std::max(digitsAfterComma, 0);
    return section;
}

QString VLNumberFormatter::formatDigits(QString integer, QString fraction, const Section &section) const
{
    // Rounding can leave zeros that the format does not require: 1.9996 with "#,##0.###" arrives
    // as 2 and 000 and is written "2".
    while (fraction.size() > section.minimumFractionDigits && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    fraction = fraction.leftJustified(section.minimumFractionDigits, QLatin1Char('0'));

    // A lone 0 goes too and returns only through the minimum: 0.5 is "0.5" with "0.##" but ".5"
    // with "#.##".
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    integer = integer.rightJustified(section.minimumIntegerDigits, QLatin1Char('0'));
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");

    const QString grouping = groupingSeparator();
    if (section.groupingSize > 0 && !grouping.isEmpty()) {
        // Runs after the padding, so 5 with "0,000" becomes "0,005". Going from right to left
        // keeps the remaining positions valid, and stopping at 0 puts no separator in front.
        for (qsizetype position = integer.size() - section.groupingSize; position > 0; position -= section.groupingSize)
            integer.insert(position, grouping);
    }
    return fraction.isEmpty() ? integer : integer + m_decimalSeparator + fraction;
}

std::optional<double> VLNumberFormatter::readDigits(const QString &text, int groupingSize) const
{
    const QString grouping = groupingSeparator();
    // A grouping separator that is a space ("1 234,50") may be typed as any space.
    const bool groupsWithSpace = !grouping.isEmpty() && grouping.trimmed().isEmpty();
    std::string integer;
    std::string fraction;
    bool inFraction = false;
    int separators = 0;
    int groupLength = 0;
    // Before the first separator any length passes, so "1234567" is read without groups; after it
    // a group needs exactly groupingSize digits.
    const auto groupIsWhole = [&] { return separators == 0 || groupLength == groupingSize; };
    qsizetype position = 0;
    while (position < text.size()) {
        const QChar c = text[position];
        if (!inFraction && QStringView(text).mid(position).startsWith(m_decimalSeparator)) {
            if (!groupIsWhole())
                return std::nullopt;
            inFraction = true;
            position += m_decimalSeparator.size();
            continue;
        }
        qsizetype separatorLength = 0;
        if (groupsWithSpace && c.isSpace())
            separatorLength = 1;
        else if (!grouping.isEmpty() && QStringView(text).mid(position).startsWith(grouping))
            separatorLength = grouping.size();
        if (!inFraction && separatorLength > 0) {
            // The first group may be short, but not empty or too long: with groups of 3, "1,234"
            // passes while ",234" and "1234,567" do not.
            const bool firstGroupFits = separators > 0 || (groupLength >= 1 && groupLength <= groupingSize);
            if (groupingSize == 0 || !firstGroupFits || !groupIsWhole())
                return std::nullopt;
            ++separators;
            groupLength = 0;
            position += separatorLength;
            continue;
        }
        if (!c.isDigit())
            return std::nullopt;
        // isDigit() accepts the decimal digits of any script, so they are turned into ASCII for
        // from_chars().
        const char digit = static_cast<char>('0' + c.digitValue());
        if (inFraction) {
            fraction += digit;
        } else {
            integer += digit;
            ++groupLength;
        }
        ++position;
    }
    // Either side may be missing, so "5." and ".5" are numbers, but a separator alone is not.
    if (integer.empty() && fraction.empty())
        return std::nullopt;
    if (!inFraction && !groupIsWhole())
        return std::nullopt;
    // from_chars() expects a point whatever the locale, so the text is rebuilt from the collected
    // digits.
    const std::string number = (integer.empty() ? "0" : integer) + '.' + (fraction.empty() ? "0" : fraction);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large for a double, such as 1 with 400 zeros, is refused and does not become
    // infinity.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
