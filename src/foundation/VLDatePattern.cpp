/*
 * Cuts a date pattern into tokens once, when it is set, and lets the same tokens drive both
 * directions. Writing moves the date to the pattern's clock and appends the text of one token
 * after another. Reading walks the tokens along the text with one shared position, gathers numbers
 * and names in Fields, and leaves it to compose to fill the gaps and check the result. A text that
 * fails at any step gives an invalid QDateTime.
 */
#include "foundation/VLDatePattern.h"

#include "foundation/CalendarCategory.h"

#include <QCalendar>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Enough digits for any year a person means; more would only overflow.
constexpr int kMaximumDigits = 9;

// The sign stands outside the width, so -5 at width 2 is "-05", and a number longer than the width
// is kept whole. Widening to 64 bits first lets qAbs take even the smallest int.
QString paddedNumber(int value, int width)
{
    const QString digits = QString::number(qAbs(qint64(value))).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QLocale::FormatType nameFormat(int count)
{
    if (count == 4)
        return QLocale::LongFormat;
    // Counts of one to three share the short form, so "E" and "EEE" write the same name.
    return count >= 5 ? QLocale::NarrowFormat : QLocale::ShortFormat;
}

// The longest of the names that the text starts with at the position, and its value.
std::optional<std::pair<int, qsizetype>> matchName(
    QStringView text, qsizetype position, const QList<std::pair<QString, int>> &names)
{
    std::optional<std::pair<int, qsizetype>> best;
    const QStringView rest = text.mid(position);
    for (const auto &[name, value] : names) {
        if (name.isEmpty() || !rest.startsWith(name, Qt::CaseInsensitive))
            continue;
        // Short names are often the start of long ones: taking "Mar" from "March" would leave "ch"
        // behind and fail the next token. On equal length the name listed first stays.
        if (!best || name.size() > best->second)
            best = std::make_pair(value, name.size());
    }
    return best;
}

void skipWhiteSpace(QStringView text, qsizetype &position)
{
    while (position < text.size() && text.at(position).isSpace())
        ++position;
}

} // namespace

// What a text has supplied so far. An empty member means that the text gave no such field, which
// compose must tell apart from a typed 0. The half-day hour and its marker are kept apart because
// either may come first in the pattern.
struct VLDatePattern::Fields
{
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> hourOfHalfDay;
    std::optional<bool> afternoon;
    std::optional<int> minute;
    std::optional<int> second;
};

VLDatePattern::VLDatePattern(const QString &dateFormat)
{
    setDateFormat(dateFormat);
}

void VLDatePattern::setDateFormat(const QString &dateFormat)
{
    // The tokens must be rebuilt with every change of the format, since writing and reading look
    // at them alone.
    m_dateFormat = dateFormat;
    m_tokens = tokenize(dateFormat);
}

void VLDatePattern::setTimeSpec(Qt::TimeSpec timeSpec)
{
    // Anything but UTC becomes local time, so the rest of the class needs to test only for UTC.
    m_timeSpec = timeSpec == Qt::UTC ? Qt::UTC : Qt::LocalTime;
}

bool VLDatePattern::isField(QChar letter)
{
    return QStringView(u"yMLdEaHhms").contains(letter);
}

bool VLDatePattern::isNumeric(const Token &token)
{
    if (token.field.isNull())
        return false;
    const char16_t letter = token.field.unicode();
    // Months are numbers up to two letters and names from three on; this also decides whether the
    // field before them must stop at its width.
    if (letter == u'M' || letter == u'L')
        return token.count <= 2;
    return letter != u'E' && letter != u'a';
}

QList<VLDatePattern::Token> VLDatePattern::tokenize(const QString &dateFormat)
{
    QList<Token> tokens;
    auto appendLiteral = [&tokens](QChar character) {
        // Neighbouring literal characters share one token, even across a quote mark; only a field
        // before them starts a new one.
        if (tokens.isEmpty() || !tokens.last().field.isNull())
            tokens.append(Token {});
        tokens.last().literal.append(character);
    };

    bool quoted = false;
    for (qsizetype i = 0; i < dateFormat.size(); ++i) {
        const QChar character = dateFormat.at(i);
        if (character == QLatin1Char('\'')) {
            // The doubled quote is tested first and leaves the quoted state alone, so "'o''clock'"
            // gives o'clock. A quote that is never closed makes the rest of the pattern literal.
            if (i + 1 < dateFormat.size() && dateFormat.at(i + 1) == QLatin1Char('\'')) {
                appendLiteral(character);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (quoted || !isField(character)) {
            appendLiteral(character);
        } else {
            int count = 1;
            // Stops on the last letter of the run, as the loop's own step moves past it: "MMM"
            // becomes one token with count 3.
            while (i + 1 < dateFormat.size() && dateFormat.at(i + 1) == character) {
                ++count;
                ++i;
            }
            tokens.append(Token {character, count, QString()});
        }
    }
    return tokens;
}

QString VLDatePattern::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return {};
    // The conversion comes before the fields are taken, because near midnight the day, month and
    // even the year can differ between the two clocks.
    const QDateTime moment = m_timeSpec == Qt::UTC ? date.toUTC() : date.toLocalTime();
    QString text;
    for (const Token &token : m_tokens)
        text += token.field.isNull() ? token.literal : formatField(token, moment);
    return text;
}

QString VLDatePattern::formatField(const Token &token, const QDateTime &moment) const
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    switch (token.field.unicode()) {
    case u'y':
        // Only "yy" shortens: 2005 becomes "05", while "y" writes "2005" in full.
        return token.count == 2 ? paddedNumber(qAbs(date.year()) % 100, 2) : paddedNumber(date.year(), token.count);
    case u'M':
    case u'L':
        if (token.count <= 2)
            return paddedNumber(date.month(), token.count);
        // Some languages inflect a month name inside a date; M takes that form and L the one used
        // on its own.
        return token.field == QLatin1Char('M') ? m_locale.monthName(date.month(), nameFormat(token.count))
                                               : m_locale.standaloneMonthName(date.month(), nameFormat(token.count));
    case u'd':
        return paddedNumber(date.day(), token.count);
    case u'E':
        return m_locale.dayName(date.dayOfWeek(), nameFormat(token.count));
    case u'a':
        return time.hour() < 12 ? m_locale.amText() : m_locale.pmText();
    case u'H':
        return paddedNumber(time.hour(), token.count);
    case u'h':
        // Hours 0 and 12 are both written as 12, and 13 becomes 1.
        return paddedNumber(time.hour() % 12 == 0 ? 12 : time.hour() % 12, token.count);
    case u'm':
        return paddedNumber(time.minute(), token.count);
    case u's':
        return paddedNumber(time.second(), token.count);
    }
    return {};
}

QDateTime VLDatePattern::dateFromString(const QString &text) const
{
    const bool hasField
        = std::any_of(m_tokens.cbegin(), m_tokens.cend(), [](const Token &token) { return !token.field.isNull(); });
    // A pattern of literals alone could match its text and would then yield a date made of nothing
    // but defaults.
    if (!hasField)
        return {};

    Fields fields;
    qsizetype position = 0;
    skipWhiteSpace(text, position);
    for (qsizetype i = 0; i < m_tokens.size(); ++i) {
        const Token &token = m_tokens.at(i);
        if (token.field.isNull()) {
            // White space in the pattern also matches none at all, so "MMMM d, yyyy" reads "March
            // 5,2024". Other characters must match exactly, case included.
            for (QChar character : token.literal) {
                if (character.isSpace())
                    skipWhiteSpace(text, position);
                else if (position < text.size() && text.at(position) == character)
                    ++position;
                else
                    return {};
            }
            continue;
        }
        // For "yyyyMMdd" and "20240305" the year stops after four digits and the month after two,
        // because a number follows each. The day has no number after it and is not held to its
        // width.
        const bool abutsNumber = isNumeric(token) && i + 1 < m_tokens.size() && isNumeric(m_tokens.at(i + 1));
        if (!readField(token, abutsNumber, text, position, fields))
            return {};
    }
    skipWhiteSpace(text, position);
    // Left-over text means that the pattern covered only part of the input, so nothing is
    // accepted.
    if (position != text.size())
        return {};
    return compose(fields);
}

// Consumes one field at the position and stores its value. On failure the position may already
// have moved, so the caller has to give up the whole text.
bool VLDatePattern::readField(
    const Token &token, bool abutsNumber, QStringView text, qsizetype &position, Fields &fields) const
{
    if (isNumeric(token)) {
        // Fields written side by side without a separator ("yyyyMMdd") take their width's digits.
        const int maximumDigits = abutsNumber ? token.count : kMaximumDigits;
        int value = 0;
        int digits = 0;
        while (digits < maximumDigits && position < text.size() && text.at(position).isDigit()) {
            // A wide field ("yyyyyyyyyy") may hold more digits than any number a date has.
            const int digit = text.at(position).digitValue();
            // Tests before multiplying, so the int cannot overflow: 2147483647 still passes and
            // 2147483648 is refused.
            if (value > (std::numeric_limits<int>::max() - digit) / 10)
                return false;
            value = value * 10 + digit;
            ++digits;
            ++position;
        }
        if (digits == 0)
            return false;
        switch (token.field.unicode()) {
        case u'y':
            // In 2030 the window starts at 1950 and the base is 1900: "50" gives 1950, while "49"
            // gives 1949, which lies before the window and moves to 2049. One digit, or more than
            // two, is left as typed.
            if (token.count == 2 && digits == 2) {
                const int centuryStart = QDate::currentDate().year() - 80;
                value += centuryStart - centuryStart % 100;
                if (value < centuryStart)
                    value += 100;
            }
            fields.year = value;
            return true;
        case u'M':
        case u'L':
            fields.month = value;
            return true;
        case u'd':
            fields.day = value;
            return true;
        case u'H':
            fields.hour = value;
            return true;
        case u'h':
            fields.hourOfHalfDay = value;
            return true;
        case u'm':
            fields.minute = value;
            return true;
        case u's':
            fields.second = value;
            return true;
        }
        return false;
    }

    QList<std::pair<QString, int>> names;
    switch (token.field.unicode()) {
    case u'M':
    case u'L':
        for (int month = 1; month <= 12; ++month) {
            // All widths and both forms are offered whatever the token's count, so "MMM" also
            // reads a month written in full.
            for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
                names.append({m_locale.monthName(month, format), month});
                names.append({m_locale.standaloneMonthName(month, format), month});
            }
        }
        break;
    case u'E':
        for (int weekday = 1; weekday <= 7; ++weekday) {
            for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat})
                names.append({m_locale.dayName(weekday, format), weekday});
        }
        break;
    case u'a':
        names = {{m_locale.amText(), 0}, {m_locale.pmText(), 1}};
        break;
    }
    const auto match = matchName(text, position, names);
    if (!match)
        return false;
    position += match->second;
    if (token.field == QLatin1Char('M') || token.field == QLatin1Char('L'))
        fields.month = match->first;
    else if (token.field == QLatin1Char('a'))
        fields.afternoon = match->first == 1;
    return true;
}

QDateTime VLDatePattern::compose(const Fields &fields) const
{
    // The default date fills in the fields the text lacks. Without one it is the start of 2000 in
    // the pattern's time, whose fields need no look at the time zone.
    std::optional<QDateTime> fallback;
    // Takes the typed field, else the same part of the default date, else the fixed start value.
    // The default date is converted to the pattern's clock at most once, and only when a field is
    // missing.
    const auto orDefault = [&](const std::optional<int> &field, int start, auto part) {
        if (field)
            return *field;
        if (!m_defaultDate.isValid())
            return start;
        if (!fallback)
            fallback = m_timeSpec == Qt::UTC ? m_defaultDate.toUTC() : m_defaultDate.toLocalTime();
        return part(*fallback);
    };
    const int year = orDefault(fields.year, 2000, [](const QDateTime &date) { return date.date().year(); });
    const int month = orDefault(fields.month, 1, [](const QDateTime &date) { return date.date().month(); });
    const int day = orDefault(fields.day, 1, [](const QDateTime &date) { return date.date().day(); });
    int hour = orDefault(fields.hour, 0, [](const QDateTime &date) { return date.time().hour(); });
    if (fields.hourOfHalfDay) {
        if (*fields.hourOfHalfDay < 1 || *fields.hourOfHalfDay > 12)
            return {};
        // The remainder turns 12 into 0 before the afternoon adds its 12 hours: 12 AM is 0, 12 PM
        // is 12 and 1 PM is 13. Without a marker the hour counts as morning. This replaces an hour
        // from H or the default date.
        hour = *fields.hourOfHalfDay % 12 + (fields.afternoon.value_or(false) ? 12 : 0);
    }
    const int minute = orDefault(fields.minute, 0, [](const QDateTime &date) { return date.time().minute(); });
    const int second = orDefault(fields.second, 0, [](const QDateTime &date) { return date.time().second(); });

    const QCalendar calendar = VLCategory::gregorianCalendar();
    // Checks the typed and the filled-in fields together: a default day of 31 makes a text that
    // names only April fail.
    if (!calendar.isDateValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return {};
    if (m_timeSpec == Qt::UTC)
        return QDateTime(QDate(year, month, day, calendar), QTime(hour, minute, second), Qt::UTC);
    return VLCategory::dateWithYear(calendar, year, month, day, hour, minute, second);
}
