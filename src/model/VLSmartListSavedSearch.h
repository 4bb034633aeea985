#pragma once

#include <QHash>
#include <QList>
#include <QString>

class VLSmartListRule;

// The saved search of the desktop search that finds the search records of a smart list's items:
// the rules written as a raw metadata query over the attribute names the records are published
// under, and the property-list text of the saved-search file around it.
//
// The query is written as it stands in the file, XML-escaped ("&&" as "&amp;&amp;"). A value from
// a rule is put between single quotes with "\" and "'" escaped by a backslash, then XML-escaped,
// so that no value can end its quotes early or break the file.
class VLSmartListSavedSearch
{
public:
    // Item attribute name -> metadata attribute name, for the attributes the records publish.
    static const QHash<QString, QString> &metadataNames();

    // The query of the rules for the records of one content type ("com.kestrova.vellumo.book").
    static QString rawQuery(const QList<VLSmartListRule> &rules, bool useAnd, const QString &mediaType);

    // The clause of one rule; empty when the rule adds none (no metadata name, an unknown type or
    // operator, an order against a missing date).
    static QString clause(const VLSmartListRule &rule);

    // The text of the saved-search file with the query (already escaped) as its raw query.
    static QString propertyListText(const QString &rawQuery);

    // A value as it may stand between the single quotes of the query in the file: "\" and "'"
    // escaped by a backslash, then "&", "<" and ">" as XML references; characters XML cannot
    // carry are left out.
    static QString escapedValue(const QString &value);
};
