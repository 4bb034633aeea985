/*
 * Builds a table of items as one delimited text and saves it as UTF-8. exportString first settles
 * the columns, then resolves the items, then widens the list columns by looking through all of
 * those items, and only then writes the header and the rows. That order matters, as the header and
 * each row must agree on every column's width. Single values become text according to their
 * attribute's type, and each field that is not empty passes through quotedField.
 */
#include "export/writers/VLDelimitedTextWriter.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include "document/VLDocument.h"
#include "document/VLDocumentColumns.h"
#include "document/VLTransferAttributes.h"
#include "foundation/VLDatePattern.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

const QString VLDelimitedTextWriter::tab = QStringLiteral("\t");
const QString VLDelimitedTextWriter::comma = QStringLiteral(",");

VLDelimitedTextWriter::VLDelimitedTextWriter(Options options)
    : m_options(std::move(options))
{
}

bool VLDelimitedTextWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    return saveFile(exportString(document, oids, m_options).toUtf8(), destination, error);
}

namespace {

// The currency of a price without one.
const QString usDollarCode = QStringLiteral("USD");
// The attribute that names a price's currency is the price's key followed by this.
const QString currencySuffix = QStringLiteral("Locale");
const QChar quote = QLatin1Char('"');

struct Column
{
    QString key;
    VLTransferAttributes::Entry entry;
    // How many columns the key spreads over: 1 unless it is a list being spread.
    qsizetype count = 1;
};

// Every character that ends a line, as the platforms split texts into lines.
bool holdsLineBreak(const QString &text)
{
    // Tests single UTF-16 units, which is enough because none of these line ends needs a surrogate
    // pair.
    for (const QChar character : text) {
        switch (character.unicode()) {
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0085:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Zero and false still count as values; only an unset or null variant does not.
bool isNoValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The currency is looked up beside the price: for a key "price" it is read from "priceLocale". A
// code without a formatter gives an empty field, not a bare number.
QString priceText(const VLItem &item, const QString &key, const QVariant &value)
{
    QString code = item.value(key + currencySuffix).toString();
    if (code.isEmpty())
        code = usDollarCode;
    const VLNumberFormatter *formatter = VLDocument::formatterForLocale(code);
    return formatter ? formatter->stringFromNumber(value.toDouble()) : QString();
}

// The text of a single value; the null text for none.
QString singleText(const VLItem &item, const Column &column)
{
    const QVariant value = item.value(column.key);
    // Without this check the conversions below would turn a missing rating into "0" and a missing
    // flag into "No".
    if (isNoValue(value))
        return {};
    switch (column.entry.type) {
    case VLValueType::Rating:
        return QString::number(value.toLongLong());
    case VLValueType::Boolean:
        return VLLocalizedString(value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
    case VLValueType::Float:
        return priceText(item, column.key, value);
    case VLValueType::Date: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? item.dateFormatterForKey(column.key).stringFromDate(date) : QString();
    }
    default:
        return value.toString();
    }
}

// Walks the library's own list and uses the ticked keys only as a filter, so a ticked key that the
// library does not offer gives no column.
QList<Column> columnsFor(const VLDocument &document, const QStringList &attributesToExport)
{
    const QSet<QString> ticked(attributesToExport.cbegin(), attributesToExport.cend());
    const auto &entries = document.exportableAttributesDictionary();
    QList<Column> columns;
    for (const QString &key : document.exportableAttributesToFile()) {
        if (ticked.contains(key))
            columns.append(Column {key, entries.value(key)});
    }
    return columns;
}

} // namespace

QString VLDelimitedTextWriter::quotedField(const QString &text, const QString &delimiter)
{
    // Every text contains the empty string, so without the first test an empty delimiter would put
    // quotes around each field.
    const bool holdsDelimiter = !delimiter.isEmpty() && text.contains(delimiter);
    if (!holdsDelimiter && !text.contains(quote) && !holdsLineBreak(text))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: say "hi" becomes "say ""hi""".
    quoted.replace(quote, QStringLiteral("\"\""));
    return quote + quoted + quote;
}

QString VLDelimitedTextWriter::exportString(const VLDocument &document, const QStringList &oids, const Options &options)
{
    QList<Column> columns = columnsFor(document, options.attributesToExport);
    QList<const VLItem *> items;
    items.reserve(oids.size());
    // Oids that find no item stay in the list as null, which keeps one row per oid; the loops
    // below must therefore test for null.
    for (const QString &oid : oids)
        items.append(document.itemForOid(oid));

    if (options.spreadMultipleAttributes) {
        for (Column &column : columns) {
            if (!column.entry.toMany)
                continue;
            // The widest list sets the count for the whole table: lists of 1, 3 and 0 names give 3
            // columns. As the count starts at 1, a column whose lists are all empty still keeps
            // its place.
            for (const VLItem *item : std::as_const(items)) {
                if (item)
                    column.count = std::max(column.count, item->value(column.key).toStringList().size());
            }
        }
    }

    QString text;
    const QMap<QString, VLColumnDescription> *titles
        = document.columnTables() ? &document.columnTables()->exportColumns() : nullptr;
    bool first = true;
    // The delimiter goes before every field but the first of a row, even when the field is empty,
    // so later fields stay under their titles. The flag is shared by reference and has to be set
    // again at the start of each row.
    auto appendField = [&](const QString &field) {
        if (!first)
            text += options.delimiter;
        first = false;
        if (!field.isEmpty())
            text += quotedField(field, options.delimiter);
    };

    for (const Column &column : std::as_const(columns)) {
        const QString title = titles ? titles->value(column.key).title : QString();
        // A list spread over three columns numbers its title from 1 to 3; a column of width 1
        // keeps the bare title.
        for (qsizetype number = 1; number <= column.count; ++number)
            appendField(column.count > 1 ? title + QString::number(number) : title);
    }
    text += options.lineBreak;

    for (const VLItem *item : std::as_const(items)) {
        first = true;
        for (const Column &column : std::as_const(columns)) {
            if (!item) {
                for (qsizetype number = 0; number < column.count; ++number)
                    appendField({});
                continue;
            }
            if (!column.entry.toMany) {
                appendField(singleText(*item, column));
                continue;
            }
            const QStringList names = item->value(column.key).toStringList();
            if (options.spreadMultipleAttributes) {
                // Past the end of the list value() gives an empty string, so 2 names in 3 columns
                // are followed by one empty field.
                for (qsizetype number = 0; number < column.count; ++number)
                    appendField(names.value(number));
            } else {
                appendField(names.join(options.multipleDelimiter));
            }
        }
        text += options.lineBreak;
    }
    return text;
}
