#pragma once

#include <QHashFunctions>
#include <QString>

// The permanent id of a stored object: its entity and its row in that entity's table. An object
// that has not been saved yet has row 0 (a temporary id). Row numbers are never reused within a
// store, so an id never comes to name another object.
struct VLObjectId
{
    QString entityName;
    qint64 row = 0;

    bool isTemporary() const { return row <= 0; }

    // The text form, "x-vellumo-store:///<entity>/p<row>". The same record has the same text in
    // every store made the same way, whichever library it is in.
    QString uriRepresentation() const;
    // The id of a text form; a temporary id when the text is no such form.
    static VLObjectId fromUriRepresentation(const QString &uri);

    bool operator==(const VLObjectId &other) const = default;
};

inline size_t qHash(const VLObjectId &id, size_t seed = 0)
{
    return qHashMulti(seed, id.entityName, id.row);
}
