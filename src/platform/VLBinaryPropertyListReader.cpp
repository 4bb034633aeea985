/*
 * Decodes a "bplist00" property list held in memory into a tree of QVariants. read() checks the
 * trailer at the end of the data, then readObject() starts at the top object, looks up its offset
 * in the table and decodes it by its marker byte; containers call readObject() again for their
 * elements. An invalid QVariant means failure, and containers pass it up, so a bad element fails
 * the whole read and no partial tree comes out. Finished values, the containers still open and the
 * running value count are kept in the Reader, which is made anew for each list.
 */
#include "platform/VLBinaryPropertyListReader.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/VLPropertyList.h"

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// Seconds from 1970 to 2001, where property-list dates count from.
constexpr double referenceDateOffset = 978307200.0;
// Bounds the nesting of the value read, not only of the path through the file: shared objects let a
// small file nest a value arbitrarily deep, and destroying it would then overflow the stack.
constexpr int maximumDepth = 512;
// Objects may be shared, so a small file can describe a huge tree; stop well before memory runs out.
constexpr qint64 maximumValues = 8'000'000;

class Reader
{
public:
    // Keeps a pointer into the data without copying it, so the byte array must outlive the Reader.
    explicit Reader(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(data.size())
    {
    }

    QVariant read()
    {
        if (m_size < headerSize + trailerSize || std::memcmp(m_bytes, "bplist00", 8) != 0)
            return {};
        const uchar *trailer = m_bytes + m_size - trailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        const quint64 objectCount = qFromBigEndian<quint64>(trailer + 8);
        const quint64 topObject = qFromBigEndian<quint64>(trailer + 16);
        const quint64 tableOffset = qFromBigEndian<quint64>(trailer + 24);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return {};
        const quint64 tableEnd = quint64(m_size - trailerSize);
        // Dividing the room left by the entry size avoids a product that could overflow. In a
        // 100-byte file with the table at 60 and one-byte offsets, the table ends at 68 and holds
        // at most 8 objects.
        if (objectCount == 0 || topObject >= objectCount || tableOffset < quint64(headerSize) || tableOffset > tableEnd
            || objectCount > (tableEnd - tableOffset) / m_offsetSize)
            return {};
        m_objectCount = objectCount;
        m_tableOffset = tableOffset;
        return readObject(topObject, 0);
    }

private:
    // A value read once, with the number of container levels it holds (0 for a scalar).
    struct Known
    {
        QVariant value;
        int height = 0;
    };

    std::optional<quint64> unsignedAt(quint64 offset, int width) const
    {
        // The width is compared with the bytes left after offset, since offset + width could wrap
        // around for a huge offset.
        if (offset > quint64(m_size) || quint64(width) > quint64(m_size) - offset)
            return std::nullopt;
        quint64 value = 0;
        // Big-endian: the bytes 0x01 0x02 give 258.
        for (int index = 0; index < width; ++index)
            value = (value << 8) | m_bytes[offset + index];
        return value;
    }

    std::optional<quint64> objectOffset(quint64 object) const
    {
        // The object number must be below m_objectCount, which the callers check; read() has made
        // sure that many entries lie in the table, so the product cannot overflow.
        const auto offset = unsignedAt(m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset < quint64(headerSize) || *offset >= m_tableOffset)
            return std::nullopt;
        return offset;
    }

    // The element count of a data, string, array or dictionary object: in the low nibble, or in an
    // integer object that follows when the nibble is 0xF. Moves offset past the marker.
    std::optional<quint64> countAt(quint64 &offset, uchar marker) const
    {
        ++offset;
        const quint64 nibble = marker & 0x0f;
        if (nibble != 0x0f)
            return nibble;
        const auto intMarker = unsignedAt(offset, 1);
        // Only integer markers 0x10 to 0x13 pass, for widths of 1, 2, 4 or 8 bytes. Marker 0x5F
        // followed by 0x10 0x14 means 20 characters, and offset ends three bytes past the marker.
        if (!intMarker || (*intMarker & 0xf0) != 0x10 || (*intMarker & 0x0f) > 3)
            return std::nullopt;
        const int width = 1 << (*intMarker & 0x0f);
        const auto count = unsignedAt(offset + 1, width);
        offset += 1 + width;
        return count;
    }

    // Whether count units starting at offset end before the offset table. With the table at 100,
    // offset 90 and units of 2 bytes, at most 5 fit.
    bool fits(quint64 offset, quint64 count, quint64 unitSize) const
    {
        const quint64 end = m_tableOffset;
        return offset <= end && (unitSize == 0 || count <= (end - offset) / unitSize);
    }

    QVariant readObject(quint64 object, int depth)
    {
        // Values taken from m_values count towards the limit too. An object found in m_path is a
        // container that is still being read, so it contains itself and is refused.
        if (depth > maximumDepth || ++m_valueCount > maximumValues || m_path.contains(object))
            return {};
        // Writers store equal values once and refer to them many times; sharing the value read the
        // first time keeps a small file from expanding into copies that fill the memory.
        if (const auto known = m_values.constFind(object); known != m_values.constEnd()) {
            // The enclosing container takes its height from m_height, so a reused value has to set
            // it just as a fresh one does.
            m_height = known->height;
            // The same value can be fine in one place and too deep in another: with height 3 it
            // passes at depth 509 but not at 510.
            return depth + known->height <= maximumDepth ? known->value : QVariant();
        }
        // Scalars leave this at 0; readArray() and readDictionary() overwrite it when they finish.
        m_height = 0;
        QVariant value = readUncachedObject(object, depth);
        if (value.isValid())
            m_values.insert(object, Known {value, m_height});
        return value;
    }

    QVariant readUncachedObject(quint64 object, int depth)
    {
        const auto start = objectOffset(object);
        if (!start)
            return {};
        const uchar marker = m_bytes[*start];
        quint64 offset = *start;
        switch (marker >> 4) {
        case 0x0:
            // Only false (0x08) and true (0x09) are taken; another marker of this group, such as
            // null, fails the read.
            if (marker == 0x08 || marker == 0x09)
                return marker == 0x09;
            return {};
        case 0x1: {
            const int exponent = marker & 0x0f;
            if (exponent > 4)
                return {};
            // 16-byte integers only come from values above the signed range; keep the low half.
            const int width = 1 << exponent;
            // Shorter integers are not sign-extended: one byte 0xFF is 255, while eight such bytes
            // give -1.
            const auto value = unsignedAt(offset + 1 + (exponent == 4 ? 8 : 0), exponent == 4 ? 8 : width);
            if (!value)
                return {};
            return qlonglong(*value);
        }
        case 0x2: {
            const int exponent = marker & 0x0f;
            if (exponent == 2) {
                const auto bits = unsignedAt(offset + 1, 4);
                if (!bits)
                    return {};
                float value;
                // Narrowed first, so that the copy takes the right four bytes on either byte
                // order.
                const quint32 narrow = quint32(*bits);
                std::memcpy(&value, &narrow, sizeof value);
                return double(value);
            }
            if (exponent == 3)
                return doubleAt(offset + 1);
            return {};
        }
        case 0x3: {
            if (marker != 0x33)
                return {};
            const QVariant seconds = doubleAt(offset + 1);
            if (!seconds.isValid())
                return {};
            const double sinceEpoch = (seconds.toDouble() + referenceDateOffset) * 1000.0;
            // Written as a negation so that NaN, for which both comparisons are false, is refused
            // too. The range also keeps the conversion to qint64 defined.
            if (!(sinceEpoch > -1e17 && sinceEpoch < 1e17))
                return {};
            // The cast cuts towards zero, so half a millisecond is added away from zero to round:
            // -1.6 becomes -2.1 and then -2.
            return QDateTime::fromMSecsSinceEpoch(qint64(sinceEpoch < 0 ? sinceEpoch - 0.5 : sinceEpoch + 0.5), Qt::UTC);
        }
        case 0x4: {
            const auto count = countAt(offset, marker);
            if (!count || !fits(offset, *count, 1))
                return {};
            return QByteArray(reinterpret_cast<const char *>(m_bytes + offset), qsizetype(*count));
        }
        case 0x5: {
            const auto count = countAt(offset, marker);
            if (!count || !fits(offset, *count, 1))
                return {};
            return QString::fromLatin1(reinterpret_cast<const char *>(m_bytes + offset), qsizetype(*count));
        }
        case 0x6: {
            const auto count = countAt(offset, marker);
            if (!count || !fits(offset, *count, 2))
                return {};
            // The count is in 16-bit units, so a count of 3 takes 6 bytes and a surrogate pair
            // counts as two.
            QString text(qsizetype(*count), Qt::Uninitialized);
            for (quint64 index = 0; index < *count; ++index)
                text[qsizetype(index)] = QChar(qFromBigEndian<quint16>(m_bytes + offset + 2 * index));
            return text;
        }
        case 0x7: {
            const auto count = countAt(offset, marker);
            if (!count || !fits(offset, *count, 1))
                return {};
            return QString::fromUtf8(reinterpret_cast<const char *>(m_bytes + offset), qsizetype(*count));
        }
        case 0x8: {
            // The low nibble is the width less one: 0x80 has one byte, 0x87 eight. Wider ones
            // would not fit a quint64 and are refused below.
            const auto value = unsignedAt(offset + 1, (marker & 0x0f) + 1);
            if (!value || (marker & 0x0f) > 7)
                return {};
            return QVariant::fromValue(VLPropertyListUid{*value});
        }
        case 0xA:
            return readContainer(object, offset, marker, depth, false);
        case 0xD:
            return readContainer(object, offset, marker, depth, true);
        default:
            return {};
        }
    }

    QVariant doubleAt(quint64 offset) const
    {
        const auto bits = unsignedAt(offset, 8);
        if (!bits)
            return {};
        double value;
        std::memcpy(&value, &*bits, sizeof value);
        return value;
    }

    QVariant readContainer(quint64 object, quint64 offset, uchar marker, int depth, bool isDictionary)
    {
        const auto count = countAt(offset, marker);
        const quint64 references = isDictionary ? 2 : 1;
        // Writers share equal objects, so a container may have more elements than the file has
        // objects; it cannot have more references than the file has bytes.
        if (!count || *count > quint64(m_size) || !fits(offset, *count * references, m_referenceSize))
            return {};
        // On the path only while its elements are read: siblings may refer to the same object, but
        // an object inside itself is caught.
        m_path.insert(object);
        QVariant result = isDictionary ? readDictionary(offset, *count, depth) : readArray(offset, *count, depth);
        m_path.remove(object);
        return result;
    }

    QVariant readArray(quint64 offset, quint64 count, int depth)
    {
        QVariantList list;
        list.reserve(qsizetype(count));
        int height = 0;
        for (quint64 index = 0; index < count; ++index) {
            const auto reference = unsignedAt(offset + index * m_referenceSize, m_referenceSize);
            if (!reference || *reference >= m_objectCount)
                return {};
            QVariant element = readObject(*reference, depth + 1);
            if (!element.isValid())
                return {};
            // Must be taken before the next readObject() call replaces m_height.
            height = std::max(height, m_height);
            list.append(std::move(element));
        }
        // An array of scalars has height 1, and an array holding that one has height 2. An empty
        // array also counts as 1.
        m_height = height + 1;
        return list;
    }

    QVariant readDictionary(quint64 offset, quint64 count, int depth)
    {
        QVariantMap map;
        int height = 0;
        for (quint64 index = 0; index < count; ++index) {
            const auto keyReference = unsignedAt(offset + index * m_referenceSize, m_referenceSize);
            // All key references come first, then all value references: with three entries, the
            // key at reference 1 belongs to the value at reference 4.
            const auto valueReference = unsignedAt(offset + (count + index) * m_referenceSize, m_referenceSize);
            if (!keyReference || !valueReference || *keyReference >= m_objectCount || *valueReference >= m_objectCount)
                return {};
            const QVariant key = readObject(*keyReference, depth + 1);
            // An unreadable key has no string type either, so this one test covers both cases. A
            // string has height 0, so keys need no part in the height.
            if (key.typeId() != QMetaType::QString)
                return {};
            QVariant value = readObject(*valueReference, depth + 1);
            if (!value.isValid())
                return {};
            height = std::max(height, m_height);
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key.toString(), std::move(value));
        }
        m_height = height + 1;
        return map;
    }

    const uchar *m_bytes;
    qsizetype m_size;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    qint64 m_valueCount = 0;
    QSet<quint64> m_path;
    QHash<quint64, Known> m_values;
    // The height of the object readObject() read last: what a container's height is made from.
    int m_height = 0;
};

} // namespace

QVariant VLBinaryPropertyListReader::read(const QByteArray &data)
{
    return Reader(data).read();
}
