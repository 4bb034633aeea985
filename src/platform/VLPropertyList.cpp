#include "VLPropertyList.h"

#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 referenceDateOffset = 978307200;

// libplist takes and gives dates as 32-bit seconds, which only spans 1933 to 2069; dates outside
// that go through the XML form, which is exact to the second.
constexpr qint64 smallestDirectSeconds = std::numeric_limits<qint32>::min() + 1;
constexpr qint64 largestDirectSeconds = std::numeric_limits<qint32>::max() - 1;

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

QString dateNodeXmlText(plist_t node)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    const QString text = QString::fromUtf8(xml, length);
    plist_to_xml_free(xml);
    const qsizetype start = text.indexOf(QLatin1String("<date>"));
    const qsizetype end = text.indexOf(QLatin1String("</date>"));
    if (start < 0 || end < start)
        return {};
    return text.mid(start + 6, end - start - 6);
}

QVariant dateFromNode(plist_t node)
{
    int32_t seconds = 0;
    int32_t microseconds = 0;
    const QDateTime wholeSeconds = QDateTime::fromString(dateNodeXmlText(node), Qt::ISODate).toUTC();
    if (!wholeSeconds.isValid())
        return {};
    const qint64 sinceReference = wholeSeconds.toSecsSinceEpoch() - referenceDateOffset;
    if (sinceReference < smallestDirectSeconds || sinceReference > largestDirectSeconds)
        return wholeSeconds;
    plist_get_date_val(node, &seconds, &microseconds);
    const qint64 milliseconds = (qint64(seconds) + referenceDateOffset) * 1000 + microseconds / 1000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

plist_t dateNode(const QDateTime &date)
{
    if (!date.isValid())
        return nullptr;
    const qint64 milliseconds = date.toMSecsSinceEpoch() - referenceDateOffset * 1000;
    qint64 seconds = milliseconds / 1000;
    qint64 remainder = milliseconds % 1000;
    if (remainder < 0) {
        seconds -= 1;
        remainder += 1000;
    }
    if (seconds >= smallestDirectSeconds && seconds <= largestDirectSeconds)
        return plist_new_date(int32_t(seconds), int32_t(remainder * 1000));

    const QByteArray xml = "<plist version=\"1.0\"><date>"
        + date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1() + "</date></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    if (node && plist_get_node_type(node) != PLIST_DATE) {
        plist_free(node);
        return nullptr;
    }
    return node;
}

QVariant variantFromNode(plist_t node, int depth)
{
    // Nesting this deep is no real document; stopping keeps a crafted file from exhausting the stack.
    if (!node || depth > 512)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qlonglong(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        char *value = nullptr;
        plist_get_string_val(node, &value);
        const QString text = QString::fromUtf8(value);
        free(value);
        return text;
    }
    case PLIST_DATA: {
        char *value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        const QByteArray data(value, qsizetype(length));
        free(value);
        return data;
    }
    case PLIST_DATE:
        return dateFromNode(node);
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(VLPropertyListUid{value});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t index = 0; index < count; ++index) {
            const QVariant element = variantFromNode(plist_array_get_item(node, index), depth + 1);
            if (!element.isValid())
                return {};
            list.append(element);
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool complete = iterator != nullptr;
        while (complete) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!key)
                break;
            const QVariant element = variantFromNode(value, depth + 1);
            if (element.isValid())
                map.insert(QString::fromUtf8(key), element);
            else
                complete = false;
            free(key);
        }
        free(iterator);
        return complete ? QVariant(map) : QVariant();
    }
    default:
        return {};
    }
}

plist_t nodeFromVariant(const QVariant &value, int depth)
{
    if (depth > 512)
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        PlistPointer array(plist_new_array());
        for (const QVariant &element : value.toList()) {
            plist_t node = nodeFromVariant(element, depth + 1);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPointer dictionary(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            plist_t node = nodeFromVariant(it.value(), depth + 1);
            if (!node)
                return nullptr;
            plist_dict_set_item(dictionary.get(), it.key().toUtf8().constData(), node);
        }
        return dictionary.release();
    }
    default:
        if (value.canConvert<VLPropertyListUid>() && value.metaType() == QMetaType::fromType<VLPropertyListUid>())
            return plist_new_uid(value.value<VLPropertyListUid>().value);
        return nullptr;
    }
}

} // namespace

QVariant VLPropertyList::fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    plist_t root = nullptr;
    if (data.startsWith("bplist00"))
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else if (data.contains("<plist"))
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    PlistPointer owner(root);
    return variantFromNode(root, 0);
}

QVariant VLPropertyList::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromData(file.readAll());
}

QByteArray VLPropertyList::toData(const QVariant &value, Format format)
{
    PlistPointer root(nodeFromVariant(value, 0));
    if (!root)
        return {};
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray data;
    if (format == Format::Binary) {
        plist_to_bin(root.get(), &bytes, &length);
        data = QByteArray(bytes, length);
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
        data = QByteArray(bytes, length);
        plist_to_xml_free(bytes);
    }
    return data;
}

bool VLPropertyList::writeToFile(const QString &path, const QVariant &value, Format format)
{
    const QByteArray data = toData(value, format);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

bool VLPropertyList::isPropertyListValue(const QVariant &value)
{
    PlistPointer node(nodeFromVariant(value, 0));
    return node != nullptr;
}
