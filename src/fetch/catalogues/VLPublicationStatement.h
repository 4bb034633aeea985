#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "fetch/catalogues/VLMarcField.h"

// Where a MARC record states its publication (place, publisher and date): in its 260 fields, or,
// in a record catalogued under RDA, which has no 260, in those of its 264 fields that state the
// publication itself (second indicator 1); the other 264 fields state production, distribution,
// manufacture or a copyright date, which are not the publication.
namespace VLPublicationStatement {

inline const QString tag = QStringLiteral("260");
inline const QString rdaTag = QStringLiteral("264");

// Whether the indicators of a 264 field, as a catalogue writes them, mark the publication itself.
// Blank indicators may be written as blanks, "#", "_" or "0", or left out; the first indicator of
// 264 is blank or 3, never 1, so a second indicator 1 is the last character written.
bool isPublication(QStringView indicators);

// The fields to read the publication from, in page order: those of 260 when the record has a 260,
// otherwise its 264 fields of the publication itself. A reader whose 260 fields are only some of
// the record's (of certain indicators) says whether the record has any.
template <typename Field, typename Indicators>
QList<Field> fields(bool hasTag, const QList<Field> &tagFields, const QList<Field> &rdaFields, Indicators indicatorsOf)
{
    if (hasTag)
        return tagFields;
    QList<Field> publication;
    for (const Field &field : rdaFields) {
        if (isPublication(indicatorsOf(field)))
            publication.append(field);
    }
    return publication;
}

template <typename Field, typename Indicators>
QList<Field> fields(const QList<Field> &tagFields, const QList<Field> &rdaFields, Indicators indicatorsOf)
{
    return fields(!tagFields.isEmpty(), tagFields, rdaFields, indicatorsOf);
}

// The indicators of a table row of a MARC display that writes them in the row's first data cell.
QString indicatorCell(const QString &row);

// The subfield of the first of the fields that has it, whatever its text.
std::optional<QString> subfield(const QList<VLMarcField> &fields, const QString &code);

} // namespace VLPublicationStatement
