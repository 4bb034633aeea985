#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

// The JSON form of a record of the Japanese national library's search service: each value read is
// an array of which the first element counts (of the creators, every one).
namespace VLJapaneseRecord {

// Writes the requested keys the record gives into the dictionary; a text that is not a JSON
// object writes nothing.
void read(const QByteArray &json, QVariantMap &dict, const QStringList &requested);

} // namespace VLJapaneseRecord
