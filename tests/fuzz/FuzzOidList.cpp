#include "FuzzInput.h"
#include "model/VLOidArray.h"
#include "platform/store/VLCompactData.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = VLFuzz::bytes(data, size);
    const QStringList oids = VLOidArray::fromData(bytes);
    // Room in front changes where the oids lie, never which they are.
    if (VLOidArray::fromDataWithRoomInFront(bytes) != oids)
        abort();
    // What was read is written again the way a save writes it, and must read back the same.
    if (VLOidArray::fromData(VLOidArray::toData(oids)) != oids)
        abort();
    // Bits read straight from the data are those of the texts read from it.
    VLOidArray::Bits bits;
    if (VLOidArray::uuidBitsFromData(bytes, bits)) {
        if (bits.size() != oids.size())
            abort();
        for (qsizetype index = 0; index < oids.size(); ++index) {
            const VLOidBits ofText = VLOidBits::of(oids.at(index));
            if (!ofText.isUuid || ofText.high != bits.at(index).high || ofText.low != bits.at(index).low)
                abort();
        }
    }
    // Data an object holds as UUIDs gives back exactly the bytes it was read from, and the UUIDs
    // the data names.
    const QVariant held = VLCompactData::fromBytes(bytes);
    if (VLCompactData::isCompact(held)) {
        if (VLCompactData::expanded(held).toByteArray() != bytes)
            abort();
        const QByteArray halves = held.value<VLCompactData::Uuids>().halves;
        if (!VLOidArray::uuidBitsFromData(bytes, bits) || halves.size() != bits.size() * 16)
            abort();
        for (qsizetype index = 0; index < bits.size(); ++index) {
            quint64 high = 0;
            std::memcpy(&high, halves.constData() + index * 16, sizeof high);
            if (high != bits.at(index).high)
                abort();
        }
    } else if (held.toByteArray() != bytes) {
        abort();
    }
    return 0;
}
