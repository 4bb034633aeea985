#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

class VLFetchManager;
class VLFetchSessionLibrary;
class VLFetcher;
struct VLNotification;

// One online lookup of a batch of code dictionaries in a library's sites, as the item editor, the
// scan window, multiple add and backfill all run it. Every start makes fetchers of its own and
// groups them into one fetch manager per site type; every manager is handed the same rows, and
// each answer is merged into its row by the user's site order (a lower order wins whatever the
// order of arrival). The owner takes what it applies through the signals.
//
// A row is keyed by its six codes joined by "_" and holds the merged attributes ("dict") with its
// own non-empty codes under their "original" keys, a status text and the number of managers still
// to answer ("count"). Results are handled in a later pass of the event loop, one at a time and
// never inside the manager's own call; a result or status of a cancelled or replaced run, or of
// another session's fetchers, is never taken. The owner may cancel, start again or delete the
// session from any of its signals.
//
// Main thread only; it holds no widget.
class VLFetchSession : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        // The code dictionary handed to the managers.
        QVariantMap codes;
        QVariantMap dict;
        QString status;
        qint64 count = 0;
    };

    // "isbn", "lccn", "upc", "asin", "gcdn", "cbdbn": the order of a row key's parts.
    static const QStringList codeKeys;
    // Stands for the eight image keys among requested keys.
    static const QString coverKey;
    // The status of a row that no site has reported on yet.
    static const QString waitingStatus;

    // The library must outlive the session.
    explicit VLFetchSession(const VLFetchSessionLibrary *library, QObject *parent = nullptr);
    ~VLFetchSession() override;

    // The codes in codeKeys order joined by "_", a missing code as empty text, each used as it
    // stands: an ISBN alone is the ISBN followed by five "_".
    static QString rowKey(const QVariantMap &codes);
    // The "original" key a code travels under in a fetch: "isbn" -> "originalIsbn".
    static QString originalKey(const QString &codeKey);

    bool isFetching() const { return m_fetching; }
    // The rows of the last start, in the order given.
    QStringList rowKeys() const;
    // The row of the key, or null; it stays until the session starts again or goes.
    const Row *row(const QString &key) const;
    // A completed row's attributes, moved out to an owner that keeps them itself, so that adding to
    // them copies nothing; the row holds none after. Nothing for a row still asked about.
    QVariantMap takeCompletedRowDict(const QString &key);
    // The row's attributes with its own codes also under their plain keys, so that the codes the
    // user or the item supplied replace any a site returned; empty for a key that is no row.
    QVariantMap attributesForRow(const QString &key) const;
    // The run's fetchers (class names, in the user's order) and managers (one per type, in the
    // order each type first occurs); empty once the run has completed or was cancelled.
    QStringList fetcherClassNames() const;
    // The sites' display names, in the same order.
    QStringList fetcherNames() const;
    qsizetype fetcherCount() const { return qsizetype(m_fetchers.size()); }
    QList<VLFetchManager *> managers() const { return m_managers; }

    // The keys to ask for from the next start on. Nothing (the default): every fetcher's own keys,
    // less the image keys when the library wants no covers. A list (backfill's form): only the
    // fetchers that can fill one of them are asked, every manager asks for all of them, "cover"
    // stands for the eight image keys, and the cover setting plays no part.
    void setRequestedKeys(const std::optional<QStringList> &keys) { m_requestedKeys = keys; }
    std::optional<QStringList> requestedKeys() const { return m_requestedKeys; }

    // Looks the code dictionaries up, one row per distinct key that holds a code, and answers
    // whether it started. Refused, and nothing changed, while a run is in progress, when no row
    // holds a code or when no manager forms. A start replaces the rows of the run before.
    bool start(const QList<QVariantMap> &codeDictionaries);
    // Ends the run: nothing is merged or signalled after it, even a result already on its way.
    // The rows keep what they had until the next start.
    void cancel();

Q_SIGNALS:
    // A fetcher working on the row reported, or the row completed.
    void rowStatusChanged(const QString &rowKey);
    // One manager's result was merged into the row; told of the results that came while the signal
    // was connected. The userInfo is the manager's done notification's, its "itemDict" cleaned as
    // the row took it (empty texts and lists left out, no "locale" from a result that found
    // nothing); takenKeys are the order-dictionary keys the row took from it.
    void resultMerged(const QString &rowKey, const QVariantMap &userInfo, const QStringList &takenKeys);
    // Every manager has answered for the row; its status is "ok", or "no data" when no site found
    // anything beyond its codes.
    void rowCompleted(const QString &rowKey);
    // Every row has completed; the run's fetchers and managers are gone.
    void finished();

private:
    struct Entry
    {
        QString key;
        Row row;
    };

    // A manager's answer, waiting for the later pass that takes it. Its result is held as the row
    // takes it, copied out of the manager's dictionary into the entries of the answers waiting:
    // the manager then frees its own at once, as it does with no session, where a batch of
    // dictionaries freed in the later pass would have left the heap scattered for the managers
    // that go on allocating.
    struct Answer
    {
        quint64 generation = 0;
        qsizetype index = -1;
        // Whether the result is held whole, for an owner that follows every result, rather than
        // without the values that a better result before it will supply.
        bool whole = true;
        // The result's place in m_answerEntries, in key order.
        qsizetype firstEntry = 0;
        qsizetype entryCount = 0;
        qint64 order = 0;
        // The rest of the manager's userInfo.
        QVariant fetcher;
        QVariant count;
    };

    bool formManagers();
    void observe();
    void dropRun();
    void statusUpdated(const VLNotification &notification);
    void managerDone(const VLNotification &notification);
    void takeResults();
    void clearAnswers();
    void takeResult(const Answer &answer);

    const VLFetchSessionLibrary *m_library;
    std::optional<QStringList> m_requestedKeys;

    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_entryIndex;
    // Each row's orders (the merged keys' many slots) in turn, in one block: kept as a dictionary
    // per row they were a third of the allocations a row holds, scattered over the heap.
    std::vector<qint64> m_orders;
    // The same in the order the results come, merged or still waiting: the best order of those
    // that hold each key, which a waiting value no better than it will never replace.
    std::vector<qint64> m_promisedOrders;

    // The run.
    QList<VLFetcher *> m_fetchers;
    QList<VLFetchManager *> m_managers;
    QSet<QObject *> m_runObjects;
    qsizetype m_rowsOwed = 0;
    // A completed row's status, in the language of the run's start.
    QString m_foundStatus;
    QString m_nothingFoundStatus;
    bool m_fetching = false;
    // Grows with every start, cancel and completion, so that work queued for a run can tell it is
    // over.
    quint64 m_generation = 0;
    // Answers of managers in the order they came, the next to take, their results' entries, and
    // whether a call to take them is queued. Emptied, keeping their room, once all are taken.
    std::vector<Answer> m_answers;
    size_t m_nextAnswer = 0;
    std::vector<std::pair<QString, QVariant>> m_answerEntries;
    bool m_answersQueued = false;
};
