#pragma once

#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "FetchTestSupport.h"
#include "ProductServiceTestSupport.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/productpages/VLFetcherAmazon.h"

namespace FetchTest {

inline const QString servicePath = QStringLiteral("/onca/xml");

// The service of every country, the given further sites and the covers on one loopback server;
// the credentials set and the clock pinned.
class ProductServiceLookupTest : public LoopbackFetchTest
{
protected:
    void SetUp() override
    {
        LoopbackFetchTest::SetUp();
        for (const VLProductServiceCountry &country : VLProductServiceCountry::all())
            sites.set(QLatin1String(country.site), server.baseUrl().toString());
    }

    // Runs one lookup through a chain of the first fetcher and whatever follows it; the one done
    // notification's item.
    QVariantMap lookUp(VLFetcher &first, const QVariantMap &codes, const QList<VLFetcher *> &after = {},
        const std::optional<QStringList> &requested = std::nullopt)
    {
        auto manager = std::make_unique<VLFetchManager>(VLFetcherAmazon::shopType());
        manager->addFetcher(&first);
        for (VLFetcher *next : after)
            manager->addFetcher(next);
        if (requested)
            manager->setRequestedFetchKeys(*requested);
        manager->fetchCodes({codes});
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        const QList<QVariantMap> done = recorder.done(manager.get());
        EXPECT_EQ(done.size(), 1);
        lastFetcherName = done.value(0).value(QStringLiteral("fetcher")).toString();
        return done.value(0).value(QStringLiteral("itemDict")).toMap();
    }

    int serviceRequests() const { return server.requestCount(servicePath); }
    QUrlQuery lastServiceQuery() const
    {
        for (const auto &request : server.requests()) {
            if (request.path == servicePath)
                return QUrlQuery(QUrl(request.target).query());
        }
        return {};
    }

    ProductServiceSetup setup;
    VLTest::SiteHostsOverride sites;
    NotificationRecorder recorder;
    QString lastFetcherName;
};

} // namespace FetchTest
