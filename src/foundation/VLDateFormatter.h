#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The formatter of the windows' date fields. Its pattern is literal text with one day, one month
// and one year field:
//
//   %d  day, two digits          %e   day without a leading zero
//   %m  month, two digits        %1m  month without a leading zero
//   %Y  the full year            %y   the year's last two digits
//
// A date is read from three numbers separated by anything that is not a digit, given to the
// fields in the order the fields stand in the pattern; what the user types between them need not
// match the pattern. A day that the month does not have is refused. Under %y a number of one or
// two digits is a year of the 1900s and a longer number the year itself.
class VLDateFormatter
{
public:
    explicit VLDateFormatter(const QString &dateFormat = QString());

    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &dateFormat) { m_dateFormat = dateFormat; }

    // The text for a date (QDateTime or QDate). A text value comes back as it is unless it is
    // blank; anything else, and a blank text, gives nothing.
    std::optional<QString> stringForObjectValue(const QVariant &value) const;

    // Reads a typed text. True with the date, at 00:00 local time, in objectValue; true without
    // touching objectValue for a blank text, which clears the field; false for a text that names no
    // date. errorDescription is never set.
    bool getObjectValue(QVariant *objectValue, const QString &string, QString *errorDescription = nullptr) const;

private:
    QString m_dateFormat;
};
