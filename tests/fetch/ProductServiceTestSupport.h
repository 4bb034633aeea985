#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

#include "fetch/VLFetcherFamily.h"
#include "fetch/advertising/VLProductServiceRequest.h"
#include "foundation/VLProductServiceDefaults.h"
#include "platform/VLUserDefaults.h"

namespace FetchTest {

inline const QString testAccessKey = QStringLiteral("AKIAVELLUMOTEST00001");
inline const QString testSigningKey = QStringLiteral("vellumo-test-signing-secret");

// The service's credentials as the user would have entered them, and a clock that stands still,
// for the life of the object; the settings and the clock are put back afterwards.
class ProductServiceSetup
{
public:
    explicit ProductServiceSetup(const QString &accessKey = testAccessKey, const QString &signingKey = testSigningKey,
        const QDateTime &now = QDateTime(QDate(2009, 7, 1), QTime(12, 34, 10), Qt::UTC))
    {
        set(VLProductServiceDefaults::accessKey, accessKey);
        set(VLProductServiceDefaults::signingKey, signingKey);
        VLProductServiceRequest::setClock([now] { return now; });
    }
    ~ProductServiceSetup()
    {
        VLProductServiceRequest::setClock({});
        for (const char *key : {VLProductServiceDefaults::accessKey, VLProductServiceDefaults::signingKey})
            VLUserDefaults::standardUserDefaults().removeObject(QLatin1String(key));
    }

    ProductServiceSetup(const ProductServiceSetup &) = delete;
    ProductServiceSetup &operator=(const ProductServiceSetup &) = delete;

private:
    static void set(const char *key, const QString &value)
    {
        if (value.isEmpty())
            VLUserDefaults::standardUserDefaults().removeObject(QLatin1String(key));
        else
            VLUserDefaults::standardUserDefaults().setObject(QLatin1String(key), value);
    }
};

// The member of a family made by its class name, as the family's own class; nothing for a name
// that is no row's.
template <typename Fetcher> std::unique_ptr<Fetcher> familyMember(const QString &className)
{
    std::unique_ptr<VLSiteFetcher> made = Fetcher::family().create(className);
    if (!dynamic_cast<Fetcher *>(made.get()))
        return nullptr;
    return std::unique_ptr<Fetcher>(static_cast<Fetcher *>(made.release()));
}

} // namespace FetchTest
