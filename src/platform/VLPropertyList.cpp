#include "platform/VLPropertyList.h"

#include "platform/VLBinaryPropertyListReader.h"
#include "platform/VLTextDictionaryXml.h"
#include "platform/VLXmlPropertyListReader.h"
#include "platform/VLXmlText.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 referenceDateOffset = 978307200;

// libplist takes dates as 32-bit seconds, which only spans 1933 to 2069; dates outside that go
// through the XML form, which is exact to the second.
constexpr qint64 smallestDirectSeconds = std::numeric_limits<qint32>::min() + 1;
constexpr qint64 largestDirectSeconds = std::numeric_limits<qint32>::max() - 1;

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// The XML form writes a date as an ISO 8601 text with a four-digit year, and libplist reads back
// nothing else (a year before 1 or after 9999 comes back as another date); the binary form goes
// through that text too for dates far from 2001.
bool hasFourDigitYear(const QDateTime &date)
{
    const int year = date.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

plist_t dateNode(const QDateTime &date)
{
    if (!date.isValid() || !hasFourDigitYear(date))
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

// libplist writes text as it is, so one character XML cannot carry in one item would make the whole
// file unreadable: such characters are dropped from the value first.
QVariant carriable(const QVariant &value)
{
    return VLXmlText::withoutUncarriable(value).value_or(value);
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

// libplist writes a year before 1000 with fewer than four digits ("800-01-01T..."), which no ISO
// 8601 reader (ours included) accepts; pad it. Text values cannot hold "<date>": libplist escapes "<".
QByteArray withFourDigitYears(QByteArray xml)
{
    static const QByteArray tag("<date>");
    for (qsizetype start = xml.indexOf(tag); start >= 0; start = xml.indexOf(tag, start + 1)) {
        const qsizetype year = start + tag.size();
        const qsizetype dash = xml.indexOf('-', year);
        if (dash > year && dash - year < 4)
            xml.insert(year, QByteArray(4 - (dash - year), '0'));
    }
    return xml;
}

} // namespace

QVariant VLPropertyList::fromData(const QByteArray &data)
{
    // Reading is our own: files come from outside, and the library's own readers abort the
    // process on some malformed input.
    if (data.startsWith("bplist00"))
        return VLBinaryPropertyListReader::read(data);
    return VLXmlPropertyListReader::read(data);
}

QVariant VLPropertyList::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromData(file.readAll());
}

QByteArray VLPropertyList::xmlOfTexts(const QHash<QString, QString> &texts)
{
    VLTextDictionaryXml xml;
    if (!xml.assign(texts)) {
        QHash<QString, QString> carried;
        for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry) {
            carried.insert(VLXmlText::strippedOfForbiddenCharacters(entry.key()),
                VLXmlText::strippedOfForbiddenCharacters(entry.value()));
        }
        xml.assign(carried);
    }
    return xml.bytes();
}

QByteArray VLPropertyList::toData(const QVariant &given, Format format)
{
    const QVariant value = format == Format::Xml ? carriable(given) : given;
    if (format == Format::Xml) {
        // Written straight, without building libplist's tree: large maps of names are written at
        // every save of a large library, and the tree costs ten times the text.
        QByteArray tree = VLTextDictionaryXml::treeBytes(value);
        if (!tree.isEmpty())
            return tree;
    }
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
        // libplist leaves a carriage return as it is, which a reader takes for a line feed.
        data = withFourDigitYears(QByteArray(bytes, length)).replace('\r', VLXmlText::carriageReturnReference);
        plist_to_xml_free(bytes);
    }
    return data;
}

bool VLPropertyList::writeToFile(const QString &path, const QVariant &given, Format format)
{
    const QVariant value = format == Format::Xml ? carriable(given) : given;
    if (format == Format::Xml && VLTextDictionaryXml::isTree(value)) {
        // Written as it is made: the largest lists (a library's filter tables) would otherwise be
        // held whole in memory first.
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && VLTextDictionaryXml::writeTree(file, value) && file.commit();
    }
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
