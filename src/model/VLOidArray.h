#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>

#include "foundation/VLOidBits.h"

class VLStoredObject;

// The stored form of an ordered list of oids (an item's keywords, authors, tracks...; the items of
// a list): a binary property list whose root is an array of texts.
class VLOidArray
{
public:
    // The oids of stored data, in order, duplicates kept. Missing data, data that is no property
    // list and a root that is no array give an empty list; elements that are no texts are left out.
    static QStringList fromData(const QVariant &data);
    static QStringList fromData(const QByteArray &data);
    // The same, with roomInFront() free places before the oids and as many after them: a list
    // that gains items in front, or among the others, then grows without being moved.
    static QStringList fromDataWithRoomInFront(const QByteArray &data);
    // The free places kept before a list of `count` oids. Items added one by one (a save, a scanned
    // code) go in front without moving the rest; a large list keeps room in proportion, so that it
    // is moved again only after many more.
    static qsizetype roomInFront(qsizetype count);
    static QByteArray toData(const QStringList &oids);

    using Bits = QVarLengthArray<VLOidBits, 8>;
    // The bits of each oid of stored data, as VLOidBits::of() of each of fromData() would give
    // them, without making the texts; true only where every oid is a UUID (none for missing data)
    // and the data has the shape this system writes. Otherwise `bits` says nothing.
    static bool uuidBitsFromData(const QByteArray &data, Bits &bits);
    // The same for the stored data of an object's data attribute, taken from the UUIDs the object
    // holds when it holds them so (see VLStoredObject::heldUuids()).
    static bool uuidBitsOf(const VLStoredObject &object, const QString &dataKey, Bits &bits);

private:
    static QStringList read(const QByteArray &data, bool withRoom);
};
