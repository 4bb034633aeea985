// How much a fetch chain adds to the requests it sends. Five sites over a list of codes: the
// first four answer 404 and give up, the fifth answers a small page. The same requests, one after
// another, through a plain QNetworkAccessManager to the same loopback server are the baseline of
// the same run; the ratio of the time per request is printed, with no pause and with a 20 ms pause.
//
//     bench_fetch_chain [codes]      (default 200)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "LoopbackHttpServer.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetcher.h"
#include "foundation/VLSiteHosts.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLUserDefaults.h"

namespace {

const int siteCount = 5;

QString pagePath(int site, int code)
{
    return QStringLiteral("/site%1/item/%2").arg(site).arg(code);
}

// One page per code; a page that is not there ends the fetch with nothing.
class SiteFetcher : public VLFetcher
{
public:
    SiteFetcher(QUrl base, int site)
        : m_base(std::move(base))
        , m_site(site)
    {
    }
    QString type() const override { return QStringLiteral("Bench"); }
    QString name() const override { return QStringLiteral("Site %1").arg(m_site); }
    QStringList fetchableKeys() const override { return {QStringLiteral("title")}; }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        const QString page = QStringLiteral("main");
        fetchKeys().append(page);
        fetchDict().insert(page, QUrl(m_base.toString() + pagePath(m_site, input.value("originalIsbn").toInt())));
        setCurrentFetchKey(page);
        fetchURLWithCurrentKey();
    }
    void processData() override
    {
        if (!data() || httpStatus() != 200) {
            bail(QStringLiteral("not found"));
            return;
        }
        dict().insert(QStringLiteral("title"), QString::fromUtf8(*data()));
        advanceToNextFetchKey();
    }

private:
    QUrl m_base;
    int m_site;
};

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The same requests as the chain sends, one after another, each after the same pause as the
// chain's, waited for on a precise timer as the chain waits: what is left between the two is what
// the chain adds, where the pause alone also pays the machine's wake-up after each wait.
double plainRequests(const VLTest::LoopbackHttpServer &server, int codes, std::chrono::milliseconds pause = {})
{
    QNetworkAccessManager manager;
    QElapsedTimer timer;
    timer.start();
    for (int code = 0; code < codes; ++code) {
        for (int site = 0; site < siteCount; ++site) {
            if (pause.count() > 0) {
                QEventLoop wait;
                QTimer::singleShot(pause, Qt::PreciseTimer, &wait, &QEventLoop::quit);
                wait.exec();
            }
            QNetworkReply *reply
                = manager.get(QNetworkRequest(QUrl(server.baseUrl().toString() + pagePath(site, code))));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->readAll();
            reply->deleteLater();
        }
    }
    return seconds(timer);
}

double chainRequests(const VLTest::LoopbackHttpServer &server, int codes)
{
    std::vector<std::unique_ptr<SiteFetcher>> fetchers;
    VLFetchManager manager(QStringLiteral("Bench"));
    for (int site = 0; site < siteCount; ++site) {
        fetchers.push_back(std::make_unique<SiteFetcher>(server.baseUrl(), site));
        manager.addFetcher(fetchers.back().get());
    }
    QList<QVariantMap> input;
    for (int code = 0; code < codes; ++code)
        input.append({{QStringLiteral("isbn"), QString::number(code)}});

    QEventLoop loop;
    QObject observer;
    int done = 0;
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetchManager::doneFetchingNotification, &observer, [&](const VLNotification &) {
            if (++done == codes)
                loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    manager.fetchCodes(input);
    loop.exec();
    return seconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vellumo.fetch.info=false"));
    const int codes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    VLTest::LoopbackHttpServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "no loopback server\n");
        return 1;
    }
    for (int code = 0; code < codes; ++code)
        server.setPage(pagePath(siteCount - 1, code), "<html>found</html>");
    // The server is named as a plain http site, in settings of this run only, so that the
    // fetchers do not make its addresses https.
    const QTemporaryDir settings;
    VLUserDefaults::setStandardFolder(settings.path());
    VLUserDefaults::standardUserDefaults().setObject(
        VLSiteHosts::userDefaultsKey, QVariantMap {{QStringLiteral("BenchSite"), server.baseUrl().toString()}});
    const int requests = codes * siteCount;

    plainRequests(server, 5); // warm up both paths
    const double baseline = plainRequests(server, codes) / requests * 1000;
    std::printf("plain QNetworkAccessManager: %.3f ms per request (%d requests)\n", baseline, requests);
    for (const int pause : {0, 20}) {
        VLFetcher::setRequestPause(std::chrono::milliseconds(pause));
        const double chain = chainRequests(server, codes) / requests * 1000;
        std::printf("fetch chain, pause %2d ms:    %.3f ms per request, %.2fx the plain time, %.3f ms more\n", pause,
            chain, chain / baseline, chain - baseline);
        if (pause > 0) {
            const double paused = plainRequests(server, codes, std::chrono::milliseconds(pause)) / requests * 1000;
            std::printf("plain, each after a %2d ms timer: %.3f ms per request; the chain %.3f ms more\n", pause,
                paused, chain - paused);
        }
    }
    return 0;
}
