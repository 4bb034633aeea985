#pragma once

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "fetch/catalogues/VLMarcField.h"

// The fields of a MARC record as a catalogue shows them in its own display: under each field key
// (a tag, or a tag with its indicators), the fields in page order, each a dictionary of subfield
// code to text. The catalogue's reader makes it once through a builder; the mapping to attributes
// only reads it.
class VLMarcFieldTable
{
public:
    using Field = VLMarcField;
    class Builder;

    bool isEmpty() const { return m_fields.empty(); }
    // In order, each once.
    QStringList keys() const;
    // The fields under the key, in page order; none for a key the record lacks.
    QList<Field> fields(const QString &key) const;
    // The fields of each key in turn.
    QList<Field> fields(const QStringList &keys) const;
    // The first field under the key that has the subfield, whatever its text.
    std::optional<Field> firstWith(const QString &key, const QString &code) const;
    // That field's subfield.
    std::optional<QString> subfield(const QString &key, const QString &code) const;

    bool operator==(const VLMarcFieldTable &other) const { return m_fields == other.m_fields; }

private:
    // Keys are also looked up as pieces of the page, so that a reader names a field's key without
    // making a text of it for every field.
    struct KeyOrder
    {
        using is_transparent = void;
        bool operator()(QStringView key, QStringView other) const { return key.compare(other) < 0; }
    };

    std::map<QString, QList<Field>, KeyOrder> m_fields;
};

// What a reader fills as it goes through a page: the subfields of one field, each a piece of the
// page, then the field's key; then the next field.
class VLMarcFieldTable::Builder
{
public:
    explicit Builder(const QString &page);

    // A subfield whose text is a piece of the page given to the builder.
    void addSubfield(QChar code, QStringView text) { add(codeKey(code), text); }
    void addSubfield(const QString &key, QStringView text) { add(namedKey(key), text); }
    // The same, with the line breaks of the text read as blanks.
    void addJoinedSubfield(QChar code, QStringView text);
    bool hasSubfields() const { return m_store->subfields.size() > m_fieldStart; }
    // The subfields added since the last field, in the order of their keys, become a field under
    // the key; of two with one key, the later holds. No subfields, no field.
    void endField(QStringView key);

    VLMarcFieldTable table() { return std::move(m_table); }

private:
    void add(int key, QStringView text);
    int codeKey(QChar code);
    int namedKey(const QString &key);
    qsizetype pageOffset(QStringView piece) const;

    const QString &m_source;
    QExplicitlySharedDataPointer<VLMarcField::Store> m_store;
    qsizetype m_fieldStart = 0;
    // The index of each key in the store's keys: codes below 128 by their value, the rest by name.
    std::array<int, 128> m_asciiKeys;
    QHash<QString, int> m_otherKeys;
    VLMarcFieldTable m_table;
};
