/*
 * Reads four JSON resources into tables that live as long as the program. Two readers turn a
 * resource into a list or a dictionary and drop what is not text; each accessor keeps its result
 * in a local static, so the first call reads and later ones return the same table. The currency
 * look-up copies its hash from the country dictionary.
 */
#include "model/VLLocaleTables.h"

#include "platform/VLBundle.h"

namespace {

// The texts of a JSON array resource; entries of another type are left out.
QStringList readCodeList(const QString &resource)
{
    const QVariant json = VLBundle::jsonForResource(resource);
    QStringList codes;
    if (json.typeId() != QMetaType::QVariantList)
        return codes;
    for (const QVariant &entry : json.toList()) {
        // Tested by type because toString() would turn a number into a text: ["US", 5, "GB"] gives
        // "US" and "GB", in that order.
        if (entry.typeId() == QMetaType::QString)
            codes.append(entry.toString());
    }
    return codes;
}

// The text entries of a JSON object resource, so that a lookup always answers a text or nothing.
QVariantMap readCodeDictionary(const QString &resource)
{
    const QVariant json = VLBundle::jsonForResource(resource);
    QVariantMap dictionary;
    if (json.typeId() != QMetaType::QVariantMap)
        return dictionary;
    const QVariantMap entries = json.toMap();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        if (entry.value().typeId() == QMetaType::QString)
            dictionary.insert(entry.key(), entry.value());
    }
    return dictionary;
}

} // namespace

const QStringList &VLLocaleTables::locales()
{
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static const QStringList table = readCodeList(QStringLiteral("locales"));
    return table;
}

const QStringList &VLLocaleTables::priceLocales()
{
    static const QStringList table = readCodeList(QStringLiteral("priceLocales"));
    return table;
}

const QVariantMap &VLLocaleTables::countryCodeToCurrencyCodeDict()
{
    static const QVariantMap table = readCodeDictionary(QStringLiteral("countryCodeToCurrencyCode"));
    return table;
}

QString VLLocaleTables::currencyOfCountry(const QString &country)
{
    // Filled on the first look-up, which also loads the dictionary if nothing has asked for it
    // yet.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> currencies;
        const QVariantMap &dictionary = countryCodeToCurrencyCodeDict();
        currencies.reserve(dictionary.size());
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
            currencies.insert(entry.key(), entry.value().toString());
        return currencies;
    }();
    return table.value(country);
}

const QVariantMap &VLLocaleTables::currencyCodeToCurrencySymbolDict()
{
    static const QVariantMap table = readCodeDictionary(QStringLiteral("currencyCodeToCurrencySymbol"));
    return table;
}
