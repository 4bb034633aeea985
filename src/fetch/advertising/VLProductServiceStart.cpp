/*
 * Turns the input's codes into one of three outcomes: a signed address, a reason for giving up, or
 * neither when there is no code. The credentials are checked first, so a missing setting is
 * reported even for an input without a code.
 */
#include "fetch/advertising/VLProductServiceStart.h"

#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/advertising/VLProductServiceRequest.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

VLProductServiceStart VLProductServiceStart::byUpcOrAsin(const QVariantMap &input,
    const VLProductServiceCountry &country, const QString &searchIndex, const QString &responseGroup)
{
    if (const QString missing = VLProductServiceRequest::missingCredentials(); !missing.isEmpty())
        return {{}, missing};
    const QString upc = input.value(VLAttributeKey::originalUpc).toString();
    const bool isUPC = !upc.isEmpty();
    const QString code = isUPC ? upc : input.value(VLAttributeKey::originalAsin).toString();
    if (code.isEmpty())
        return {};
    // A UPC takes precedence even when it is malformed: the lookup then fails with its reason, and
    // an ASIN in the same input is not tried.
    if (isUPC ? !VLProductServiceRequest::isValidUPC(code) : !VLProductServiceRequest::isValidASIN(code)) {
        return {{},
            isUPC ? QStringLiteral("the UPC is not a code of digits")
                  : QStringLiteral("the ASIN is not a code of letters and digits")};
    }
    const QUrl url = VLProductServiceRequest::signedURL(VLSiteHosts::authority(QLatin1String(country.site)),
        VLProductServiceRequest::lookupParameters(code, isUPC, searchIndex, responseGroup));
    if (url.isEmpty())
        return {{}, QStringLiteral("the request could not be signed")};
    return {url, {}};
}
