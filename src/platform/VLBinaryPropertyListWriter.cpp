#include "platform/VLBinaryPropertyListWriter.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/VLAscii.h"
#include "platform/VLUuidText.h"

namespace {

constexpr uchar arrayMarker = 0xA0;
constexpr uchar asciiTextMarker = 0x50;
constexpr uchar utf16TextMarker = 0x60;
constexpr uchar integerMarker = 0x10;
// A count from 15 up follows the marker as an integer object.
constexpr int largestInlineCount = 14;
constexpr int trailerSize = 32;

// References and offsets take as few bytes as their largest value needs.
int neededBytes(quint64 value)
{
    int bytes = 1;
    while (bytes < 8 && value >> (8 * bytes) != 0)
        ++bytes;
    return bytes;
}

// Integer objects (counts) are 1, 2, 4 or 8 bytes wide; the marker holds the power of two.
int integerExponent(quint64 value)
{
    if (value <= 0xff)
        return 0;
    if (value <= 0xffff)
        return 1;
    return value <= 0xffffffffu ? 2 : 3;
}

class Output
{
public:
    explicit Output(qsizetype capacity)
    {
        m_data.resize(capacity);
        m_cursor = reinterpret_cast<uchar *>(m_data.data());
    }

    qsizetype size() const { return m_cursor - reinterpret_cast<const uchar *>(m_data.constData()); }

    void byte(uchar value) { *m_cursor++ = value; }

    void bigEndian(quint64 value, int width)
    {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            *m_cursor++ = uchar(value >> shift);
    }

    void marker(uchar type, quint64 count)
    {
        if (count <= largestInlineCount) {
            byte(type | uchar(count));
            return;
        }
        byte(type | 0x0f);
        const int exponent = integerExponent(count);
        byte(integerMarker | uchar(exponent));
        bigEndian(count, 1 << exponent);
    }

    // An ASCII text is written a byte a character, any other in UTF-16.
    void text(QStringView text, bool ascii)
    {
        const char16_t *units = text.utf16();
        if (ascii) {
            marker(asciiTextMarker, quint64(text.size()));
            m_cursor = std::transform(units, units + text.size(), m_cursor, [](char16_t unit) { return uchar(unit); });
        } else {
            marker(utf16TextMarker, quint64(text.size()));
            for (qsizetype index = 0; index < text.size(); ++index)
                bigEndian(units[index], 2);
        }
    }

    // Room for bytes the caller writes itself.
    uchar *skip(qsizetype count)
    {
        uchar *start = m_cursor;
        m_cursor += count;
        return start;
    }

    QByteArray take()
    {
        Q_ASSERT(size() == m_data.size());
        return std::move(m_data);
    }

private:
    QByteArray m_data;
    uchar *m_cursor = nullptr;
};

constexpr qsizetype headerSize = 8;

// The bytes a marker with its count takes.
qsizetype markerLength(quint64 count)
{
    return count <= largestInlineCount ? 1 : 2 + (qsizetype(1) << integerExponent(count));
}

// The bytes Output::text() writes for the text.
qsizetype textLength(QStringView text, bool ascii)
{
    return markerLength(quint64(text.size())) + (ascii ? 1 : 2) * text.size();
}

// The whole of an array's bytes from where its offset table starts: the arrays are kept for as
// long as their items, so each is made exactly as large as it is written.
qsizetype writtenLength(quint64 tableOffset, quint64 objectCount)
{
    return qsizetype(tableOffset + objectCount * quint64(neededBytes(tableOffset))) + trailerSize;
}

quint64 readBigEndian(const uchar *bytes, int width)
{
    quint64 value = 0;
    for (int index = 0; index < width; ++index)
        value = (value << 8) | bytes[index];
    return value;
}

void writeTrailer(Output &output, int offsetSize, int referenceSize, quint64 objectCount, quint64 tableOffset)
{
    output.bigEndian(0, 6);
    output.byte(uchar(offsetSize));
    output.byte(uchar(referenceSize));
    output.bigEndian(objectCount, 8);
    output.bigEndian(0, 8);
    output.bigEndian(tableOffset, 8);
}

// Writes the offset table of the objects written so far and the trailer, and gives the bytes.
QByteArray finished(Output &output, std::span<const quint64> offsets, int referenceSize, quint64 objectCount)
{
    const quint64 tableOffset = quint64(output.size());
    const int offsetSize = neededBytes(tableOffset);
    for (const quint64 offset : offsets)
        output.bigEndian(offset, offsetSize);
    writeTrailer(output, offsetSize, referenceSize, objectCount, tableOffset);
    return output.take();
}

// The texts of an array as objects: each distinct text once, in the order it first appears, and
// each entry's reference to its object (the array itself is object 0). Most arrays an item keeps
// hold a few names, compared in place; a hash is made only for a long one.
struct DistinctTexts
{
    explicit DistinctTexts(qsizetype count)
        : hashed(count > shortArray)
    {
        references.reserve(count);
        if (hashed)
            objectOfText.reserve(count);
    }

    void add(QStringView text)
    {
        quint32 object = 0;
        quint32 *kept = nullptr;
        if (hashed) {
            // One look-up: a text met for the first time gets 0, which no text's object has.
            kept = &objectOfText[text];
            object = *kept;
        } else if (const auto known = std::find(distinct.cbegin(), distinct.cend(), text); known != distinct.cend()) {
            object = quint32(known - distinct.cbegin()) + 1;
        }
        if (object == 0) {
            distinct.append(text);
            object = quint32(distinct.size());
            if (kept)
                *kept = object;
            ascii.append(VLAscii::isAscii(text));
            textBytes += textLength(text, ascii.last());
        }
        references.append(object);
    }

    static constexpr qsizetype shortArray = 16;
    const bool hashed;
    QHash<QStringView, quint32> objectOfText;
    QVarLengthArray<QStringView, shortArray> distinct;
    // Whether each distinct text is all ASCII.
    QVarLengthArray<bool, shortArray> ascii;
    QVarLengthArray<quint32, shortArray> references;
    qsizetype textBytes = 0;
};

// The parts of a text array as textArray() wrote it, read back from its bytes; nothing when the
// bytes cannot be that (an edit then writes the whole array instead).
struct WrittenTextArray
{
    const uchar *bytes;
    quint64 size;
    int offsetSize;
    int referenceSize;
    quint64 objectCount;
    quint64 tableOffset;
    quint64 count;
    quint64 referencesStart;
    quint64 textsStart;

    static std::optional<WrittenTextArray> read(const QByteArray &previous)
    {
        const auto *bytes = reinterpret_cast<const uchar *>(previous.constData());
        const quint64 size = quint64(previous.size());
        if (size < quint64(headerSize + 1 + trailerSize))
            return std::nullopt;
        const uchar *trailer = bytes + size - trailerSize;
        const int offsetSize = trailer[6];
        const int referenceSize = trailer[7];
        const quint64 objectCount = readBigEndian(trailer + 8, 8);
        const quint64 tableOffset = readBigEndian(trailer + 24, 8);
        if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || objectCount == 0
            || tableOffset > size - trailerSize
            || (size - trailerSize - tableOffset) / quint64(offsetSize) < objectCount
            || (bytes[headerSize] & 0xf0) != arrayMarker)
            return std::nullopt;
        quint64 count = bytes[headerSize] & 0x0f;
        if (count == 0x0f) {
            const int width = 1 << (bytes[headerSize + 1] & 0x0f);
            count = readBigEndian(bytes + headerSize + 2, width);
        }
        // Each entry takes at least a byte; a larger count would wrap the sums below round.
        if (count > size)
            return std::nullopt;
        const quint64 referencesStart = quint64(headerSize + markerLength(count));
        const quint64 textsStart = referencesStart + count * quint64(referenceSize);
        if (textsStart > tableOffset)
            return std::nullopt;
        return WrittenTextArray {
            bytes, size, offsetSize, referenceSize, objectCount, tableOffset, count, referencesStart, textsStart};
    }
};

} // namespace

QByteArray VLBinaryPropertyListWriter::textArray(const QStringList &texts)
{
    DistinctTexts objects(texts.size());
    for (const QString &text : texts)
        objects.add(text);
    const auto &distinct = objects.distinct;
    const auto &references = objects.references;
    const qsizetype textBytes = objects.textBytes;

    const quint64 objectCount = quint64(distinct.size()) + 1;
    const int referenceSize = neededBytes(objectCount);
    Output output(writtenLength(quint64(headerSize + markerLength(quint64(references.size()))
                                    + qsizetype(references.size()) * referenceSize + textBytes),
        objectCount));
    QVarLengthArray<quint64, DistinctTexts::shortArray + 1> offsets;
    offsets.reserve(qsizetype(objectCount));
    for (const char letter : std::string_view("bplist00"))
        output.byte(uchar(letter));
    offsets.append(quint64(output.size()));
    output.marker(arrayMarker, quint64(references.size()));
    for (const quint32 reference : references)
        output.bigEndian(reference, referenceSize);
    for (qsizetype index = 0; index < distinct.size(); ++index) {
        offsets.append(quint64(output.size()));
        output.text(distinct.at(index), objects.ascii.at(index));
    }

    return finished(output, offsets, referenceSize, objectCount);
}

QByteArray VLBinaryPropertyListWriter::textArrayWithFront(const QByteArray &previous, const QStringList &front)
{
    // The layout textArray() writes: header, the array (object 0) with its references, the
    // distinct texts in the order they first appear, the offset table, the trailer.
    const std::optional<WrittenTextArray> written = WrittenTextArray::read(previous);
    if (!written)
        return {};
    const auto [bytes, size, offsetSize, referenceSize, objectCount, tableOffset, count, referencesStart, textsStart]
        = *written;

    // The new distinct texts take the objects after the array; the earlier ones move up behind them.
    DistinctTexts objects(front.size());
    for (const QString &text : front)
        objects.add(text);
    const auto &distinct = objects.distinct;
    const auto &references = objects.references;
    const qsizetype newTextBytes = objects.textBytes;
    const quint64 added = quint64(distinct.size());
    const quint64 newCount = count + quint64(front.size());
    const quint64 newObjectCount = objectCount + added;
    const int newReferenceSize = neededBytes(newObjectCount);
    const quint64 earlierTextBytes = tableOffset - textsStart;
    Output output(writtenLength(quint64(headerSize + markerLength(newCount)) + newCount * quint64(newReferenceSize)
            + quint64(newTextBytes) + earlierTextBytes,
        newObjectCount));
    for (const char letter : std::string_view("bplist00"))
        output.byte(uchar(letter));
    output.marker(arrayMarker, newCount);
    for (const quint32 reference : std::as_const(references))
        output.bigEndian(reference, newReferenceSize);
    for (quint64 index = 0; index < count; ++index)
        output.bigEndian(
            readBigEndian(bytes + referencesStart + index * referenceSize, referenceSize) + added, newReferenceSize);

    QVarLengthArray<quint64, DistinctTexts::shortArray> newOffsets;
    newOffsets.reserve(distinct.size());
    for (qsizetype index = 0; index < distinct.size(); ++index) {
        newOffsets.append(quint64(output.size()));
        output.text(distinct.at(index), objects.ascii.at(index));
    }
    const quint64 earlierStart = quint64(output.size());
    std::memcpy(output.skip(qsizetype(earlierTextBytes)), bytes + textsStart, earlierTextBytes);

    const quint64 newTableOffset = quint64(output.size());
    const int newOffsetSize = neededBytes(newTableOffset);
    output.bigEndian(headerSize, newOffsetSize);
    for (const quint64 offset : std::as_const(newOffsets))
        output.bigEndian(offset, newOffsetSize);
    for (quint64 object = 1; object < objectCount; ++object) {
        const quint64 offset = readBigEndian(bytes + tableOffset + object * offsetSize, offsetSize);
        if (offset < textsStart || offset >= tableOffset)
            return {};
        output.bigEndian(offset - textsStart + earlierStart, newOffsetSize);
    }
    writeTrailer(output, newOffsetSize, newReferenceSize, newObjectCount, newTableOffset);
    return output.take();
}

QByteArray VLBinaryPropertyListWriter::textArrayReordered(const QByteArray &previous, const std::vector<int> &order)
{
    // The same texts keep the same sizes, so only the references, the texts' places and the
    // offset table change; the header, the array's marker and the trailer are copied.
    const std::optional<WrittenTextArray> written = WrittenTextArray::read(previous);
    if (!written)
        return {};
    const auto [bytes, size, offsetSize, referenceSize, objectCount, tableOffset, count, referencesStart, textsStart]
        = *written;
    // The offset table holds exactly the objects, as textArray() writes it.
    if ((size - trailerSize - tableOffset) != objectCount * quint64(offsetSize) || count != quint64(order.size()))
        return {};

    // Where each earlier text's bytes lie: textArray() writes them one after another in object order.
    std::vector<quint64> starts(objectCount + 1);
    for (quint64 object = 1; object < objectCount; ++object)
        starts[object] = readBigEndian(bytes + tableOffset + object * offsetSize, offsetSize);
    starts[objectCount] = tableOffset;
    for (quint64 object = 1; object < objectCount; ++object) {
        if (starts[object] < textsStart || starts[object] >= starts[object + 1])
            return {};
    }
    if (objectCount > 1 && starts[1] != textsStart)
        return {};

    QByteArray result(previous.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(result.data());
    std::memcpy(out, bytes, referencesStart);
    // The texts are numbered again in the order they now first appear.
    std::vector<quint32> newObjectOf(objectCount, 0);
    std::vector<quint32> earlierObjectOf(objectCount, 0);
    quint32 objects = 0;
    uchar *reference = out + referencesStart;
    for (const int place : order) {
        if (place < 0 || quint64(place) >= count)
            return {};
        const quint64 earlier = readBigEndian(bytes + referencesStart + quint64(place) * referenceSize, referenceSize);
        if (earlier == 0 || earlier >= objectCount)
            return {};
        quint32 &object = newObjectOf[earlier];
        if (object == 0) {
            object = ++objects;
            earlierObjectOf[object] = quint32(earlier);
        }
        for (int shift = (referenceSize - 1) * 8; shift >= 0; shift -= 8)
            *reference++ = uchar(object >> shift);
    }
    if (quint64(objects) + 1 != objectCount)
        return {};

    uchar *text = out + textsStart;
    uchar *offset = out + tableOffset;
    // A copy: a lambda cannot capture a structured binding with every compiler this builds with.
    const int width = offsetSize;
    const auto writeOffset = [&offset, width](quint64 value) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            *offset++ = uchar(value >> shift);
    };
    writeOffset(headerSize);
    for (quint32 object = 1; object <= objects; ++object) {
        const quint32 earlier = earlierObjectOf[object];
        const quint64 length = starts[earlier + 1] - starts[earlier];
        writeOffset(quint64(text - out));
        std::memcpy(text, bytes + starts[earlier], length);
        text += length;
    }
    std::memcpy(out + size - trailerSize, bytes + size - trailerSize, trailerSize);
    return result;
}

namespace {

// A UUID text's bytes: its marker (an ASCII text of 36, the count as a one-byte integer), then
// its characters.
constexpr qsizetype uuidTextBytes = 3 + VLUuidText::length;

} // namespace

QByteArray VLBinaryPropertyListWriter::uuidTextArray(const quint64 *halves, qsizetype count)
{
    // Each distinct UUID is an object, numbered in the order it first appears, as textArray()
    // numbers texts.
    using Uuid = std::pair<quint64, quint64>;
    const auto uuidAt = [halves](qsizetype index) { return Uuid(halves[2 * index], halves[2 * index + 1]); };
    QVarLengthArray<Uuid, DistinctTexts::shortArray> distinct;
    QVarLengthArray<quint32, DistinctTexts::shortArray> references;
    QHash<Uuid, quint32> objectOfUuid;
    references.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const Uuid uuid = uuidAt(index);
        quint32 object = 0;
        if (count > DistinctTexts::shortArray)
            object = objectOfUuid.value(uuid);
        else if (const auto known = std::find(distinct.cbegin(), distinct.cend(), uuid); known != distinct.cend())
            object = quint32(known - distinct.cbegin()) + 1;
        if (object == 0) {
            distinct.append(uuid);
            object = quint32(distinct.size());
            if (count > DistinctTexts::shortArray)
                objectOfUuid.insert(uuid, object);
        }
        references.append(object);
    }

    const quint64 objectCount = quint64(distinct.size()) + 1;
    const int referenceSize = neededBytes(objectCount);
    Output output(writtenLength(
        quint64(headerSize + markerLength(quint64(count)) + count * referenceSize + distinct.size() * uuidTextBytes),
        objectCount));
    QVarLengthArray<quint64, DistinctTexts::shortArray + 1> offsets;
    for (const char letter : std::string_view("bplist00"))
        output.byte(uchar(letter));
    offsets.append(quint64(output.size()));
    output.marker(arrayMarker, quint64(count));
    for (const quint32 reference : references)
        output.bigEndian(reference, referenceSize);
    for (const auto &[high, low] : distinct) {
        offsets.append(quint64(output.size()));
        output.marker(asciiTextMarker, VLUuidText::length);
        VLUuidText::write(high, low, reinterpret_cast<char *>(output.skip(VLUuidText::length)));
    }
    return finished(output, offsets, referenceSize, objectCount);
}

bool VLBinaryPropertyListWriter::uuidHalvesOfTextArray(QByteArrayView data, UuidHalves &halves)
{
    // Every part is checked against what uuidTextArray() would write, so the data is exactly those
    // bytes; anything else, libplist's own arrays of the same texts included, is not such data.
    halves.clear();
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const quint64 size = quint64(data.size());
    if (size < quint64(headerSize + 1 + trailerSize) || std::memcmp(bytes, "bplist00", headerSize) != 0
        || (bytes[headerSize] & 0xf0) != arrayMarker)
        return false;
    quint64 count = bytes[headerSize] & 0x0f;
    if (count == 0x0f) {
        const uchar countMarker = bytes[headerSize + 1];
        const int exponent = countMarker & 0x0f;
        if ((countMarker & 0xf0) != integerMarker || exponent > 3)
            return false;
        count = readBigEndian(bytes + headerSize + 2, 1 << exponent);
        if (count <= quint64(largestInlineCount) || integerExponent(count) != exponent)
            return false;
    }
    // Each entry takes at least a byte; a larger count would wrap the sums below round.
    if (count > size)
        return false;
    const uchar *trailer = bytes + size - trailerSize;
    if (readBigEndian(trailer, 6) != 0 || readBigEndian(trailer + 16, 8) != 0)
        return false;
    const int offsetSize = trailer[6];
    const int referenceSize = trailer[7];
    const quint64 objectCount = readBigEndian(trailer + 8, 8);
    const quint64 tableOffset = readBigEndian(trailer + 24, 8);
    if (objectCount == 0 || objectCount - 1 > count || (count == 0) != (objectCount == 1)
        || referenceSize != neededBytes(objectCount))
        return false;
    const quint64 distinct = objectCount - 1;
    const quint64 referencesStart = quint64(headerSize + markerLength(count));
    const quint64 textsStart = referencesStart + count * quint64(referenceSize);
    if (tableOffset != textsStart + distinct * quint64(uuidTextBytes) || offsetSize != neededBytes(tableOffset)
        || size != tableOffset + objectCount * quint64(offsetSize) + trailerSize)
        return false;

    const uchar *table = bytes + tableOffset;
    if (readBigEndian(table, offsetSize) != quint64(headerSize))
        return false;
    QVarLengthArray<std::pair<quint64, quint64>, DistinctTexts::shortArray> uuids;
    uuids.resize(qsizetype(distinct));
    for (quint64 object = 0; object < distinct; ++object) {
        const quint64 offset = textsStart + object * quint64(uuidTextBytes);
        const uchar *text = bytes + offset;
        if (readBigEndian(table + (object + 1) * quint64(offsetSize), offsetSize) != offset
            || text[0] != (asciiTextMarker | 0x0f) || text[1] != integerMarker || text[2] != VLUuidText::length
            || !VLUuidText::read(QLatin1StringView(reinterpret_cast<const char *>(text + 3), VLUuidText::length),
                uuids[qsizetype(object)].first, uuids[qsizetype(object)].second))
            return false;
    }
    // The references number the objects in the order they first appear.
    halves.reserve(qsizetype(2 * count));
    quint64 next = 1;
    for (quint64 entry = 0; entry < count; ++entry) {
        const quint64 object = readBigEndian(bytes + referencesStart + entry * quint64(referenceSize), referenceSize);
        if (object == 0 || object > next)
            return false;
        if (object == next)
            ++next;
        halves.append(uuids[qsizetype(object - 1)].first);
        halves.append(uuids[qsizetype(object - 1)].second);
    }
    if (next != objectCount)
        return false;
    // The objects are distinct texts, as the writer keeps each once.
    std::sort(uuids.begin(), uuids.end());
    return std::adjacent_find(uuids.cbegin(), uuids.cend()) == uuids.cend();
}
