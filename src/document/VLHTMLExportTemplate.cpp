/*
 * Supplies the table that tells an HTML export which title, key path and type stand behind each
 * column key. The rows are kept as untranslated literals, one list common to every kind and one
 * list for each of four kinds. Turning rows into entries translates the titles, so a finished
 * table keeps the language it was built in. The tables per kind are built together on the first
 * request and then handed out by reference, whereas the common table is made anew for each caller.
 */
#include "document/VLHTMLExportTemplate.h"

#include <array>

#include "document/VLDocumentKindIndex.h"
#include "platform/VLLocalizedString.h"

namespace {

using Type = VLValueType;
using Entry = VLHTMLExportTemplate::Entry;

// The rows below are written by position, so the order of these members is part of their format.
// Swapping two members of the same type would still compile and would mix up the columns without
// any message.
struct TemplateRow
{
    // Becomes the map key, so it has to be unique among the common rows and those of one kind
    // together.
    const char *key;
    // The untranslated text that is passed to the lookup of translations, not what the user
    // finally sees.
    const char *title;
    // Case matters here, unlike in the lower-case column key: "datelent" is read from "dateLent".
    const char *keypath;
    // True where the key path yields a list of texts, as for "keywords"; the type then describes
    // one element of the list.
    bool multiple;
    // Describes the value found at the key path, which need not be the raw attribute: "price" is
    // Text because it reads "priceString".
    Type type;
    // The strings table of the title; the default table when empty.
    const char *table = "";
};

// The list is made on the first call and lasts until the program ends, so the reference may be
// kept.
const QList<TemplateRow> &commonRows()
{
    static const QList<TemplateRow> rows = {
        {"title", "Title", "title", false, Type::Text},
        {"series", "Series", "series", false, Type::Text},
        {"genre", "Genre", "genre", false, Type::Text},
        {"format", "Format", "format", false, Type::Text},
        {"source", "Obtained From", "source", false, Type::Text},
        {"location", "Location", "location", false, Type::Text},
        {"locale", "Locale", "locale", false, Type::Text},
        {"language", "Language", "language", false, Type::Text},
        {"originallanguage", "Original Language", "originalLanguage", false, Type::Text},
        {"condition", "Condition", "condition", false, Type::Text},
        {"notes", "Notes", "notes", false, Type::Text},
        {"productdescription", "Description", "productDescription", false, Type::Text},
        {"keywords", "Keywords", "keywords", true, Type::Text},
        // The money texts, so that a cell shows the price in its currency.
        {"price", "Price", "priceString", false, Type::Text},
        {"pricepaid", "Price Paid", "pricePaidString", false, Type::Text},
        {"copies", "Copies", "copies", false, Type::Integer},
        {"rating", "Rating", "rating", false, Type::Integer},
        {"ownedflag", "Owned", "ownedFlag", false, Type::Boolean},
        {"signedflag", "Signed", "signedFlag", false, Type::Boolean},
        {"lockedflag", "Locked", "lockedFlag", false, Type::Boolean},
        {"lentoutflag", "Lent Out", "lentOutFlag", false, Type::Boolean},
        {"overdueflag", "Overdue", "overdueFlag", false, Type::Boolean},
        {"lenttoname", "Lent To Name", "lentToName", false, Type::Text},
        {"lenttoemail", "Lent To Email", "lentToEmail", false, Type::Text},
        {"datelent", "Date Lent", "dateLent", false, Type::Date},
        {"datedue", "Date Due", "dateDue", false, Type::Date},
        {"dateobtained", "Date Obtained", "dateObtained", false, Type::Date},
        {"dateadded", "Date Added", "dateAdded", false, Type::Date},
        {"datemodified", "Date Modified", "dateModified", false, Type::Date},
        {"cover", "Cover", "largestImageAvailable", false, Type::Image},
    };
    return rows;
}

// Books, music, movies, comics. The use and publication entries are the kinds' own because their
// titles differ by kind.
const std::array<QList<TemplateRow>, 4> &kindRows()
{
    // The position in the array is the kind's index, so this order has to agree with the numbers
    // VLDocumentKindIndex gives. If the two differ, a library gets the columns of another kind,
    // and nothing here would notice.
    static const std::array<QList<TemplateRow>, 4> rows = {{
        {
            {"authors", "Authors", "authorsWithTypes", true, Type::Text},
            {"isbn", "ISBN", "isbn", false, Type::Text},
            {"lccn", "LCCN", "lccn", false, Type::Text},
            {"publisher", "Publisher", "publisher", false, Type::Text},
            {"placepublished", "Place Published", "placePublished", false, Type::Text},
            {"pages", "Pages", "pages", false, Type::Integer},
            {"volumenumber", "Volume", "volumeNumber", false, Type::Text},
            {"editionnumber", "Edition", "editionNumber", false, Type::Text},
            {"deweyclassnumber", "Dewey Class", "deweyClassNumber", false, Type::Text},
            {"locclassification", "LOC Classification", "locClassification", false, Type::Text},
            {"locsubjects", "LOC Subjects", "locSubjects", true, Type::Text},
            {"usedflag", "Read", "usedFlag", false, Type::Boolean},
            {"dateused", "Date Read", "dateUsed", false, Type::Date},
            {"datepublished", "Date Published", "datePublished", false, Type::Date},
            {"originaldatepublished", "Original Date Published", "originalDatePublished", false, Type::Date},
        },
        {
            {"artists", "Artists", "artists", true, Type::Text},
            {"tracks", "Tracks", "tracks", true, Type::Text},
            {"label", "Label", "label", false, Type::Text},
            {"upc", "UPC", "upc", false, Type::Text},
            {"asin", "ASIN", "asin", false, Type::Text},
            {"numberofmedia", "Number of Media", "numberOfMedia", false, Type::Integer},
            {"usedflag", "Listened", "usedFlag", false, Type::Boolean},
            {"dateused", "Date Listened", "dateUsed", false, Type::Date},
            {"datepublished", "Date Released", "datePublished", false, Type::Date},
            {"originaldatepublished", "Original Date Released", "originalDatePublished", false, Type::Date},
        },
        {
            {"directors", "Directors", "directors", true, Type::Text},
            {"actors", "Actors", "actors", true, Type::Text},
            {"roles", "Roles", "roles", true, Type::Text},
            {"studio", "Studio", "studio", false, Type::Text},
            {"upc", "UPC", "upc", false, Type::Text},
            {"asin", "ASIN", "asin", false, Type::Text},
            {"audiencerating", "Audience Rating", "audienceRating", false, Type::Text},
            {"aspectratio", "Aspect Ratio", "aspectRatio", false, Type::Text},
            {"regioncode", "Region Code", "regionCode", false, Type::Text},
            {"duration", "Duration", "duration", false, Type::Integer},
            {"numberofmedia", "Number of Media", "numberOfMedia", false, Type::Integer},
            {"usedflag", "Viewed", "usedFlag", false, Type::Boolean},
            {"dateused", "Date Viewed", "dateUsed", false, Type::Date},
            {"datepublished", "Date Released", "datePublished", false, Type::Date},
            {"originaldatepublished", "Original Date Released", "originalDatePublished", false, Type::Date},
        },
        {
            {"upc", "UPC", "upc", false, Type::Text},
            {"isbn", "ISBN", "isbn", false, Type::Text},
            {"gcdn", "GCDN", "gcdn", false, Type::Text, "Options"},
            {"cbdbn", "CBDBN", "cbdbn", false, Type::Text, "Options"},
            {"publisher", "Publisher", "publisher", false, Type::Text},
            {"grade", "Grade", "grade", false, Type::Text},
            {"artists", "Artists", "artists", true, Type::Text},
            {"characters", "Characters", "characters", true, Type::Text},
            {"stories", "Stories", "stories", true, Type::Text},
            {"pages", "Pages", "pages", false, Type::Integer},
            {"issuenumber", "Issue Number", "issueNumber", false, Type::Integer},
            {"issuecount", "Issue Count", "issueCount", false, Type::Integer},
            {"usedflag", "Read", "usedFlag", false, Type::Boolean},
            {"dateused", "Date Read", "dateUsed", false, Type::Date},
            {"datepublished", "Date Published", "datePublished", false, Type::Date},
            {"originaldatepublished", "Original Date Published", "originalDatePublished", false, Type::Date},
        },
    }};
    // No key here repeats a common one, so the sizes simply add up: 30 common rows and 15 for
    // books make 45 entries, and music with its 10 has 40.
    return rows;
}

// Adds to what the table already holds. A key that is already there is replaced, so with the
// common rows put in first, a kind's row would win over a common row of the same key.
void insert(QMap<QString, Entry> &table, const QList<TemplateRow> &rows)
{
    for (const TemplateRow &row : rows) {
        // The title is looked up now and stored as finished text. Most rows leave the strings
        // table at its default, while "gcdn" and "cbdbn" name "Options".
        table.insert(QString::fromLatin1(row.key),
            Entry {.displayName = VLLocalizedString(QString::fromLatin1(row.title), QString::fromLatin1(row.table)),
                .keypath = QString::fromLatin1(row.keypath),
                .multiple = row.multiple,
                .type = row.type});
    }
}

} // namespace

// All four values are texts, the flag included, so a reader has to compare "multiple" with "yes"
// and not convert it to a boolean. The ISBN column gives "ISBN", "isbn", "no" and the word for the
// text type. The column key is not among them and has to be stored beside the map.
QVariantMap VLHTMLExportTemplate::Entry::dictionary() const
{
    return {{QStringLiteral("displayName"), displayName}, {QStringLiteral("keypath"), keypath},
        {QStringLiteral("multiple"), multiple ? QStringLiteral("yes") : QStringLiteral("no")},
        {QStringLiteral("type"), VLValueTypeWord::word(type)}};
}

// The caller gets a table of its own and may change it without touching the kept ones. Each call
// translates all the titles again, so it picks up the language in force at that moment.
QMap<QString, Entry> VLHTMLExportTemplate::common()
{
    QMap<QString, Entry> table;
    insert(table, commonRows());
    return table;
}

// The reference stays valid until the program ends, also the one to the empty table, so callers
// need no copy and no null check.
const QMap<QString, Entry> &VLHTMLExportTemplate::forKind(const VLDocumentKind *kind)
{
    static const QMap<QString, Entry> none;
    // Initialised before the index is looked at, so even a first call without a kind builds all
    // four tables. From then on a call costs just the index lookup.
    static const std::array<QMap<QString, Entry>, 4> kept = [] {
        std::array<QMap<QString, Entry>, 4> tables;
        for (size_t index = 0; index < tables.size(); ++index) {
            tables[index] = common();
            // Has to follow the common entries, because insertion replaces equal keys and the
            // kind's rows are meant to have the last word.
            insert(tables[index], kindRows()[index]);
        }
        return tables;
    }();
    // A negative index stands for no kind and leads to the empty table.
    const qsizetype index = VLDocumentKindIndex(kind);
    // There is no check against the upper end. A fifth kind needs its own list in kindRows and a
    // larger array size both there and here before its index may arrive.
    return index < 0 ? none : kept[size_t(index)];
}
