#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class VLDanishMarcDisplay;
class VLNorwegianMarcText;

// The fields of a MARC record as a catalogue shows them in its own display: under each field key
// (a tag, or a tag with its indicators), the fields in page order, each a dictionary of subfield
// code to text. The catalogue's reader makes it once; the mapping to attributes only reads it.
class VLMarcFieldTable
{
public:
    using Field = QMap<QString, QString>;

    bool isEmpty() const { return m_fields.isEmpty(); }
    QStringList keys() const { return m_fields.keys(); }
    // The fields under the key, in page order; none for a key the record lacks.
    QList<Field> fields(const QString &key) const { return m_fields.value(key); }
    // The fields of each key in turn.
    QList<Field> fields(const QStringList &keys) const;
    // The first field under the key that has the subfield, whatever its text.
    std::optional<Field> firstWith(const QString &key, const QString &code) const;
    // That field's subfield.
    std::optional<QString> subfield(const QString &key, const QString &code) const;

    bool operator==(const VLMarcFieldTable &other) const { return m_fields == other.m_fields; }

    // The one-character text of a subfield code or indicator. Codes are few and repeat in every
    // field, so the readers share one text per character instead of making one per subfield.
    static QString code(QChar character);

private:
    friend class VLDanishMarcDisplay;
    friend class VLNorwegianMarcText;

    void append(const QString &key, const Field &field) { m_fields[key].append(field); }

    QMap<QString, QList<Field>> m_fields;
};
