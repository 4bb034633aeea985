#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// Writes and reads dates through a date pattern of Unicode Technical Standard #35 ("M/d/yyyy",
// "MMMM d, yyyy", "yyyy-MM-dd'T'HH:mm:ss'Z'").
//
// Fields understood: y (yy two digits; y, yyy, yyyy... the year padded to that many digits), M and
// L (1 or 2 digits; MMM short, MMMM long, MMMMM narrow month name), d, E (EEE short, EEEE long,
// EEEEE narrow weekday name; read and not checked), a (AM or PM), H (0-23), h (1-12), m, s.
// Text in single quotes is literal and '' is a quote; any other character, and any letter not
// listed, stands for itself. Names come from the formatter's locale; numbers use the digits 0-9.
//
// Reading accepts digits of any script, any amount of white space where the pattern has white
// space, and white space around the text; month and weekday names are matched without regard to
// case. A date that does not exist (31 April) is refused. Fields the pattern lacks take their
// values from the default date, or from 1 January 2000 at 00:00:00 when none is set. Under "yy"
// two typed digits fall into the hundred years that begin 80 years before today; under any other
// year field the year is taken as typed.
class VLDatePattern
{
public:
    explicit VLDatePattern(const QString &dateFormat = QString());

    QString dateFormat() const { return m_dateFormat; }
    QLocale locale() const { return m_locale; }
    // Qt::LocalTime (the default) or Qt::UTC: the clock the fields are written and read in.
    Qt::TimeSpec timeSpec() const { return m_timeSpec; }
    QDateTime defaultDate() const { return m_defaultDate; }

    void setDateFormat(const QString &dateFormat);
    void setLocale(const QLocale &locale) { m_locale = locale; }
    void setTimeSpec(Qt::TimeSpec timeSpec);
    void setDefaultDate(const QDateTime &defaultDate) { m_defaultDate = defaultDate; }

    // The text of a date; empty for an invalid date.
    QString stringFromDate(const QDateTime &date) const;

    // The date a text stands for; an invalid date when the text does not match the pattern, names
    // a date that does not exist, or the pattern has no field at all.
    QDateTime dateFromString(const QString &text) const;

private:
    struct Token
    {
        QChar field; // the pattern letter; null for literal text
        int count = 0; // how many times the letter is repeated
        QString literal; // the text of a literal token
    };

    struct Fields;

    static QList<Token> tokenize(const QString &dateFormat);
    static bool isField(QChar letter);
    static bool isNumeric(const Token &token);
    QString formatField(const Token &token, const QDateTime &moment) const;
    bool readField(const Token &token, bool abutsNumber, QStringView text, qsizetype &position, Fields &fields) const;
    QDateTime compose(const Fields &fields) const;

    QString m_dateFormat;
    QList<Token> m_tokens;
    QLocale m_locale;
    Qt::TimeSpec m_timeSpec = Qt::LocalTime;
    QDateTime m_defaultDate;
};
