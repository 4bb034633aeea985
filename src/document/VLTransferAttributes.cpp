/*
 * Describes in one row per attribute how a value may be imported and exported, and derives from
 * the rows the import titles, the exportable attributes and the key lists of the text and notes
 * exports. insert turns rows into tables and addKeys turns them into lists, the common rows first
 * and then the kind's. The kinds' tables are built once and kept with the titles translated at
 * that time, while the key lists are made on every call. The per-kind arrays, and the flags saying
 * which kind offers a format or source, all rely on the order of VLDocumentKindIndex.
 */
#include "document/VLTransferAttributes.h"

#include <array>
#include <optional>

#include "document/VLDocumentKindIndex.h"
#include "platform/VLLocalizedString.h"

namespace {

using Type = VLValueType;
using Entry = VLTransferAttributes::Entry;

// One attribute as it travels: the import title (nothing when it cannot be imported), the types of
// the importable and exportable entries (nothing when there is none), whether it holds a list and
// whether the text and notes exports offer it.
struct TransferRow
{
    // Nothing for an import title that stands for no attribute.
    const char *attribute;
    // insert checks importType and not this pointer, so a row needs both or neither.
    const char *importTitle;
    std::optional<Type> importType;
    // Decides on the exportable table alone; the key lists go by the two export flags. The cover
    // has no type here but has its notes flag set, so it is in the notes list and absent from the
    // table.
    std::optional<Type> exportType;
    bool toMany = false;
    bool textExport = false;
    bool notesExport = false;
    // The strings table of the import title; the default table when empty.
    const char *table = "";
};

// Both exports and the import.
TransferRow full(const char *attribute, const char *title, Type type, bool toMany = false, const char *table = "")
{
    // One type serves both directions, and the two true values offer the attribute to the text and
    // the notes exports. A row that names a strings table has to pass toMany as well, as gcdn does
    // with false.
    return {attribute, title, type, type, toMany, true, true, table};
}

// The import title of an attribute whose export entries the common part already has.
TransferRow titleOnly(const char *attribute, const char *title, Type type)
{
    // The flags stay false and the export type empty, so the row adds an import title and nothing
    // else. For usedFlag, books add "Read" and music adds "Listened", while the single common row
    // does the exporting.
    return {attribute, title, type, std::nullopt};
}

const QList<TransferRow> &commonRows()
{
    // A row's place matters for the key lists, which keep this order, but not for the tables,
    // since QMap sorts by key. The text export takes 31 of these 32 keys, leaving out the cover;
    // the notes export takes all 32.
    static const QList<TransferRow> rows = {
        // In the order the text export offers them; the kinds' titles of the used flag and the dates
        // are imported under the kinds' own titles (nullptr here).
        full("title", "Title", Type::String),
        full("genre", "Genre", Type::String),
        full("series", "Series", Type::String),
        full("format", "Format", Type::String),
        full("language", "Language", Type::String),
        full("originalLanguage", "Original Language", Type::String),
        full("source", "Obtained From", Type::String),
        full("copies", "Copies", Type::Integer),
        full("price", "Price", Type::Float),
        full("pricePaid", "Price Paid", Type::Float),
        full("locale", "Locale", Type::String),
        full("location", "Location", Type::String),
        full("rating", "Rating", Type::Rating),
        full("condition", "Condition", Type::String),
        full("notes", "Notes", Type::String),
        full("productDescription", "Description", Type::String),
        full("keywords", "Keywords", Type::String, true),
        full("ownedFlag", "Owned", Type::Boolean),
        full("signedFlag", "Signed", Type::Boolean),
        {"usedFlag", nullptr, std::nullopt, Type::Boolean, false, true, true},
        full("lentOutFlag", "Lent Out", Type::Boolean),
        full("lentToName", "Lent To Name", Type::String),
        full("lentToEmail", "Lent To Email", Type::String),
        full("dateLent", "Date Lent", Type::Date),
        full("dateDue", "Date Due", Type::Date),
        full("dateAdded", "Date Added", Type::Date),
        full("dateModified", "Date Modified", Type::Date),
        full("dateObtained", "Date Obtained", Type::Date),
        {"dateUsed", nullptr, std::nullopt, Type::Date, false, true, true},
        {"datePublished", nullptr, std::nullopt, Type::Date, false, true, true},
        {"originalDatePublished", nullptr, std::nullopt, Type::Date, false, true, true},
        // The cover image travels with the notes only.
        {"cover", nullptr, std::nullopt, std::nullopt, false, false, true},
    };
    return rows;
}

// Books, music, movies, comics.
const std::array<QList<TransferRow>, 4> &kindRows()
{
    // A block's position is the kind's index, so the blocks cannot change places without giving
    // one kind another's attributes. An attribute that two kinds share, such as upc or publisher,
    // is repeated in each block.
    static const std::array<QList<TransferRow>, 4> rows = {{
        {
            full("isbn", "ISBN", Type::String),
            full("lccn", "LCCN", Type::String),
            full("authors", "Authors", Type::String, true),
            full("publisher", "Publisher", Type::String),
            full("placePublished", "Place Published", Type::String),
            full("pages", "Pages", Type::Integer),
            full("volumeNumber", "Volume", Type::String),
            full("editionNumber", "Edition", Type::String),
            full("deweyClassNumber", "Dewey Class", Type::String),
            full("locClassification", "LOC Classification", Type::String),
            full("locSubjects", "LOC Subjects", Type::String, true),
            titleOnly("usedFlag", "Read", Type::Boolean),
            titleOnly("dateUsed", "Date Read", Type::Date),
            titleOnly("datePublished", "Date Published", Type::Date),
            titleOnly("originalDatePublished", "Original Date Published", Type::Date),
        },
        {
            full("upc", "UPC", Type::String),
            full("asin", "ASIN", Type::String),
            full("artists", "Artists", Type::String, true),
            full("tracks", "Tracks", Type::String, true),
            full("label", "Label", Type::String),
            full("numberOfMedia", "Number of Media", Type::Integer),
            titleOnly("usedFlag", "Listened", Type::Boolean),
            titleOnly("dateUsed", "Date Listened", Type::Date),
            titleOnly("datePublished", "Date Released", Type::Date),
            titleOnly("originalDatePublished", "Original Date Released", Type::Date),
        },
        {
            full("upc", "UPC", Type::String),
            full("asin", "ASIN", Type::String),
            full("directors", "Directors", Type::String, true),
            full("studio", "Studio", Type::String),
            full("audienceRating", "Audience Rating", Type::String),
            full("aspectRatio", "Aspect Ratio", Type::String),
            full("regionCode", "Region Code", Type::String),
            full("duration", "Duration", Type::Integer),
            full("numberOfMedia", "Number of Media", Type::Integer),
            // The cast goes out as text only.
            {"actors", nullptr, std::nullopt, Type::String, true, true, false},
            {"roles", nullptr, std::nullopt, Type::String, true, true, false},
            titleOnly("usedFlag", "Viewed", Type::Boolean),
            titleOnly("dateUsed", "Date Viewed", Type::Date),
            titleOnly("datePublished", "Date Released", Type::Date),
            titleOnly("originalDatePublished", "Original Date Released", Type::Date),
        },
        {
            full("upc", "UPC", Type::String),
            full("isbn", "ISBN", Type::String),
            full("gcdn", "GCDN", Type::String, false, "Options"),
            full("cbdbn", "CBDBN", Type::String, false, "Options"),
            full("artists", "Artists", Type::String, true),
            full("characters", "Characters", Type::String, true),
            full("stories", "Stories", Type::String, true),
            full("publisher", "Publisher", Type::String),
            full("grade", "Grade", Type::String),
            full("pages", "Pages", Type::Integer),
            full("issueNumber", "Issue Number", Type::Integer),
            full("issueCount", "Issue Count", Type::Integer),
            // Offered to the import although comics keep no volume.
            titleOnly(nullptr, "Volume", Type::String),
            titleOnly("usedFlag", "Read", Type::Boolean),
            titleOnly("dateUsed", "Date Read", Type::Date),
            titleOnly("datePublished", "Date Published", Type::Date),
            titleOnly("originalDatePublished", "Original Date Published", Type::Date),
        },
    }};
    return rows;
}

// Cast to an index into the pair of table sets that kindTable keeps, so the values have to remain
// 0 and 1.
enum class Part { Importable, Exportable };

// Adds to the table without clearing it, which lets the kind's rows follow the common ones. An
// entry already under the same key is replaced, so two import titles with the same translation
// would end up as one column.
void insert(QMap<QString, Entry> &table, const QList<TransferRow> &rows, Part part)
{
    for (const TransferRow &row : rows) {
        // The type test keeps out rows without an import title: reading an empty optional is
        // undefined, and a null title would become an empty key.
        if (part == Part::Importable && row.importType)
            table.insert(VLLocalizedString(QString::fromLatin1(row.importTitle), QString::fromLatin1(row.table)),
                Entry {*row.importType, row.toMany});
        else if (part == Part::Exportable && row.exportType)
            table.insert(QString::fromLatin1(row.attribute), Entry {*row.exportType, row.toMany});
    }
}

enum class List { Text, Notes };

// Appends in row order. The actors row has only the text flag and the cover only the notes flag,
// so each of them reaches just one of the two lists.
void addKeys(QStringList &keys, const QList<TransferRow> &rows, List list)
{
    for (const TransferRow &row : rows) {
        if (list == List::Text ? row.textExport : row.notesExport)
            keys += QString::fromLatin1(row.attribute);
    }
}

QStringList commonList(List list)
{
    QStringList keys;
    addKeys(keys, commonRows(), list);
    return keys;
}

QStringList kindList(const VLDocumentKind *kind, List list)
{
    const qsizetype index = VLDocumentKindIndex(kind);
    QStringList keys = commonList(list);
    // Without a kind the common keys are still offered, whereas kindTable answers an empty table.
    if (index < 0)
        return keys;
    // Movies add 11 keys to the common 31 of the text export, 42 in all, but only 9 to the 32 of
    // the notes export, 41 in all, since actors and roles go out as text only.
    addKeys(keys, kindRows()[size_t(index)], list);
    // The table order, each key at its first place: the text export's columns follow it, so a
    // hashed order would change the columns from one run to the next.
    keys.removeDuplicates();
    return keys;
}

QMap<QString, Entry> commonTable(Part part)
{
    QMap<QString, Entry> table;
    insert(table, commonRows(), part);
    return table;
}

// The references handed out point into static storage, so they stay valid between calls and
// callers may hold on to them while the program runs.
const QMap<QString, Entry> &kindTable(const VLDocumentKind *kind, Part part)
{
    static const QMap<QString, Entry> none;
    using Tables = std::array<QMap<QString, Entry>, 4>;
    // The first call, whatever its kind or part, builds all eight tables, so translation has to be
    // ready by then; a later change of language does not reach the kept titles.
    static const std::array<Tables, 2> kept = [] {
        std::array<Tables, 2> tables;
        for (const Part each : {Part::Importable, Part::Exportable}) {
            for (size_t index = 0; index < 4; ++index) {
                QMap<QString, Entry> &table = tables[size_t(each)][index];
                // The common part goes in first, so that a kind's row with an equal key would win
                // over it.
                table = commonTable(each);
                insert(table, kindRows()[index], each);
            }
        }
        return tables;
    }();
    const qsizetype index = VLDocumentKindIndex(kind);
    // A negative index has to be caught before the cast to size_t, which would turn it into a
    // position far outside the array.
    return index < 0 ? none : kept[size_t(part)][size_t(index)];
}

} // namespace

QVariantMap VLTransferAttributes::Entry::dictionary() const
{
    QVariantMap entry = {{QStringLiteral("type"), VLValueTypeWord::word(type)}};
    // A single value leaves the key out instead of storing 0, so a reader can go by its presence.
    if (toMany)
        entry.insert(QStringLiteral("toMany"), 1);
    return entry;
}

// Asks for the translations again on each call, unlike importableAttributes, which keeps its first
// ones.
QMap<QString, Entry> VLTransferAttributes::commonImportableAttributes()
{
    return commonTable(Part::Importable);
}

QMap<QString, Entry> VLTransferAttributes::commonExportableAttributes()
{
    return commonTable(Part::Exportable);
}

QStringList VLTransferAttributes::commonExportableAttributesToFile()
{
    return commonList(List::Text);
}

QStringList VLTransferAttributes::commonExportableAttributesToIPod()
{
    return commonList(List::Notes);
}

// A title leads to a type and a list flag, not to an attribute key. That is why the comics'
// "Volume", which has no attribute, can still be listed here.
const QMap<QString, Entry> &VLTransferAttributes::importableAttributes(const VLDocumentKind *kind)
{
    return kindTable(kind, Part::Importable);
}

const QMap<QString, Entry> &VLTransferAttributes::exportableAttributes(const VLDocumentKind *kind)
{
    return kindTable(kind, Part::Exportable);
}

QStringList VLTransferAttributes::exportableAttributesToFile(const VLDocumentKind *kind)
{
    return kindList(kind, List::Text);
}

QStringList VLTransferAttributes::exportableAttributesToIPod(const VLDocumentKind *kind)
{
    return kindList(kind, List::Notes);
}

QStringList VLTransferAttributes::exportConfigurationArray(const VLDocumentKind *kind)
{
    struct FormatRow
    {
        QString className;
        // Books, music, movies, comics.
        std::array<bool, 4> offeredBy;
    };
    // The bibliographies are for books alone.
    static const QList<FormatRow> rows = {
        {QStringLiteral("VLExportController"), {true, true, true, true}},
        {QStringLiteral("VLExportCoverImagesController"), {true, true, true, true}},
        {QStringLiteral("VLExportToXMLController"), {true, true, true, true}},
        {QStringLiteral("VLExportToHTMLController"), {true, true, true, true}},
        {QStringLiteral("VLExportToHTMLiPhoneController"), {true, true, true, true}},
        {QStringLiteral("VLExportToBibtexController"), {true, false, false, false}},
        {QStringLiteral("VLExportToMLAController"), {true, false, false, false}},
    };
    const qsizetype index = VLDocumentKindIndex(kind);
    QStringList formats;
    for (const FormatRow &row : rows) {
        // The index is tested first, and the short circuit keeps a negative one away from the
        // array. Books get all seven formats, the other kinds the first five.
        if (index >= 0 && row.offeredBy[size_t(index)])
            formats += row.className;
    }
    return formats;
}

QList<VLTransferAttributes::ImportSource> VLTransferAttributes::importConfigurationArray(const VLDocumentKind *kind)
{
    struct SourceRow
    {
        ImportSource source;
        // Books, music, movies, comics.
        std::array<bool, 4> offeredBy;
    };
    // The labels are stored untranslated, so this list can be kept whatever the language;
    // translating them is left to the caller.
    static const QList<SourceRow> rows = {
        {{QStringLiteral("Text file"), QStringLiteral("importItemsFromFile")}, {true, true, true, true}},
        {{QStringLiteral("Vellumo v.1"), QStringLiteral("importItemsFromV1")}, {true, true, true, true}},
        // The stores of other cataloguing programs; each label names its source.
        {{QStringLiteral("Cataloguing program database (PD)"), QStringLiteral("importItemsFromPD")},
            {true, true, true, false}},
        {{QStringLiteral("Book catalogue file (BK)"), QStringLiteral("importItemsFromBK")},
            {true, false, false, false}},
        {{QStringLiteral("Library manager database (LM)"), QStringLiteral("importItemsFromLM")},
            {true, true, true, false}},
    };
    const qsizetype index = VLDocumentKindIndex(kind);
    QList<ImportSource> sources;
    for (const SourceRow &row : rows) {
        // Filtering keeps the row order. Books are offered all five sources, music and movies
        // four, and comics only the text file and the v.1 import.
        if (index >= 0 && row.offeredBy[size_t(index)])
            sources += row.source;
    }
    return sources;
}
