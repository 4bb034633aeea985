#include "model/VLOid.h"

#include <QRandomGenerator>
#include <array>

#include "platform/VLUuidText.h"

QString VLOid::uuid()
{
    // A random (version 4) UUID from the seeded generator rather than QUuid::createUuid(), which asks
    // the system's source for every one: adding a large library makes several identifiers per item,
    // and that source cost more than the rest of making the item. Its text is written from its bits
    // directly, rather than through a QUuid, its text and a lowered copy of that.
    std::array<quint64, 2> halves {};
    QRandomGenerator::global()->fillRange(halves.data(), qsizetype(halves.size()));
    // The version in the high half's third group, the variant in the top bits of the low half.
    const quint64 high = (halves[0] & ~quint64(0xF000)) | quint64(0x4000);
    const quint64 low = (halves[1] & ~(quint64(0xC0) << 56)) | (quint64(0x80) << 56);
    std::array<char, VLUuidText::length> text {};
    VLUuidText::write(high, low, text.data());
    return QString::fromLatin1(text.data(), VLUuidText::length);
}
