#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "ShopTestSupport.h"
#include "fetch/shops/VLComicFetcher.h"
#include "fetch/shops/VLFetcherComicsComicBookDB_US.h"
#include "fetch/shops/VLFetcherComicsGCD_US.h"
#include "foundation/VLSiteHosts.h"

namespace ComicTest {

// The sites of the two comic databases and of their covers.
inline const QStringList comicSites = {QStringLiteral("GrandComicsDatabase"),
    QStringLiteral("GrandComicsDatabaseCovers"), QStringLiteral("ComicBookDB"), QStringLiteral("ComicBookDBCovers")};

// The comic databases on the loopback server of the shops' tests.
class ComicFetchTest : public ShopTest::ShopFetchTest
{
protected:
    // A page of tests/fixtures/comics; "@COVERS@" stands for the host of the covers it names.
    QString comicPage(const QString &name) const
    {
        return QString::fromUtf8(VLTest::fixtureData(QStringLiteral("comics/") + name))
            .replace(QLatin1String("@COVERS@"), VLSiteHosts::authority(QStringLiteral("GrandComicsDatabaseCovers")));
    }

    QString site(const QString &pathAndQuery) const { return server.baseUrl().toString() + pathAndQuery; }

    // Reads the issue page into a fetcher of the database's code "4711", with the keys requested
    // (every fetchable one when none are given); the fetch is cancelled before it sends anything.
    static bool readIssue(VLComicFetcher &fetcher, const QString &codeKey, const std::optional<QByteArray> &bytes,
        const QStringList &requested = {})
    {
        fetcher.setRequestedFetchKeys(requested.isEmpty() ? fetcher.fetchableKeys() : requested);
        fetcher.startFetching({{codeKey, QStringLiteral("4711")}});
        fetcher.cancelFetch();
        return fetcher.readComicPage(VLComicFetcher::issuePage, bytes);
    }

    VLTest::SiteHostsOverride comicHosts {comicSites, server.baseUrl()};
};

inline QVariantMap roleDict(const QString &name, const QString &role = QString())
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("role"), role}};
}

} // namespace ComicTest
