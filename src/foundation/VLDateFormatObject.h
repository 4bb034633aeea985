#pragma once

#include <QString>
#include <QtGlobal>

// The precision stored with a partial date, as its "BitFlag" attribute. Any other value counts as
// a year.
enum VLDateBit : quint64 {
    VLDateBitDay = 0,
    VLDateBitMonth = 1,
    VLDateBitYear = 2,
};

// The user's date format: the fields of the date patterns (date-pattern syntax of VLDatePattern),
// the one character between them and the order the fields stand in.
class VLDateFormatObject
{
public:
    // formatOrder: 1 month-day-year, 2 day-month-year, 3 year-month-day, 4 year-day-month; 0 counts
    // as 1.
    enum FormatOrder : quint64 {
        MonthDayYear = 1,
        DayMonthYear = 2,
        YearMonthDay = 3,
        YearDayMonth = 4,
    };

    VLDateFormatObject(const QString &yearFormat, const QString &monthFormat, const QString &dayFormat,
        const QString &delimiter, quint64 formatOrder);

    QString yearFormat() const { return m_yearFormat; }
    QString monthFormat() const { return m_monthFormat; }
    QString dayFormat() const { return m_dayFormat; }
    QString delimiter() const { return m_delimiter; }
    quint64 formatOrder() const { return m_formatOrder; }

    void setYearFormat(const QString &yearFormat) { m_yearFormat = yearFormat; }
    void setMonthFormat(const QString &monthFormat) { m_monthFormat = monthFormat; }
    void setDayFormat(const QString &dayFormat) { m_dayFormat = dayFormat; }
    void setDelimiter(const QString &delimiter) { m_delimiter = delimiter; }
    void setFormatOrder(quint64 formatOrder) { m_formatOrder = formatOrder; }

    // The date pattern for a precision (a date bit above VLDateBitYear counts as a year): the
    // fields it shows joined by the delimiter in the format order. Empty for a day or month when
    // the order is none of the four.
    QString dateFormatWithDateBit(quint64 dateBit) const;

    // The same pattern as a hint for the user: each field replaced by the text of the default strings
    // table whose key is the field in upper case ("MM", "M", "DD", "D", "YYYY").
    QString localizedDateFormatWithDateBit(quint64 dateBit) const;

    bool operator==(const VLDateFormatObject &other) const = default;

private:
    QString m_yearFormat;
    QString m_monthFormat;
    QString m_dayFormat;
    QString m_delimiter;
    quint64 m_formatOrder;
};
