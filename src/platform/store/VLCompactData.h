#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QStringList>
#include <QTypeInfo>
#include <QVariant>
#include <optional>

// How an object holds a data attribute's value in memory. A short list of oids (an item's
// keywords, its authors) is stored as a binary property list of UUID texts, some forty bytes an
// oid; it is held as the UUIDs' bits, sixteen bytes each, and written out again exactly as it was
// read. Only data that is exactly what VLBinaryPropertyListWriter::uuidTextArray() writes is held
// so, which makes every value's held form one, so two held values are equal exactly when their
// bytes are. Longer lists (a list's items) are held as their bytes: there are few of them, and they
// are rewritten from their bytes as they change. Only the store's own code sees the held form: an
// object gives its data back as bytes.
namespace VLCompactData {

// The most UUIDs a value held as bits has.
constexpr qsizetype longestCompact = 64;

// The UUIDs of a data value, each as two 64-bit halves, high first.
struct Uuids
{
    QByteArray halves;
    friend bool operator==(const Uuids &, const Uuids &) = default;
};

bool isCompact(const QVariant &value);
// The held form of data read from the store.
QVariant fromBytes(QByteArrayView data);
// Turns a data value (a QByteArray) into its held form, in place.
void compact(QVariant &value);
// What compact() makes of the bytes VLBinaryPropertyListWriter::textArray() writes for the texts,
// read from the texts themselves rather than from those bytes; nothing when the bytes would not be
// held as UUIDs (a text that is no UUID's, or too many of them).
std::optional<QVariant> ofTextArray(const QStringList &texts);
// The bytes of a data attribute's held value, as the object gives them.
QVariant expanded(const QVariant &value);

} // namespace VLCompactData

// Moved as its bytes, which lets a QVariant hold it in place rather than in a block of its own: a
// large library holds two for every item.
Q_DECLARE_TYPEINFO(VLCompactData::Uuids, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(VLCompactData::Uuids)
