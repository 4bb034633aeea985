#include "widgets/VLPrivateDrag.h"

#include <QMimeData>
#include <QVariantMap>

#include "platform/VLPropertyList.h"

namespace {

const QString rootKey = QStringLiteral("RootArray");
const QString contentsKey = QStringLiteral("DRAG_CONTENTS_KEY");
const QString browserContents = QStringLiteral("DRAG_BROWSER_TYPE");
const QString rowKey = QStringLiteral("row");
const QString titleKey = QStringLiteral("title");
const QString siteListRowKey = QStringLiteral("VL_ROOT_LOCALE_KEY");
const QString siteListContentsKey = QStringLiteral("VL_DRAG_LOCALE_KEY");
const QString siteListContents = QStringLiteral("VL_DRAG_LOCALE_TYPE");

bool hasType(const QVariant &value, QMetaType::Type type)
{
    return value.metaType().id() == type;
}

} // namespace

const QString VLPrivateDrag::pbType = QStringLiteral("application/x-vellumo-pbtype");
const QString VLPrivateDrag::siteListType = QStringLiteral("application/x-vellumo-drag-locale-type");

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForBrowserValue(const BrowserValue &value)
{
    const QVariantMap root {{rowKey, QVariant::fromValue<qlonglong>(value.row)}, {titleKey, value.title}};
    const QVariantMap payload {{rootKey, root}, {contentsKey, browserContents}};
    auto data = std::make_unique<QMimeData>();
    data->setData(pbType, VLPropertyList::toData(payload, VLPropertyList::Format::Xml));
    return data;
}

std::optional<VLPrivateDrag::BrowserValue> VLPrivateDrag::browserValue(const QMimeData &data)
{
    if (!data.hasFormat(pbType))
        return std::nullopt;
    const QVariant payload = VLPropertyList::fromData(data.data(pbType));
    if (!hasType(payload, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap dictionary = payload.toMap();
    const QVariant contents = dictionary.value(contentsKey);
    const QVariant root = dictionary.value(rootKey);
    if (dictionary.size() != 2 || !hasType(contents, QMetaType::QString) || contents.toString() != browserContents
        || !hasType(root, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap value = root.toMap();
    const QVariant row = value.value(rowKey);
    const QVariant title = value.value(titleKey);
    if (value.size() != 2 || !hasType(row, QMetaType::LongLong) || row.toLongLong() < 0
        || !hasType(title, QMetaType::QString))
        return std::nullopt;
    return BrowserValue {row.toLongLong(), title.toString()};
}

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForSiteListRow(qint64 row)
{
    const QVariantMap payload {
        {siteListRowKey, QVariant::fromValue<qlonglong>(row)}, {siteListContentsKey, siteListContents}};
    auto data = std::make_unique<QMimeData>();
    data->setData(siteListType, VLPropertyList::toData(payload, VLPropertyList::Format::Xml));
    return data;
}

std::optional<qint64> VLPrivateDrag::siteListRow(const QMimeData &data)
{
    if (!data.hasFormat(siteListType))
        return std::nullopt;
    const QVariant payload = VLPropertyList::fromData(data.data(siteListType));
    if (!hasType(payload, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap dictionary = payload.toMap();
    const QVariant contents = dictionary.value(siteListContentsKey);
    const QVariant row = dictionary.value(siteListRowKey);
    if (dictionary.size() != 2 || !hasType(contents, QMetaType::QString) || contents.toString() != siteListContents
        || !hasType(row, QMetaType::LongLong) || row.toLongLong() < 0)
        return std::nullopt;
    return row.toLongLong();
}
