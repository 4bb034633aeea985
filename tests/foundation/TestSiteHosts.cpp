#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "SiteHostsOverride.h"
#include "foundation/VLSiteHosts.h"

namespace {

const QString shop = QStringLiteral("Submarino");
const QString comics = QStringLiteral("GrandComicsDatabase");

// Names a site hosts file in the environment for one test.
class EnvironmentFile
{
public:
    explicit EnvironmentFile(const QByteArray &contents)
    {
        QFile file(m_folder.filePath(QStringLiteral("hosts.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        qputenv(VLSiteHosts::environmentVariable, file.fileName().toUtf8());
    }
    ~EnvironmentFile() { qunsetenv(VLSiteHosts::environmentVariable); }

private:
    QTemporaryDir m_folder;
};

TEST(SiteHosts, ShippedSitesAreReachedOverHttps)
{
    const QStringList sites = VLSiteHosts::shippedSites();
    ASSERT_FALSE(sites.isEmpty());
    for (const QString &site : sites) {
        const QUrl base = VLSiteHosts::baseUrl(site);
        EXPECT_EQ(base.scheme(), QStringLiteral("https")) << site.toStdString();
        EXPECT_FALSE(base.host().isEmpty()) << site.toStdString();
        // The image server's covers all live below one folder.
        const QString path = site == QLatin1String("AmazonImages") ? QStringLiteral("/images") : QString();
        EXPECT_EQ(base.path(), path) << site.toStdString();
    }
}

TEST(SiteHosts, AnswersForAShippedSite)
{
    EXPECT_EQ(VLSiteHosts::baseUrl(comics), QUrl(QStringLiteral("https://www.comics.org")));
    EXPECT_EQ(VLSiteHosts::authority(comics), QStringLiteral("www.comics.org"));
    EXPECT_EQ(VLSiteHosts::domain(comics), QStringLiteral("comics.org"));
    EXPECT_EQ(VLSiteHosts::url(comics, QStringLiteral("/issue/12/?x=1")),
        QUrl(QStringLiteral("https://www.comics.org/issue/12/?x=1")));
}

TEST(SiteHosts, UnknownSitesHaveNoAddress)
{
    for (const QString &site : {QStringLiteral("No Such Site"), QString()}) {
        EXPECT_TRUE(VLSiteHosts::baseUrl(site).isEmpty());
        EXPECT_TRUE(VLSiteHosts::url(site, QStringLiteral("/x")).isEmpty());
        EXPECT_TRUE(VLSiteHosts::authority(site).isEmpty());
        EXPECT_TRUE(VLSiteHosts::domain(site).isEmpty());
        EXPECT_FALSE(VLSiteHosts::isHostOfSite(QStringLiteral("example.com"), site));
    }
}

TEST(SiteHosts, TellsWhichHostsBelongToASite)
{
    const struct
    {
        const char *host;
        bool belongs;
    } cases[] = {
        {"www.comics.org", true},
        {"comics.org", true},
        {"images.comics.org", true},
        {"WWW.Comics.ORG", true},
        {"notcomics.org", false},
        {"comics.org.example.net", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLSiteHosts::isHostOfSite(QString::fromUtf8(c.host), comics), c.belongs) << c.host;
}

TEST(SiteHosts, UserSettingReplacesSingleEntries)
{
    VLTest::SiteHostsOverride hosts({shop}, QUrl(QStringLiteral("http://127.0.0.1:8080/")));
    EXPECT_EQ(VLSiteHosts::baseUrl(shop), QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(VLSiteHosts::authority(shop), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(VLSiteHosts::domain(shop), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(VLSiteHosts::url(shop, QStringLiteral("/page?a=1&b=2")),
        QUrl(QStringLiteral("http://127.0.0.1:8080/page?a=1&b=2")));
    EXPECT_EQ(VLSiteHosts::baseUrl(comics), QUrl(QStringLiteral("https://www.comics.org")));
}

TEST(SiteHosts, EntriesThatAreNoWebAddressAreIgnored)
{
    const QUrl shipped = VLSiteHosts::baseUrl(shop);
    const QVariant unusable[] = {
        QStringLiteral("ftp://127.0.0.1"),
        QStringLiteral("file:///etc"),
        QStringLiteral("not an address"),
        QStringLiteral("http://"),
        QStringLiteral("http://127.0.0.1/?query=1"),
        QStringLiteral("http://user:secret@127.0.0.1"),
        QVariant(qlonglong(42)),
    };
    for (const QVariant &entry : unusable) {
        VLTest::SiteHostsOverride hosts;
        hosts.set(shop, entry);
        EXPECT_EQ(VLSiteHosts::baseUrl(shop), shipped) << entry.toString().toStdString();
    }
}

TEST(SiteHosts, EnvironmentFileWinsOverTheUserSetting)
{
    VLTest::SiteHostsOverride hosts({shop, comics}, QUrl(QStringLiteral("http://127.0.0.1:8080")));
    const EnvironmentFile file(R"({"Submarino": "http://127.0.0.1:9090", "GrandComicsDatabase": 7})");
    EXPECT_EQ(VLSiteHosts::baseUrl(shop), QUrl(QStringLiteral("http://127.0.0.1:9090")));
    EXPECT_EQ(VLSiteHosts::baseUrl(comics), QUrl(QStringLiteral("http://127.0.0.1:8080")));
}

TEST(SiteHosts, UnreadableEnvironmentFileLeavesTheOtherLayers)
{
    const QUrl shipped = VLSiteHosts::baseUrl(shop);
    {
        const EnvironmentFile file("{ this is not JSON");
        EXPECT_EQ(VLSiteHosts::baseUrl(shop), shipped);
    }
    qputenv(VLSiteHosts::environmentVariable, "/no/such/folder/hosts.json");
    EXPECT_EQ(VLSiteHosts::baseUrl(shop), shipped);
    qunsetenv(VLSiteHosts::environmentVariable);
}

} // namespace
