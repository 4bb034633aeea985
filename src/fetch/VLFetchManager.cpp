#include "fetch/VLFetchManager.h"

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <chrono>
#include <utility>

#include "fetch/VLFetchLog.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLPageRequest.h"
#include "foundation/DictionaryCategory.h"
#include "foundation/StringCategory.h"
#include "platform/VLNotificationCenter.h"

const QString VLFetchManager::doneFetchingNotification = QStringLiteral("VLFetchManagerDoneFetching");
const QString VLFetchManager::fetcherKey = QStringLiteral("fetcher");
const QString VLFetchManager::itemDictKey = QStringLiteral("itemDict");
const QString VLFetchManager::countKey = QStringLiteral("count");
const QString VLFetchManager::orderKey = QStringLiteral("order");

VLFetchManager::VLFetchManager(const QString &type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
}

VLFetchManager::~VLFetchManager()
{
    cancelFetch();
}

QList<VLFetcher *> VLFetchManager::fetchers() const
{
    QList<VLFetcher *> fetchers;
    fetchers.reserve(m_fetchers.size());
    for (const QPointer<VLFetcher> &fetcher : m_fetchers)
        fetchers.append(fetcher);
    return fetchers;
}

void VLFetchManager::setFetchers(const QList<VLFetcher *> &fetchers)
{
    m_fetchers.clear();
    for (VLFetcher *fetcher : fetchers) {
        m_fetchers.append(fetcher);
        if (fetcher)
            connect(fetcher, &QObject::destroyed, this, &VLFetchManager::fetcherDestroyed, Qt::UniqueConnection);
    }
}

void VLFetchManager::addFetcher(VLFetcher *fetcher)
{
    if (!fetcher)
        return;
    setFetchers(fetchers() << fetcher);
    fetcher->setFetchManager(this);
}

void VLFetchManager::fetchCodes(const QList<QVariantMap> &codes)
{
    cancelFetch();
    m_chain = m_fetchers;
    m_chainClassNames.clear();
    for (const QPointer<VLFetcher> &fetcher : std::as_const(m_chain))
        m_chainClassNames.append(fetcher ? fetcher->className() : QString());
    m_fetcherCount = m_chain.size();
    m_fetcherIndex = 0;
    m_idIndex = 0;
    m_codes = codes;
    m_dict.clear();
    if (codes.isEmpty())
        return;
    m_running = true;
    scheduleFetch();
}

QString VLFetchManager::originalKey(const QString &codeKey)
{
    // A few code types, each asked for with every code fetched: made once a type.
    thread_local QHash<QString, QString> made;
    auto found = made.constFind(codeKey);
    if (found == made.cend())
        found = made.insert(codeKey, QStringLiteral("original") + VLCategory::capitalizedFirstLetterString(codeKey));
    return *found;
}

void VLFetchManager::cancelFetch()
{
    ++m_runGeneration;
    m_running = false;
    m_waitingFor = nullptr;
    m_waitingRun = 0;
    for (const QPointer<VLFetcher> &fetcher : std::as_const(m_chain)) {
        if (fetcher && fetcher->fetchManager() == this)
            fetcher->cancelFetch();
    }
}

namespace {

// How long fetchers that answer at once are run one after another before the event loop gets a
// turn: well under a frame, so that the windows stay live through a long run of such answers.
constexpr std::chrono::milliseconds fetchSlice(2);

} // namespace

void VLFetchManager::scheduleFetch()
{
    if (m_inFetchLoop) {
        m_fetchDue = m_runGeneration;
        return;
    }
    const quint64 generation = m_runGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_runGeneration)
                runFetches();
        },
        Qt::QueuedConnection);
}

// Going through the event loop between two fetches costs a wake-up of the loop through the system,
// about as much as a fetch whose fetcher answers at once (a site with nothing to ask for the code,
// a refusal, a catalogue in memory).
void VLFetchManager::runFetches()
{
    const QPointer<VLFetchManager> self(this);
    const bool outerLoop = std::exchange(m_inFetchLoop, true);
    QElapsedTimer slice;
    slice.start();
    std::optional<quint64> due = m_runGeneration;
    while (due && *due == m_runGeneration) {
        fetchAtCurrentIndex();
        if (!self)
            return;
        due = std::exchange(m_fetchDue, std::nullopt);
        if (due && slice.elapsed() >= fetchSlice.count())
            break;
    }
    m_inFetchLoop = outerLoop;
    if (due && *due == m_runGeneration)
        scheduleFetch();
}

void VLFetchManager::fetchAtCurrentIndex()
{
    if (!m_running)
        return;
    if (m_idIndex >= m_codes.size()) {
        m_running = false;
        return;
    }
    m_dict.clear();
    const QVariantMap &codes = m_codes.at(m_idIndex);
    for (auto code = codes.cbegin(); code != codes.cend(); ++code)
        m_dict.insert(originalKey(code.key()), code.value());

    VLFetcher *fetcher = m_chain.value(m_fetcherIndex);
    if (!fetcher) {
        // Destroyed before its turn, or a run without fetchers: it found nothing.
        takeHandOver(std::nullopt, m_chainClassNames.value(m_fetcherIndex), 0);
        return;
    }
    if (fetcher->isBusy()) {
        // Still working for someone else: refused, and it stays theirs.
        qCWarning(vellumoFetch).noquote() << fetcher->name() << "is busy with another fetch";
        takeHandOver(std::nullopt, fetcher->className(), 0);
        return;
    }
    fetcher->setRequestedFetchKeys(m_requestedFetchKeys.isEmpty() ? fetcher->fetchableKeys() : m_requestedFetchKeys);
    fetcher->setFetchManager(this);
    m_waitingFor = fetcher;
    m_waitingRun = ++m_lastRun;
    fetcher->startFetching(m_dict, m_waitingRun);
}

void VLFetchManager::handleFetchDictionary(const std::optional<QVariantMap> &result, VLFetcher *fetcher, quint64 run)
{
    if (!fetcher || !m_running || fetcher != m_waitingFor || run != m_waitingRun) {
        qCDebug(vellumoFetch) << "ignored a hand-over the manager does not wait for";
        return;
    }
    takeHandOver(result, fetcher->className(), fetcher->order());
}

void VLFetchManager::takeHandOver(const std::optional<QVariantMap> &result, const QString &className, qint64 order)
{
    m_waitingFor = nullptr;
    m_waitingRun = 0;
    if (result) {
        // The result's entries win over the codes it was asked with; as a fetcher's result holds
        // those codes already, it is taken whole and only what it lacks is added.
        QVariantMap merged = *result;
        for (auto entry = m_dict.cbegin(); entry != m_dict.cend(); ++entry) {
            if (!merged.contains(entry.key()))
                merged.insert(entry.key(), entry.value());
        }
        merged.insert(orderKey, order);
        m_dict = std::move(merged);
    }
    if (!result && m_fetcherIndex + 1 < m_fetcherCount) {
        ++m_fetcherIndex;
        scheduleFetch();
        return;
    }

    // Observers may cancel the run, start another or delete the manager while it is posted.
    const quint64 generation = m_runGeneration;
    const QPointer<VLFetchManager> self(this);
    VLNotificationCenter::defaultCenter().post(doneFetchingNotification, QVariant::fromValue<QObject *>(this),
        {
            {fetcherKey, className},
            // Shared, not copied: the next code's entries detach m_dict from what observers keep.
            {itemDictKey, m_dict},
            {countKey, qlonglong(m_fetcherCount)},
        });
    if (!self || generation != m_runGeneration)
        return;
    ++m_idIndex;
    m_fetcherIndex = 0;
    scheduleFetch();
}

void VLFetchManager::fetcherDestroyed(QObject *fetcher)
{
    if (!m_running || fetcher != m_waitingFor)
        return;
    m_waitingFor = nullptr;
    m_waitingRun = 0;
    // Not inside the fetcher's destructor: the done notification runs the observers.
    const quint64 generation = m_runGeneration;
    const QString className = m_chainClassNames.value(m_fetcherIndex);
    QMetaObject::invokeMethod(
        this,
        [this, generation, className] {
            if (generation == m_runGeneration && m_running)
                takeHandOver(std::nullopt, className, 0);
        },
        Qt::QueuedConnection);
}

QNetworkAccessManager *VLFetchManager::networkAccessManager()
{
    if (!m_networkAccessManager)
        m_networkAccessManager = VLPageRequest::makeNetworkAccessManager(this);
    return m_networkAccessManager;
}
