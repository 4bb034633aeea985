#include "foundation/VLDateFormatter.h"

#include "foundation/CalendarCategory.h"
#include "foundation/DateCategory.h"
#include "foundation/StringCategory.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <limits>

namespace {

// Larger than any day, month or year a date field can hold; numbers typed beyond it stop growing.
constexpr qint64 kNumberCeiling = qint64(1) << 40;

QString withLeadingZero(qint64 value)
{
    return (value >= 0 && value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

// The year under %y: its last two digits, or the whole of a year up to 100.
QString shortYear(qint64 year)
{
    return withLeadingZero(year > 100 ? QString::number(year).right(2).toLongLong() : year);
}

struct DigitGroup
{
    qint64 value = 0;
    int digits = 0;
};

// The first three runs of digits, each ended by one character that is not a digit. A group stays
// empty when two separators stand together or the text starts with one.
std::array<DigitGroup, 3> digitGroups(const QString &text)
{
    std::array<DigitGroup, 3> groups;
    size_t open = 0;
    for (QChar c : text) {
        if (open == groups.size())
            break;
        if (!c.isDigit()) {
            ++open;
            continue;
        }
        DigitGroup &group = groups[open];
        group.value = std::min(group.value * 10 + c.digitValue(), kNumberCeiling);
        ++group.digits;
    }
    return groups;
}

enum class Field { Day, Month, Year, ShortYear };

struct FieldPlace
{
    Field field;
    qsizetype position;
};

// Where the pattern writes each field, the first of two spellings winning; nothing when one of the
// three is missing.
std::optional<std::array<FieldPlace, 3>> fieldPlaces(const QString &pattern)
{
    const qsizetype day = pattern.contains(u"%d") ? pattern.indexOf(u"%d") : pattern.indexOf(u"%e");
    const qsizetype month = pattern.contains(u"%m") ? pattern.indexOf(u"%m") : pattern.indexOf(u"%1m");
    const bool fullYear = pattern.contains(u"%Y");
    const qsizetype year = fullYear ? pattern.indexOf(u"%Y") : pattern.indexOf(u"%y");
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    std::array<FieldPlace, 3> places {{
        {Field::Day, day},
        {Field::Month, month},
        {fullYear ? Field::Year : Field::ShortYear, year},
    }};
    std::sort(
        places.begin(), places.end(), [](const FieldPlace &a, const FieldPlace &b) { return a.position < b.position; });
    return places;
}

} // namespace

VLDateFormatter::VLDateFormatter(const QString &dateFormat)
    : m_dateFormat(dateFormat)
{
}

std::optional<QString> VLDateFormatter::stringForObjectValue(const QVariant &value) const
{
    QDateTime date;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return VLCategory::containsNonWhitespace(text) ? std::optional(text) : std::nullopt;
    }
    case QMetaType::QDateTime:
        date = value.toDateTime();
        break;
    case QMetaType::QDate:
        date = value.toDate().startOfDay(Qt::LocalTime);
        break;
    default:
        return std::nullopt;
    }
    if (!date.isValid())
        return std::nullopt;

    const qint64 day = VLCategory::dayOfMonth(date);
    const qint64 month = VLCategory::monthOfYear(date);
    const qint64 year = VLCategory::yearOfCommonEra(date);
    const std::pair<QString, QString> replacements[] = {
        {QStringLiteral("%d"), withLeadingZero(day)},
        {QStringLiteral("%e"), QString::number(day)},
        {QStringLiteral("%m"), withLeadingZero(month)},
        {QStringLiteral("%1m"), QString::number(month)},
        {QStringLiteral("%Y"), QString::number(year)},
        {QStringLiteral("%y"), shortYear(year)},
    };
    QString text = m_dateFormat;
    for (const auto &[field, replacement] : replacements)
        text.replace(field, replacement);
    return text;
}

bool VLDateFormatter::getObjectValue(QVariant *objectValue, const QString &string, QString *) const
{
    const QString text = VLCategory::stringByTrimmingWhitespace(string);
    if (text.isEmpty())
        return true;

    const std::array<DigitGroup, 3> groups = digitGroups(text);
    const auto places = fieldPlaces(m_dateFormat);
    const bool allTyped = std::all_of(groups.cbegin(), groups.cend(), [](const DigitGroup &g) { return g.digits > 0; });
    if (!allTyped || !places)
        return false;

    qint64 day = 0;
    qint64 month = 0;
    qint64 year = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const DigitGroup &group = groups.at(i);
        switch (places->at(i).field) {
        case Field::Day:
            day = group.value;
            break;
        case Field::Month:
            month = group.value;
            break;
        case Field::Year:
            year = group.value;
            break;
        case Field::ShortYear:
            // A full year typed into a short-year field is meant as it stands.
            year = group.digits <= 2 ? 1900 + group.value : group.value;
            break;
        }
    }
    if (day < 1 || day > 31 || month < 1 || month > 12 || year > std::numeric_limits<int>::max())
        return false;
    // 31 April is a typing slip, not 1 May.
    const QCalendar calendar = VLCategory::gregorianCalendar();
    if (day > calendar.daysInMonth(int(month), int(year)))
        return false;

    const QDateTime date = VLCategory::dateWithYear(calendar, year, month, day, 0, 0, 0);
    if (!date.isValid())
        return false;
    if (objectValue)
        *objectValue = date;
    return true;
}
