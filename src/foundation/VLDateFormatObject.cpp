/*
 * Assembles date patterns from separately held field patterns, a delimiter and an order. The
 * precision decides which fields take part and the order decides their sequence. The hint for the
 * user is derived from the finished pattern, so both agree on sequence and delimiter.
 */
#include "foundation/VLDateFormatObject.h"

#include "platform/VLLocalizedString.h"

#include <QStringList>

VLDateFormatObject::VLDateFormatObject(const QString &yearFormat, const QString &monthFormat, const QString &dayFormat,
    const QString &delimiter, quint64 formatOrder)
    : m_yearFormat(yearFormat)
    , m_monthFormat(monthFormat)
    , m_dayFormat(dayFormat)
    , m_delimiter(delimiter)
    , m_formatOrder(formatOrder)
{
}

QString VLDateFormatObject::dateFormatWithDateBit(quint64 dateBit) const
{
    // The year stands alone, so this comes before the order is looked at and works even with an
    // unknown order.
    if (dateBit >= VLDateBitYear)
        return m_yearFormat;

    const quint64 order = m_formatOrder == 0 ? MonthDayYear : m_formatOrder;
    const bool yearFirst = order == YearMonthDay || order == YearDayMonth;
    QStringList fields;
    if (dateBit == VLDateBitMonth) {
        // Without a day, both month-first and day-first orders put the month before the year.
        if (order > YearDayMonth)
            return {};
        // With "yyyy", "MM" and "/", order 2 gives "MM/yyyy" and order 3 gives "yyyy/MM".
        fields = yearFirst ? QStringList {m_yearFormat, m_monthFormat} : QStringList {m_monthFormat, m_yearFormat};
    } else {
        switch (order) {
        case MonthDayYear:
            fields = {m_monthFormat, m_dayFormat, m_yearFormat};
            break;
        case DayMonthYear:
            fields = {m_dayFormat, m_monthFormat, m_yearFormat};
            break;
        case YearMonthDay:
            fields = {m_yearFormat, m_monthFormat, m_dayFormat};
            break;
        case YearDayMonth:
            fields = {m_yearFormat, m_dayFormat, m_monthFormat};
            break;
        default:
            return {};
        }
    }
    return fields.join(m_delimiter);
}

QString VLDateFormatObject::localizedDateFormatWithDateBit(quint64 dateBit) const
{
    const QString pattern = dateFormatWithDateBit(dateBit);
    if (pattern.isEmpty())
        return {};
    // QString::split with an empty separator would cut between every character.
    QStringList fields = m_delimiter.isEmpty() ? QStringList {pattern} : pattern.split(m_delimiter);
    // Each piece is looked up alone, so "dd/MM/yyyy" asks for "DD", "MM" and "YYYY" and gets its
    // slashes back in the join.
    for (QString &field : fields)
        field = VLLocalizedString(field.toUpper());
    return fields.join(m_delimiter);
}
