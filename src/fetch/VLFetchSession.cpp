#include "fetch/VLFetchSession.h"

#include <QMetaMethod>
#include <QPointer>
#include <QVarLengthArray>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "fetch/VLFetchManager.h"
#include "fetch/VLFetcher.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetchSessionLibrary.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"

const QStringList VLFetchSession::codeKeys = {VLAttributeKey::isbn, VLAttributeKey::lccn, VLAttributeKey::upc,
    VLAttributeKey::asin, VLAttributeKey::gcdn, VLAttributeKey::cbdbn};
const QString VLFetchSession::coverKey = QStringLiteral("cover");
const QString VLFetchSession::waitingStatus = QStringLiteral("-");

namespace {

const QStringList &originalCodeKeys()
{
    static const QStringList keys = [] {
        QStringList originals;
        for (const QString &code : VLFetchSession::codeKeys)
            originals << VLFetchSession::originalKey(code);
        return originals;
    }();
    return keys;
}

// Looked up for every key of every result, nearly all of which are no code: those are told by
// their first letter, without hashing the key. The letters are a handful, compared in place: a
// search of a text for a letter is a call of its own, at the cost of the rest of the look.
bool isOriginalCodeKey(const QString &key)
{
    static const QSet<QString> keys(originalCodeKeys().cbegin(), originalCodeKeys().cend());
    static const QString initials = [] {
        QString letters;
        for (const QString &original : originalCodeKeys()) {
            if (!original.isEmpty() && !letters.contains(original.front()))
                letters += original.front();
        }
        return letters;
    }();
    return !key.isEmpty() && std::find(initials.cbegin(), initials.cend(), key.front()) != initials.cend()
        && keys.contains(key);
}

// Calls found(place in codeKeys, code) for each code the dictionary holds, in the dictionary's
// order. A row's dictionary names every code type and leaves all but one or two empty: walking it
// once costs less than looking up each type.
template <class Found> void forEachCode(const QVariantMap &codes, Found &&found)
{
    for (auto entry = codes.cbegin(); entry != codes.cend(); ++entry) {
        const QString code = entry.value().toString();
        if (code.isEmpty())
            continue;
        const qsizetype place = VLFetchSession::codeKeys.indexOf(entry.key());
        if (place >= 0)
            found(place, code);
    }
}

const QMetaMethod &resultMergedSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&VLFetchSession::resultMerged);
    return signal;
}

bool holdsCode(const QVariantMap &codes)
{
    // A dictionary of a dropped or scanned list holds a code or two: walked, as for its row key.
    if (codes.size() <= VLFetchSession::codeKeys.size()) {
        bool found = false;
        forEachCode(codes,
            [&found](qsizetype, const QString &code) { found = found || VLCategory::containsNonWhitespace(code); });
        return found;
    }
    for (const QString &code : VLFetchSession::codeKeys) {
        if (VLCategory::containsNonWhitespace(codes.value(code).toString()))
            return true;
    }
    return false;
}

// A site that writes an empty text or an empty list has found nothing for that key; merged as a
// value, it would erase what another site or the item itself holds.
bool isEmptyAnswer(const QVariant &value)
{
    // Looked at where it is held: a copy of every value of every result costs as much as the look.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isEmpty();
    case QMetaType::QVariantList:
        return static_cast<const QVariantList *>(value.constData())->isEmpty();
    case QMetaType::QStringList:
        return static_cast<const QStringList *>(value.constData())->isEmpty();
    default:
        return !value.isValid();
    }
}

// Per merged key of a row, the best order among the results that came for it so far and hold a
// value for the key. The results are merged in the order they came, so a value of a result whose
// order is no better is certain to be left by the merge.
struct Promises
{
    const VLMergedKeys &keys;
    // The row's orders, one slot per merged key.
    qint64 *orders = nullptr;
    // Whether the values certain to be left may be let go now: not when the owner is handed every
    // result whole.
    bool leaveOut = false;

    // Whether the value is kept for the merge, recording its order if it may be taken.
    bool keep(const QString &key, qint64 order) const
    {
        // The country and the currency are read again with a price of the same result, whatever
        // their own orders; no merge reads any other key it does not take ("order", the codes).
        const VLMergedKeys::Entry *merged = keys.find(key);
        if (!merged)
            return !leaveOut || key == VLAttributeKey::priceLocale;
        if (key == VLAttributeKey::locale)
            return true;
        qint64 &promised = orders[size_t(keys.slotOf(merged))];
        if (promised != VLMergedKeys::noOrder && promised <= order)
            return !leaveOut;
        promised = order;
        return true;
    }
};

// The result as a row takes it, appended to the entries, and its order: empty answers left out,
// and the site's country (with the currency that would come with it) only from a site that found
// something beyond the codes it was asked: a catalogue that found nothing must not set a new
// item's country. Values a better result that came before will supply are left out when they may
// be: let go at once by the manager that made them, rather than all of a batch's at once later,
// cold and in a burst that outruns the allocator's caches.
qint64 appendCleanedResult(
    std::vector<std::pair<QString, QVariant>> &entries, const QVariantMap &result, const Promises &promises)
{
    const auto first = qsizetype(entries.size());
    bool foundSomething = false;
    const auto orderEntry = result.constFind(VLFetchManager::orderKey);
    const qint64 order = orderEntry != result.cend() ? orderEntry->toLongLong() : 0;
    for (auto entry = result.cbegin(); entry != result.cend(); ++entry) {
        const QString &key = entry.key();
        // A value that is there matters only until the result is known to have found something,
        // usually with its first key: the rest of its keys are not told apart.
        const bool empty = isEmptyAnswer(entry.value());
        if ((empty || !foundSomething) && key != VLFetchManager::orderKey && !isOriginalCodeKey(key)) {
            if (empty)
                continue;
            if (key != VLAttributeKey::locale && key != VLAttributeKey::priceLocale)
                foundSomething = true;
        }
        if (promises.orders && !promises.keep(key, order))
            continue;
        entries.emplace_back(key, entry.value());
    }
    if (!foundSomething) {
        entries.erase(std::remove_if(entries.begin() + first, entries.end(),
                          [](const std::pair<QString, QVariant> &entry) {
                              return entry.first == VLAttributeKey::locale
                                  || entry.first == VLAttributeKey::priceLocale;
                          }),
            entries.end());
    }
    return order;
}

// The entries as a dictionary, for an owner that follows every result.
QVariantMap dictionaryOf(VLFetchedEntries entries)
{
    // Already in key order: each is placed at the end with one comparison and no search.
    std::map<QString, QVariant> dictionary;
    for (const auto &[key, value] : entries)
        dictionary.emplace_hint(dictionary.end(), key, value);
    return QVariantMap(std::move(dictionary));
}

// The row's own codes are no data a site found.
bool holdsFoundData(const QVariantMap &dict)
{
    for (auto entry = dict.cbegin(); entry != dict.cend(); ++entry) {
        if (!isOriginalCodeKey(entry.key()))
            return true;
    }
    return false;
}

// The keys whose value came from a result of the order, in key order.
QStringList keysOfOrder(const VLMergedKeys &merged, VLMergeOrders orders, qint64 order)
{
    QStringList keys;
    for (size_t slot = 0; slot < orders.size(); ++slot) {
        if (orders[slot] == order)
            keys << merged.keyAt(qsizetype(slot));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The keys appended to the list, each once, less the image keys.
void addKeysWithoutImages(QStringList &list, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (!VLAttributeKey::imageKeys.contains(key) && !list.contains(key))
            list << key;
    }
}

bool meets(const QStringList &keys, const QStringList &wanted)
{
    for (const QString &key : keys) {
        if (wanted.contains(key))
            return true;
    }
    return false;
}

} // namespace

VLFetchSession::VLFetchSession(const VLFetchSessionLibrary *library, QObject *parent)
    : QObject(parent)
    , m_library(library)
{
}

VLFetchSession::~VLFetchSession()
{
    VLNotificationCenter::defaultCenter().removeObserver(this);
    if (m_fetching)
        dropRun();
}

QString VLFetchSession::rowKey(const QVariantMap &codes)
{
    // Made in one piece: a dropped list of thousands of codes asks for a key per code, nearly
    // always of a dictionary that holds that one code and nothing else, which is quicker walked
    // than searched six times.
    QVarLengthArray<QString, 8> parts(codeKeys.size());
    if (codes.size() <= codeKeys.size()) {
        // An empty code leaves its place empty, whatever its key.
        forEachCode(codes, [&parts](qsizetype position, const QString &code) { parts[position] = code; });
    } else {
        for (qsizetype position = 0; position < codeKeys.size(); ++position) {
            const auto found = codes.constFind(codeKeys.at(position));
            if (found != codes.cend())
                parts[position] = found->toString();
        }
    }
    qsizetype length = parts.size() - 1;
    for (const QString &part : parts)
        length += part.size();
    QString key(length, Qt::Uninitialized);
    QChar *out = key.data();
    for (qsizetype position = 0; position < parts.size(); ++position) {
        if (position > 0)
            *out++ = QLatin1Char('_');
        out = std::copy(parts.at(position).cbegin(), parts.at(position).cend(), out);
    }
    return key;
}

QString VLFetchSession::originalKey(const QString &codeKey)
{
    return VLFetchManager::originalKey(codeKey);
}

QStringList VLFetchSession::rowKeys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        keys << entry.key;
    return keys;
}

const VLFetchSession::Row *VLFetchSession::row(const QString &key) const
{
    const auto index = m_entryIndex.constFind(key);
    return index == m_entryIndex.cend() ? nullptr : &m_entries[size_t(*index)].row;
}

QVariantMap VLFetchSession::takeCompletedRowDict(const QString &key)
{
    const auto index = m_entryIndex.constFind(key);
    if (index == m_entryIndex.cend())
        return {};
    Row &found = m_entries[size_t(*index)].row;
    return found.count == 0 ? std::exchange(found.dict, {}) : QVariantMap();
}

QVariantMap VLFetchSession::attributesForRow(const QString &key) const
{
    const Row *found = row(key);
    if (!found)
        return {};
    QVariantMap attributes = found->dict;
    forEachCode(found->codes, [&](qsizetype code, const QString &) {
        const QVariant asked = found->dict.value(originalCodeKeys().at(code));
        if (asked.isValid())
            attributes.insert(codeKeys.at(code), asked);
    });
    return attributes;
}

QStringList VLFetchSession::fetcherClassNames() const
{
    QStringList names;
    for (const VLFetcher *fetcher : m_fetchers)
        names << fetcher->className();
    return names;
}

QStringList VLFetchSession::fetcherNames() const
{
    QStringList names;
    for (const VLFetcher *fetcher : m_fetchers)
        names << fetcher->name();
    return names;
}

bool VLFetchSession::start(const QList<QVariantMap> &codeDictionaries)
{
    if (m_fetching || !m_library)
        return false;

    // Sized once: a scanned or dropped list may hold thousands of codes.
    std::vector<Entry> entries;
    entries.reserve(size_t(codeDictionaries.size()));
    QHash<QString, qsizetype> entryIndex;
    entryIndex.reserve(codeDictionaries.size());
    QList<QVariantMap> codes;
    codes.reserve(codeDictionaries.size());
    for (const QVariantMap &dictionary : codeDictionaries) {
        if (!holdsCode(dictionary))
            continue;
        const QString key = rowKey(dictionary);
        if (entryIndex.contains(key))
            continue;
        entryIndex.insert(key, qsizetype(entries.size()));
        entries.push_back({key, {dictionary, {}, waitingStatus, 0}});
        codes << dictionary;
    }
    if (entries.empty() || !formManagers())
        return false;

    ++m_generation;
    m_foundStatus = VLLocalizedString(QStringLiteral("ok"));
    m_nothingFoundStatus = VLLocalizedString(QStringLiteral("no data"));
    m_entries = std::move(entries);
    m_entryIndex = std::move(entryIndex);
    m_orders.assign(m_entries.size() * size_t(m_library->mergedKeys().count()), VLMergedKeys::noOrder);
    m_promisedOrders.assign(m_orders.size(), VLMergedKeys::noOrder);
    for (Entry &entry : m_entries)
        entry.row.count = m_managers.size();
    m_rowsOwed = qsizetype(m_entries.size());
    m_fetching = true;
    observe();
    for (VLFetchManager *manager : std::as_const(m_managers))
        manager->fetchCodes(codes);
    return true;
}

bool VLFetchSession::formManagers()
{
    std::optional<QStringList> asked = m_requestedKeys;
    if (asked && asked->removeAll(coverKey) > 0)
        *asked += VLAttributeKey::imageKeys;
    const bool withoutCovers = !asked && !m_library->shouldFetchCoverImages();

    QList<VLFetcher *> fetchers;
    QList<VLFetchManager *> managers;
    for (std::unique_ptr<VLSiteFetcher> &site : m_library->makeFetchers()) {
        auto *fetcher = dynamic_cast<VLFetcher *>(site.get());
        if (!fetcher || (asked && !meets(fetcher->fetchableKeys(), *asked)))
            continue;
        site.release();
        fetcher->setParent(this);
        fetchers << fetcher;
        const QString type = fetcher->type();
        const auto sameType = std::find_if(managers.cbegin(), managers.cend(),
            [&type](const VLFetchManager *manager) { return manager->type() == type; });
        VLFetchManager *manager = sameType != managers.cend() ? *sameType : new VLFetchManager(type, this);
        if (sameType == managers.cend())
            managers << manager;
        manager->addFetcher(fetcher);
        if (asked) {
            manager->setRequestedFetchKeys(*asked);
        } else if (withoutCovers) {
            QStringList keys = manager->requestedFetchKeys();
            addKeysWithoutImages(keys, fetcher->fetchableKeys());
            manager->setRequestedFetchKeys(keys);
        }
    }
    if (managers.isEmpty()) {
        qDeleteAll(fetchers);
        return false;
    }
    m_fetchers = fetchers;
    m_managers = managers;
    m_runObjects.clear();
    for (VLFetcher *fetcher : std::as_const(fetchers))
        m_runObjects.insert(fetcher);
    for (VLFetchManager *manager : std::as_const(managers))
        m_runObjects.insert(manager);
    return true;
}

void VLFetchSession::observe()
{
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    center.addObserver(VLFetcher::statusUpdatedNotification, this,
        [this](const VLNotification &notification) { statusUpdated(notification); });
    center.addObserver(VLFetchManager::doneFetchingNotification, this,
        [this](const VLNotification &notification) { managerDone(notification); });
}

void VLFetchSession::cancel()
{
    if (m_fetching)
        dropRun();
}

void VLFetchSession::dropRun()
{
    ++m_generation;
    m_fetching = false;
    VLNotificationCenter::defaultCenter().removeObserver(this);
    // The run may end, and the session be destroyed, inside a fetcher's status notification, with
    // that fetcher and its manager still on the stack: they are stopped now and deleted later,
    // outside the session, which may be gone by then.
    for (VLFetchManager *manager : std::as_const(m_managers))
        manager->cancelFetch();
    for (QObject *object : m_runObjects) {
        object->setParent(nullptr);
        object->deleteLater();
    }
    m_managers.clear();
    m_fetchers.clear();
    m_runObjects.clear();
    clearAnswers();
    m_rowsOwed = 0;
}

void VLFetchSession::statusUpdated(const VLNotification &notification)
{
    // Any fetcher of the program posts; only this run's count, and a status belongs to the row its
    // manager is working on, whichever codes the site names in it.
    auto *fetcher = qobject_cast<VLFetcher *>(notification.object.value<QObject *>());
    if (!fetcher || !m_runObjects.contains(fetcher) || !fetcher->fetchManager())
        return;
    const qsizetype index = fetcher->fetchManager()->idIndex();
    if (index < 0 || index >= qsizetype(m_entries.size()))
        return;
    Entry &entry = m_entries[size_t(index)];
    if (entry.row.count <= 0)
        return;
    const auto status = notification.userInfo.constFind(VLFetcher::statusKey);
    entry.row.status = status == notification.userInfo.cend() ? QString() : status->toString();
    const QString key = entry.key;
    Q_EMIT rowStatusChanged(key);
}

void VLFetchSession::managerDone(const VLNotification &notification)
{
    auto *manager = qobject_cast<VLFetchManager *>(notification.object.value<QObject *>());
    if (!manager || !m_runObjects.contains(manager))
        return;
    // The manager posts before it moves on, so its index is the row it answered for.
    // Its three entries are read in one walk rather than looked up one by one, each where it is
    // held: the copies would be let go again at once.
    const auto firstEntry = qsizetype(m_answerEntries.size());
    const QVariant *fetcher = nullptr;
    const QVariant *count = nullptr;
    qint64 order = 0;
    const qsizetype index = manager->idIndex();
    const bool whole = isSignalConnected(resultMergedSignal());
    const VLMergedKeys &mergedKeys = m_library->mergedKeys();
    Promises promises {mergedKeys, nullptr, !whole};
    if (index >= 0 && index < qsizetype(m_entries.size()))
        promises.orders = m_promisedOrders.data() + size_t(index) * size_t(mergedKeys.count());
    const QVariantMap &userInfo = notification.userInfo;
    for (auto entry = userInfo.cbegin(); entry != userInfo.cend(); ++entry) {
        if (entry.key() == VLFetchManager::itemDictKey) {
            const QVariant &result = entry.value();
            if (result.typeId() == QMetaType::QVariantMap) {
                order = appendCleanedResult(
                    m_answerEntries, *static_cast<const QVariantMap *>(result.constData()), promises);
            } else {
                order = appendCleanedResult(m_answerEntries, result.toMap(), promises);
            }
        } else if (entry.key() == VLFetchManager::fetcherKey) {
            fetcher = &entry.value();
        } else if (entry.key() == VLFetchManager::countKey) {
            count = &entry.value();
        }
    }
    // Filled in its place: an answer built aside and moved in writes each of its values twice.
    Answer &answer = m_answers.emplace_back();
    answer.generation = m_generation;
    answer.index = index;
    answer.whole = whole;
    answer.firstEntry = firstEntry;
    answer.entryCount = qsizetype(m_answerEntries.size()) - firstEntry;
    answer.order = order;
    if (fetcher)
        answer.fetcher = *fetcher;
    if (count)
        answer.count = *count;
    // One queued call takes every answer that came before it runs: a queued call wakes the event
    // loop through the system, which costs about what merging an answer does.
    if (m_answersQueued)
        return;
    m_answersQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { takeResults(); }, Qt::QueuedConnection);
}

void VLFetchSession::takeResults()
{
    m_answersQueued = false;
    // Taking a result may cancel, start again or delete the session.
    const QPointer<VLFetchSession> self(this);
    while (self && m_nextAnswer < m_answers.size()) {
        // Moved out: the answer is not read in its place again.
        const Answer answer = std::move(m_answers[m_nextAnswer++]);
        if (answer.generation == m_generation)
            takeResult(answer);
    }
    if (self && m_nextAnswer == m_answers.size())
        clearAnswers();
}

void VLFetchSession::clearAnswers()
{
    m_answers.clear();
    m_answerEntries.clear();
    m_nextAnswer = 0;
}

void VLFetchSession::takeResult(const Answer &answer)
{
    const qsizetype index = answer.index;
    if (index < 0 || index >= qsizetype(m_entries.size()))
        return;
    Entry &entry = m_entries[size_t(index)];
    if (entry.row.count <= 0)
        return;

    // Merged straight from the entries as they are held: a dictionary refilled with them for every
    // result took a fifth of the time a result was taken in.
    const auto firstEntry = m_answerEntries.begin() + answer.firstEntry;
    const auto lastEntry = firstEntry + answer.entryCount;
    const VLFetchedEntries result(m_answerEntries.data() + answer.firstEntry, size_t(answer.entryCount));
    const qint64 order = answer.order;
    // Which keys a result gave is told only to an owner that follows every result (the editor, the
    // scan window); a batch of thousands of rows is applied once it is complete.
    const bool resultsFollowed = answer.whole && isSignalConnected(resultMergedSignal());
    // A merge only records the result's order for the keys it takes, so the keys it took are those
    // of that order now that were not before; a copy of the orders to compare with would be copied
    // whole at the merge's first change. Before, there are none unless two sites share an order.
    const VLMergedKeys &mergedKeys = m_library->mergedKeys();
    const auto slots = size_t(mergedKeys.count());
    const VLMergeOrders orders(m_orders.data() + size_t(index) * slots, slots);
    const QStringList heldBefore = resultsFollowed ? keysOfOrder(mergedKeys, orders, order) : QStringList();
    VLItem::transferKeys(mergedKeys, result, entry.row.dict, orders, order);
    // The row's codes stay in its attributes from its first result on: a merge takes out none, and
    // merges no original code. They are added after the first merge, which then fills an empty
    // dictionary, the quickest to fill.
    if (entry.row.count == m_managers.size()) {
        forEachCode(entry.row.codes,
            [&](qsizetype code, const QString &asked) { entry.row.dict.insert(originalCodeKeys().at(code), asked); });
    }
    QStringList taken = resultsFollowed ? keysOfOrder(mergedKeys, orders, order) : QStringList();
    if (!heldBefore.isEmpty())
        taken.removeIf([&heldBefore](const QString &key) { return heldBefore.contains(key); });
    const bool rowComplete = --entry.row.count == 0;
    if (rowComplete) {
        entry.row.status = holdsFoundData(entry.row.dict) ? m_foundStatus : m_nothingFoundStatus;
        --m_rowsOwed;
    }

    QVariantMap merged;
    if (resultsFollowed) {
        merged = {{VLFetchManager::fetcherKey, answer.fetcher}, {VLFetchManager::itemDictKey, dictionaryOf(result)},
            {VLFetchManager::countKey, answer.count}};
    }
    // The values the row does not take are freed one result at a time, and before any signal, which
    // may end the session. Cleared in place: assigning a null value builds and swaps a temporary,
    // whose halves are written and read back at once, a stall on every entry.
    std::for_each(firstEntry, lastEntry, [](std::pair<QString, QVariant> &held) { held.second.clear(); });
    // Most results of a batch end no row and are told to no one: they need no guard against what a
    // signal may do, nor a copy of the row key, which lies apart from the row.
    if (!resultsFollowed && !rowComplete)
        return;

    // Each signal may cancel, start again or delete the session.
    const QString key = entry.key;
    const quint64 generation = m_generation;
    const QPointer<VLFetchSession> self(this);
    const auto stillCurrent = [&] { return self && generation == m_generation; };
    if (resultsFollowed)
        Q_EMIT resultMerged(key, merged, taken);
    if (!rowComplete || !stillCurrent())
        return;
    Q_EMIT rowStatusChanged(key);
    if (!stillCurrent())
        return;
    Q_EMIT rowCompleted(key);
    if (!stillCurrent() || m_rowsOwed > 0)
        return;
    dropRun();
    Q_EMIT finished();
}
