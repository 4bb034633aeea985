// What the fetch session adds to the managers it runs. Three managers of sites that answer at once
// (no page, no pause) look up the same rows twice in this run: once bare, watched by an observer
// that only counts their notifications (the baseline), and once through a fetch session, which
// groups them, follows every status and merges every result into its row. The session's time is
// printed beside the baseline's, for 1,000 and 10,000 rows, and the time per row of the two sizes
// beside each other. Each case runs several rounds, alternating with its baseline, and keeps its
// best round, so that both meet the same spells of a shared machine's load; the processor time of
// each is printed too, as the wall clock of a busy machine also counts the waits for a processor.
//
//     bench_fetch_session [rounds]      (default 5)

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "BenchChild.h"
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
    const VLMergedKeys &mergedKeys() const override { return VLBook::mergedKeys(); }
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

// A run's wall-clock and processor seconds; negative when it did not deliver what it should.
struct Times
{
    double seconds = -1;
    double processor = -1;
};

Times timesOf(const Stopwatch &timer)
{
    return {timer.seconds(), timer.processor()};
}

// The baseline: the managers alone, as the session would group them, with an observer that only
// counts what they post.
Times bareManagers(const QList<QVariantMap> &rows)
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

    const Stopwatch timer;
    for (const std::unique_ptr<VLFetchManager> &manager : managers)
        manager->fetchCodes(rows);
    serveUntil([&] { return done == expected; });
    const Times times = timesOf(timer);
    VLNotificationCenter::defaultCenter().removeObserver(&observer);
    return statuses == expected ? times : Times();
}

Times session(const QList<QVariantMap> &rows)
{
    const BenchLibrary library;
    VLFetchSession session(&library);
    const Stopwatch timer;
    if (!session.start(rows))
        return {};
    serveUntil([&] { return !session.isFetching(); });
    const Times times = timesOf(timer);
    // Every row merged: its title from the first site, its series from the second.
    const QVariantMap last = session.row(session.rowKeys().constLast())->dict;
    if (last.value(Key::title).toString().endsWith(QLatin1String("site 0")) && last.value(Key::series).isValid())
        return times;
    return {};
}

struct Best
{
    Times bare {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Times session {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
};

void keepBest(Times &best, const Times &round)
{
    best.seconds = std::min(best.seconds, round.seconds);
    best.processor = std::min(best.processor, round.processor);
}

Best measure(int rowCount, int rounds)
{
    const QList<QVariantMap> rows = rowsOf(rowCount);
    Best best;
    for (int round = 0; round < rounds; ++round) {
        const Times bare = bareManagers(rows);
        const Times through = session(rows);
        if (bare.seconds < 0 || through.seconds < 0) {
            std::fprintf(stderr, "a run did not deliver what it should\n");
            std::exit(1);
        }
        keepBest(best.bare, bare);
        keepBest(best.session, through);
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
        perRow[index] = best.session.seconds / sizes[index] * 1e6;
        std::printf("%6d rows, %d managers: bare managers with a counting observer %8.1f ms, session %8.1f ms, "
                    "%.2fx (goal at most 1.5x); %.1f us per row\n",
            sizes[index], siteCount, best.bare.seconds * 1000, best.session.seconds * 1000,
            best.session.seconds / best.bare.seconds, perRow[index]);
        std::printf("%6d rows, processor time: bare %8.1f ms, session %8.1f ms, %.2fx\n", sizes[index],
            best.bare.processor * 1000, best.session.processor * 1000, best.session.processor / best.bare.processor);
    }
    std::printf("time per row, 10,000 rows against 1,000: %.2fx (goal within 1.3x)\n", perRow[1] / perRow[0]);
    return 0;
}
