/*
 * Builds a kind's filter tables: which attributes a filter can use, under which translated titles,
 * and which attributes are listed as cacheable. make adds the kind's rows to the common ones,
 * sorts the finished titles, then extends the common attribute groups and joins them into one
 * list. The filter rows and the attribute groups are written separately but cover the same keys
 * for each kind, so a new filter key belongs in both.
 */
#include "document/VLDocumentFilters.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"
#include "platform/VLLocalizedString.h"

namespace {

struct FilterRow
{
    const char *title;
    VLValueType type;
    const char *key;
    // Filtering reads the key through "key2" too (the same attribute).
    bool hasKey2 = false;
    // The keys marked so in the rows below are those that stand in the array groups; the others
    // stand in string, number or boolean according to their type.
    bool toMany = false;
    bool prohibitNone = false;
};

struct CacheableRow
{
    QStringList string;
    QStringList array;
};

constexpr VLValueType text = VLValueType::Text;
constexpr VLValueType integer = VLValueType::Integer;
constexpr VLValueType boolean = VLValueType::Boolean;
constexpr bool withKey2 = true;
// The rows are filled by position, so this may only follow a value for hasKey2, as in "withKey2,
// toMany". Placed straight after the key it would set hasKey2 instead.
constexpr bool toMany = true;

// Copies and Rating spell out false for hasKey2 and toMany only to reach prohibitNone, the last
// field.
const QList<FilterRow> commonRows = {
    {"Copies", integer, "copies", false, false, true},
    {"Format", text, "format", withKey2},
    {"Genre", text, "genre"},
    {"Keyword", text, "keywords", withKey2, toMany},
    {"Language", text, "language"},
    {"Lent Out", boolean, "isLentOut"},
    {"Lent To", text, "lentToNameLastNameFirst", withKey2},
    {"Locale", text, "locale"},
    {"Location", text, "location"},
    {"Locked", boolean, "isLocked"},
    {"Obtained From", text, "source"},
    {"Original Language", text, "originalLanguage"},
    {"Original Year", integer, "originalYear"},
    {"Overdue", boolean, "isOverdue"},
    {"Owned", boolean, "isOwned"},
    {"Rating", VLValueType::Rating, "rating", false, false, true},
    {"Series", text, "series"},
    {"Signed", boolean, "isSigned"},
    {"Year", integer, "year"},
};

// Artist stands under both Album and Comic with different keys. That causes no clash, as a table
// takes the rows of one kind only.
const QList<VLKindTables::KindRows<FilterRow>> kindRows = {
    {QStringLiteral("Book"),
        {
            {"Author", text, "authorsWithTypesByLastNameFirstName", withKey2, toMany},
            {"Dewey Class", text, "deweyClassNumberDisplayString", withKey2},
            {"LOC Subject", text, "locSubjects", withKey2, toMany},
            {"Publisher", text, "publisher"},
            {"Read", boolean, "isUsed"},
            {"Place Published", text, "placePublished"},
        }},
    {QStringLiteral("Album"),
        {
            {"Artist", text, "artists", withKey2, toMany},
            {"Label", text, "label"},
            {"Listened", boolean, "isUsed"},
        }},
    {QStringLiteral("Movie"),
        {
            {"Director", text, "directorsByLastNameFirstName", withKey2, toMany},
            {"Actor", text, "actorsByLastNameFirstName", withKey2, toMany},
            {"Role", text, "rolesByLastNameFirstName", withKey2, toMany},
            {"Studio", text, "studio"},
            {"Viewed", boolean, "isUsed"},
            {"Audience Rating", text, "audienceRating"},
            {"Aspect Ratio", text, "aspectRatio"},
            {"Region Code", text, "regionCode"},
        }},
    {QStringLiteral("Comic"),
        {
            {"Artist", text, "artistsByLastNameFirstName", withKey2, toMany},
            {"Character", text, "characters", withKey2, toMany},
            {"Story", text, "stories", withKey2, toMany},
            {"Publisher", text, "publisher"},
            {"Grade", text, "grade"},
            {"Read", boolean, "isUsed"},
        }},
};

// The kinds add to the "string" and "array" groups only, after the common keys.
const QList<VLKindTables::KindRows<CacheableRow>> kindCacheableRows = {
    {QStringLiteral("Book"),
        {{{"placePublished", "publisher", "deweyClassNumberDisplayString"},
            {"authorsWithTypesByLastNameFirstName", "locSubjects"}}}},
    {QStringLiteral("Album"), {{{"label"}, {"artists"}}}},
    {QStringLiteral("Movie"),
        {{{"studio", "audienceRating", "aspectRatio", "regionCode"},
            {"directorsByLastNameFirstName", "actorsByLastNameFirstName", "rolesByLastNameFirstName"}}}},
    {QStringLiteral("Comic"), {{{"publisher", "grade"}, {"artistsByLastNameFirstName", "characters", "stories"}}}},
};

void addEntries(QMap<QString, VLFilterEntry> &table, const QList<FilterRow> &rows)
{
    for (const FilterRow &row : rows) {
        // The entry keeps the untranslated title, while the translated one is the map key. The
        // Lent To row thus carries "Lent To" in every language, with key2 equal to its key; for
        // Genre key2 is a null string.
        const QString titleKey = QString::fromLatin1(row.title);
        const QString key = QString::fromLatin1(row.key);
        // Two rows with the same translated title would leave only the later one, so the titles of
        // a kind must stay distinct in each language.
        table.insert(VLLocalizedString(titleKey),
            {titleKey, row.type, key, row.hasKey2 ? key : QString(), row.toMany, row.prohibitNone});
    }
}

} // namespace

QVariantMap VLCacheableAttributes::dictionary() const
{
    // Inside this member function boolean means the attribute group, which hides the VLValueType
    // constant of that name above.
    QVariantMap groups {{QStringLiteral("string"), string}, {QStringLiteral("array"), array},
        {QStringLiteral("number"), number}, {QStringLiteral("boolean"), boolean}};
    // The result of commonCacheableAttributes has an empty list here and gives four groups; one
    // finished by make gives five.
    if (!all.isEmpty())
        groups.insert(QStringLiteral("all"), all);
    return groups;
}

const VLDocumentFilters &VLDocumentFilters::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentFilters>(kind);
}

QMap<QString, VLFilterEntry> VLDocumentFilters::commonEntries()
{
    QMap<QString, VLFilterEntry> table;
    addEntries(table, commonRows);
    return table;
}

VLCacheableAttributes VLDocumentFilters::commonCacheableAttributes()
{
    // The joined list stays empty because the kind's names are still to come; make fills it.
    // isUsed is common although its filter rows stand with the kinds, since only its title differs
    // there.
    return {
        .string = {"genre", "source", "location", "locale", "format", "series", "lentToNameLastNameFirst", "language",
            "originalLanguage"},
        .array = {"keywords"},
        .number = {"year", "originalYear", "rating", "copies"},
        .boolean = {"isLentOut", "isLocked", "isOverdue", "isOwned", "isUsed", "isSigned"},
        .all = {},
    };
}

VLDocumentFilters VLDocumentFilters::make(const VLDocumentKind &kind)
{
    VLDocumentFilters tables;
    tables.m_entries = commonEntries();
    addEntries(tables.m_entries, VLKindTables::rowsOfKind(kindRows, kind));
    // Taken once both sets of rows are in, as the sorted list is a copy that later inserts would
    // not reach.
    tables.m_sortedTitles = VLKindTables::sortedLocalized(tables.m_entries.keys());

    // A reference, so the changes below land in the object that is returned.
    VLCacheableAttributes &groups = tables.m_cacheableAttributes;
    groups = commonCacheableAttributes();
    for (const CacheableRow &row : VLKindTables::rowsOfKind(kindCacheableRows, kind)) {
        groups.string += row.string;
        groups.array += row.array;
    }
    // Must follow the loop, or the kind's own names would be absent from the joined list. For
    // Album it holds 10 string, 2 array, 4 number and 6 boolean names, 22 in all, in that order.
    groups.all = groups.string + groups.array + groups.number + groups.boolean;
    return tables;
}

const VLFilterEntry *VLDocumentFilters::entry(const QString &title) const
{
    // The title must be the translated one, as the map is keyed by it; an unknown title gives
    // null. The pointer leads into m_entries and lasts no longer than this object.
    const auto found = m_entries.constFind(title);
    return found == m_entries.constEnd() ? nullptr : &found.value();
}
