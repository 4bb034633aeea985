/*
 * Builds, for one kind of library, the map from a column id to the rule for its cell. Rows written
 * as plain C strings become VLCellRule values in addRules: first the common ones, then those of
 * the kind. forKind serves the kept table, make builds a new one on each call, and rule looks up
 * one column in the result.
 */
#include "document/VLDocumentCellRules.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"

namespace {

struct CellRow
{
    const char *identifier;
    VLValueType type;
    const char *key;
    bool toMany = false;
    const char *delimiter = "";
};

constexpr VLValueType boolean = VLValueType::Boolean;

// The key may differ from the column id: lentOutFlag reads isLentOut. usedFlag can be shared by
// the kinds because a rule carries no title.
const QList<CellRow> commonRows = {
    {"cover", VLValueType::Image, "largestImageAvailable"},
    {"rating", VLValueType::Rating, "rating"},
    {"keywords", VLValueType::Text, "keywords", true, ", "},
    {"signedFlag", boolean, "isSigned"},
    {"lentOutFlag", boolean, "isLentOut"},
    {"ownedFlag", boolean, "isOwned"},
    {"lockedFlag", boolean, "isLocked"},
    {"overdueFlag", boolean, "isOverdue"},
    {"usedFlag", boolean, "isUsed"},
};

// The kinds' lists stand one name to a line.
CellRow listRow(const char *identifier, const char *key)
{
    return {identifier, VLValueType::Text, key, true, "\n"};
}

const QList<VLKindTables::KindRows<CellRow>> kindRows = {
    {QStringLiteral("Album"), {listRow("artists", "artists"), listRow("tracks", "tracks")}},
    // Each author with the role the book gives.
    {QStringLiteral("Book"), {listRow("locSubjects", "locSubjects"), listRow("authors", "authorsWithTypes")}},
    {QStringLiteral("Comic"),
        {listRow("artists", "artists"), listRow("characters", "characters"), listRow("stories", "stories")}},
    {QStringLiteral("Movie"),
        {listRow("directors", "directors"), listRow("actors", "actors"), listRow("roles", "roles")}},
};

// A row whose identifier is already in the table replaces the earlier rule, so rows added last
// win.
void addRules(QMap<QString, VLCellRule> &table, const QList<CellRow> &rows)
{
    for (const CellRow &row : rows) {
        table.insert(QString::fromLatin1(row.identifier),
            {row.type, QString::fromLatin1(row.key), row.toMany, QString::fromLatin1(row.delimiter)});
    }
}

} // namespace

const VLDocumentCellRules &VLDocumentCellRules::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentCellRules>(kind);
}

QMap<QString, VLCellRule> VLDocumentCellRules::commonRules()
{
    QMap<QString, VLCellRule> table;
    addRules(table, commonRows);
    return table;
}

VLDocumentCellRules VLDocumentCellRules::make(const VLDocumentKind &kind)
{
    VLDocumentCellRules tables;
    tables.m_rules = commonRules();
    addRules(tables.m_rules, VLKindTables::rowsOfKind(kindRows, kind));
    return tables;
}

const VLCellRule *VLDocumentCellRules::rule(const QString &identifier) const
{
    // The pointer returned leads into m_rules, so it is good only while this object lives and its
    // map stays unchanged.
    const auto found = m_rules.constFind(identifier);
    return found == m_rules.constEnd() ? nullptr : &found.value();
}
