/*
 * Turns the system's short date pattern into a format object and builds pattern strings and ready
 * formatters for each precision from it. A pattern that splits cleanly into three known fields
 * keeps its own delimiter and field widths and is cached under its text. One that does not keeps
 * only its field order and gets standard fields with slashes. The calls without a format or
 * pattern argument ask the system afresh, so a changed setting simply leads to another cache key.
 */
#include "foundation/VLDateUtil.h"

#include "foundation/CalendarCategory.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>

namespace {

struct FieldMapping
{
    const char16_t *part; // one part of the lower-cased short pattern
    const char16_t *field;
};

// A two-letter year is shown with all its digits, so that no reader has to guess the century.
constexpr std::array<FieldMapping, 7> kFieldMappings {{
    {u"d", u"d"},
    {u"dd", u"dd"},
    {u"m", u"M"},
    {u"mm", u"MM"},
    {u"y", u"yyyy"},
    {u"yy", u"yyyy"},
    {u"yyyy", u"yyyy"},
}};

std::optional<QString> fieldForPart(const QString &part)
{
    // The whole part must match, so a space or an extra letter, as in " m" or "ddd", makes the
    // pattern count as unmapped.
    for (const FieldMapping &mapping : kFieldMappings) {
        if (part == QStringView(mapping.part))
            return QString::fromUtf16(mapping.field);
    }
    return std::nullopt;
}

// The order of three pieces that hold, each, a lower-case "d", "m" or "y"; 0 when the year stands
// between the other two.
quint64 orderOf(const QString &first, const QString &third)
{
    // Two outer pieces are enough: with the year first and the month last, the day must be in the
    // middle.
    if (first.contains(QLatin1Char('y')))
        return third.contains(QLatin1Char('m')) ? VLDateFormatObject::YearDayMonth : VLDateFormatObject::YearMonthDay;
    if (third.contains(QLatin1Char('y')))
        return first.contains(QLatin1Char('m')) ? VLDateFormatObject::MonthDayYear : VLDateFormatObject::DayMonthYear;
    return 0;
}

// Three parts split at the first character that is not a lower-case letter, each one field.
std::optional<VLDateFormatObject> mappedFormat(const QString &shortDatePattern)
{
    // Lower-casing turns "M/d/yyyy" into "m/d/yyyy", so the first character that is not a
    // lower-case letter is the slash.
    const QString pattern = shortDatePattern.toLower();
    const auto delimiter = std::find_if(pattern.cbegin(), pattern.cend(), [](QChar c) { return !c.isLower(); });
    if (delimiter == pattern.cend())
        return std::nullopt;
    const QStringList parts = pattern.split(*delimiter);
    // A trailing delimiter adds an empty part: "yyyy.MM.dd." splits into four and is refused here.
    if (parts.size() != 3)
        return std::nullopt;

    QString markers = QStringLiteral("dmy");
    std::optional<QString> fields[3]; // day, month, year
    for (const QString &part : parts) {
        const auto marker
            = std::find_if(markers.cbegin(), markers.cend(), [&part](QChar m) { return part.contains(m); });
        if (marker == markers.cend())
            continue;
        const qsizetype field = QStringView(u"dmy").indexOf(*marker);
        // Each letter can be claimed once. In "d/d/y" the second part finds no marker, the month
        // stays empty and the check below refuses the pattern. The index comes from the full "dmy"
        // because this string shrinks.
        markers.remove(*marker);
        fields[field] = fieldForPart(part);
    }
    const quint64 order = orderOf(parts.at(0), parts.at(2));
    if (!fields[0] || !fields[1] || !fields[2] || order == 0)
        return std::nullopt;
    // "dd.MM.yy" arrives here as "yyyy", "MM", "dd", "." and order 2.
    return VLDateFormatObject(*fields[2], *fields[1], *fields[0], QString(*delimiter), order);
}

// For a pattern that cannot be taken apart: the order in which its day, month and year letters
// first stand, outside quoted text.
quint64 letterOrder(const QString &shortDatePattern)
{
    // Collects each letter at its first appearance: "d. M. yyyy" gives "dmy", hence
    // day-month-year. Only a capital M counts as the month.
    QString letters;
    bool quoted = false;
    for (QChar c : shortDatePattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && QStringView(u"dMy").contains(c) && !letters.contains(c.toLower()))
            letters.append(c.toLower());
    }
    if (letters.size() != 3)
        return VLDateFormatObject::MonthDayYear;
    const quint64 order = orderOf(letters.at(0), letters.at(2));
    return order == 0 ? VLDateFormatObject::MonthDayYear : order;
}

// The mutex guards the hash, so every lookup and insertion has to hold it.
struct FormatCache
{
    QMutex mutex;
    QHash<QString, VLDateFormatObject> formats;
};

FormatCache &formatCache()
{
    static FormatCache cache;
    return cache;
}

} // namespace

QString VLDateUtil::systemShortDatePattern()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

VLDateFormatObject VLDateUtil::dateFormatObject()
{
    return dateFormatObject(systemShortDatePattern());
}

VLDateFormatObject VLDateUtil::dateFormatObject(const QString &shortDatePattern)
{
    FormatCache &cache = formatCache();
    {
        const QMutexLocker locker(&cache.mutex);
        const auto cached = cache.formats.constFind(shortDatePattern);
        // The copy is made while the lock is still held; a reference could be invalidated by
        // another thread's insertion.
        if (cached != cache.formats.cend())
            return *cached;
    }
    // Parsing runs without the lock. Two threads may work out the same pattern at once, but both
    // insert equal values.
    if (const std::optional<VLDateFormatObject> format = mappedFormat(shortDatePattern)) {
        const QMutexLocker locker(&cache.mutex);
        cache.formats.insert(shortDatePattern, *format);
        return *format;
    }
    return VLDateFormatObject(QStringLiteral("yyyy"), QStringLiteral("MM"), QStringLiteral("dd"), QStringLiteral("/"),
        letterOrder(shortDatePattern));
}

QString VLDateUtil::dateFormatString()
{
    return dateFormatObject().dateFormatWithDateBit(VLDateBitDay);
}

QString VLDateUtil::standardDateFormatString()
{
    return dateFormatString();
}

QString VLDateUtil::standardDateWithYearMonthDayFormatString()
{
    return dateFormatString();
}

VLDatePattern VLDateUtil::standardDateFormatter()
{
    return standardDateFormatterForDateBit(VLDateBitDay);
}

VLDatePattern VLDateUtil::standardDateWithYearMonthDayFormatter()
{
    return standardDateFormatterForDateBit(VLDateBitDay);
}

VLDatePattern VLDateUtil::standardDateWithYearMonthFormatter()
{
    return standardDateFormatterForDateBit(VLDateBitMonth);
}

VLDatePattern VLDateUtil::standardDateWithYearFormatter()
{
    return standardDateFormatterForDateBit(VLDateBitYear);
}

VLDatePattern VLDateUtil::standardDateFormatterForDateBit(qint64 dateBit)
{
    // The format is fixed at this moment; a formatter already handed out does not follow a later
    // change of the system setting.
    return standardDateFormatterForDateBit(dateBit, dateFormatObject());
}

VLDatePattern VLDateUtil::standardDateFormatterForDateBit(qint64 dateBit, const VLDateFormatObject &format)
{
    // A negative bit read as unsigned is far above the year's, and so a year like any other.
    const quint64 precision = quint64(dateBit);
    VLDatePattern formatter(format.dateFormatWithDateBit(precision));
    const QCalendar calendar = VLCategory::gregorianCalendar();
    // The default date supplies what the shorter patterns leave out. Day 15 exists in each month,
    // so "MM/yyyy" with "04/2024" becomes 15 April, where a default of 31 would be refused. Day
    // precision needs no default date, as its pattern holds all three fields and the time starts
    // at 00:00:00.
    if (precision == VLDateBitMonth)
        formatter.setDefaultDate(VLCategory::dateAtMiddayWithYear(calendar, 2000, 1, 15));
    else if (precision >= VLDateBitYear)
        formatter.setDefaultDate(VLCategory::dateInMiddleOfYear(calendar, 2000));
    return formatter;
}

QString VLDateUtil::standardDateFormatStringForDateBit(qint64 dateBit)
{
    // This text is for display only: VLDatePattern would take a "YYYY" or "DD" in it as literal
    // letters.
    return dateFormatObject().localizedDateFormatWithDateBit(quint64(dateBit));
}
