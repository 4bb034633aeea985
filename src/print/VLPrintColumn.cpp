/*
 * Builds a print column from a description map and turns an item's value into the text of its
 * cell. The kind of text is decided by the first test that fits: no value, to-many, boolean,
 * price, date, then plain text, so a flag outranks the name of the keypath.
 */
#include "print/VLPrintColumn.h"

#include <QDateTime>

#include "document/VLDocument.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLValue.h"
#include "window/VLItemPrinting.h"

VLPrintColumn VLPrintColumn::fromDescription(const QVariantMap &description)
{
    // A key absent from the map leaves an empty text, a width of 0 or a false flag, because an
    // invalid QVariant converts to those.
    VLPrintColumn column;
    column.keypath = description.value(VLItemPrinting::keypathKey).toString();
    column.title = description.value(VLItemPrinting::titleKey).toString();
    column.width = description.value(VLItemPrinting::widthKey).toDouble();
    column.isToMany = description.value(VLItemPrinting::isToManyKey).toBool();
    column.isImage = description.value(VLItemPrinting::isImageKey).toBool();
    column.isBoolean = description.value(VLItemPrinting::isBooleanKey).toBool();
    return column;
}

QString VLPrintColumn::cellText(const VLItem &item, Use use) const
{
    const QVariant value = item.valueForKeyPath(keypath);
    if (VLValue::isNothing(value))
        return {};
    if (isToMany)
        return value.toStringList().join(QStringLiteral(", "));
    if (isBoolean)
        return VLLocalizedString(value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (keypath.startsWith(QLatin1String("price"))) {
        // The currency is stored beside the amount: keypath "price" is formatted with the value of
        // "priceLocale".
        const QString currency = item.value(keypath + QStringLiteral("Locale")).toString();
        const VLNumberFormatter *formatter = VLDocument::formatterForLocale(currency);
        return formatter ? formatter->stringFromNumber(value.toDouble()) : QString();
    }
    if (keypath.startsWith(QLatin1String("date")) || keypath.startsWith(QLatin1String("originalDate"))) {
        // A column is as wide as the day's date even where the item knows only the year.
        if (use == Use::Measuring)
            return VLDateUtil::standardDateFormatter().stringFromDate(value.toDateTime());
        // Drawing takes the item's own wording of the date, read from the keypath with "String"
        // appended.
        return item.value(keypath + QStringLiteral("String")).toString();
    }
    return value.toString();
}
