#include "platform/store/VLCompactData.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/VLUuidText.h"
#include "platform/store/VLSqliteStatement.h"

namespace {

// More bytes than any array of longestCompact UUIDs takes: longer data is not read at all.
constexpr qsizetype longestCompactBytes = 4096;

// The bytes of an empty list of UUIDs. Most items have some of their lists empty: each of them is
// held and written out again as the same bytes, which need not be read or made anew every time.
const QByteArray &emptyArrayBytes()
{
    static const QByteArray bytes = VLBinaryPropertyListWriter::uuidTextArray(nullptr, 0);
    return bytes;
}

// The held form of data when it is UUIDs.
std::optional<QVariant> held(QByteArrayView data)
{
    // An empty list is held without any room at all.
    if (data == emptyArrayBytes())
        return QVariant::fromValue(VLCompactData::Uuids {});
    VLBinaryPropertyListWriter::UuidHalves halves;
    if (data.size() > longestCompactBytes || !VLBinaryPropertyListWriter::uuidHalvesOfTextArray(data, halves)
        || halves.size() > 2 * VLCompactData::longestCompact)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const char *>(halves.constData());
    return QVariant::fromValue(VLCompactData::Uuids {
        halves.isEmpty() ? QByteArray() : QByteArray(bytes, halves.size() * qsizetype(sizeof(quint64)))});
}

} // namespace

bool VLCompactData::isCompact(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Uuids>();
}

QVariant VLCompactData::fromBytes(QByteArrayView data)
{
    if (std::optional<QVariant> uuids = held(data))
        return *std::move(uuids);
    return VLSqliteStatement::dataOf(data);
}

void VLCompactData::compact(QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return;
    if (std::optional<QVariant> uuids = held(value.toByteArray()))
        value = *std::move(uuids);
}

std::optional<QVariant> VLCompactData::ofTextArray(const QStringList &texts)
{
    // No list of up to longestCompact UUIDs is written in more than longestCompactBytes, so
    // the count alone tells whether held() would hold the bytes as UUIDs.
    if (texts.size() > longestCompact)
        return std::nullopt;
    if (texts.isEmpty())
        return QVariant::fromValue(Uuids {});
    constexpr qsizetype uuidSize = 2 * sizeof(quint64);
    QByteArray halves(texts.size() * uuidSize, Qt::Uninitialized);
    char *into = halves.data();
    for (const QString &text : texts) {
        quint64 high = 0;
        quint64 low = 0;
        if (!VLUuidText::read(text, high, low))
            return std::nullopt;
        std::memcpy(into, &high, sizeof high);
        std::memcpy(into + sizeof high, &low, sizeof low);
        into += uuidSize;
    }
    return QVariant::fromValue(Uuids {std::move(halves)});
}

QVariant VLCompactData::expanded(const QVariant &value)
{
    if (!isCompact(value))
        return value;
    const QByteArray &halves = static_cast<const Uuids *>(value.constData())->halves;
    if (halves.isEmpty())
        return emptyArrayBytes();
    std::array<quint64, 2 * longestCompact> aligned;
    Q_ASSERT(std::size_t(halves.size()) <= sizeof aligned);
    std::memcpy(aligned.data(), halves.constData(), std::size_t(halves.size()));
    return VLBinaryPropertyListWriter::uuidTextArray(aligned.data(), halves.size() / qsizetype(2 * sizeof(quint64)));
}
