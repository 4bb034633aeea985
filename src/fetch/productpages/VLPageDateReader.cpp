/*
 * Turns a date as a shop writes it into a day at noon and a precision, steered wholly by the rule
 * it is given. The rule's removals are cut from the text, the rest is split at the separator, and
 * the number of words picks the order that says which word is year, month or day. store() runs
 * read() and writes both results, or leaves the dictionary alone when no date comes out. The
 * constant tables are the building blocks for such rules, and nothing is kept between calls.
 */
#include "fetch/productpages/VLPageDateReader.h"

#include "fetch/VLFetcher.h"
#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"

using namespace VLCategory;

// The list at index n - 1 serves a text of n words, so "June 2004" has two words and takes {Month,
// Year}. A new order has to keep this layout, because read() picks the list by the word count
// alone.
const std::array<QList<VLPageDateReader::Part>, 3> VLPageDateReader::monthDayYear
    = {{{Part::Year}, {Part::Month, Part::Year}, {Part::Month, Part::Day, Part::Year}}};
const std::array<QList<VLPageDateReader::Part>, 3> VLPageDateReader::dayMonthYear
    = {{{Part::Year}, {Part::Month, Part::Year}, {Part::Day, Part::Month, Part::Year}}};
const std::array<QList<VLPageDateReader::Part>, 3> VLPageDateReader::yearMonthDay
    = {{{Part::Year}, {Part::Year, Part::Month}, {Part::Year, Part::Month, Part::Day}}};

// In this and the other name tables the position gives the month's number, so they must run from
// January to December without gaps. The entries stay in lower case because monthOf() lowers only
// the page's word.
const QStringList VLPageDateReader::englishMonths = {"january", "february", "march", "april", "may", "june", "july",
    "august", "september", "october", "november", "december"};
const QStringList VLPageDateReader::shortEnglishMonths
    = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
const QStringList VLPageDateReader::germanMonths = {"januar", "februar", QStringLiteral("m\u00e4rz"), "april", "mai",
    "juni", "juli", "august", "september", "oktober", "november", "dezember"};
const QStringList VLPageDateReader::frenchMonths
    = {"janvier", QStringLiteral("f\u00e9vrier"), "mars", "avril", "mai", "juin", "juillet",
        QStringLiteral("ao\u00fbt"), "septembre", "octobre", "novembre", QStringLiteral("d\u00e9cembre")};
const QStringList VLPageDateReader::italianMonths = {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
    "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"};
const QStringList VLPageDateReader::shortItalianMonths
    = {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"};
const QStringList VLPageDateReader::shortSpanishMonths
    = {"ene", "feb", "mar", "abr", "mayo", "jun", "jul", "ago", "sept", "oct", "nov", "dic"};
const QStringList VLPageDateReader::spanishMonths = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
    "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

namespace {

// The number the word's digits make, when it lies within the bounds.
std::optional<int> numberWithin(const QString &word, int lowest, int highest)
{
    const QString digits = digitsOnly(word);
    if (digits.isEmpty())
        return std::nullopt;
    // The value stays a double until it has passed the bounds, so a very long run of digits is
    // refused here instead of overflowing the int below.
    const double value = VLFetcher::digitsValue(digits);
    if (value < lowest || value > highest)
        return std::nullopt;
    return int(value);
}

// The first name contained in the word wins, so punctuation around it does no harm: "June," holds
// "june" at index 5 and gives 6. Without names the word is read as a number from 1 to 12.
std::optional<int> monthOf(const QString &word, const QStringList &names)
{
    if (names.isEmpty())
        return numberWithin(word, 1, 12);
    const QString lower = word.toLower();
    for (qsizetype month = 0; month < names.size(); ++month) {
        if (lower.contains(names.at(month)))
            return int(month + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<VLPageDateReader::Date> VLPageDateReader::read(const QString &text, const Rule &rule)
{
    QString cleaned = text;
    for (const QString &removal : rule.removals)
        cleaned = replaceString(cleaned, removal, QString());
    // Doubled blanks make empty words, which count: such a text is not one of the site's dates.
    const QStringList words = cleaned.split(rule.separator, Qt::KeepEmptyParts);
    // The three orders are indexed by the word count less one, so this test has to come before the
    // lookup.
    if (words.isEmpty() || words.size() > 3)
        return std::nullopt;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    const QList<Part> &order = rule.orders.at(words.size() - 1);
    for (qsizetype index = 0; index < words.size() && index < order.size(); ++index) {
        const QString &word = words.at(index);
        switch (order.at(index)) {
        case Part::Year:
            year = numberWithin(word, 1, 9999);
            break;
        case Part::Month:
            month = monthOf(word, rule.monthNames);
            break;
        case Part::Day:
            day = numberWithin(word, 1, 31);
            break;
        }
    }
    // Only the year is indispensable. An unreadable month costs the day as well: "1 Foo 2004"
    // becomes 15 June 2004 with precision 2. An unreadable day costs only itself: "June 45 2004"
    // becomes 15 June 2004 with precision 1.
    if (!year)
        return std::nullopt;
    Date result;
    if (!month) {
        month = 6;
        day = 15;
        result.precision = 2;
    } else if (!day) {
        day = 15;
        result.precision = 1;
    }
    // A day beyond the month's length carries into the next month, as the calendar composes it.
    result.date = dateWithYear(gregorianCalendar(), *year, *month, *day, 12, 0, 0);
    if (!result.date.isValid())
        return std::nullopt;
    return result;
}

void VLPageDateReader::store(QVariantMap &dictionary, const QString &key, const QString &text, const Rule &rule)
{
    const std::optional<Date> date = read(text, rule);
    if (!date)
        return;
    // The two entries belong together and replace earlier ones; a text without a date leaves both
    // as they were.
    dictionary.insert(key, date->date);
    dictionary.insert(key + QStringLiteral("BitFlag"), date->precision);
}
