#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "foundation/VLDatePattern.h"

// Writes the body lines of an item's XML element: one child per line, five spaces before a child,
// ten before an entry of a list, a line feed after each. The item base starts a body and each kind
// goes on appending its own children to the same text, each adder deciding on its own whether its
// child has a value worth a line.
//
// Everything written is well-formed XML character data whatever the item holds: "&" and "<" are
// always escaped (so a value that already holds "&amp;" reads back as it was stored), the ">" of
// "]]>" is escaped, characters XML cannot carry are left out, and attribute values escape '"' too.
class VLItemXMLWriter
{
public:
    // Goes on after the lines of an earlier writer (a kind continuing the base's body).
    explicit VLItemXMLWriter(const QString &body = QString());

    QString body() const { return m_body; }

    // A text that holds a character other than white space, escaped, blanks around it kept.
    void addText(const QString &tag, const QVariant &value);
    // The same with blanks, tabs and line breaks trimmed from both ends first.
    void addTrimmedText(const QString &tag, const QVariant &value);
    // A stored number as a decimal integer; zero is written, a missing value is not.
    void addInteger(const QString &tag, const QVariant &value);
    // An amount with two decimals in the user's locale, under the currency code when there is one.
    void addMoney(const QString &tag, const QVariant &amount, const QString &currencyCode);
    // A valid date, always in full, with its precision as the "type" attribute.
    void addDate(const QString &tag, const QDateTime &date, qint64 precision);
    void addBoolean(const QString &tag, bool value);
    // Every entry is written; the list is left out when it has none.
    void addList(const QString &listTag, const QString &entryTag, const QStringList &entries);
    // Only entries with a character other than white space are written; the list is left out when
    // none has one.
    void addNonBlankList(const QString &listTag, const QString &entryTag, const QStringList &entries);
    // {"name", "role"} dictionaries: an entry with a blank name is left out, a non-blank role becomes
    // the "role" attribute, replaced by its word in roleWords when it is one of its keys exactly.
    void addRoleList(const QString &listTag, const QString &entryTag, const QVariantList &roleDictionaries,
        const QHash<QString, QString> &roleWords = {});

    // The whole element: the opening line, the body, the closing line.
    static QString element(const QString &tag, const QString &body);
    // Character data: "&" and "<" escaped, the ">" of "]]>" escaped, characters XML forbids left
    // out; everything else, blanks and line breaks included, as it is.
    static QString escapedText(const QString &text);
    // An attribute value: escaped as character data, and '"' as "&quot;".
    static QString escapedAttribute(const QString &text);
    // The "type" of a date of that precision: "month" for 1, "year" for 2, "day" for any other.
    static QString dateType(qint64 precision);

private:
    static QString openingTag(const QString &tag, const QString &attribute, const QString &value);
    static QString line(const QString &indent, const QString &openingTag, const QString &tag, const QString &content);
    void addEnclosedLines(const QString &listTag, const QString &lines);

    QString m_body;
    // Made once per writer, so that no call shares a formatter with another.
    VLDatePattern m_dateFormatter;
};
