/*
 * Maps table columns to the attributes they are sorted by, maps those attributes back to columns,
 * and tells how typing ahead matches in a column. Each table starts from rows shared by all kinds
 * and is then extended with the kind's own. The reverse map is derived from the finished forward
 * map, so the two agree. Columns without a sort row sort by their own identifier.
 */
#include "document/VLDocumentSortKeys.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"

namespace {

struct SortKeyRow
{
    const char *identifier;
    const char *sortKey;
};

// The key is the attribute that typed text is matched against, which may differ from both the
// column identifier and its sort key.
struct TypeAheadRow
{
    const char *identifier;
    VLValueType type;
    const char *key;
    bool toMany = false;
};

constexpr VLValueType text = VLValueType::Text;
constexpr VLValueType boolean = VLValueType::Boolean;
constexpr bool toMany = true;

const QList<SortKeyRow> commonSortKeyRows = {
    {"title", "titleWithoutLeadingArticle"},
    {"lentToName", "lentToNameLastNameFirst"},
    {"keywords", "firstKeyword"},
};

// Columns that hold lists sort by one text taken from the list, such as "firstArtist" for
// "artists". Within a kind, the shared rows included, no two columns may name the same sort key,
// or the reverse map loses one of them.
const QList<VLKindTables::KindRows<SortKeyRow>> kindSortKeyRows = {
    {QStringLiteral("Album"),
        {
            {"artists", "firstArtist"},
            {"tracks", "firstTrack"},
        }},
    {QStringLiteral("Book"),
        {
            {"authors", "firstAuthorByLastNameFirstname"},
            {"locSubjects", "firstLocSubject"},
            {"locClassification", "locClassificationSortable"},
            {"volumeNumber", "volumeNumberSortable"},
        }},
    {QStringLiteral("Comic"),
        {
            {"characters", "firstCharacter"},
            {"artists", "firstArtistByLastNameFirstname"},
        }},
    {QStringLiteral("Movie"),
        {
            {"directors", "firstDirectorByLastNameFirstname"},
            {"actors", "firstActorByLastNameFirstname"},
            {"roles", "firstRoleByLastNameFirstname"},
        }},
};

// Keywords sort by "firstKeyword" but type ahead over the whole list. The flag columns map to the
// "is" attributes, for example "signedFlag" to "isSigned".
const QList<TypeAheadRow> commonTypeAheadRows = {
    {"cover", VLValueType::Image, ""},
    {"title", text, "titleWithoutLeadingArticle"},
    {"lentToName", text, "lentToNameLastNameFirst"},
    {"keywords", text, "keywords", toMany},
    {"signedFlag", boolean, "isSigned"},
    {"lentOutFlag", boolean, "isLentOut"},
    {"ownedFlag", boolean, "isOwned"},
    {"lockedFlag", boolean, "isLocked"},
    {"overdueFlag", boolean, "isOverdue"},
    {"usedFlag", boolean, "isUsed"},
};

// Comics type ahead by the common rules only.
const QList<VLKindTables::KindRows<TypeAheadRow>> kindTypeAheadRows = {
    {QStringLiteral("Album"),
        {
            {"tracks", text, "tracks", toMany},
            {"artists", text, "artists", toMany},
        }},
    {QStringLiteral("Book"),
        {
            {"locSubjects", text, "locSubjects", toMany},
            {"authors", text, "firstAuthorByLastNameFirstname"},
        }},
    {QStringLiteral("Movie"),
        {
            {"directors", text, "firstDirectorByLastNameFirstname"},
            {"actors", text, "firstActorByLastNameFirstname"},
            {"roles", text, "firstRoleByLastNameFirstname"},
        }},
};

// Inserting replaces an existing entry, so a kind's row added after the shared ones would override
// a shared row with the same identifier.
void addSortKeys(QMap<QString, QString> &table, const QList<SortKeyRow> &rows)
{
    for (const SortKeyRow &row : rows)
        table.insert(QString::fromLatin1(row.identifier), QString::fromLatin1(row.sortKey));
}

void addTypeAheadRules(QMap<QString, VLTypeAheadRule> &table, const QList<TypeAheadRow> &rows)
{
    for (const TypeAheadRow &row : rows)
        table.insert(QString::fromLatin1(row.identifier), {row.type, QString::fromLatin1(row.key), row.toMany});
}

} // namespace

const VLDocumentSortKeys &VLDocumentSortKeys::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentSortKeys>(kind);
}

QMap<QString, QString> VLDocumentSortKeys::commonSortKeys()
{
    QMap<QString, QString> table;
    addSortKeys(table, commonSortKeyRows);
    return table;
}

QMap<QString, VLTypeAheadRule> VLDocumentSortKeys::commonTypeAheadRules()
{
    QMap<QString, VLTypeAheadRule> table;
    addTypeAheadRules(table, commonTypeAheadRows);
    return table;
}

// Swaps keys and values. If two columns shared a sort key, the one later in the map's key order
// would win.
QMap<QString, QString> VLDocumentSortKeys::inverseOf(const QMap<QString, QString> &sortKeys)
{
    QMap<QString, QString> inverse;
    for (auto entry = sortKeys.cbegin(); entry != sortKeys.cend(); ++entry)
        inverse.insert(entry.value(), entry.key());
    return inverse;
}

VLDocumentSortKeys VLDocumentSortKeys::make(const VLDocumentKind &kind)
{
    VLDocumentSortKeys tables;
    tables.m_sortKeys = commonSortKeys();
    addSortKeys(tables.m_sortKeys, VLKindTables::rowsOfKind(kindSortKeyRows, kind));
    // Must come after the kind's rows are added; earlier, a book's
    // "firstAuthorByLastNameFirstname" would not lead back to "authors".
    tables.m_columnsBySortKey = inverseOf(tables.m_sortKeys);
    tables.m_typeAheadRules = commonTypeAheadRules();
    addTypeAheadRules(tables.m_typeAheadRules, VLKindTables::rowsOfKind(kindTypeAheadRows, kind));
    return tables;
}

// The identifier doubles as the fallback: "title" gives "titleWithoutLeadingArticle", while
// "publisher", which has no row, gives "publisher".
QString VLDocumentSortKeys::sortKeyForColumn(const QString &identifier) const
{
    return m_sortKeys.value(identifier, identifier);
}

// The same fallback in reverse, so a column without a row survives the trip to a sort key and
// back. An unknown sort key comes back unchanged rather than empty.
QString VLDocumentSortKeys::columnForSortKey(const QString &sortKey) const
{
    return m_columnsBySortKey.value(sortKey, sortKey);
}
