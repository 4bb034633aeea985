#include "model/VLOidArray.h"

#include <QVariantList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLStoredObject.h"

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// The general reader's bound on the values of one file; a longer array is left to it.
constexpr quint64 largestFastCount = 7'000'000;

// Reads the one shape the stored lists have, a binary property list whose root is an array of
// Latin-1 or UTF-16 texts, without building a property-list tree: opening a library reads one
// such array per list of every item. Anything else, or anything out of place, gives nothing and
// is left to the general reader, so that both always answer alike.
class TextArrayReader
{
public:
    explicit TextArrayReader(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
    {
    }

    // Calls begin(count) with the root array's length, then take(marker, bytes, length) for each of
    // its elements in order: marker 0x5 for Latin-1 text, length bytes; 0x6 for UTF-16 text, length
    // big-endian units. False where the data has another shape, anything lies out of place or
    // take() answered false.
    template <class Begin, class Take> bool readEach(Begin begin, Take take)
    {
        if (m_size < quint64(headerSize + trailerSize) || std::memcmp(m_bytes, "bplist00", 8) != 0)
            return false;
        const uchar *trailer = m_bytes + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_objectCount = qFromBigEndian<quint64>(trailer + 8);
        const quint64 topObject = qFromBigEndian<quint64>(trailer + 16);
        m_tableOffset = qFromBigEndian<quint64>(trailer + 24);
        const quint64 tableEnd = m_size - trailerSize;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 || m_objectCount == 0
            || topObject >= m_objectCount || m_tableOffset < quint64(headerSize) || m_tableOffset > tableEnd
            || m_objectCount > (tableEnd - m_tableOffset) / m_offsetSize)
            return false;

        quint64 offset = 0;
        if (!objectOffset(topObject, offset) || (m_bytes[offset] >> 4) != 0xA)
            return false;
        quint64 count = 0;
        if (!countAt(offset, count) || count > largestFastCount || !fits(offset, count, m_referenceSize))
            return false;
        begin(qsizetype(count));
        for (quint64 index = 0; index < count; ++index) {
            const quint64 reference = unsignedAt(offset + index * m_referenceSize, m_referenceSize);
            quint64 start = 0;
            if (reference >= m_objectCount || !objectOffset(reference, start))
                return false;
            const uchar marker = m_bytes[start] >> 4;
            quint64 length = 0;
            if ((marker != 0x5 && marker != 0x6) || !countAt(start, length)
                || !fits(start, length, marker == 0x5 ? 1 : 2) || !take(marker, m_bytes + start, qsizetype(length)))
                return false;
        }
        return true;
    }

    // With VLOidArray::roomInFront() free places before the texts where `withRoom` says so.
    std::optional<QStringList> read(bool withRoom = false)
    {
        QStringList texts;
        qsizetype room = 0;
        const auto begin = [&texts, &room, withRoom](qsizetype count) {
            if (withRoom)
                room = VLOidArray::roomInFront(count);
            // As much room again after them, for copies put in below their sources; never
            // written until taken, it costs no memory before.
            texts.reserve(room + count + room);
            // Null texts hold nothing; taking them off the front again leaves their places free.
            texts.resize(room);
        };
        const bool read = readEach(begin, [&texts](uchar marker, const uchar *bytes, qsizetype length) {
            if (marker == 0x5) {
                texts.append(QString::fromLatin1(reinterpret_cast<const char *>(bytes), length));
                return true;
            }
            QString text(length, Qt::Uninitialized);
            for (qsizetype unit = 0; unit < length; ++unit)
                text[unit] = QChar(qFromBigEndian<quint16>(bytes + 2 * unit));
            texts.append(text);
            return true;
        });
        if (!read)
            return std::nullopt;
        texts.remove(0, room);
        return texts;
    }

private:
    // Callers have checked that the bytes are there.
    quint64 unsignedAt(quint64 offset, int width) const
    {
        quint64 value = 0;
        for (int index = 0; index < width; ++index)
            value = (value << 8) | m_bytes[offset + index];
        return value;
    }

    bool objectOffset(quint64 object, quint64 &offset) const
    {
        offset = unsignedAt(m_tableOffset + object * m_offsetSize, m_offsetSize);
        return offset >= quint64(headerSize) && offset < m_tableOffset;
    }

    // The count in the marker's low nibble, or in the integer object after it; moves past both.
    bool countAt(quint64 &offset, quint64 &count) const
    {
        const uchar nibble = m_bytes[offset] & 0x0f;
        ++offset;
        if (nibble != 0x0f) {
            count = nibble;
            return true;
        }
        if (offset >= m_size || (m_bytes[offset] & 0xf0) != 0x10 || (m_bytes[offset] & 0x0f) > 3)
            return false;
        const int width = 1 << (m_bytes[offset] & 0x0f);
        if (quint64(width) > m_size - offset - 1)
            return false;
        count = unsignedAt(offset + 1, width);
        offset += 1 + width;
        return true;
    }

    bool fits(quint64 offset, quint64 count, quint64 unitSize) const
    {
        return offset <= m_tableOffset && count <= (m_tableOffset - offset) / unitSize;
    }

    const uchar *m_bytes;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
};

} // namespace

QStringList VLOidArray::fromData(const QVariant &data)
{
    return fromData(data.toByteArray());
}

QStringList VLOidArray::fromData(const QByteArray &bytes)
{
    return read(bytes, false);
}

QStringList VLOidArray::fromDataWithRoomInFront(const QByteArray &bytes)
{
    return read(bytes, true);
}

qsizetype VLOidArray::roomInFront(qsizetype count)
{
    return std::max<qsizetype>(64, count / 8);
}

QStringList VLOidArray::read(const QByteArray &bytes, bool withRoom)
{
    if (bytes.isEmpty())
        return {};
    if (std::optional<QStringList> texts = TextArrayReader(bytes).read(withRoom))
        return *std::move(texts);
    const QVariant root = VLPropertyList::fromData(bytes);
    if (root.typeId() != QMetaType::QVariantList)
        return {};
    QStringList oids;
    for (const QVariant &element : root.toList()) {
        if (element.typeId() == QMetaType::QString)
            oids.append(element.toString());
    }
    return oids;
}

bool VLOidArray::uuidBitsFromData(const QByteArray &data, Bits &bits)
{
    bits.clear();
    if (data.isEmpty())
        return true;
    // Every element must be a UUID, as every oid this system makes is; anything else is left to
    // the texts, which find any oid.
    const auto begin = [&bits](qsizetype count) { bits.reserve(count); };
    return TextArrayReader(data).readEach(begin, [&bits](uchar marker, const uchar *bytes, qsizetype length) {
        if (marker != 0x5)
            return false;
        const VLOidBits element = VLOidBits::of(QLatin1StringView(reinterpret_cast<const char *>(bytes), length));
        bits.append(element);
        return element.isUuid;
    });
}

bool VLOidArray::uuidBitsOf(const VLStoredObject &object, const QString &dataKey, Bits &bits)
{
    const std::optional<QByteArray> halves = object.heldUuids(dataKey);
    if (!halves)
        return uuidBitsFromData(object.storedValue(dataKey).toByteArray(), bits);
    constexpr qsizetype uuidSize = 2 * sizeof(quint64);
    bits.resize(halves->size() / uuidSize);
    for (qsizetype index = 0; index < bits.size(); ++index) {
        const char *uuid = halves->constData() + index * uuidSize;
        std::memcpy(&bits[index].high, uuid, sizeof(quint64));
        std::memcpy(&bits[index].low, uuid + sizeof(quint64), sizeof(quint64));
        bits[index].isUuid = true;
    }
    return true;
}

QByteArray VLOidArray::toData(const QStringList &oids)
{
    // Every list save, sort and drag writes this; a writer of its own keeps it fast. Most items
    // have some lists empty, and they all share one copy of the empty array.
    if (oids.isEmpty()) {
        static const QByteArray empty = VLBinaryPropertyListWriter::textArray({});
        return empty;
    }
    return VLBinaryPropertyListWriter::textArray(oids);
}
