#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QNetworkAccessManager;
class VLFetcher;

// Runs the fetchers of one site identifier as a chain, in the user's order, over a list of code
// dictionaries, one at a time: the fetchers are asked one after another until one hands back a
// result (the first result wins), and every finished code dictionary is announced with
// "VLFetchManagerDoneFetching".
//
// The manager owns the network access of its fetchers (cookies in memory, no cache). It takes
// only the hand-over of the fetch it waits for, and starts the next fetch once the hand-over has
// returned, never inside it, so a long run keeps a flat stack and observers of the done
// notification may cancel the run or delete the manager. The next fetch starts from the event
// loop; after a fetcher that answered at once, from the call that started it, for up to a couple
// of milliseconds before the event loop gets its turn. So an observer that stops the run cancels
// it: deleteLater() alone lets it go on until the event loop deletes the manager. Main thread only.
class VLFetchManager : public QObject
{
    Q_OBJECT

public:
    // "VLFetchManagerDoneFetching": object the manager; userInfo exactly "fetcher" (the class name
    // of the fetcher heard from last), "itemDict" (the input entries, and a winner's result with
    // its "order") and "count" (the number of fetchers of the run).
    static const QString doneFetchingNotification;
    static const QString fetcherKey;
    static const QString itemDictKey;
    static const QString countKey;
    static const QString orderKey;

    // The key a code travels under to the fetchers: "isbn" -> "originalIsbn".
    static QString originalKey(const QString &codeKey);

    explicit VLFetchManager(const QString &type, QObject *parent = nullptr);
    ~VLFetchManager() override;

    QString type() const { return m_type; }

    // The chain, in the order the fetchers are asked. The manager does not own them; a fetcher
    // destroyed during a run counts as one that gave up.
    QList<VLFetcher *> fetchers() const;
    void setFetchers(const QList<VLFetcher *> &fetchers);
    // Appends a fetcher and points it at this manager.
    void addFetcher(VLFetcher *fetcher);

    // What every fetcher is asked to extract; empty: each its own fetchable keys.
    QStringList requestedFetchKeys() const { return m_requestedFetchKeys; }
    void setRequestedFetchKeys(const QStringList &keys) { m_requestedFetchKeys = keys; }

    qsizetype fetcherCount() const { return m_fetcherCount; }
    qsizetype fetcherIndex() const { return m_fetcherIndex; }
    qsizetype idIndex() const { return m_idIndex; }
    QList<QVariantMap> codes() const { return m_codes; }
    // The input of the current code dictionary, then its result.
    QVariantMap dict() const { return m_dict; }
    bool isFetching() const { return m_running; }

    // Starts a run over the code dictionaries ("isbn" -> code...); a run in progress ends first.
    void fetchCodes(const QList<QVariantMap> &codes);
    // Ends the run: every fetcher of the chain cancelled, nothing started or posted after it.
    void cancelFetch();

    // A fetcher's hand-over: its result, or nothing when it gave up. Taken only from the fetcher
    // and run the manager waits for; any other is ignored.
    void handleFetchDictionary(const std::optional<QVariantMap> &result, VLFetcher *fetcher, quint64 run);

    // The network access the fetchers of this manager share.
    QNetworkAccessManager *networkAccessManager();

private:
    void fetchAtCurrentIndex();
    void scheduleFetch();
    // Fetches from the event loop, then goes on with the next fetch for as long as each fetcher
    // answers at once and its time slice lasts.
    void runFetches();
    void takeHandOver(const std::optional<QVariantMap> &result, const QString &className, qint64 order);
    void fetcherDestroyed(QObject *fetcher);

    QString m_type;
    QList<QPointer<VLFetcher>> m_fetchers;
    QStringList m_requestedFetchKeys;

    // The run: its chain as it was at the start, with the class names kept for fetchers that are
    // destroyed on the way.
    QList<QPointer<VLFetcher>> m_chain;
    QStringList m_chainClassNames;
    QList<QVariantMap> m_codes;
    qsizetype m_fetcherCount = 0;
    qsizetype m_fetcherIndex = 0;
    qsizetype m_idIndex = 0;
    QVariantMap m_dict;
    bool m_running = false;
    // Grows with every start and cancel of a run, so that work queued for an earlier one can tell.
    quint64 m_runGeneration = 0;
    // While runFetches() is on the stack: the next fetch it is to start, by the generation of the
    // run that asked for it.
    bool m_inFetchLoop = false;
    std::optional<quint64> m_fetchDue;

    // The fetch being waited for: its fetcher (compared by address, also once destroyed) and run.
    const QObject *m_waitingFor = nullptr;
    quint64 m_waitingRun = 0;
    quint64 m_lastRun = 0;

    QNetworkAccessManager *m_networkAccessManager = nullptr;
};
