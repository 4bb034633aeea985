#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <functional>

// The signed "ItemLookup" request of the product-advertising web service.
//
// The service takes a request only when its query is signed with the account's secret key. Both
// credentials are user settings (VLProductServiceDefaults), empty until the user enters them;
// without them nothing is sent. Neither the secret nor a signed query is ever logged.
class VLProductServiceRequest
{
public:
    using Clock = std::function<QDateTime()>;

    VLProductServiceRequest() = delete;

    // The time that stamps every request; an empty clock stands for the system clock.
    static void setClock(Clock clock);
    static QDateTime now();

    // The access key of the user's settings; empty when none is set.
    static QString accessKeyId();
    // Why no request can be signed, naming the setting that is missing; empty when both
    // credentials are set.
    static QString missingCredentials();

    // Whether an item code is one the service can look up: a UPC is digits only, an ASIN letters
    // and digits only.
    static bool isValidUPC(const QString &code);
    static bool isValidASIN(const QString &code);

    // The lookup of one item. The search index goes with a UPC only ("Music", "Video"); the
    // response groups are separated by commas.
    static QMap<QString, QString> lookupParameters(
        const QString &itemId, bool isUPC, const QString &searchIndex, const QString &responseGroup);

    // The query the service verifies: the parameters with a "Timestamp" of now(), in the order of
    // their names, each value percent-encoded (RFC 3986, unreserved characters kept), joined by
    // "&".
    static QString canonicalQuery(const QMap<QString, QString> &parameters);

    // The signed request for the parameters on the host ("webservices.example.com", with a port
    // when it needs one); an empty URL when no signing key is set.
    static QUrl signedURL(const QString &host, const QMap<QString, QString> &parameters);

private:
    static Clock &clock();
};
