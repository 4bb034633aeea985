#include <cstdlib>

#include "FuzzInput.h"
#include "editor/VLCodeCheck.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"

// The text up to its first line break as the ISBN field, the rest as the LCCN field, as a person
// or a reader types them. A check refuses with a warning or lets valid codes travel, never both.
static void checkCodes(const QString &text)
{
    const qsizetype lineBreak = text.indexOf(u'\n');
    const QVariantMap codes = {{QStringLiteral("isbn"), text.left(lineBreak)},
        {QStringLiteral("lccn"), lineBreak < 0 ? QString() : text.mid(lineBreak + 1)}};
    for (const bool allowsAsins : {false, true}) {
        VLCodeFormatter::setIsbnValidationAllowsASINs(allowsAsins);
        const VLCodeCheck check = VLCodeCheck::book(codes);
        if (check.warning.has_value() == !check.codeDictionary.isEmpty())
            abort();
        const QString isbn = check.codeDictionary.value(QStringLiteral("isbn")).toString();
        if (!isbn.isEmpty() && !VLCodeFormatter::isValidISBNorASIN(isbn))
            abort();
        VLCodeCheck::travellingCodes(codes);
    }
    VLCodeFormatter::setIsbnValidationAllowsASINs(false);
}

// The text up to its first line break as the UPC field, the rest as the ASIN field of an album or a
// movie and as the GCD number of a comic. The same rule holds, and a UPC travels only when valid.
static void checkUpcCodes(const QString &text)
{
    const qsizetype lineBreak = text.indexOf(u'\n');
    const QString upc = text.left(lineBreak);
    const QString rest = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
    const VLCodeCheck product = VLCodeCheck::upcAndAsin({{QStringLiteral("upc"), upc}, {QStringLiteral("asin"), rest}});
    const VLCodeCheck comic = VLCodeCheck::comic({{QStringLiteral("upc"), upc}, {QStringLiteral("gcdn"), rest}});
    for (const VLCodeCheck *check : {&product, &comic}) {
        if (check->warning.has_value() == !check->codeDictionary.isEmpty())
            abort();
        const QString sent = check->codeDictionary.value(QStringLiteral("upc")).toString();
        if (!sent.isEmpty() && !VLCodeFormatter::isValidUPC(VLCategory::stringByStrippingDashesAndWhitespace(sent)))
            abort();
    }
    if (VLCodeCheck::withoutAddOn(upc).size() > upc.size())
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    // A shop link is answered from the pages read before, never loaded here.
    VLCodeFormatter::isbnFromString(text);
    VLCodeFormatter::eanFromString(text);
    VLCodeFormatter::upcFromString(text);
    VLCodeFormatter::asinFromString(text);
    VLCodeFormatter::cbdbnFromString(text);
    VLCodeFormatter::gcdnFromString(text);
    VLCodeFormatter::isbnFromEAN(text);
    VLCodeFormatter::isbnFromFormattedISBN(text);
    VLCodeFormatter::lccnFromFormattedLCCN(text);
    VLCodeFormatter::isbnFromAmazonURL(text);
    VLCodeFormatter::codeFromURLCBDB(text);
    VLCodeFormatter::codeFromURLCBDBSeries(text);
    VLCodeFormatter::codeFromURLGCD(text);
    VLCodeFormatter::codeFromURLGCDSeries(text);
    VLCategory::decodedValueFromValidEncodedCueCatCode(text);
    checkCodes(text);
    checkUpcCodes(text);
    return 0;
}
