#pragma once

#include <QMap>
#include <QString>

#include "document/VLValueType.h"

struct VLDocumentKind;

// How typing in a sorted item table finds a row: the text of an item for a column is the value of
// `key` (the column id when the column has no rule), "Yes" or "No" for a flag, nothing for a
// picture, and a list's names joined by one space.
struct VLTypeAheadRule
{
    VLValueType type = VLValueType::Text;
    // Empty only for the cover.
    QString key;
    bool toMany = false;

    bool operator==(const VLTypeAheadRule &) const = default;
};

// A kind's sort-key and type-ahead tables: the item attribute by which an item-table column sorts
// where that is not the column id itself, the way back from a kept sort key to its column, and
// the rules of the type-ahead. Every kind shares the common entries and adds its own.
class VLDocumentSortKeys
{
public:
    // The kind's tables, made on first request and kept for the run.
    static const VLDocumentSortKeys &forKind(const VLDocumentKind &kind);
    static VLDocumentSortKeys make(const VLDocumentKind &kind);

    // The entries every kind shares, made afresh on every call.
    static QMap<QString, QString> commonSortKeys();
    static QMap<QString, VLTypeAheadRule> commonTypeAheadRules();
    // Sort key -> column id: the table's entries with their two sides exchanged, made afresh.
    static QMap<QString, QString> inverseOf(const QMap<QString, QString> &sortKeys);

    // Column id -> sort key, only where the two differ.
    const QMap<QString, QString> &sortKeys() const { return m_sortKeys; }
    // Sort key -> column id.
    const QMap<QString, QString> &columnsBySortKey() const { return m_columnsBySortKey; }
    // The attribute the column sorts by: its entry, else the column id itself.
    QString sortKeyForColumn(const QString &identifier) const;
    // The column a kept sort key belongs to: its inverse entry, else the sort key itself.
    QString columnForSortKey(const QString &sortKey) const;
    // Column id -> type-ahead rule, only for columns that do not simply read their own id.
    const QMap<QString, VLTypeAheadRule> &typeAheadRules() const { return m_typeAheadRules; }

private:
    QMap<QString, QString> m_sortKeys;
    QMap<QString, QString> m_columnsBySortKey;
    QMap<QString, VLTypeAheadRule> m_typeAheadRules;
};
