/*
 * Checks the tables of countries, currencies and symbols against each other, so that a code added
 * to one and forgotten in another fails by name. The first test establishes that the two code
 * lists are well formed and free of repeats; the later ones walk those lists and the dictionary
 * and look each code up in the next table, from country to currency to symbol. The tables are read
 * and not changed, so the tests do not depend on their order.
 */
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "model/VLLocaleTables.h"

namespace {

bool allMatch(const QStringList &codes, const QString &pattern)
{
    // Anchoring makes the pattern cover the whole code; unanchored, [A-Z]{3} would also accept
    // USDX.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    for (const QString &code : codes) {
        if (!expression.match(code).hasMatch()) {
            ADD_FAILURE() << "malformed code " << code.toStdString();
            return false;
        }
    }
    return true;
}

bool hasNoDuplicates(const QStringList &codes)
{
    // A set keeps equal strings once: US, GB, US gives 2 against a list size of 3.
    return QSet<QString>(codes.begin(), codes.end()).size() == codes.size();
}

TEST(LocaleTables, CountryAndCurrencyListsHoldWellFormedCodesOnce)
{
    const QStringList &locales = VLLocaleTables::locales();
    const QStringList &priceLocales = VLLocaleTables::priceLocales();
    EXPECT_TRUE(allMatch(locales, QStringLiteral("[A-Z]{2}")));
    EXPECT_TRUE(allMatch(priceLocales, QStringLiteral("[A-Z]{3}")));
    EXPECT_TRUE(hasNoDuplicates(locales));
    EXPECT_TRUE(hasNoDuplicates(priceLocales));
    // The defaults of a new library must be offered.
    EXPECT_TRUE(locales.contains(QStringLiteral("US")));
    EXPECT_TRUE(locales.contains(QStringLiteral("GB")));
    EXPECT_TRUE(priceLocales.contains(QStringLiteral("USD")));
}

TEST(LocaleTables, EveryCountryHasAnOfferedCurrency)
{
    // Countries without a currency of their own.
    const QSet<QString> withoutCurrency {QStringLiteral("AQ")};
    const QVariantMap &currencies = VLLocaleTables::countryCodeToCurrencyCodeDict();
    const QStringList &priceLocales = VLLocaleTables::priceLocales();
    for (const QString &country : VLLocaleTables::locales()) {
        if (withoutCurrency.contains(country)) {
            EXPECT_FALSE(currencies.contains(country)) << country.toStdString();
            continue;
        }
        // A country missing from the dictionary gives an empty string here, which is not among the
        // three-letter codes offered, so it fails as well.
        const QString currency = currencies.value(country).toString();
        EXPECT_TRUE(priceLocales.contains(currency)) << country.toStdString() << " -> " << currency.toStdString();
    }
    // The other direction covers keys that the country list may lack, such as UK.
    for (auto entry = currencies.cbegin(); entry != currencies.cend(); ++entry)
        EXPECT_TRUE(priceLocales.contains(entry.value().toString())) << entry.key().toStdString();
    // "UK" is read as "GB" where codes are typed; old data may still hold it.
    EXPECT_EQ(currencies.value(QStringLiteral("UK")), currencies.value(QStringLiteral("GB")));
}

TEST(LocaleTables, ACountrysCurrencyIsTheDictionarysAndNoneForAnUnknownCountry)
{
    const QVariantMap &currencies = VLLocaleTables::countryCodeToCurrencyCodeDict();
    for (auto entry = currencies.cbegin(); entry != currencies.cend(); ++entry)
        EXPECT_EQ(VLLocaleTables::currencyOfCountry(entry.key()), entry.value().toString())
            << entry.key().toStdString();
    EXPECT_EQ(VLLocaleTables::currencyOfCountry(QStringLiteral("GB")), QStringLiteral("GBP"));
    // The answer has to be null, not merely empty. Case counts: gb finds nothing although GB does.
    for (const QString &none : {QStringLiteral("AQ"), QStringLiteral("ZZ"), QString(), QStringLiteral("gb")})
        EXPECT_TRUE(VLLocaleTables::currencyOfCountry(none).isNull()) << none.toStdString();
}

TEST(LocaleTables, EveryCurrencyHasASymbolOfItsOwn)
{
    const QVariantMap &symbols = VLLocaleTables::currencyCodeToCurrencySymbolDict();
    // Remembers which currency used a symbol first, so that a clash names both.
    QHash<QString, QString> currencyBySymbol;
    for (const QString &currency : VLLocaleTables::priceLocales()) {
        const QString symbol = symbols.value(currency).toString();
        // Ends the test at a blank symbol, because back() below needs at least one character.
        ASSERT_FALSE(symbol.trimmed().isEmpty()) << currency.toStdString();
        // Totals in several currencies are written side by side, so no symbol may stand for two.
        EXPECT_FALSE(currencyBySymbol.contains(symbol))
            << currency.toStdString() << " and " << currencyBySymbol.value(symbol).toStdString();
        currencyBySymbol.insert(symbol, currency);
        // The digits follow the symbol directly, so a symbol of letters ends in a space.
        EXPECT_FALSE(symbol.back().isLetter()) << currency.toStdString();
    }
    EXPECT_EQ(symbols.value(QStringLiteral("USD")), QStringLiteral("$"));
}

} // namespace
