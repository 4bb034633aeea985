#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include "fetch/VLPageRequest.h"
#include "foundation/VLRange.h"
#include "model/VLSiteFetcher.h"

class QNetworkAccessManager;
class VLFetchManager;

// The frame of every fetcher of one online site. One fetch turns the codes of one item into an
// attribute dictionary: the fetcher walks its named pages (fetch keys) one request at a time, each
// after a pause, hands every page to processData(), and at the end hands its result, or nothing,
// to its fetch manager.
//
// A subclass names its site (type, name, locale, fetchableKeys), queues its pages in
// startFetchingWithDictionary() and reads them in processData(), which either moves on
// (advanceToNextFetchKey) or gives up (bail). Everything runs on the main thread and never waits:
// the pause and the transfer are timers and signals of the event loop.
//
// One start ends in exactly one hand-over. A start on a fetcher that is still busy with another
// fetch is refused and handed over as no result. cancelFetch() ends the fetch: nothing is sent,
// posted or handed over after it, and the end of an aborted transfer is never seen.
class VLFetcher : public QObject, public VLSiteFetcher
{
    Q_OBJECT

public:
    // Where a fetch stands.
    enum class State {
        Idle, // no fetch, or the last one handed over or was cancelled
        Started, // the pages are being queued
        Held, // canFetch() said no; the subclass calls fetchURLWithCurrentKey() again later
        Pausing, // "Searching %@…" posted, waiting for the pause before the request
        Transferring, // a request is on its way
        Handling, // processData() reads the page
    };

    // "VLFetchStatusUpdated": object the fetcher, userInfo "status" and the identifier codes of
    // fetchKeyIdentifierDictionary().
    static const QString statusUpdatedNotification;
    static const QString statusKey;
    static const QString localeKey;
    // The entries of a page that is sent as a form POST.
    static const QString postURLKey;
    static const QString postContentKey;
    static const QString postHeadersKey;
    // Appended to a page name: the Referer of that page's request.
    static const QString refererSuffix;

    explicit VLFetcher(QObject *parent = nullptr);
    ~VLFetcher() override;

    // --- What a site answers ------------------------------------------------------------------
    // The site identifier: fetchers of one type run as one chain of one manager.
    virtual QString type() const { return {}; }
    // The site's name in the status texts.
    virtual QString name() const { return {}; }
    // The site's two-letter country code, copied into the result as "locale".
    virtual QString locale() const { return {}; }
    QStringList fetchableKeys() const override { return {}; }
    // Identifier key to input key ("isbn" -> "originalIsbn") for the status notification; the
    // same for the fetcher's whole life, so asked once.
    virtual QVariantMap fetchKeyIdentifierDictionary() const { return {}; }
    // The class name the fetcher registry knows, reported in the manager's done notification.
    virtual QString className() const;

    // --- One fetch ------------------------------------------------------------------------------
    // Begins a fetch of the input codes; `run` is handed back with the result so that the manager
    // can tell this fetch's hand-over from any other. Refused (handed over as no result) while a
    // fetch is in progress.
    void startFetching(const QVariantMap &input, quint64 run = 0);
    // Ends the fetch in progress without a hand-over: timers stopped, the transfer aborted.
    void cancelFetch();

    State state() const { return m_state; }
    bool isBusy() const { return m_state != State::Idle; }

    VLFetchManager *fetchManager() const;
    void setFetchManager(VLFetchManager *manager);

    QStringList requestedFetchKeys() const { return m_requestedFetchKeys; }
    void setRequestedFetchKeys(const QStringList &keys) { m_requestedFetchKeys = keys; }

    // The result of the current fetch, or of the last one until the next start.
    const QVariantMap &dict() const { return m_dict; }

    QString currentFetchKey() const { return m_currentFetchKey; }
    void setCurrentFetchKey(const QString &key) { m_currentFetchKey = key; }
    // The pages still to fetch, in order.
    const QStringList &fetchKeys() const { return m_fetchKeys; }
    // Page name to its address (a QUrl: GET) or to a dictionary of postURLKey, postContentKey and
    // postHeadersKey (a form POST); kept from one fetch to the next.
    const QVariantMap &fetchDict() const { return m_fetchDict; }

    // The body of the page just ended; nothing when its transfer failed.
    const std::optional<QByteArray> &data() const { return m_data; }
    // The HTTP status of the page just ended; 0 when its transfer failed.
    int httpStatus() const { return m_httpStatus; }

    // When the fetcher last let a request go; invalid until then.
    QDateTime lastFetchDate() const { return m_lastFetchDate; }
    void setLastFetchDate(const QDateTime &date) { m_lastFetchDate = date; }

    // Why the last fetch gave up or a page failed; empty when nothing went wrong.
    QString lastFailure() const { return m_lastFailure; }

    // Requests the current page after the pause, or finishes the fetch when no page is left.
    void fetchURLWithCurrentKey();

    // --- Helpers for subclasses and callers -------------------------------------------------
    // The ISBN to search for: "originalIsbn" without dashes and white space, an ISBN-13 of the
    // 978 range turned into its ISBN-10; nothing when there is no code.
    std::optional<QString> processedISBN() const;
    // The EAN-13 of the processed ISBN: a valid 13-digit code is its own EAN (a 979 code has no
    // ISBN-10), an ISBN-10 gets the 978 prefix and a new check digit; nothing otherwise.
    std::optional<QString> processedEAN() const;
    // Folds the size-specific picture keys of the result into "imageUrl" and "image", each only
    // when it is requested.
    void processImageKeys();

    // A downloaded page as text: UTF-8, else ASCII; nothing when neither reads it.
    static std::optional<QString> stringFromWebData(const std::optional<QByteArray> &data);
    // The page in the first of the encodings (names as QStringDecoder knows them) that reads it
    // without error.
    static std::optional<QString> stringFromWebData(
        const std::optional<QByteArray> &data, const QList<QByteArray> &encodings);

    // Whether the bytes make a picture more than one pixel wide and high.
    static bool isValidImage(const QByteArray &data);
    // Whether the address is on the web: http or https, with a host. Nothing else is ever fetched.
    static bool isWebAddress(const QUrl &url) { return VLPageRequest::isWebAddress(url); }

    // Three-letter language codes, as catalogue records carry them (bibliographic ISO 639-2), to
    // language names; read once from the resource "LS".
    static const QVariantMap &languageDictionary();

    // --- Fields cut out of pages ---------------------------------------------------------------
    // Each cuts the text strictly between the first start marker and the first end marker after
    // it (a null marker: the edge of the text), cleans and converts the piece and writes it into
    // dict() under the key - but only when the key is requested, and only when the piece is
    // usable: a missing field never removes a value. The variants with sub markers cut again
    // inside the first piece.

    // Trimmed, flattened twice (markup and doubly escaped references); written when not blank.
    void updateStringForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag);
    void updateStringForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &subStartTag, const QString &subEndTag);
    // Every piece between successive pairs of markers, trimmed (and flattened once), blank ones
    // left out; written as a list when one is left.
    void updateMultipleStringForKey(
        const QString &key, const QString &text, const QString &startTag, const QString &endTag, bool flatten);
    void updateMultipleStringForKey(const QString &key, const QString &text, const QString &startTag,
        const QString &endTag, const QString &subStartTag, const QString &subEndTag, bool flatten);
    // The piece's digits as a number, divided by the divisor when there is one (100 for prices
    // written with cents); written when from 0 to below 10000.
    void updatePriceForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        std::optional<double> divisor);
    void updatePriceForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &subStartTag, const QString &subEndTag, std::optional<double> divisor);
    // The first (or last) four characters of the trimmed piece as a year from 1 to 9999.
    void updateYearForKey(
        const QString &key, const QString &text, const QString &startTag, const QString &endTag, bool fromEnd);
    void updateYearForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &subStartTag, const QString &subEndTag, bool fromEnd);
    // The piece's digits as a number above 0 and below 100000 (below 10000 with sub markers).
    void updateIntegerForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag);
    void updateIntegerForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &subStartTag, const QString &subEndTag);
    // Year-month-day separated by "-", as far as the parts are valid: the date at 12:00 and its
    // precision under the key + "BitFlag" (0 day, 1 month, 2 year). The format is not read.
    void updateDateForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &dateFormat = QString());
    void updateDateForKey(const QString &key, const QString &text, const QString &startTag, const QString &endTag,
        const QString &subStartTag, const QString &subEndTag, const QString &dateFormat = QString());

    // Every piece between successive pairs of markers within the span of the text (each pass
    // consumes both markers), trimmed, flattened once when asked, blank ones left out.
    static QStringList piecesBetween(
        const QString &text, VLRange span, const QString &startTag, const QString &endTag, bool flatten);
    // The value of a run of decimal digits of any script (digitsOnly's result).
    static double digitsValue(const QString &digits);
    // What updateStringForKey() and updateDateForKey() would store, for a reading that is not a
    // requested field; nothing where they would store nothing.
    struct PartialDate
    {
        QDateTime date;
        int precision = 2; // 0 day, 1 month, 2 year
    };
    static std::optional<QString> textBetween(const QString &text, const QString &startTag, const QString &endTag);
    static std::optional<PartialDate> dateBetween(const QString &text, const QString &startTag, const QString &endTag);

    QString searchingString() const;
    QString searchCompleteString() const;
    const QVariantMap &keyIdentifiers() const;
    QString waitingForString() const;
    QVariantMap userInfoDictWithStatus(const QString &status, const QVariantMap &keyDict) const;

    // --- Settings tests shorten -------------------------------------------------------------
    // The pause before every request (1 s).
    static void setRequestPause(std::chrono::milliseconds pause);
    static std::chrono::milliseconds requestPause();
    // How long one transfer may take in all (60 s).
    static void setTransferTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds transferTimeout();
    // The largest page read (16 MB); a longer one fails its transfer.
    static void setPageSizeLimit(qint64 bytes);
    static qint64 pageSizeLimit();
    // Redirects followed for one page.
    static constexpr int maximumRedirects = VLPageRequest::maximumRedirects;

protected:
    // What the fetch writes: only the fetcher itself and its page readers change them.
    QVariantMap &dict() { return m_dict; }
    QStringList &fetchKeys() { return m_fetchKeys; }
    QVariantMap &fetchDict() { return m_fetchDict; }

    // Queues the pages of the input (already copied into dict() with "locale") and calls
    // fetchURLWithCurrentKey(), or bail() when there is nothing to look for. The base queues
    // nothing and finishes at once.
    virtual void startFetchingWithDictionary(const QVariantMap &input);
    // Reads the page of currentFetchKey() from data(), then advances or bails.
    virtual void processData() { }
    // Answers false to hold the request; the subclass then calls fetchURLWithCurrentKey() later.
    virtual bool canFetch() { return true; }
    // The fetch has ended, by a hand-over or a cancel: whatever the subclass still has waiting
    // (a held request's timer) must not go on.
    virtual void fetchEnded() { }
    // The GET request of an address: made https (except on a site configured with plain http),
    // fetched from the network only, with the fetch User-Agent.
    virtual QNetworkRequest urlRequestWithURL(const QUrl &url) const;
    // Where to go instead of a redirect's target; nothing follows the target itself.
    virtual std::optional<QUrl> urlForRedirectedURL(const QUrl &url) const;

    // Moves to the page after the current one (or to none) and fetches it.
    void advanceToNextFetchKey();
    // Gives up with no result; the reason is recorded (lastFailure and the "vellumo.fetch" log).
    void bail(const QString &reason = QString());

    void fetchGETURL(const QUrl &url);
    void fetchPOSTURL(const QUrl &url, const QString &body, const QVariantMap &headers);

    void postStatus(const QString &status);
    // Records why a page failed, without ending the fetch.
    void recordFailure(const QString &reason);

private:
    // The readers of pages that several families share, which queue pages and write results
    // for the fetcher they serve.
    friend class VLProductServiceAnswer;
    friend class VLMovieCastLookup;

    bool isRequested(const QString &key) const { return m_requestedFetchKeys.contains(key); }
    QNetworkAccessManager *networkAccessManager();
    void pauseEnded();
    void finish();
    void handOver(const std::optional<QVariantMap> &result, quint64 run);
    void sendRequest(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body);
    void transferEnded(const VLPageRequest::Answer &answer);
    void abortTransfer();
    void deliverPage();

    State m_state = State::Idle;
    quint64 m_run = 0;
    // Grows with every start and cancel, so that work queued for an earlier fetch can tell.
    quint64 m_generation = 0;
    QPointer<VLFetchManager> m_fetchManager;
    QStringList m_requestedFetchKeys;
    QVariantMap m_dict;
    QString m_currentFetchKey;
    QStringList m_fetchKeys;
    QVariantMap m_fetchDict;
    std::optional<QByteArray> m_data;
    int m_httpStatus = 0;
    QDateTime m_lastFetchDate;
    QString m_lastFailure;
    // Made when first needed: a status is posted with every fetch.
    mutable std::optional<QVariantMap> m_keyIdentifiers;
    mutable QString m_searchCompleteString;

    QTimer m_pauseTimer;
    VLPageRequest m_pageRequest;
    QNetworkAccessManager *m_ownNetworkAccessManager = nullptr;
};
