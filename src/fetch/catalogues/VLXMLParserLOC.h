#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Reads one bibliographic record in MARC 21 XML into item attributes. The fields are collected
// first, by tag and in record order; the mapping then reads them tag by tag. A document broken
// midway keeps the fields read before the break, and bytes that are no XML give no fields.
class VLXMLParserLOC
{
public:
    // Writes the requested keys the record fills into `dict`; a key it cannot fill is left alone.
    static void read(const QByteArray &bytes, QVariantMap &dict, const QStringList &requestedKeys);

    // The upper-cased digits and "X" of a text.
    static QString cleanISBN(const QString &text);
    // The ISBN of a 020 subfield: the code up to its qualifier, cleaned, when it has the form of
    // an ISBN-10 or ISBN-13; empty otherwise.
    static QString isbnOfSubfield(const QString &text);

private:
    // Subfield code (the tag itself for a control field) to the subfield's text; a code repeated
    // within one field keeps its last text.
    using Field = QHash<QString, QString>;

    explicit VLXMLParserLOC(const QByteArray &bytes);
    void map(QVariantMap &dict, const QStringList &requestedKeys) const;

    // Per field of the tag that has any of the codes: their texts in the order of the codes,
    // joined by one blank.
    QStringList stringsForTag(const QString &tag, const QStringList &codes) const;
    // The first of them.
    std::optional<QString> stringForTag(const QString &tag, const QStringList &codes) const;
    // The text without a final mark of each of the marks in turn (":" then ";"), trimmed.
    static QString withoutEachFinalMark(const QString &text, const QString &marks);
    // The first of the (tag, code) pairs that gives a text still not blank after the cleaning.
    std::optional<QString> firstCleaned(
        const QList<std::pair<const char *, const char *>> &candidates, const QString &finalMarks) const;
    // The first well-formed ISBN of the 020 fields; empty when there is none.
    QString firstIsbn() const;
    // The text of a subfield of the publication statement: 260, or in a record without 260 the
    // first 264 field of the publication itself that has the subfield.
    std::optional<QString> publicationText(const QString &code) const;
    QStringList subjects() const;
    QStringList authorNames() const;
    std::optional<QString> fixedFieldLanguage() const;
    std::optional<QString> originalLanguageName() const;

    QHash<QString, QList<Field>> m_fields;
};
