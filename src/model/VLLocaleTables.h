#pragma once

#include <QHash>
#include <QStringList>
#include <QVariantMap>

// The country and currency tables shipped with the program: the choices of the country and
// currency pop-ups and the two code dictionaries. Each is read once, on first use from any
// thread, and kept; a missing or malformed resource gives an empty table, so every lookup in it
// gives nothing.
class VLLocaleTables
{
public:
    // Country codes ("US", "GB"...), in the order the pop-ups offer them.
    static const QStringList &locales();
    // Currency codes ("USD", "EUR"...), in the order the pop-ups offer them; each gets a currency
    // formatter.
    static const QStringList &priceLocales();
    // Country code -> currency code (text).
    static const QVariantMap &countryCodeToCurrencyCodeDict();
    // The currency code of a country code, or a null text: the lookup of every looked-up item,
    // kept in a hash since the dictionary's search compares a few hundred codes.
    static QString currencyOfCountry(const QString &country);
    // Currency code -> currency symbol (text).
    static const QVariantMap &currencyCodeToCurrencySymbolDict();
};
