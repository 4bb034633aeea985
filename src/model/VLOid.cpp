#include "model/VLOid.h"

#include <QRandomGenerator>
#include <QUuid>
#include <array>
#include <cstring>

QString VLOid::uuid()
{
    // A random (version 4) UUID from the seeded generator rather than QUuid::createUuid(), which asks
    // the system's source for every one: adding a large library makes several identifiers per item,
    // and that source cost more than the rest of making the item.
    std::array<quint32, 4> words {};
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    std::array<char, 16> bytes {};
    static_assert(sizeof bytes == sizeof words);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    bytes[6] = char((uchar(bytes[6]) & 0x0f) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())))
        .toString(QUuid::WithoutBraces)
        .toLower();
}
