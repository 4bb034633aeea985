/*
 * Takes one site's lookup through its steps and gives exactly the gathered attributes, or nothing,
 * to the fetch manager. A start copies the input into m_dict, then each fetch key leads through a
 * pause and a transfer to processData(), which moves on to another key, finishes or bails.
 * finish() and bail() both end in handOver(), which makes the fetcher idle before it reports.
 * Posting a status runs observers' code that may cancel or restart the fetch, so m_generation
 * grows at each start, cancel and handover, and the steps after a post compare it before they go
 * on.
 */
#include "fetch/VLFetcher.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QStringDecoder>

#include "fetch/VLFetchLog.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetchedFieldCaps.h"
#include "foundation/ImageCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLReplySizeGuard.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"

const QString VLFetcher::statusUpdatedNotification = QStringLiteral("VLFetchStatusUpdated");
const QString VLFetcher::statusKey = QStringLiteral("status");
const QString VLFetcher::localeKey = VLAttributeKey::locale;
const QString VLFetcher::postURLKey = QStringLiteral("postURL");
const QString VLFetcher::postContentKey = QStringLiteral("postContent");
const QString VLFetcher::postHeadersKey = QStringLiteral("postHeaders");
const QString VLFetcher::refererSuffix = QStringLiteral("_Referer");

namespace {

// Shared by all fetchers and read when a pause or a request begins, so a change reaches fetchers
// that already exist.
std::chrono::milliseconds s_requestPause {1000};
std::chrono::milliseconds s_transferTimeout {60000};
qint64 s_pageSizeLimit = VLReplySizeGuard::pageSizeLimit;

const QString originalIsbnKey = VLAttributeKey::originalIsbn;

// The folded picture keys and their size-specific sources, largest first.
struct ImageFamily
{
    QString folded;
    QStringList sizes;
};

const ImageFamily imageFamilies[] = {
    {VLAttributeKey::imageUrl,
        {VLAttributeKey::imageUrlLarge, VLAttributeKey::imageUrlMedium, VLAttributeKey::imageUrlSmall}},
    {VLAttributeKey::image, {VLAttributeKey::imageLarge, VLAttributeKey::imageMedium, VLAttributeKey::imageSmall}},
};

QString formattedWithName(const QString &key, const QString &name)
{
    return VLLocalizedString(key).replace(QLatin1String("%@"), name);
}

} // namespace

VLFetcher::VLFetcher(QObject *parent)
    : QObject(parent)
{
    m_pauseTimer.setSingleShot(true);
    // The pause is a rate promise to the sites and a cost on every request: neither early nor late.
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this, &VLFetcher::pauseEnded);
    m_pageRequest.setRedirectRewrite([this](const QUrl &target) { return urlForRedirectedURL(target); });
}

VLFetcher::~VLFetcher()
{
    // The transfer's callback captures this fetcher, so the transfer has to end before the members
    // it writes to are gone.
    abortTransfer();
}

QString VLFetcher::className() const
{
    // metaObject() is virtual, so this is the name of the most derived class that declares
    // Q_OBJECT, not the base class's.
    return QString::fromLatin1(metaObject()->className());
}

VLFetchManager *VLFetcher::fetchManager() const
{
    return m_fetchManager;
}

void VLFetcher::setFetchManager(VLFetchManager *manager)
{
    m_fetchManager = manager;
}

void VLFetcher::startFetching(const QVariantMap &input, quint64 run)
{
    if (isBusy()) {
        const QString reason = QStringLiteral("a start while another fetch is in progress was refused");
        qCWarning(vellumoFetch).noquote() << name() << reason;
        // The refusal is answered under the refused start's run number, not m_run. The fetch in
        // progress keeps its state and still answers under its own number.
        if (m_fetchManager)
            m_fetchManager->handleFetchDictionary(std::nullopt, this, run);
        return;
    }
    ++m_generation;
    m_run = run;
    m_state = State::Started;
    m_lastFailure.clear();
    // The codes asked for are the first content of the result, and the site's locale replaces any
    // locale in the input. What is found later is added to the same dictionary.
    m_dict = input;
    m_dict.insert(localeKey, locale());
    m_fetchKeys.clear();
    startFetchingWithDictionary(input);
}

void VLFetcher::startFetchingWithDictionary(const QVariantMap &)
{
    // A null key means that no page is left, so without an override the fetch finishes at once
    // with only the input and the locale.
    setCurrentFetchKey(QString());
    fetchURLWithCurrentKey();
}

void VLFetcher::cancelFetch()
{
    // A cancel tells the manager nothing. The new generation stops a method that is still waiting
    // for its postStatus() call to return, as when an observer cancels from within it.
    ++m_generation;
    m_pauseTimer.stop();
    abortTransfer();
    m_state = State::Idle;
    m_run = 0;
    fetchEnded();
}

void VLFetcher::fetchURLWithCurrentKey()
{
    if (m_state == State::Idle)
        return;
    // Only a null key ends the fetch; an empty but non-null key would still be looked up in
    // m_fetchDict.
    if (m_currentFetchKey.isNull()) {
        finish();
        return;
    }
    if (!canFetch()) {
        // Nothing is scheduled for a held fetch: it goes on when this method is called again with
        // the same current key.
        m_state = State::Held;
        postStatus(waitingForString());
        return;
    }
    abortTransfer();
    const quint64 generation = m_generation;
    postStatus(searchingString());
    // An observer of the status may have cancelled or restarted the fetch.
    if (generation != m_generation)
        return;
    m_data.reset();
    m_httpStatus = 0;
    m_state = State::Pausing;
    // Starting the single-shot timer again restarts it, so a second call during the pause replaces
    // the first and one request goes out, not two.
    m_pauseTimer.start(s_requestPause);
}

void VLFetcher::pauseEnded()
{
    m_lastFetchDate = QDateTime::currentDateTimeUtc();
    const QVariant page = m_fetchDict.value(m_currentFetchKey);
    // The type of the page entry picks the request: a QUrl is a GET, a dictionary with address,
    // content and headers is a POST. Anything else, a missing entry included, finishes the fetch
    // with what it has so far.
    if (page.typeId() == QMetaType::QUrl) {
        fetchGETURL(page.toUrl());
    } else if (page.typeId() == QMetaType::QVariantMap) {
        const QVariantMap post = page.toMap();
        fetchPOSTURL(
            post.value(postURLKey).toUrl(), post.value(postContentKey).toString(), post.value(postHeadersKey).toMap());
    } else {
        finish();
    }
}

void VLFetcher::advanceToNextFetchKey()
{
    // With keys a, b, c and b current, the index is 1 and 2 < 3 gives c; from c, 3 < 3 fails and
    // the null key finishes the fetch. An unlisted key also ends it. Keys must be distinct, since
    // indexOf() finds the first match and a repeated key would lead back to an earlier place.
    const qsizetype index = m_fetchKeys.indexOf(m_currentFetchKey);
    setCurrentFetchKey(index >= 0 && index + 1 < m_fetchKeys.size() ? m_fetchKeys.at(index + 1) : QString());
    fetchURLWithCurrentKey();
}

void VLFetcher::finish()
{
    const quint64 generation = m_generation;
    postStatus(searchCompleteString());
    if (generation != m_generation)
        return;
    abortTransfer();
    // Folding comes before capping, so no work is spent on size-specific entries that are about to
    // be dropped.
    processImageKeys();
    m_dict = VLFetchedFieldCaps::capped(m_dict);
    // The optional parameter is built as a copy of m_dict and the run is passed by value, so
    // handOver() can clear m_run, and the manager can start this fetcher again, without changing
    // the answer being delivered.
    handOver(m_dict, m_run);
}

void VLFetcher::bail(const QString &reason)
{
    // An idle fetcher has already answered or was cancelled; going on would give the manager a
    // second answer.
    if (m_state == State::Idle)
        return;
    // A given reason wins. Without one, a failure recorded earlier, such as that of the transfer,
    // is kept as the more telling, and "nothing found" is used only when there is none.
    if (!reason.isEmpty())
        recordFailure(reason);
    else if (m_lastFailure.isEmpty())
        recordFailure(QStringLiteral("nothing found"));
    abortTransfer();
    handOver(std::nullopt, m_run);
}

void VLFetcher::handOver(const std::optional<QVariantMap> &result, quint64 run)
{
    m_pauseTimer.stop();
    // Everything is reset before the manager is called, because a fetch started from inside its
    // handler would otherwise have its new state overwritten here.
    m_state = State::Idle;
    m_run = 0;
    ++m_generation;
    fetchEnded();
    if (m_fetchManager)
        m_fetchManager->handleFetchDictionary(result, this, run);
}

void VLFetcher::recordFailure(const QString &reason)
{
    m_lastFailure = reason;
    qCInfo(vellumoFetch).noquote() << name() << m_currentFetchKey << reason;
}

void VLFetcher::postStatus(const QString &status)
{
    // The sender is stored as a plain QObject pointer whatever the subclass, so that receivers
    // find one variant type.
    VLNotificationCenter::defaultCenter().post(statusUpdatedNotification, QVariant::fromValue<QObject *>(this),
        userInfoDictWithStatus(status, keyIdentifiers()));
}

QVariantMap VLFetcher::userInfoDictWithStatus(const QString &status, const QVariantMap &keyDict) const
{
    QVariantMap userInfo;
    if (!status.isNull())
        userInfo.insert(statusKey, status);
    // Each entry maps a userInfo key to the m_dict key its value comes from: with "a" -> "b" and
    // m_dict holding b = 5, userInfo gets a = 5. Values not found yet are left out.
    for (auto entry = keyDict.cbegin(); entry != keyDict.cend(); ++entry) {
        const QVariant value = m_dict.value(entry.value().toString());
        if (value.isValid())
            userInfo.insert(entry.key(), value);
    }
    return userInfo;
}

QString VLFetcher::searchingString() const
{
    return formattedWithName(QStringLiteral("Searching %@\u2026"), name());
}

QString VLFetcher::searchCompleteString() const
{
    // Built once per fetcher, so the text keeps the language and name of its first use.
    if (m_searchCompleteString.isNull())
        m_searchCompleteString = formattedWithName(QStringLiteral("%@ search complete."), name());
    return m_searchCompleteString;
}

const QVariantMap &VLFetcher::keyIdentifiers() const
{
    // The optional tells "not built yet" from an empty dictionary. An override must not depend on
    // the current fetch, as its answer is kept for later ones.
    if (!m_keyIdentifiers)
        m_keyIdentifiers = fetchKeyIdentifierDictionary();
    return *m_keyIdentifiers;
}

QString VLFetcher::waitingForString() const
{
    return formattedWithName(QStringLiteral("Waiting for %@..."), name());
}

// --- Requests ---------------------------------------------------------------------------------------

QNetworkAccessManager *VLFetcher::networkAccessManager()
{
    if (m_fetchManager)
        return m_fetchManager->networkAccessManager();
    // Made only when a fetcher without a manager needs it, and owned by the fetcher as its parent.
    if (!m_ownNetworkAccessManager)
        m_ownNetworkAccessManager = VLPageRequest::makeNetworkAccessManager(this);
    return m_ownNetworkAccessManager;
}

QNetworkRequest VLFetcher::urlRequestWithURL(const QUrl &url) const
{
    return VLPageRequest::webRequest(url);
}

std::optional<QUrl> VLFetcher::urlForRedirectedURL(const QUrl &) const
{
    return std::nullopt;
}

void VLFetcher::fetchGETURL(const QUrl &url)
{
    sendRequest(urlRequestWithURL(url), QByteArrayLiteral("GET"), {});
}

void VLFetcher::fetchPOSTURL(const QUrl &url, const QString &body, const QVariantMap &headers)
{
    QNetworkRequest request = urlRequestWithURL(url);
    request.setRawHeader("Content-type", "application/x-www-form-urlencoded");
    // The referer sits beside the page under the key plus the suffix: for "search" it is
    // "search_Referer".
    const QVariant referer = m_fetchDict.value(m_currentFetchKey + refererSuffix);
    if (referer.isValid())
        request.setRawHeader("Referer", referer.toString().toUtf8());
    // These are set last, so a Content-type or Referer among them replaces the one set above.
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        request.setRawHeader(header.key().toUtf8(), header.value().toString().toUtf8());
    sendRequest(request, QByteArrayLiteral("POST"), body.toUtf8());
}

void VLFetcher::sendRequest(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body)
{
    abortTransfer();
    if (m_state == State::Idle)
        return;
    // Cleared before the start, so that a refused request reaches processData() with no data and
    // status 0 rather than the previous page's.
    m_data.reset();
    m_httpStatus = 0;
    m_pageRequest.setNetworkAccessManager(networkAccessManager());
    m_pageRequest.setTimeout(s_transferTimeout);
    m_pageRequest.setSizeLimit(s_pageSizeLimit);
    if (!m_pageRequest.start(
            request, verb, body, [this](const VLPageRequest::Answer &answer) { transferEnded(answer); })) {
        recordFailure(QStringLiteral("a request to a %1 address was refused, only web addresses are fetched")
                          .arg(request.url().scheme()));
        deliverPage();
        // deliverPage() has already run processData() in this same call, and the fetch may be over
        // or at its next key; setting Transferring after it would overwrite that state.
        return;
    }
    m_state = State::Transferring;
}

void VLFetcher::transferEnded(const VLPageRequest::Answer &answer)
{
    // A failure does not stop the delivery: body and status are passed on as they came, and
    // processData() decides what follows.
    if (!answer.failure.isEmpty())
        recordFailure(answer.failure);
    m_data = answer.body;
    m_httpStatus = answer.status;
    deliverPage();
}

void VLFetcher::abortTransfer()
{
    m_pageRequest.abort();
}

void VLFetcher::deliverPage()
{
    m_state = State::Handling;
    // The fetch stays in Handling until a further request, finish(), bail() or a cancel, so every
    // path of an override has to lead to one of them or the manager is left waiting.
    processData();
}

// --- Helpers ---------------------------------------------------------------------------------------

std::optional<QString> VLFetcher::processedISBN() const
{
    const QString original = m_dict.value(originalIsbnKey).toString();
    if (original.isEmpty())
        return std::nullopt;
    const QString stripped = VLCategory::stringByStrippingDashesAndWhitespace(original);
    // An EAN with prefix 978 has an older ISBN form: 978-0-306-40615-7 corresponds to 0306406152.
    // A 979 code has none and is returned with its 13 digits, as is any other text, stripped but
    // not checked.
    if (VLCodeFormatter::isValidEAN(stripped, QStringLiteral("978")))
        return VLCodeFormatter::isbnFromEAN(stripped);
    return stripped;
}

std::optional<QString> VLFetcher::processedEAN() const
{
    const std::optional<QString> isbn = processedISBN();
    if (!isbn)
        return std::nullopt;
    // A 13-digit code still here, such as a valid 979 one, is already the EAN. Others must be
    // valid ISBNs before they are converted, so arbitrary text gives nothing.
    if (isbn->size() == 13 && VLCodeFormatter::isValidEAN(*isbn))
        return isbn;
    if (!VLCodeFormatter::isValidISBN(*isbn))
        return std::nullopt;
    const QString ean = VLCodeFormatter::eanFromISBN(VLCodeFormatter::isbnFromFormattedISBN(*isbn));
    return ean.isEmpty() ? std::nullopt : std::optional<QString>(ean);
}

void VLFetcher::processImageKeys()
{
    for (const ImageFamily &family : imageFamilies) {
        // When the folded key was not requested, the size-specific entries stay in the result
        // untouched.
        if (!m_requestedFetchKeys.contains(family.folded))
            continue;
        for (const QString &size : family.sizes) {
            // The first size present wins, even with an empty value, and replaces a folded value
            // already there; with no size present that value stays.
            if (m_dict.contains(size)) {
                m_dict.insert(family.folded, m_dict.value(size));
                break;
            }
        }
        for (const QString &size : family.sizes)
            m_dict.remove(size);
    }
}

std::optional<QString> VLFetcher::stringFromWebData(const std::optional<QByteArray> &data)
{
    return stringFromWebData(data, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
}

std::optional<QString> VLFetcher::stringFromWebData(
    const std::optional<QByteArray> &data, const QList<QByteArray> &encodings)
{
    // Missing data gives nothing, while empty data decodes to an empty text.
    if (!data)
        return std::nullopt;
    // The first encoding that reads the data without error wins, so one that accepts every byte
    // belongs last in the list.
    for (const QByteArray &encoding : encodings) {
        // ASCII is checked by hand: the decoders read it as Latin-1, which accepts every byte.
        if (encoding.compare("US-ASCII", Qt::CaseInsensitive) == 0) {
            if (std::all_of(data->cbegin(), data->cend(), [](char c) { return uchar(c) < 0x80; }))
                return QString::fromLatin1(*data);
            continue;
        }
        // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
        // call: data ending in E2 82 fails as UTF-8 and the next encoding is tried.
        QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(*data);
        if (!decoder.hasError())
            return text;
    }
    return std::nullopt;
}

bool VLFetcher::isValidImage(const QByteArray &data)
{
    return VLCategory::isValidImage(data);
}

const QVariantMap &VLFetcher::languageDictionary()
{
    // Read on the first call and kept for the life of the process, so the returned reference stays
    // valid.
    static const QVariantMap table = VLBundle::propertyListForResource(QStringLiteral("LS")).toMap();
    return table;
}

// --- Settings ------------------------------------------------------------------------------------------

void VLFetcher::setRequestPause(std::chrono::milliseconds pause)
{
    // A pause already running keeps its length; the new one applies from the next key fetched.
    s_requestPause = pause;
}

std::chrono::milliseconds VLFetcher::requestPause()
{
    return s_requestPause;
}

void VLFetcher::setTransferTimeout(std::chrono::milliseconds timeout)
{
    s_transferTimeout = timeout;
}

std::chrono::milliseconds VLFetcher::transferTimeout()
{
    return s_transferTimeout;
}

void VLFetcher::setPageSizeLimit(qint64 bytes)
{
    // Handed to the page request just before each start, so it counts from the next request on.
    s_pageSizeLimit = bytes;
}

qint64 VLFetcher::pageSizeLimit()
{
    return s_pageSizeLimit;
}
