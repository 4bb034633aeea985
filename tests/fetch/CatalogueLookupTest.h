#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <gtest/gtest.h>

#include "FetchTestSupport.h"
#include "fetch/catalogues/VLCatalogueFetcher.h"

namespace CatalogueTest {

// Look-ups through a fetch manager of one catalogue, against a loopback server, with no pause
// before requests. Each test points the sites it needs at the server.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    static QStringList targetsOf(const VLTest::LoopbackHttpServer &server)
    {
        QStringList targets;
        for (const VLTest::LoopbackHttpServer::Request &request : server.requests())
            targets.append(request.target);
        return targets;
    }

    QStringList targets() const { return targetsOf(server); }

    struct Run
    {
        QList<QVariantMap> results; // the item dictionaries of the done notifications
        QStringList statuses;
        QList<QVariantMap> statusInfos;
    };

    // Looks the codes up through a fetch manager of the fetcher alone.
    Run lookUp(VLCatalogueFetcher &fetcher, const QList<QVariantMap> &codes, const QStringList &requested = {})
    {
        VLFetchManager manager(fetcher.type());
        manager.addFetcher(&fetcher);
        manager.setRequestedFetchKeys(requested);
        FetchTest::NotificationRecorder recorder;
        manager.fetchCodes(codes);
        EXPECT_TRUE(recorder.waitForDone(&manager, codes.size()));
        Run run;
        for (const QVariantMap &info : recorder.done(&manager)) {
            QVariantMap item = info.value(VLFetchManager::itemDictKey).toMap();
            item.remove(VLFetchManager::orderKey);
            // The manager hands lists on as lists of values; all of a catalogue's are texts.
            for (QVariant &value : item) {
                if (value.typeId() == QMetaType::QVariantList)
                    value = value.toStringList();
            }
            run.results.append(item);
        }
        for (const FetchTest::NotificationRecorder::Posted &post : recorder.posts) {
            if (post.name == VLFetcher::statusUpdatedNotification) {
                run.statuses.append(post.userInfo.value(VLFetcher::statusKey).toString());
                run.statusInfos.append(post.userInfo);
            }
        }
        return run;
    }

    // The one result of a look-up of one code, less the input codes and "locale".
    static QVariantMap found(const Run &run)
    {
        EXPECT_EQ(run.results.size(), 1);
        QVariantMap result = run.results.value(0);
        for (const QString &key : result.keys()) {
            if (key.startsWith(QLatin1String("original")) && key != QLatin1String("originalLanguage"))
                result.remove(key);
        }
        result.remove(QStringLiteral("locale"));
        return result;
    }

    VLTest::LoopbackHttpServer server;
    FetchTest::ScopedSetting<std::chrono::milliseconds> pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(0)};
};

} // namespace CatalogueTest
