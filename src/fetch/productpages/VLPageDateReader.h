#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

// Reads the release dates that product pages write in the words of their country ("June 1, 2004",
// "1. Juni 2004", "2004/6/1") into the program's partial dates: a day at 12:00 with its precision
// (0 day, 1 month, 2 year). Each site's way of writing a date is one rule of constant data, so a
// new kind of page adds a row, not a reader.
class VLPageDateReader
{
public:
    enum class Part { Year, Month, Day };

    struct Rule
    {
        // Texts taken out before the words are split ("de " in "1 de junio de 2004").
        QStringList removals;
        QString separator;
        // The meaning of the words of a date of one, two and three words.
        std::array<QList<Part>, 3> orders;
        // January to December, lower case, matched as contained text; empty when the month is
        // written as a number.
        QStringList monthNames;
    };

    struct Date
    {
        QDateTime date;
        int precision = 0;

        bool operator==(const Date &other) const = default;
    };

    VLPageDateReader() = delete;

    // The date, or nothing without a year or with more than three words.
    static std::optional<Date> read(const QString &text, const Rule &rule);
    // Writes the date under the key and its precision under the key + "BitFlag"; writes nothing
    // when there is no date.
    static void store(QVariantMap &dictionary, const QString &key, const QString &text, const Rule &rule);

    // Orders of the words for dates of one, two and three words.
    static const std::array<QList<Part>, 3> monthDayYear;
    static const std::array<QList<Part>, 3> dayMonthYear;
    static const std::array<QList<Part>, 3> yearMonthDay;

    static const QStringList englishMonths;
    static const QStringList shortEnglishMonths;
    static const QStringList germanMonths;
    static const QStringList frenchMonths;
    static const QStringList italianMonths;
    static const QStringList shortItalianMonths;
    static const QStringList spanishMonths;
    // Contained text, so "mayo" and "sept" keep four letters: "sep" or "may" alone is no month.
    static const QStringList shortSpanishMonths;
};
