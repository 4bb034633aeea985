/*
 * Turns drags into property lists held in MIME data and reads them back. Browser values, items and
 * lists share one MIME type and one dictionary layout, so a contents string tells them apart;
 * table rows travel under a MIME type made from their own drag type. Each writer has a matching
 * reader that checks the format, then the dictionary and the types of its values, and gives up at
 * the first mismatch. The widget a drag started from is kept apart from the data, in one slot
 * shared by the whole program.
 */
#include "widgets/VLPrivateDrag.h"

#include <QMimeData>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "platform/VLPropertyList.h"

namespace {

const QString rootKey = QStringLiteral("RootArray");
const QString contentsKey = QStringLiteral("DRAG_CONTENTS_KEY");
const QString browserContents = QStringLiteral("DRAG_BROWSER_TYPE");
const QString listContents = QStringLiteral("DRAG_LIST_TYPE");
const QString rowKey = QStringLiteral("row");
const QString titleKey = QStringLiteral("title");
const VLPrivateDrag::RowDragType siteListRowType {
    QStringLiteral("VL_DRAG_LOCALE_TYPE"), QStringLiteral("VL_ROOT_LOCALE_KEY"), QStringLiteral("VL_DRAG_LOCALE_KEY")};

bool hasType(const QVariant &value, QMetaType::Type type)
{
    // Compares the stored type and converts nothing, so the text "3" does not pass as a number. A
    // missing key yields an invalid variant, which fails this test too; the readers rely on that
    // to notice absent entries.
    return value.metaType().id() == type;
}

// The dictionary under pbType with its two entries; nothing for any other shape.
std::optional<std::pair<QString, QVariant>> pbPayload(const QMimeData &data)
{
    if (!data.hasFormat(VLPrivateDrag::pbType))
        return std::nullopt;
    const QVariant payload = VLPropertyList::fromData(data.data(VLPrivateDrag::pbType));
    if (!hasType(payload, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap dictionary = payload.toMap();
    const QVariant contents = dictionary.value(contentsKey);
    // The root's type differs from form to form and is left to the caller, so its presence has to
    // be asked for by key. Two entries with both keys present means there is no third.
    if (dictionary.size() != 2 || !dictionary.contains(rootKey) || !hasType(contents, QMetaType::QString))
        return std::nullopt;
    return std::pair {contents.toString(), dictionary.value(rootKey)};
}

std::unique_ptr<QMimeData> pbMimeData(const QString &contents, const QVariant &root)
{
    const QVariantMap payload {{rootKey, root}, {contentsKey, contents}};
    auto data = std::make_unique<QMimeData>();
    data->setData(VLPrivateDrag::pbType, VLPropertyList::toData(payload, VLPropertyList::Format::Xml));
    return data;
}

QPointer<QWidget> &dragSource()
{
    // The QPointer turns null by itself when the widget is destroyed, so a view deleted in the
    // middle of a drag never leaves a dangling pointer here. The slot does not own the widget.
    static QPointer<QWidget> source;
    return source;
}

} // namespace

const QString VLPrivateDrag::pbType = QStringLiteral("application/x-vellumo-pbtype");
const VLPrivateDrag::RowDragType VLPrivateDrag::columnRowType {
    QStringLiteral("VL_DRAG_COLUMN_TYPE"), QStringLiteral("VL_ROOT_COLUMN_KEY"), QStringLiteral("VL_DRAG_COLUMN_KEY")};
// Computed during static initialisation, which follows the order of definition within a source
// file. siteListRowType must therefore stay defined above this line, or the name would be built
// from a string not yet constructed.
const QString VLPrivateDrag::siteListType = VLPrivateDrag::mimeTypeForDragType(siteListRowType.dragType);

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForBrowserValue(const BrowserValue &value)
{
    // The row is stored explicitly as a qlonglong because browserValue() accepts only that integer
    // type after decoding.
    const QVariantMap root {{rowKey, QVariant::fromValue<qlonglong>(value.row)}, {titleKey, value.title}};
    return pbMimeData(browserContents, root);
}

std::optional<VLPrivateDrag::BrowserValue> VLPrivateDrag::browserValue(const QMimeData &data)
{
    const auto payload = pbPayload(data);
    if (!payload || payload->first != browserContents || !hasType(payload->second, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap value = payload->second.toMap();
    const QVariant row = value.value(rowKey);
    const QVariant title = value.value(titleKey);
    // Exactly two entries, each found under its key with the right type, rules out both missing
    // and extra ones. A row of 0 is accepted, a negative one is not.
    if (value.size() != 2 || !hasType(row, QMetaType::LongLong) || row.toLongLong() < 0
        || !hasType(title, QMetaType::QString))
        return std::nullopt;
    return BrowserValue {row.toLongLong(), title.toString()};
}

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForSiteListRow(qint64 row)
{
    return mimeDataForTableRow(siteListRowType, row);
}

std::optional<qint64> VLPrivateDrag::siteListRow(const QMimeData &data)
{
    return tableRow(data, siteListRowType);
}

QString VLPrivateDrag::mimeTypeForDragType(const QString &dragType)
{
    // Lowering the case first is what lets the prefix test match: "VL_DRAG_LOCALE_TYPE" becomes
    // "vl_drag_locale_type", then "drag_locale_type", then "drag-locale-type". A name without the
    // prefix is kept whole.
    QString name = dragType.toLower();
    if (name.startsWith(QLatin1String("vl_")))
        name.remove(0, 3);
    return QStringLiteral("application/x-vellumo-") + name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForTableRow(const RowDragType &type, qint64 row)
{
    const QVariantMap payload {{type.rootKey, QVariant::fromValue<qlonglong>(row)}, {type.dragKey, type.dragType}};
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeTypeForDragType(type.dragType), VLPropertyList::toData(payload, VLPropertyList::Format::Xml));
    return data;
}

std::optional<qint64> VLPrivateDrag::tableRow(const QMimeData &data, const RowDragType &type)
{
    const QString mimeType = mimeTypeForDragType(type.dragType);
    if (!data.hasFormat(mimeType))
        return std::nullopt;
    const QVariant payload = VLPropertyList::fromData(data.data(mimeType));
    if (!hasType(payload, QMetaType::QVariantMap))
        return std::nullopt;
    const QVariantMap dictionary = payload.toMap();
    const QVariant contents = dictionary.value(type.dragKey);
    const QVariant row = dictionary.value(type.rootKey);
    // The drag type is checked inside the payload as well as in the MIME type, because the lowered
    // and hyphenated MIME name can be the same for two different drag types.
    if (dictionary.size() != 2 || !hasType(contents, QMetaType::QString) || contents.toString() != type.dragType
        || !hasType(row, QMetaType::LongLong) || row.toLongLong() < 0)
        return std::nullopt;
    return row.toLongLong();
}

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForItems(const Items &items)
{
    return pbMimeData(items.mediaDragType, QVariant(items.oids));
}

std::optional<VLPrivateDrag::Items> VLPrivateDrag::items(const QMimeData &data)
{
    const auto payload = pbPayload(data);
    // The contents string of an item drag is an open set of media types, so the other forms are
    // excluded by name. A new form under pbType needs its contents string added here, or one with
    // a list as its root could be read as items.
    if (!payload || payload->first.isEmpty() || payload->first == listContents || payload->first == browserContents
        || !hasType(payload->second, QMetaType::QVariantList))
        return std::nullopt;
    Items items {payload->first, {}};
    for (const QVariant &oid : payload->second.toList()) {
        // One oid that is not a text refuses the whole drop rather than being skipped. An empty
        // list passes and gives items without oids.
        if (!hasType(oid, QMetaType::QString))
            return std::nullopt;
        items.oids.append(oid.toString());
    }
    return items;
}

std::unique_ptr<QMimeData> VLPrivateDrag::mimeDataForList(qint64 row)
{
    return pbMimeData(listContents, QVariant::fromValue<qlonglong>(row));
}

std::optional<qint64> VLPrivateDrag::listRow(const QMimeData &data)
{
    const auto payload = pbPayload(data);
    if (!payload || payload->first != listContents || !hasType(payload->second, QMetaType::LongLong)
        || payload->second.toLongLong() < 1)
        return std::nullopt;
    return payload->second.toLongLong();
}

QWidget *VLPrivateDrag::source()
{
    return dragSource();
}

void VLPrivateDrag::setSource(QWidget *view)
{
    dragSource() = view;
}
