#include "FuzzInput.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"

// The shop's links make isbnFromString load a page; a harness stays off the network.
static bool namesShopPage(const QString &text)
{
    const QString imageHost = VLSiteHosts::authority(QStringLiteral("SubmarinoImages"));
    return text.contains(QLatin1String("ProdTypeId=")) || (!imageHost.isEmpty() && text.contains(imageHost));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    if (!namesShopPage(text))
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
    return 0;
}
