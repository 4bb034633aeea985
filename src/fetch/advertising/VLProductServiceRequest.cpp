/*
 * Builds the signed lookup address in steps: lookupParameters() collects the parameters,
 * canonicalQuery() stamps, sorts and encodes them, and signedURL() signs that text and appends the
 * signature. The credentials are read from the user defaults at each call, so a changed setting
 * counts from the next request on. The clock is the one state kept here, shared by all callers and
 * replaceable through setClock().
 */
#include "fetch/advertising/VLProductServiceRequest.h"

#include <QStringList>

#include "foundation/StringCategory.h"
#include "foundation/VLProductServiceDefaults.h"
#include "platform/VLUserDefaults.h"

namespace {

const QString path = QStringLiteral("/onca/xml");

bool isAsciiDigit(QChar c)
{
    // Compared by range because QChar::isDigit() also accepts the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

VLProductServiceRequest::Clock &VLProductServiceRequest::clock()
{
    // Built on the first call, so a clock can be set no matter in which order static objects are
    // initialised.
    static Clock current;
    return current;
}

void VLProductServiceRequest::setClock(Clock clock)
{
    VLProductServiceRequest::clock() = std::move(clock);
}

QDateTime VLProductServiceRequest::now()
{
    return clock() ? clock()() : QDateTime::currentDateTimeUtc();
}

QString VLProductServiceRequest::accessKeyId()
{
    return VLUserDefaults::standardUserDefaults().stringForKey(QLatin1String(VLProductServiceDefaults::accessKey));
}

QString VLProductServiceRequest::missingCredentials()
{
    // Only whether a value is there is looked at: the reason ends up in the log, the values never.
    const VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    QStringList missing;
    for (const char *key : {VLProductServiceDefaults::accessKey, VLProductServiceDefaults::signingKey}) {
        if (defaults.stringForKey(QLatin1String(key)).isEmpty())
            missing.append(QLatin1String("\"%1\"").arg(QLatin1String(key)));
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("the product service needs the setting %1").arg(missing.join(QLatin1String(" and ")));
}

bool VLProductServiceRequest::isValidUPC(const QString &code)
{
    // The check for emptiness is needed because std::all_of is true for an empty range.
    return !code.isEmpty() && std::all_of(code.cbegin(), code.cend(), isAsciiDigit);
}

bool VLProductServiceRequest::isValidASIN(const QString &code)
{
    return !code.isEmpty()
        && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return isAsciiDigit(c) || isAsciiLetter(c); });
}

QMap<QString, QString> VLProductServiceRequest::lookupParameters(
    const QString &itemId, bool isUPC, const QString &searchIndex, const QString &responseGroup)
{
    QMap<QString, QString> parameters {
        {QStringLiteral("Service"), QStringLiteral("AWSECommerceService")},
        {QStringLiteral("Version"), QStringLiteral("2009-07-01")},
        {QStringLiteral("AWSAccessKeyId"), accessKeyId()},
        {QStringLiteral("Operation"), QStringLiteral("ItemLookup")},
        {QStringLiteral("ItemId"), itemId},
        {QStringLiteral("IdType"), isUPC ? QStringLiteral("UPC") : QStringLiteral("ASIN")},
        {QStringLiteral("ResponseGroup"), responseGroup},
    };
    if (isUPC)
        parameters.insert(QStringLiteral("SearchIndex"), searchIndex);
    return parameters;
}

QString VLProductServiceRequest::canonicalQuery(const QMap<QString, QString> &parameters)
{
    QMap<QString, QString> stamped = parameters;
    // The "Z" is literal text in the format, so the time must be turned into UTC first. Inserted
    // into the map, the stamp takes its sorted place between "Service" and "Version".
    stamped.insert(QStringLiteral("Timestamp"), now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
    // QMap orders its keys by their UTF-16 code units: capitals before small letters, as the
    // service sorts them. Encoding every value keeps a value holding "&" or "=" from adding
    // parameters of its own.
    QStringList pairs;
    for (auto parameter = stamped.cbegin(); parameter != stamped.cend(); ++parameter) {
        // A list of groups such as "Small,Images" becomes "Small%2CImages" here, and that encoded
        // form is what gets signed.
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(parameter.key())) + u'='
            + QString::fromLatin1(QUrl::toPercentEncoding(parameter.value())));
    }
    return pairs.join(u'&');
}

QUrl VLProductServiceRequest::signedURL(const QString &host, const QMap<QString, QString> &parameters)
{
    const QString query = canonicalQuery(parameters);
    // The signed text has four lines: the method, the host, the path and the query. The query is
    // built once and used for both signature and address, since a second call could carry a later
    // timestamp and no longer match.
    const QString signature
        = VLCategory::hmacString(QStringList {QStringLiteral("GET"), host, path, query}.join(u'\n'));
    if (signature.isEmpty())
        return {};
    // The four texts go into one arg() call, which fills all the places in a single pass. Chained
    // calls would take a "%2" inside an encoded query, as in "%2C", for a place to fill.
    return QUrl(QStringLiteral("http://%1%2?%3&Signature=%4").arg(host, path, query, signature), QUrl::StrictMode);
}
