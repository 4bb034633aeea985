#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "FetchTestSupport.h"
#include "TestSupport.h"
#include "fetch/shops/VLShopFetcher.h"

namespace ShopTest {

// A shop page of tests/fixtures/shops as text; "@SITE@" in a page that links its own site
// becomes the base address given.
inline QString pageText(const QString &name, const QUrl &site)
{
    return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("shops/") + name))
        .replace(QLatin1String("@SITE@"), site.toString());
}

// The text in a legacy encoding, as a shop that still uses one sends its pages.
inline QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError()) << encoding;
    return bytes;
}

// Every site of the shops, and the sites their covers come from.
inline const QStringList shopSites = {QStringLiteral("Chapters"), QStringLiteral("ChaptersImages"),
    QStringLiteral("Dymocks"), QStringLiteral("DymocksImages"), QStringLiteral("Bokkilden"), QStringLiteral("InBook"),
    QStringLiteral("Submarino"), QStringLiteral("SubmarinoImages"), QStringLiteral("AngusRobertson")};

// The shops' sites on a loopback server, with no pause before requests.
// The values a page case expects in what a fetcher stored (a stored list read as texts where the
// case expects texts), and the keys it must not have stored.
inline void expectStored(const QVariantMap &dict, const QVariantMap &expected, const QStringList &absent)
{
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        QVariant value = dict.value(entry.key());
        if (value.typeId() == QMetaType::QVariantList && entry.value().typeId() == QMetaType::QStringList)
            value = value.toStringList();
        EXPECT_EQ(value, entry.value()) << entry.key().toStdString();
    }
    for (const QString &key : absent)
        EXPECT_FALSE(dict.contains(key)) << key.toStdString() << " " << dict.value(key).toString().toStdString();
}

class ShopFetchTest : public FetchTest::LoopbackFetchTest
{
protected:
    using Milliseconds = std::chrono::milliseconds;

    QString page(const QString &name) const { return pageText(name, server.baseUrl()); }

    QStringList targets(qsizetype from = 0) const
    {
        QStringList targets;
        for (const VLTest::LoopbackHttpServer::Request &request : server.requests().mid(from))
            targets.append(request.target);
        return targets;
    }

    // What one look-up of the codes through a fetch manager of the fetcher alone hands over.
    struct Run
    {
        QList<QVariantMap> results; // the item dictionaries of the done notifications
        QStringList targets; // the requests it sent
    };

    Run lookUp(VLShopFetcher &fetcher, const QVariantMap &codes, const QStringList &requested = {})
    {
        const qsizetype before = server.requests().size();
        const auto manager = managerFor({&fetcher});
        manager->setRequestedFetchKeys(requested);
        FetchTest::NotificationRecorder recorder;
        manager->fetchCodes({codes});
        EXPECT_TRUE(recorder.waitForDone(manager.get(), 1));
        Run run;
        run.targets = targets(before);
        // A second hand-over would have had its turns by the end of another fetch.
        runSentinelFetch();
        for (const QVariantMap &info : recorder.done(manager.get())) {
            QVariantMap item = info.value(VLFetchManager::itemDictKey).toMap();
            item.remove(VLFetchManager::orderKey);
            run.results.append(item);
        }
        return run;
    }

    // Reads one page straight into a fetcher of the ISBN given, with the keys requested (all
    // fetchable ones when none are given); the fetch itself is cancelled before it sends anything.
    void read(VLShopFetcher &fetcher, const QString &fetchKey, const std::optional<QByteArray> &bytes,
        const QStringList &requested = {}, const QString &isbn = QStringLiteral("0394529235"))
    {
        fetcher.setRequestedFetchKeys(requested.isEmpty() ? fetcher.fetchableKeys() : requested);
        fetcher.startFetching({{QStringLiteral("originalIsbn"), isbn}});
        fetcher.cancelFetch();
        fetcher.readPage(fetchKey, bytes);
    }

    VLTest::SiteHostsOverride shopHosts {shopSites, server.baseUrl()};
    FetchTest::ScopedSetting<Milliseconds> pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, Milliseconds::zero()};
};

} // namespace ShopTest
