#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "document/VLTransferAttributes.h"
#include "import/VLImportLanding.h"
#include "import/readers/VLDelimitedTextReader.h"

class VLDocument;

// Turns the data rows of a delimited text file into display dictionaries (target title -> value in
// model form) through the mapping rows the user left checked, and lands them in a library.
class VLTextImportConversion
{
public:
    using Mapping = VLDelimitedTextReader::Mapping;
    using DataRow = VLDelimitedTextReader::DataRow;
    using Attributes = QMap<QString, VLTransferAttributes::Entry>;

    // A date format offered for a date column: the label's key in the default strings table and
    // the date pattern.
    struct DateFormat
    {
        QString displayFormat;
        QString dateFormat;
    };

    VLTextImportConversion() = delete;

    // The eight formats, in the order they are offered; the first is the one a column that was
    // never given one reads with.
    static const QList<DateFormat> &dateDicts();

    // The target titles a file's columns are matched against and offered, in the order they are
    // tried: the table's titles sorted case aside, in the user's language.
    static QStringList toColumns(const Attributes &attributes);

    // The headers the library's own delimited-text export writes under a name that is no target
    // title, each with the target title of the same attribute.
    static VLDelimitedTextReader::HeaderTitles exportHeaders(const VLDocument &document);

    // A file read for the library with the sheet's first guess: its columns matched against the
    // library's target titles and its own export's headers. A file the library's own export wrote
    // (every header one of the export's, in the export's order) has its dates in the user's date
    // order, so its date columns are first given that format, where it is one of the eight.
    static VLDelimitedTextReader::Outcome readFile(const VLDocument &document, const QString &path);
    static VLDelimitedTextReader::Outcome read(const VLDocument &document, QByteArray bytes, const QString &fileName);

    // Whether any mapping row is checked: without one there is nothing to import.
    static bool hasCheckedColumn(const QList<Mapping> &keyDicts);

    // One display dictionary per data row that gives a value to at least one checked column, in
    // file order. A date column that was never given a format is given the first (its "value"
    // becomes 0).
    static QList<QVariantMap> displayDictionaries(
        QList<Mapping> &keyDicts, const QList<DataRow> &rows, const Attributes &attributes);

    // Every row converted and at once landed as a new item of the library, which is then
    // refreshed and marked edited (also when no row gave an item). Answers how many items were
    // made. Rows handed over (moved in) are let go as soon as they are converted.
    static qsizetype importRows(VLDocument &document, QList<Mapping> &keyDicts, QList<DataRow> rows);

    // How many fields of the checked code columns hold no code that reads; those codes are left
    // empty.
    static qsizetype unreadableCodeCount(const QList<Mapping> &keyDicts, const QList<DataRow> &rows);

    // --- Conversions by type ------------------------------------------------------------------------
    // A field's value for a column of the type (not a list, not a date): integers and ratings (0
    // to 5) from the leading integer, booleans from the yes and no words or the leading integer,
    // prices by priceValue() (a null value when there is none), texts unchanged.
    static QVariant convertedValue(const QString &text, VLValueType type);
    // A price as written in a shop or a spreadsheet: the last "." or "," followed by one or two
    // digits at the end marks the decimals, any other "." "," or blank groups digits, currency
    // signs are dropped. Nothing for a negative amount or a text without digits.
    static std::optional<double> priceValue(const QString &text);
    // 1 for the localised yes words and "true", 0 for the no words and "false" (case aside), else
    // the leading integer.
    static qlonglong booleanValue(const QString &text);
    // The date a field holds under the format of the index; an invalid date when it does not read
    // or there is no such format.
    static QDateTime dateValue(const QString &text, qsizetype formatIndex);
    // The same with its precision: a whole day (a time after it is dropped), else the month and
    // year of the format without its day, else a year of four digits alone.
    struct PartialDate
    {
        QDateTime date;
        qint64 dateBit = 0;
    };
    static std::optional<PartialDate> partialDateValue(const QString &text, qsizetype formatIndex);
    // The currency code a price names: a code of the currencies a price may have, written beside
    // the amount ("24.50 EUR"), else a sign that only one of them uses ("€", "CA$"). Empty
    // when it names none.
    static QString currencyCode(const QString &text);
    // Whether the target title is a product code's (ISBN, UPC).
    static bool isCodeTitle(const QString &title);
    // The code a field holds, whatever a spreadsheet wrapped it in (="...", [...]): its digits and
    // an X that ends them. Empty when it holds no digit.
    static QString codeValue(const QString &text);

private:
    struct DateReading;

    // A checked mapping row with its target's entry (none for a title the library does not know),
    // looked up once for a whole file rather than once a row, and the place of its target among the
    // targets of a converted row.
    struct Column
    {
        Mapping *mapping = nullptr;
        const VLTransferAttributes::Entry *entry = nullptr;
        qsizetype place = 0;
    };
    // The checked columns and their distinct target titles, each at its place: a row's values are
    // held by place rather than in a dictionary keyed by title, which costs a map node a value.
    struct CheckedColumns
    {
        QList<Column> columns;
        QStringList targets;
    };
    static CheckedColumns checkedColumns(QList<Mapping> &keyDicts, const Attributes &attributes);
    static QList<DateReading> dateReadings();
    static VLDelimitedTextReader::Outcome withFirstGuess(
        VLDelimitedTextReader::Outcome outcome, const VLDocument &document);
    static bool isOwnExport(const QList<Mapping> &keyDicts, const VLDocument &document);
    // A row's values by the places of their targets (an invalid value where it gives none) and what
    // they cannot say of themselves.
    static VLImportLanding::DisplayRow convertedRow(
        const CheckedColumns &columns, const DataRow &row, const QList<DateReading> &readings);
};
