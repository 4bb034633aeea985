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

bool hasType(const QVariant &value, QMetaType::Type type)
{
    return value.metaType().id() == type;
}

} // namespace

const QString VLPrivateDrag::pbType = QStringLiteral("application/x-vellumo-pbtype");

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
