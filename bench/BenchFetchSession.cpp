// What the fetch session adds to the managers it runs. Three managers of sites that answer at once
// (no page, no pause) look up the same rows twice in this run: once bare, watched by an observer
// that only counts their notifications (the baseline), and once through a fetch session, which
// groups them, follows every status and merges every result into its row. The session's time is
// printed beside the baseline's, for 1,000 and 10,000 rows, and the time per row of the two sizes
// beside each other. Each case runs several rounds, alternating with its baseline, and keeps its
// best round, so that both meet the same spells of a shared machine's load.
//
//     bench_fetch_session [rounds]      (default 5)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "fetch/VLFetchManager.h"
#include "fetch/VLFetchSession.h"
#include "fetch/VLFetcher.h"
#include "model/VLAttributeKeys.h"
#include "model/VLBook.h"
#include "model/VLFetchSessionLibrary.h"
#include "platform/VLNotificationCenter.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"

namespace {

namespace Key = VLAttributeKey;

const int siteCount = 3;

// A site that answers every code at once with a small record.
class ImmediateSite : public VLFetcher
{
public:
    explicit ImmediateSite(int site)
        : m_site(site)
    {
        setOrder(site);
    }
    QString type() const override { return QStringLiteral("Site%1").arg(m_site); }
    QString name() const override { return type(); }
    QString locale() const override { return QStringLiteral("US"); }
    QStringList fetchableKeys() const override
    {
        return {Key::title, Key::authors, Key::publisher, Key::pages, Key::series, Key::imageUrl};
    }
    QVariantMap fetchKeyIdentifierDictionary() const override { return {{Key::isbn, Key::originalIsbn}}; }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        const QString code = input.value(Key::originalIsbn).toString();
        dict().insert(Key::title, QStringLiteral("Title %1 of site %2").arg(code).arg(m_site));
        dict().insert(Key::authors, QVariantList {QStringLiteral("Author %1").arg(code), QStringLiteral("Second")});
        dict().insert(Key::publisher, QStringLiteral("Publisher %1").arg(m_site));
        dict().insert(Key::pages, 100 + m_site);
        if (m_site > 0)
            dict().insert(Key::series, QStringLiteral("Series"));
        setCurrentFetchKey(QString());
        fetchURLWithCurrentKey();
    }

private:
    int m_site;
};

class BenchLibrary : public VLFetchSessionLibrary
{
public:
    std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers() const override
    {
        std::vector<std::unique_ptr<VLSiteFetcher>> fetchers;
        for (int site = 0; site < siteCount; ++site)
            fetchers.push_back(std::make_unique<ImmediateSite>(site));
        return fetchers;
    }
    bool shouldFetchCoverImages() const override { return false; }
    void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order) const override
    {
        VLBook::transferDataFromSourceDictionary(source, destination, orderDictionary, order);
    }
};

QList<QVariantMap> rowsOf(int count)
{
    QList<QVariantMap> rows;
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append({{Key::isbn, QString::number(9780000000000LL + row)}});
    return rows;
}

void serveUntil(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The baseline: the managers alone, as the session would group them, with an observer that only
// counts what they post.
double bareManagers(const QList<QVariantMap> &rows)
{
    const BenchLibrary library;
    std::vector<std::unique_ptr<VLSiteFetcher>> made = library.makeFetchers();
    std::vector<std::unique_ptr<VLFetchManager>> managers;
    for (const std::unique_ptr<VLSiteFetcher> &site : made) {
        auto *fetcher = static_cast<ImmediateSite *>(site.get());
        managers.push_back(std::make_unique<VLFetchManager>(fetcher->type()));
        managers.back()->addFetcher(fetcher);
        managers.back()->setRequestedFetchKeys({Key::title, Key::authors, Key::publisher, Key::pages, Key::series});
    }
    QObject observer;
    qsizetype statuses = 0;
    qsizetype done = 0;
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetcher::statusUpdatedNotification, &observer, [&](const VLNotification &) { ++statuses; });
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetchManager::doneFetchingNotification, &observer, [&](const VLNotification &) { ++done; });
    const qsizetype expected = rows.size() * siteCount;

    QElapsedTimer timer;
    timer.start();
    for (const std::unique_ptr<VLFetchManager> &manager : managers)
        manager->fetchCodes(rows);
    serveUntil([&] { return done == expected; });
    const double time = seconds(timer);
    VLNotificationCenter::defaultCenter().removeObserver(&observer);
    return statuses == expected ? time : -1;
}

double session(const QList<QVariantMap> &rows)
{
    const BenchLibrary library;
    VLFetchSession session(&library);
    QElapsedTimer timer;
    timer.start();
    if (!session.start(rows))
        return -1;
    serveUntil([&] { return !session.isFetching(); });
    const double time = seconds(timer);
    // Every row merged: its title from the first site, its series from the second.
    const QVariantMap last = session.row(session.rowKeys().constLast())->dict;
    if (last.value(Key::title).toString().endsWith(QLatin1String("site 0")) && last.value(Key::series).isValid())
        return time;
    return -1;
}

struct Best
{
    double bare = std::numeric_limits<double>::max();
    double session = std::numeric_limits<double>::max();
};

Best measure(int rowCount, int rounds)
{
    const QList<QVariantMap> rows = rowsOf(rowCount);
    Best best;
    for (int round = 0; round < rounds; ++round) {
        const double bare = bareManagers(rows);
        const double through = session(rows);
        if (bare < 0 || through < 0) {
            std::fprintf(stderr, "a run did not deliver what it should\n");
            std::exit(1);
        }
        best.bare = std::min(best.bare, bare);
        best.session = std::min(best.session, through);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vellumo.fetch.info=false"));
    const QTemporaryDir settings;
    VLUserDefaults::setStandardFolder(settings.path());
    VLFetcher::setRequestPause(std::chrono::milliseconds(0));
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    measure(200, 1); // warm up both paths
    double perRow[2] = {};
    const int sizes[2] = {1000, 10000};
    for (int index = 0; index < 2; ++index) {
        const Best best = measure(sizes[index], rounds);
        perRow[index] = best.session / sizes[index] * 1e6;
        std::printf("%6d rows, %d managers: bare managers with a counting observer %8.1f ms, session %8.1f ms, "
                    "%.2fx (goal at most 1.5x); %.1f us per row\n",
            sizes[index], siteCount, best.bare * 1000, best.session * 1000, best.session / best.bare, perRow[index]);
    }
    std::printf("time per row, 10,000 rows against 1,000: %.2fx (goal within 1.3x)\n", perRow[1] / perRow[0]);
    return 0;
}
