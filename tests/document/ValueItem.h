#pragma once

#include <QVariantMap>

#include "model/VLManagedObject.h"
#include "platform/store/VLKeyTable.h"

// An item that answers the values it was given for the attributes the caches and the statistics
// line read; anything not given reads as missing.
class ValueItem : public VLManagedObject
{
public:
    explicit ValueItem(const QVariantMap &values = {})
        : m_values(values)
    {
    }

    const VLKeyTable &keyTable() const override
    {
        static const VLKeyTable table({entry("genre"), entry("keywords"), entry("year"), entry("isSigned"),
            entry("language"), entry("originalLanguage"), entry("price"), entry("priceLocale"), entry("pricePaid"),
            entry("pricePaidLocale"), entry("pages")});
        return table;
    }

private:
    static VLKeyTable::Entry entry(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        return {key,
            [key](const VLStoredObject &object) { return static_cast<const ValueItem &>(object).m_values.value(key); },
            [key](VLStoredObject &object, const QVariant &value) {
                static_cast<ValueItem &>(object).m_values.insert(key, value);
            }};
    }

    QVariantMap m_values;
};
