/*
 * Turns static rows of attribute names and title keys into a kind's column tables. make joins the
 * common rows with the kind's own, describes each for the export, drops the export-only ones for
 * the item tables, and then derives the Options titles and their sorted order. Header titles and
 * Options titles are looked up separately, since a column may bear another name in the panel.
 * Translation happens while the tables are made, so the tables kept by forKind stay in the
 * language they were made in.
 */
#include "document/VLDocumentColumns.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"
#include "platform/VLLocalizedString.h"

namespace {

// The Options title key of a row whose Options title is its header title.
constexpr const char *same = nullptr;
// The Options title key of a column that only the export offers.
constexpr const char *exportOnly = "";
// Must stand before kindRows: objects at namespace scope in one source file are initialised from
// top to bottom, and the Comic rows copy this string.
const QString optionsTable = QStringLiteral("Options");

struct ColumnRow
{
    const char *identifier;
    const char *titleKey;
    // Null (same), empty (exportOnly) or a key of its own. Null and empty mean different things,
    // so one must not be swapped for the other.
    const char *optionsTitleKey;
    VLValueType type = VLValueType::Text;
    // The strings table of the header title; the default table when empty. Options titles are
    // always looked up in the Options table.
    QString stringsTable = {};

    // The null test comes first, because same is a null pointer and must not be dereferenced. For
    // cover the first character is a C, so the result is false; for productDescription it is the
    // closing zero, so the result is true.
    bool isExportOnly() const { return optionsTitleKey && !*optionsTitleKey; }
};

constexpr VLValueType image = VLValueType::Image;

// The maps are keyed by identifier, so an id must be unique among these rows and those of any one
// kind. Only rating and cover ask for picture cells; the flags keep the default text type.
const QList<ColumnRow> commonRows = {
    {"title", "Title", same},
    {"dateAdded", "Date Added", same},
    {"dateModified", "Date Modified", same},
    {"genre", "Genre", same},
    {"source", "Obtained From", same},
    {"copies", "Copies", same},
    {"price", "Price", same},
    {"pricePaid", "Price Paid", same},
    {"notes", "Notes", same},
    {"condition", "Condition", same},
    {"productDescription", "Description", exportOnly},
    {"keywords", "Keywords", same},
    {"ownedFlag", "Owned", same},
    {"lockedFlag", "Locked", same},
    {"signedFlag", "Signed", same},
    {"location", "Location", same},
    {"locale", "Locale", same},
    {"dateObtained", "Date Obtained", same},
    {"rating", "Rating", same, image},
    {"series", "Series", same},
    {"lentOutFlag", "Lent Out", same},
    {"lentToName", "Lent To", "Lent To Name"},
    {"lentToEmail", "Lent To Email", same},
    {"dateLent", "Date Lent", same},
    {"dateDue", "Date Due", same},
    {"overdueFlag", "Overdue", same},
    {"cover", "Cover", "Cover Image", image},
    {"language", "Language", same},
    {"originalLanguage", "Original Language", "Orig. Language"},
    {"format", "Format", same},
};

// usedFlag recurs in each kind instead of standing in commonRows because its title differs:
// Listened, Read or Viewed. Only one kind's rows enter a table, so the repeats do not meet.
const QList<VLKindTables::KindRows<ColumnRow>> kindRows = {
    {QStringLiteral("Album"),
        {
            {"upc", "UPC", same},
            {"asin", "ASIN", same},
            {"label", "Label", same},
            {"numberOfMedia", "Number of Media", same},
            {"artists", "Artists", same},
            {"tracks", "Tracks", same},
            {"usedFlag", "Listened", same},
            {"dateUsed", "Date Listened", same},
            {"datePublished", "Date Released", same},
            {"originalDatePublished", "Original Date Released", same},
        }},
    {QStringLiteral("Book"),
        {
            {"isbn", "ISBN", same},
            {"lccn", "LCCN", same},
            {"pages", "Pages", same},
            {"publisher", "Publisher", same},
            {"usedFlag", "Read", same},
            {"dateUsed", "Date Read", same},
            {"locSubjects", "LOC Subjects", same},
            {"locClassification", "LOC Classification", "LOC Class"},
            {"authors", "Authors", same},
            {"deweyClassNumber", "Dewey Class", same},
            {"volumeNumber", "Volume", same},
            {"editionNumber", "Edition", same},
            {"placePublished", "Place Published", same},
            {"datePublished", "Date Published", same},
            {"originalDatePublished", "Original Date Published", same},
        }},
    {QStringLiteral("Comic"),
        {
            {"upc", "UPC", same},
            {"isbn", "ISBN", same},
            // The comic databases' own numbers are named in the Options table, headers too.
            {"gcdn", "GCDN", same, VLValueType::Text, optionsTable},
            {"cbdbn", "CBDBN", same, VLValueType::Text, optionsTable},
            {"publisher", "Publisher", same},
            {"grade", "Grade", same},
            {"characters", "Characters", same},
            {"artists", "Artists", same},
            {"stories", "Stories", same},
            {"usedFlag", "Read", same},
            {"dateUsed", "Date Read", same},
            {"pages", "Pages", same},
            {"issueNumber", "Issue Number", same},
            {"issueCount", "Issue Count", same},
            {"datePublished", "Date Published", same},
            {"originalDatePublished", "Original Date Published", same},
        }},
    {QStringLiteral("Movie"),
        {
            {"upc", "UPC", same},
            {"asin", "ASIN", same},
            {"studio", "Studio", same},
            {"directors", "Directors", same},
            {"actors", "Actors", same},
            {"roles", "Roles", same},
            {"usedFlag", "Viewed", same},
            {"dateUsed", "Date Viewed", same},
            {"audienceRating", "Audience Rating", same},
            {"aspectRatio", "Aspect Ratio", same},
            {"regionCode", "Region Code", same},
            {"duration", "Duration", same},
            {"numberOfMedia", "Number of Media", same},
            {"datePublished", "Date Released", same},
            {"originalDatePublished", "Original Date Released", same},
        }},
};

VLColumnDescription describe(const ColumnRow &row)
{
    return {QString::fromLatin1(row.identifier), VLLocalizedString(QString::fromLatin1(row.titleKey), row.stringsTable),
        VLDocumentColumns::columnWidth, row.type};
}

// Options title -> column id of the rows the Options panel offers.
void addOptionsTitles(QMap<QString, QString> &titles, const QList<ColumnRow> &rows)
{
    for (const ColumnRow &row : rows) {
        if (row.isExportOnly())
            continue;
        // lentToName has an Options key of its own, Lent To Name, while genre has a null one and
        // falls back to its header key, Genre. Even then the text comes from the Options table, so
        // it may differ from the translated header.
        const char *key = row.optionsTitleKey ? row.optionsTitleKey : row.titleKey;
        // The translated title is the map key. If two rows of a kind had the same title in some
        // language, the later would replace the earlier, whose column would then be absent from
        // the panel, so translations must keep the titles distinct.
        titles.insert(VLLocalizedString(QString::fromLatin1(key), optionsTable), QString::fromLatin1(row.identifier));
    }
}

} // namespace

const VLDocumentColumns &VLDocumentColumns::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentColumns>(kind);
}

QMap<QString, VLColumnDescription> VLDocumentColumns::commonExportColumns()
{
    QMap<QString, VLColumnDescription> columns;
    for (const ColumnRow &row : commonRows)
        columns.insert(QString::fromLatin1(row.identifier), describe(row));
    return columns;
}

QMap<QString, QString> VLDocumentColumns::commonOptionsTitles()
{
    QMap<QString, QString> titles;
    addOptionsTitles(titles, commonRows);
    return titles;
}

VLDocumentColumns VLDocumentColumns::make(const VLDocumentKind &kind)
{
    const QList<ColumnRow> ownRows = VLKindTables::rowsOfKind(kindRows, kind);
    VLDocumentColumns tables;
    tables.m_exportColumns = commonExportColumns();
    // insert replaces an entry of the same id, so a kind's row would override a common one.
    for (const ColumnRow &row : ownRows)
        tables.m_exportColumns.insert(QString::fromLatin1(row.identifier), describe(row));

    // Starting from a full copy and taking columns away keeps the descriptions in both maps
    // identical.
    tables.m_columns = tables.m_exportColumns;
    // Both lists are walked so that a kind's own row may be export-only too; as the rows stand,
    // productDescription is the one id removed.
    for (const ColumnRow &row : commonRows + ownRows) {
        if (row.isExportOnly())
            tables.m_columns.remove(QString::fromLatin1(row.identifier));
    }

    tables.m_optionsTitles = commonOptionsTitles();
    addOptionsTitles(tables.m_optionsTitles, ownRows);
    // Needs the common and the own titles in place. QMap gives its keys in plain character-code
    // order, so they are sorted again for the user's language.
    tables.m_displayColumnKeys = VLKindTables::sortedLocalized(tables.m_optionsTitles.keys());
    // Looking up each sorted title keeps the two lists in step: if Cover Image stands at index 4
    // of the titles, cover stands at index 4 of the ids. as_const keeps the loop from detaching
    // the shared list.
    for (const QString &title : std::as_const(tables.m_displayColumnKeys))
        tables.m_columnKeys << tables.m_optionsTitles.value(title);
    return tables;
}

const VLColumnDescription *VLDocumentColumns::column(const QString &identifier) const
{
    // Searches m_columns, not m_exportColumns, so productDescription gives null here although the
    // export has it. The pointer leads into the map and lasts no longer than this object.
    const auto found = m_columns.constFind(identifier);
    return found == m_columns.constEnd() ? nullptr : &found.value();
}
