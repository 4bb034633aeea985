#pragma once

#include <QMap>
#include <QString>

#include "document/VLValueType.h"

struct VLDocumentKind;

// What an item-table cell (and a printed column) shows for a column that does not simply show
// the item's value for the column id: "Yes" or "No" for a flag, the item's picture for `key`, a
// list of names joined by the delimiter, or the picture of the rating.
struct VLCellRule
{
    VLValueType type = VLValueType::Text;
    QString key;
    bool toMany = false;
    // Between two names of a list; empty for the other rules.
    QString delimiter = {};

    bool operator==(const VLCellRule &) const = default;
};

// A kind's table-view dictionary: column id -> cell rule. Every kind shares the common rules and
// adds its lists, one name per line.
class VLDocumentCellRules
{
public:
    // The kind's table, made on first request and kept for the run.
    static const VLDocumentCellRules &forKind(const VLDocumentKind &kind);
    static VLDocumentCellRules make(const VLDocumentKind &kind);
    // The rules every kind shares, made afresh on every call.
    static QMap<QString, VLCellRule> commonRules();

    const QMap<QString, VLCellRule> &rules() const { return m_rules; }
    // The rule of a column; nothing for a column that shows its own value.
    const VLCellRule *rule(const QString &identifier) const;

private:
    QMap<QString, VLCellRule> m_rules;
};
