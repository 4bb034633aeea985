/*
 * Builds the data row of a shop's country site, forms product addresses from it, and decides which
 * texts may serve as product codes. The checks drop blanks, test the form and return the cleaned
 * code, and productUrl() expects a code that has been through one of them.
 */
#include "fetch/productpages/VLProductPageMember.h"

#include <algorithm>

#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"

const QList<QByteArray> VLProductPageMember::utf8Encodings
    = {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")};
// The encodings are tried from the front, so Shift_JIS has to stand before UTF-8 here.
const QList<QByteArray> VLProductPageMember::japaneseEncodings
    = {QByteArrayLiteral("Shift_JIS"), QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")};

namespace {

// The range is spelled out because QChar::isDigit() also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetterOrDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// An empty text is refused explicitly, since std::all_of is true for an empty range; a blank input
// is therefore no code.
bool allOf(const QString &text, bool (*accepted)(QChar))
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), accepted);
}

} // namespace

VLProductPageMember VLProductPageMember::shopCountry(
    const QString &country, const QString &locale, VLPageDateReader::Rule dateRule)
{
    const bool japanese = country == QLatin1String("JP");
    // For "UK" and "GB" this gives the site "AmazonUK", the name key "Amazon UK" and the locale
    // "GB".
    return {country, QStringLiteral("Amazon") + country, QStringLiteral("Amazon ") + country, locale,
        japanese
            ? QStringLiteral("/gp/switch-language/product/%1/language=en_JP/ref=dp_change_lang?ie=UTF8&language=en_JP")
            : QStringLiteral("/gp/product/%1"),
        japanese ? japaneseEncodings : utf8Encodings, std::move(dateRule)};
}

QUrl VLProductPageMember::productUrl(const QString &code) const
{
    return VLSiteHosts::url(site, productPath.arg(QString::fromLatin1(QUrl::toPercentEncoding(code))));
}

std::optional<QString> VLProductPageMember::checkedIsbn(const QString &text)
{
    const QString code = VLCategory::noSpaces(text);
    // Only the form counts; the check digit is not calculated. The size is tested first, which
    // keeps at(9) within the text.
    const bool isbn10 = code.size() == 10 && allOf(code.left(9), isAsciiDigit)
        && (isAsciiDigit(code.at(9)) || code.at(9) == QLatin1Char('X') || code.at(9) == QLatin1Char('x'));
    const bool ean = code.size() == 13 && allOf(code, isAsciiDigit);
    return isbn10 || ean ? std::optional(code) : std::nullopt;
}

std::optional<QString> VLProductPageMember::checkedUpc(const QString &text)
{
    const QString code = VLCategory::noSpaces(text);
    return allOf(code, isAsciiDigit) ? std::optional(code) : std::nullopt;
}

std::optional<QString> VLProductPageMember::checkedAsin(const QString &text)
{
    const QString code = VLCategory::noSpaces(text);
    return allOf(code, isAsciiLetterOrDigit) ? std::optional(code) : std::nullopt;
}
