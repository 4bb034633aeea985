#include "import/VLTextImportConversion.h"

#include <QStringList>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDatePattern.h"
#include "import/VLImportLanding.h"
#include "platform/VLLocalizedString.h"

namespace {

bool isDecimalDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

bool isMinusSign(QChar character)
{
    return character == u'-' || character == QChar(0x2212);
}

} // namespace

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

bool VLTextImportConversion::hasCheckedColumn(const QList<Mapping> &keyDicts)
{
    return std::any_of(keyDicts.cbegin(), keyDicts.cend(), [](const Mapping &mapping) { return mapping.state; });
}

namespace {

// The date patterns, made once for a whole file rather than once a field.
QList<VLDatePattern> datePatterns()
{
    QList<VLDatePattern> patterns;
    for (const VLTextImportConversion::DateFormat &format : VLTextImportConversion::dateDicts())
        patterns.append(VLDatePattern(format.dateFormat));
    return patterns;
}

} // namespace

QList<VLTextImportConversion::Column> VLTextImportConversion::checkedColumns(
    QList<Mapping> &keyDicts, const Attributes &attributes)
{
    QList<Column> columns;
    for (Mapping &mapping : keyDicts) {
        if (!mapping.state)
            continue;
        const auto entry = attributes.constFind(mapping.toColumn);
        columns.append({&mapping, entry != attributes.cend() ? &*entry : nullptr});
    }
    return columns;
}

QVariantMap VLTextImportConversion::displayDictionary(
    const QList<Column> &columns, const DataRow &row, const QList<VLDatePattern> &patterns)
{
    QVariantMap display;
    for (const Column &column : columns) {
        Mapping &mapping = *column.mapping;
        const auto field = row.constFind(mapping.fromColumn);
        if (field == row.cend())
            continue;
        const QString &target = mapping.toColumn;
        const VLTransferAttributes::Entry *entry = column.entry;
        if (entry && entry->toMany) {
            QVariantList names = display.value(target).toList();
            const QString delimiter = mapping.value.toString();
            if (delimiter.isEmpty()) {
                names.append(*field);
            } else {
                for (const QString &piece : field->split(delimiter))
                    names.append(piece);
            }
            display.insert(target, names);
        } else if (entry && entry->type == VLValueType::Date) {
            if (mapping.value.isNull())
                mapping.value = 0;
            const qlonglong index = VLCategory::integerValue(mapping.value.toString());
            if (index < 0 || index >= patterns.size())
                continue;
            const QDateTime date = patterns.at(index).dateFromString(*field);
            if (date.isValid())
                display.insert(target, date);
        } else if (!entry) {
            display.insert(target, *field);
        } else if (QVariant value = convertedValue(*field, entry->type); !value.isNull()) {
            display.insert(target, std::move(value));
        } else {
            // A later column into the same target wins, also when it holds no value.
            display.remove(target);
        }
    }
    return display;
}

QList<QVariantMap> VLTextImportConversion::displayDictionaries(
    QList<Mapping> &keyDicts, const QList<DataRow> &rows, const Attributes &attributes)
{
    const QList<VLDatePattern> patterns = datePatterns();
    const QList<Column> columns = checkedColumns(keyDicts, attributes);
    QList<QVariantMap> dictionaries;
    for (const DataRow &row : rows) {
        if (QVariantMap display = displayDictionary(columns, row, patterns); !display.isEmpty())
            dictionaries.append(std::move(display));
    }
    return dictionaries;
}

qsizetype VLTextImportConversion::importRows(VLDocument &document, QList<Mapping> &keyDicts, QList<DataRow> rows)
{
    // Each row's text goes as soon as it is converted, and its display form once it has landed,
    // so that a large file is never in memory twice beside its items.
    const Attributes attributes = document.importableAttributesDictionary();
    const QList<VLDatePattern> patterns = datePatterns();
    const QList<Column> columns = checkedColumns(keyDicts, attributes);
    QList<QVariantMap> dictionaries;
    dictionaries.reserve(rows.size());
    for (DataRow &row : rows) {
        if (QVariantMap display = displayDictionary(columns, row, patterns); !display.isEmpty())
            dictionaries.append(std::move(display));
        row = {};
    }
    rows = {};
    VLImportLanding landing(document);
    for (QVariantMap &display : dictionaries) {
        landing.landDisplayDictionary(display);
        display = {};
    }
    landing.finish();
    return landing.landedItems().size();
}

QVariant VLTextImportConversion::convertedValue(const QString &text, VLValueType type)
{
    switch (type) {
    case VLValueType::Integer:
        return VLCategory::integerValue(text);
    case VLValueType::Rating:
        return std::clamp<qlonglong>(VLCategory::integerValue(text), 0, 5);
    case VLValueType::Boolean:
        return booleanValue(text);
    case VLValueType::Float:
        if (const std::optional<double> price = priceValue(text))
            return *price;
        return QVariant();
    default:
        return text;
    }
}

std::optional<double> VLTextImportConversion::priceValue(const QString &text)
{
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
    const qsizetype lastMark = kept.rend() - std::find_if(kept.rbegin(), kept.rend(), isMark) - 1;
    const qsizetype decimals = lastMark < 0 ? 0 : kept.size() - lastMark - 1;
    const bool hasDecimals = decimals == 1 || decimals == 2;

    QVarLengthArray<char, 32> number;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (!isMark(kept[i]))
            number.append(kept[i]);
        else if (hasDecimals && i == lastMark)
            number.append('.');
    }
    if (std::none_of(number.cbegin(), number.cend(), isDigit))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.cbegin(), number.cend(), value);
    if (error != std::errc() || end != number.cend() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qlonglong VLTextImportConversion::booleanValue(const QString &text)
{
    const QString word = text.trimmed();
    const auto is = [&word](const QString &key) {
        return word.compare(VLLocalizedString(key), Qt::CaseInsensitive) == 0
            || word.compare(key, Qt::CaseInsensitive) == 0;
    };
    if (is(QStringLiteral("Yes")) || is(QStringLiteral("Y")) || is(QStringLiteral("true")))
        return 1;
    if (is(QStringLiteral("No")) || is(QStringLiteral("N")) || is(QStringLiteral("false")))
        return 0;
    return VLCategory::integerValue(text);
}

QDateTime VLTextImportConversion::dateValue(const QString &text, qsizetype formatIndex)
{
    if (formatIndex < 0 || formatIndex >= dateDicts().size())
        return {};
    return VLDatePattern(dateDicts().at(formatIndex).dateFormat).dateFromString(text);
}
