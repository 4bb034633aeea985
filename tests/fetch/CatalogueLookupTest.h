#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>

#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "fetch/VLFetchManager.h"
#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "fetch/catalogues/VLCatalogueRateLimit.h"

// Readable failures: a result shows as its keys and values.
inline void PrintTo(const QVariant &value, std::ostream *stream)
{
    *stream << (value.typeId() == QMetaType::QStringList ? value.toStringList().join(u'|') : value.toString())
                   .toStdString();
}

inline void PrintTo(const QVariantMap &map, std::ostream *stream)
{
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        *stream << "\n  " << entry.key().toStdString() << ": ";
        PrintTo(entry.value(), stream);
    }
}

inline void PrintTo(const QString &text, std::ostream *stream)
{
    *stream << '"' << text.toStdString() << '"';
}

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

    // The one result of looking up one ISBN, without the input and "locale".
    QVariantMap found(VLCatalogueFetcher &fetcher, const QString &isbn, const QStringList &requested = {})
    {
        const Run run = lookUp(fetcher, {{{QStringLiteral("isbn"), isbn}}}, requested);
        if (run.results.size() != 1) {
            ADD_FAILURE() << "results: " << run.results.size();
            return {};
        }
        QVariantMap result = run.results.first();
        EXPECT_EQ(result.take(QStringLiteral("originalIsbn")), isbn);
        EXPECT_EQ(result.take(QStringLiteral("locale")), fetcher.locale());
        return result;
    }

    // The page cut short, with its markup or separators altered, and swollen.
    static QList<QByteArray> damagedCopies(const QByteArray &page)
    {
        return {page.left(page.size() / 2), page.left(page.size() / 3), QByteArray(page).replace('<', '\xff'),
            QByteArray(page).replace('"', ""), QByteArray(page).replace('|', ""), QByteArray(page).replace('\n', ""),
            QByteArray(page).replace("</", "<"), page.repeated(200)};
    }

    // Cut and altered copies of the page served at the target: each look-up of the ISBN still
    // ends in one hand-over.
    template <typename Fetcher>
    void expectOneHandOverEach(const QString &target, const QByteArray &page, const QString &isbn)
    {
        expectOneHandOverEach<Fetcher>(server, target, page, isbn);
    }

    // The same with the page served by another of the test's servers.
    template <typename Fetcher>
    void expectOneHandOverEach(
        VLTest::LoopbackHttpServer &at, const QString &target, const QByteArray &page, const QString &isbn)
    {
        for (const QByteArray &copy : damagedCopies(page)) {
            at.setPage(target, copy);
            Fetcher fetcher;
            found(fetcher, isbn);
        }
        at.setPage(target, page);
    }

    VLTest::LoopbackHttpServer server;
    FetchTest::ScopedSetting<std::chrono::milliseconds> pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(0)};
};

// Look-ups as above with the named catalogue sites pointed at the server and no rate limit unless
// a test sets one.
class CatalogueLookupTest : public LookupTest
{
protected:
    using Milliseconds = std::chrono::milliseconds;

    explicit CatalogueLookupTest(const QStringList &sites)
        : hosts(sites, server.baseUrl())
    {
    }

    // Without an ISBN the catalogue asks nothing and hands back the input with "locale" at once.
    void expectNothingAskedWithoutIsbn(VLCatalogueFetcher &fetcher)
    {
        const qsizetype before = server.requests().size();
        const Run run = lookUp(
            fetcher, {{{QStringLiteral("lccn"), QStringLiteral("85-1234")}}, {{QStringLiteral("isbn"), QString()}}});
        EXPECT_EQ(run.results,
            (QList<QVariantMap> {{{QStringLiteral("originalLccn"), QStringLiteral("85-1234")},
                                     {QStringLiteral("locale"), fetcher.locale()}},
                {{QStringLiteral("originalIsbn"), QString()}, {QStringLiteral("locale"), fetcher.locale()}}}));
        EXPECT_EQ(server.requests().size(), before);
    }

    VLTest::SiteHostsOverride hosts;
    FetchTest::ScopedSetting<Milliseconds> interval {
        &VLCatalogueRateLimit::interval, &VLCatalogueRateLimit::setInterval, Milliseconds::zero()};
};

struct CatalogueIdentity
{
    QString className;
    QString sourceIdentifier;
    QString locale;
    QString name;
    QSet<QString> fetchableKeys;
};

// What a catalogue is known by, and the keys it can fill.
inline void expectIdentity(const VLCatalogueFetcher &fetcher, const CatalogueIdentity &expected)
{
    EXPECT_EQ(fetcher.className(), expected.className);
    EXPECT_EQ(fetcher.identity().sourceIdentifier, expected.sourceIdentifier);
    EXPECT_EQ(fetcher.locale(), expected.locale);
    EXPECT_EQ(fetcher.name(), expected.name);
    const QStringList keys = fetcher.fetchableKeys();
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()), expected.fetchableKeys);
}

} // namespace CatalogueTest
