#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <unordered_map>

#include "document/VLDocumentKind.h"

// What every per-kind table of the document shares: the rows each kind adds, written as data and
// found by the kind's item type, and the one instance of a kind's finished table that is built on
// first use and kept for the rest of the run (so the language in force then holds for the run).
namespace VLKindTables {

// The rows one kind adds to a common table.
template <class Row> struct KindRows
{
    QString itemType;
    QList<Row> rows;
};

// The rows of the kind; none for a kind the table does not name.
template <class Row> QList<Row> rowsOfKind(const QList<KindRows<Row>> &table, const VLDocumentKind &kind)
{
    for (const KindRows<Row> &entry : table) {
        if (entry.itemType == kind.itemType)
            return entry.rows;
    }
    return {};
}

// The kind's table, made by Table::make(kind) on first request and kept. Main thread only: the
// first request fills the slot without a lock. Kept tables never move, so references stay valid.
template <class Table> const Table &keptForKind(const VLDocumentKind &kind)
{
    static std::unordered_map<const VLDocumentKind *, Table> kept;
    auto found = kept.find(&kind);
    if (found == kept.end())
        found = kept.emplace(&kind, Table::make(kind)).first;
    return found->second;
}

// The texts sorted as the user's language orders them, without regard to case.
QStringList sortedLocalized(QStringList texts);

} // namespace VLKindTables
