/*
 * Turns the text fields of a delimited file into values for the library's attributes and lands
 * them as items. Reading gives one mapping per file column plus the rows, and presets the date
 * format when the columns look like the program's own export. Importing resolves the checked
 * mappings once, prepares the parsers for each date format, then converts and lands row after row.
 * A column's target decides its conversion: list, date, code, typed value or plain text. Columns
 * sharing a target share one place in the converted row, so their order decides which value stays.
 */
#include "import/VLTextImportConversion.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>

#include "document/VLDocument.h"
#include "document/VLDocumentColumns.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDatePattern.h"
#include "foundation/VLDateUtil.h"
#include "import/VLImportLanding.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

namespace {

// Accepts ASCII digits alone. QChar::isDigit() would also take digits of other scripts, which
// priceValue() could not narrow to char.
bool isDecimalDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// Covers the hyphen and the typographic minus sign, U+2212.
bool isMinusSign(QChar character)
{
    return character == u'-' || character == QChar(0x2212);
}

} // namespace

// Pairs the label shown to the user with the pattern used for reading. A date mapping stores its
// choice as an index into this list, and dateReadings() follows the same order, so moving an entry
// changes what an index means. Index 0 is also the fallback when no format was chosen.
const QList<VLTextImportConversion::DateFormat> &VLTextImportConversion::dateDicts()
{
    static const QList<DateFormat> formats = {
        {QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM/dd/yyyy")},
        {QStringLiteral("DD/MM/YYYY"), QStringLiteral("dd/MM/yyyy")},
        {QStringLiteral("YYYY/MM/DD"), QStringLiteral("yyyy/MM/dd")},
        {QStringLiteral("YYYY/DD/MM"), QStringLiteral("yyyy/dd/MM")},
        {QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM-dd-yyyy")},
        {QStringLiteral("DD-MM-YYYY"), QStringLiteral("dd-MM-yyyy")},
        {QStringLiteral("YYYY-MM-DD"), QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("YYYY-DD-MM"), QStringLiteral("yyyy-dd-MM")},
    };
    return formats;
}

QStringList VLTextImportConversion::toColumns(const Attributes &attributes)
{
    QStringList titles = attributes.keys();
    VLCategory::sortLocalizedCaseInsensitive(titles);
    return titles;
}

VLDelimitedTextReader::HeaderTitles VLTextImportConversion::exportHeaders(const VLDocument &document)
{
    // An attribute's Options title is the import's title for it where the export's header is not.
    VLDelimitedTextReader::HeaderTitles headers;
    const VLDocumentColumns *tables = document.columnTables();
    if (!tables)
        return headers;
    const Attributes &attributes = document.importableAttributesDictionary();
    for (auto option = tables->optionsTitles().cbegin(); option != tables->optionsTitles().cend(); ++option) {
        // A key without an export column gives an empty title here and is passed over. A header
        // that is itself an importable title is left out too, since it already names its target.
        const QString header = tables->exportColumns().value(option.value()).title;
        if (attributes.contains(option.key()) && !header.isEmpty() && !attributes.contains(header))
            headers.insert(header, option.key());
    }
    return headers;
}

VLDelimitedTextReader::Outcome VLTextImportConversion::readFile(const VLDocument &document, const QString &path)
{
    return withFirstGuess(VLDelimitedTextReader::readFile(
                              path, toColumns(document.importableAttributesDictionary()), exportHeaders(document)),
        document);
}

VLDelimitedTextReader::Outcome VLTextImportConversion::read(
    const VLDocument &document, QByteArray bytes, const QString &fileName)
{
    return withFirstGuess(VLDelimitedTextReader::read(std::move(bytes),
                              toColumns(document.importableAttributesDictionary()), fileName, exportHeaders(document)),
        document);
}

// Tells whether the file's columns appear in the order in which the program exports them. Columns
// may be missing, but not swapped: with the titles Title, Authors, ISBN, a file holding Title and
// ISBN passes, while one holding ISBN and then Title fails.
bool VLTextImportConversion::isOwnExport(const QList<Mapping> &keyDicts, const VLDocument &document)
{
    const VLDocumentColumns *tables = document.columnTables();
    if (!tables || keyDicts.isEmpty())
        return false;
    QStringList titles;
    for (const QString &key : document.exportableAttributesToFile())
        titles.append(tables->exportColumns().value(key).title);
    // A list spread over several columns numbers its title ("Authors1", "Authors2").
    static const QRegularExpression number(QStringLiteral("\\d+$"));
    qsizetype at = 0;
    for (const Mapping &mapping : keyDicts) {
        // The full name is tried before its closing digits are cut, so a title that really ends in
        // a number still matches.
        qsizetype found = titles.indexOf(mapping.fromColumn, at);
        if (found < 0)
            found = titles.indexOf(QString(mapping.fromColumn).remove(number), at);
        if (found < 0)
            return false;
        // The search resumes at the title just found, not after it, so numbered columns can match
        // it again: Title, Authors1, Authors2 land at 0, 1, 1.
        at = found;
    }
    return true;
}

VLDelimitedTextReader::Outcome VLTextImportConversion::withFirstGuess(
    VLDelimitedTextReader::Outcome outcome, const VLDocument &document)
{
    // A failed reading has no table and goes back untouched, with its message. A file from
    // elsewhere gets no preset, since its dates need not follow the user's settings.
    if (!outcome.table || !isOwnExport(outcome.table->keyDicts, document))
        return outcome;
    const QString userFormat = VLDateUtil::dateFormatObject().dateFormatWithDateBit(VLDateBitDay);
    const auto format = std::find_if(dateDicts().cbegin(), dateDicts().cend(),
        [&userFormat](const DateFormat &format) { return format.dateFormat == userFormat; });
    // The user's own format may be none of the eight. The date columns then stay without a choice,
    // and convertedRow() falls back to index 0.
    if (format == dateDicts().cend())
        return outcome;
    const Attributes &attributes = document.importableAttributesDictionary();
    for (Mapping &mapping : outcome.table->keyDicts) {
        const auto entry = attributes.constFind(mapping.toColumn);
        // Stores the position in dateDicts(), so a user format of dd/MM/yyyy gives 1. Unchecked
        // columns and list targets keep their value.
        if (mapping.state && entry != attributes.cend() && entry->type == VLValueType::Date && !entry->toMany)
            mapping.value = int(format - dateDicts().cbegin());
    }
    return outcome;
}

bool VLTextImportConversion::hasCheckedColumn(const QList<Mapping> &keyDicts)
{
    return std::any_of(keyDicts.cbegin(), keyDicts.cend(), [](const Mapping &mapping) { return mapping.state; });
}

// How a date column reads under one of the formats, made once for a whole file rather than once a
// field: a whole day, else the month and year alone, else the year alone.
struct VLTextImportConversion::DateReading
{
    VLDatePattern day;
    VLDatePattern month;
    VLDatePattern year;
    // The fields read so far and what they gave. A file's dates repeat (days read, days bought),
    // and a date in local time asks the system's time-zone settings each time it is made.
    mutable QHash<QString, std::optional<PartialDate>> read;
};

namespace {

// A time of day after a date ("2019/03/02 14:10:00", "2019-03-02T14:10Z"), which the day ignores.
const QRegularExpression &timeAfterDate()
{
    // The first capture is the date without its time: "2019-03-02T14:10Z" gives "2019-03-02".
    // Fractions of a second, an AM or PM mark and a zone may follow the time. The zone is dropped
    // rather than applied, so the day stays as written.
    static const QRegularExpression time(QStringLiteral(
        R"(^(.*\S)(?:\s+|T)\d{1,2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?\s*(?:[AaPp]\.?[Mm]\.?)?\s*(?:Z|UTC|GMT|[+-]\d{2}:?\d{2})?$)"));
    return time;
}

const QRegularExpression &yearAlone()
{
    // Demands exactly four digits, blanks around them aside, so that a short number such as "12"
    // never reaches the year parser.
    static const QRegularExpression year(QStringLiteral(R"(^\s*\d{4}\s*$)"));
    return year;
}

// Currency signs by the one code that uses each, longest first, so that "CA$" is not taken for "$".
QList<std::pair<QString, QString>> currencySigns()
{
    QMap<QString, QStringList> codesOfSign;
    const QVariantMap &symbols = VLItem::currencyCodeToCurrencySymbolDict();
    for (auto symbol = symbols.cbegin(); symbol != symbols.cend(); ++symbol) {
        const QString sign = symbol.value().toString().trimmed();
        // An empty sign must stay out: every text contains it, and currencyCode() takes the first
        // character of each sign.
        if (!sign.isEmpty())
            codesOfSign[sign].append(symbol.key());
    }
    QList<std::pair<QString, QString>> signs;
    for (auto sign = codesOfSign.cbegin(); sign != codesOfSign.cend(); ++sign) {
        // A sign shared by several codes cannot tell which currency is meant, so it is left out
        // altogether.
        if (sign->size() == 1)
            signs.append({sign.key(), sign->first()});
    }
    std::stable_sort(signs.begin(), signs.end(),
        [](const auto &one, const auto &other) { return one.first.size() > other.first.size(); });
    return signs;
}

} // namespace

QList<VLTextImportConversion::DateReading> VLTextImportConversion::dateReadings()
{
    QList<DateReading> readings;
    // Readings are appended in the order of dateDicts(), so the index stored in a mapping picks
    // the matching parsers. Each starts with an empty store of read dates.
    for (const DateFormat &format : dateDicts()) {
        const VLDateFormatObject fields = VLDateUtil::dateFormatObject(format.dateFormat);
        readings.append({VLDateUtil::standardDateFormatterForDateBit(VLDateBitDay, fields),
            VLDateUtil::standardDateFormatterForDateBit(VLDateBitMonth, fields),
            VLDateUtil::standardDateFormatterForDateBit(VLDateBitYear, fields), {}});
    }
    return readings;
}

VLTextImportConversion::CheckedColumns VLTextImportConversion::checkedColumns(
    QList<Mapping> &keyDicts, const Attributes &attributes)
{
    // The result points into keyDicts and attributes instead of copying them. Both must outlive
    // it, and keyDicts must not grow or shrink meanwhile.
    CheckedColumns checked;
    for (Mapping &mapping : keyDicts) {
        if (!mapping.state)
            continue;
        const auto entry = attributes.constFind(mapping.toColumn);
        // Columns into the same target share its place, so that a later one still adds to a list or
        // replaces the value an earlier one gave.
        qsizetype place = checked.targets.indexOf(mapping.toColumn);
        // A target gets a new place the first time it appears. Columns going to Title, Authors,
        // Authors give the targets Title, Authors and the places 0, 1, 1.
        if (place < 0) {
            place = checked.targets.size();
            checked.targets.append(mapping.toColumn);
        }
        // The entry is null when the attributes do not know the target; convertedRow() then keeps
        // the field as plain text.
        checked.columns.append({&mapping, entry != attributes.cend() ? &*entry : nullptr, place});
    }
    return checked;
}

namespace {

std::optional<VLTextImportConversion::PartialDate> partialDate(
    const QString &text, const VLDatePattern &day, const VLDatePattern &month, const VLDatePattern &year)
{
    // Tries the most exact reading first, and the date bit records which one succeeded. A bare
    // "2019" that neither the day nor the month parser accepts becomes a date marked as year
    // alone, so the missing month and day are not taken as known.
    if (QDateTime date = day.dateFromString(text); date.isValid())
        return VLTextImportConversion::PartialDate {date, VLDateBitDay};
    if (const QRegularExpressionMatch time = timeAfterDate().match(text); time.hasMatch()) {
        // Only the part before the time is parsed again, under the same day format.
        if (QDateTime date = day.dateFromString(time.captured(1)); date.isValid())
            return VLTextImportConversion::PartialDate {date, VLDateBitDay};
    }
    if (QDateTime date = month.dateFromString(text); date.isValid())
        return VLTextImportConversion::PartialDate {date, VLDateBitMonth};
    if (yearAlone().match(text).hasMatch()) {
        if (QDateTime date = year.dateFromString(text); date.isValid())
            return VLTextImportConversion::PartialDate {date, VLDateBitYear};
    }
    return std::nullopt;
}

// Enough for the distinct dates of a large file; past it, the reading starts again rather than
// growing without end.
constexpr qsizetype mostDatesKept = 1 << 12;

std::optional<VLTextImportConversion::PartialDate> keptPartialDate(
    QHash<QString, std::optional<VLTextImportConversion::PartialDate>> &kept, const QString &text,
    const VLDatePattern &day, const VLDatePattern &month, const VLDatePattern &year)
{
    // Texts that are no date are kept as well, with an empty result, so a repeated "unknown" is
    // not parsed again.
    if (const auto known = kept.constFind(text); known != kept.cend())
        return *known;
    std::optional<VLTextImportConversion::PartialDate> date = partialDate(text, day, month, year);
    // Dropping everything at 4096 texts costs some repeated parsing but cannot change a result.
    if (kept.size() >= mostDatesKept)
        kept.clear();
    kept.insert(text, date);
    return date;
}

QVariantList listValue(const QVariant &held, const QString &field, const QString &delimiter)
{
    // Starts from the names an earlier column gave, or from an empty list when there are none.
    // With the delimiter ";", the field "Ann; Bob;" adds Ann and Bob, as blank pieces are dropped.
    // Without a delimiter the whole field is one name, commas included.
    QVariantList names = held.toList();
    const QStringList pieces = delimiter.isEmpty() ? QStringList {field} : field.split(delimiter);
    for (const QString &piece : pieces) {
        if (const QString name = piece.trimmed(); !name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

VLImportLanding::DisplayRow VLTextImportConversion::convertedRow(
    const CheckedColumns &columns, const DataRow &row, const QList<DateReading> &readings)
{
    // Holds one value per target, in the order of the targets; a place no column fills stays an
    // invalid QVariant. The order of the cases below matters: lists and dates are settled before
    // the code titles and the other types are considered.
    VLImportLanding::DisplayRow converted;
    converted.values.resize(columns.targets.size());
    for (const Column &column : columns.columns) {
        Mapping &mapping = *column.mapping;
        const auto found = row.constFind(mapping.fromColumn);
        // A row may lack a column, and what an earlier column gave the same target then stays.
        if (found == row.cend())
            continue;
        const QString field = found.value();
        const QString &target = mapping.toColumn;
        QVariant &value = converted.values[column.place];
        const VLTransferAttributes::Entry *entry = column.entry;
        if (entry && entry->toMany) {
            // The result already includes the names held so far, so assigning it extends the list.
            // A blank field leaves the value as it was.
            if (QVariantList names = listValue(value, field, mapping.value.toString()); !names.isEmpty())
                value = names;
        } else if (entry && entry->type == VLValueType::Date) {
            // The fallback, MM/DD/YYYY, is written back into the caller's mapping, so later rows
            // find it set.
            if (mapping.value.isNull())
                mapping.value = 0;
            const qlonglong index = VLCategory::integerValue(mapping.value.toString());
            // An index outside the formats skips the field instead of reading past the list.
            if (index < 0 || index >= readings.size())
                continue;
            // Taken by reference, so that dates remembered here serve the following rows. A copy
            // would fill its own store and lose it after one field.
            const DateReading &reading = readings.at(index);
            if (const std::optional<PartialDate> date
                = keptPartialDate(reading.read, field, reading.day, reading.month, reading.year)) {
                // Set only when the text could be read. Otherwise the date and precision from an
                // earlier column remain, unlike with codes and typed values.
                value = date->date;
                converted.details.dateBits.insert(target, date->dateBit);
            }
        } else if (!entry) {
            value = field;
        } else if (isCodeTitle(target)) {
            // A field without a code leaves the code empty, also after an earlier column gave one.
            const QString code = codeValue(field);
            value = code.isEmpty() ? QVariant() : QVariant(code);
        } else if (QVariant typed = convertedValue(field, entry->type); !typed.isNull()) {
            value = std::move(typed);
            if (entry->type == VLValueType::Float) {
                // The currency must follow the price that wins. If an earlier column gave a price
                // in euros and this one holds a bare number, the earlier code is removed.
                if (const QString currency = currencyCode(field); !currency.isEmpty())
                    converted.details.currencies.insert(target, currency);
                else
                    converted.details.currencies.remove(target);
            }
        } else {
            // A later column into the same target wins, also when it holds no value.
            value = QVariant();
        }
    }
    return converted;
}

QList<QVariantMap> VLTextImportConversion::displayDictionaries(
    QList<Mapping> &keyDicts, const QList<DataRow> &rows, const Attributes &attributes)
{
    const QList<DateReading> readings = dateReadings();
    const CheckedColumns columns = checkedColumns(keyDicts, attributes);
    QList<QVariantMap> dictionaries;
    for (const DataRow &row : rows) {
        const VLImportLanding::DisplayRow converted = convertedRow(columns, row, readings);
        QVariantMap dictionary;
        for (qsizetype place = 0; place < columns.targets.size(); ++place) {
            // Invalid values are left out, so the dictionary holds just the targets that received
            // something.
            if (const QVariant &value = converted.values.at(place); value.isValid())
                dictionary.insert(columns.targets.at(place), value);
        }
        // A row that gave nothing is skipped, so the result can be shorter than the rows.
        if (!dictionary.isEmpty())
            dictionaries.append(std::move(dictionary));
    }
    return dictionaries;
}

qsizetype VLTextImportConversion::importRows(VLDocument &document, QList<Mapping> &keyDicts, QList<DataRow> rows)
{
    // Each row lands as soon as it is converted and its text goes with it, so that a large file is
    // never held again in another form beside its items.
    const Attributes attributes = document.importableAttributesDictionary();
    const QList<DateReading> readings = dateReadings();
    // These columns point into keyDicts and into the local copy of the attributes, so both have to
    // stay in place until the last row is converted.
    const CheckedColumns columns = checkedColumns(keyDicts, attributes);
    VLImportLanding landing(document);
    // Converted values carry no titles, just places, so the landing needs this list before the
    // first row arrives.
    landing.setDisplayRowTitles(columns.targets);
    for (DataRow &row : rows) {
        VLImportLanding::DisplayRow converted = convertedRow(columns, row, readings);
        // Frees the row's text before its item is made. This saves memory only if the caller moved
        // the list in; a list still shared elsewhere keeps its text alive.
        row = {};
        if (!converted.isEmpty())
            landing.landDisplayRow(std::move(converted));
    }
    rows = {};
    landing.finish();
    // Counts the items landed, which leaves out rows that converted to nothing.
    return landing.landedItems().size();
}

qsizetype VLTextImportConversion::unreadableCodeCount(const QList<Mapping> &keyDicts, const QList<DataRow> &rows)
{
    qsizetype count = 0;
    for (const Mapping &mapping : keyDicts) {
        if (!mapping.state || !isCodeTitle(mapping.toColumn))
            continue;
        for (const DataRow &row : rows) {
            // A field that is present but blank counts as holding no code; a field the row does
            // not have is not counted. Two checked code columns are counted separately.
            if (const auto field = row.constFind(mapping.fromColumn);
                field != row.cend() && codeValue(*field).isEmpty())
                ++count;
        }
    }
    return count;
}

QVariant VLTextImportConversion::convertedValue(const QString &text, VLValueType type)
{
    switch (type) {
    case VLValueType::Integer:
        return VLCategory::integerValue(text);
    case VLValueType::Rating:
        // Ratings are held within 0 to 5, so a 7 becomes 5.
        return std::clamp<qlonglong>(VLCategory::integerValue(text), 0, 5);
    case VLValueType::Boolean:
        return booleanValue(text);
    case VLValueType::Float:
        if (const std::optional<double> price = priceValue(text))
            return *price;
        // An invalid value tells convertedRow() to empty the target, so an unreadable price does
        // not turn into 0.
        return QVariant();
    default:
        return text;
    }
}

std::optional<double> VLTextImportConversion::priceValue(const QString &text)
{
    // A minus sign anywhere rejects the text, so "-5" is not read as 5 and a range such as "12-15"
    // is not read as 1215.
    if (std::any_of(text.cbegin(), text.cend(), isMinusSign))
        return std::nullopt;
    // Only digits and the marks that may separate them count; signs, codes and blanks are dropped.
    QVarLengthArray<char, 32> kept;
    for (QChar character : text) {
        if (isDecimalDigit(character) || character == u'.' || character == u',')
            kept.append(char(character.unicode()));
    }
    const auto isMark = [](char character) { return character == '.' || character == ','; };
    const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
    // Counting back from the end gives the index of the last mark, or -1 when there is none. In
    // "1.234,50" it is 5, which leaves 2 characters after it.
    const qsizetype lastMark = kept.rend() - std::find_if(kept.rbegin(), kept.rend(), isMark) - 1;
    const qsizetype decimals = lastMark < 0 ? 0 : kept.size() - lastMark - 1;
    // One or two digits after the last mark make it the decimal mark; otherwise it separates
    // thousands. "1.234,50" gives 1234.50, while "1,234" and "1.234" both give 1234.
    const bool hasDecimals = decimals == 1 || decimals == 2;

    QVarLengthArray<char, 32> number;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!isMark(kept[i]))
            number.append(kept[i]);
        else if (hasDecimals && i == lastMark)
            number.append('.');
    }
    // A text such as "free" leaves no digits and has no price, which is different from a price of
    // 0.
    if (std::none_of(number.cbegin(), number.cend(), isDigit))
        return std::nullopt;
    double value = 0;
    // from_chars always takes a point as the decimal mark, whatever the locale. A number too large
    // for a double is reported as an error and gives no price.
    const auto [end, error] = std::from_chars(number.cbegin(), number.cend(), value);
    if (error != std::errc() || end != number.cend() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qlonglong VLTextImportConversion::booleanValue(const QString &text)
{
    const QString word = text.trimmed();
    const auto is = [&word](const QString &key) {
        // Both the word in the program's language and the English one are accepted, in either
        // case.
        return word.compare(VLLocalizedString(key), Qt::CaseInsensitive) == 0
            || word.compare(key, Qt::CaseInsensitive) == 0;
    };
    if (is(QStringLiteral("Yes")) || is(QStringLiteral("Y")) || is(QStringLiteral("true")))
        return 1;
    if (is(QStringLiteral("No")) || is(QStringLiteral("N")) || is(QStringLiteral("false")))
        return 0;
    // Text that is none of these words is read as a number, which is passed on as it is rather
    // than narrowed to 0 or 1.
    return VLCategory::integerValue(text);
}

QDateTime VLTextImportConversion::dateValue(const QString &text, qsizetype formatIndex)
{
    const std::optional<PartialDate> date = partialDateValue(text, formatIndex);
    // An unreadable text or an unknown format index both come back as an invalid date, and the
    // precision is lost; partialDateValue() keeps it.
    return date ? date->date : QDateTime();
}

std::optional<VLTextImportConversion::PartialDate> VLTextImportConversion::partialDateValue(
    const QString &text, qsizetype formatIndex)
{
    if (formatIndex < 0 || formatIndex >= dateDicts().size())
        return std::nullopt;
    // Copied, because the list it comes from is a temporary. Every call builds the parsers for all
    // formats, so a whole file is better read through one shared list, as importRows() does.
    const DateReading reading = dateReadings().at(formatIndex);
    return partialDate(text, reading.day, reading.month, reading.year);
}

QString VLTextImportConversion::currencyCode(const QString &text)
{
    static const QStringList codes = VLItem::priceLocales();
    static const QList<std::pair<QString, QString>> signs = currencySigns();
    // A code stands as a word of three letters.
    qsizetype start = -1;
    // Runs one step past the end so that a word closing the text is still tested. In "12.50 EUR"
    // the word starts at 6 and is complete at 9. Codes are looked for before signs, so a written
    // code wins over a sign in the same text.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text.at(i).isLetter();
        if (letter && start < 0)
            start = i;
        if (letter || start < 0)
            continue;
        // Lower case is accepted, and a longer word such as "Euro" is passed over as a whole.
        if (const QString word = text.sliced(start, i - start).toUpper(); word.size() == 3 && codes.contains(word))
            return word;
        start = -1;
    }
    // Most prices name no sign at all: a text that holds no sign's first character is passed over
    // without looking for every sign in it.
    static const QString firstCharacters = [] {
        QString characters;
        for (const auto &[sign, code] : signs) {
            if (!characters.contains(sign.front()))
                characters.append(sign.front());
        }
        return characters;
    }();
    if (std::none_of(text.cbegin(), text.cend(), [](QChar character) { return firstCharacters.contains(character); }))
        return {};
    for (const auto &[sign, code] : signs) {
        // The first hit decides, which relies on the signs being ordered longest first.
        if (text.contains(sign))
            return code;
    }
    return {};
}

bool VLTextImportConversion::isCodeTitle(const QString &title)
{
    // Mapping targets are titles in the program's language, so the comparison uses the translated
    // words, looked up once at the first call.
    static const QStringList titles
        = {VLLocalizedString(QStringLiteral("ISBN")), VLLocalizedString(QStringLiteral("UPC"))};
    return titles.contains(title);
}

QString VLTextImportConversion::codeValue(const QString &text)
{
    // Room for every character at once rather than growing with the digits of every row's code.
    QString code;
    code.reserve(text.size());
    // Keeps the digits and drops hyphens, blanks and letters: "0-8044-2957-X" becomes
    // "080442957X". An X before the first digit is ignored. The number of digits is not tested, so
    // callers see "no code" only when the result is empty.
    for (const QChar character : text) {
        if (isDecimalDigit(character))
            code.append(character);
        else if ((character == u'X' || character == u'x') && !code.isEmpty())
            code.append(u'X');
    }
    // Only an X that ends the digits belongs to the code (a check digit of ten).
    while (code.count(u'X') > (code.endsWith(u'X') ? 1 : 0))
        code.remove(code.indexOf(u'X'), 1);
    // By now at most one X is left, and it stands at the end: "12x34X" has become "1234X", and
    // "12X34" has become "1234".
    return code;
}
