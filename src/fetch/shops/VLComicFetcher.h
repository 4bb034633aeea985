#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "fetch/shops/VLShopFetcher.h"

// What the fetchers of the two online comic databases share. A database looks one issue up by its
// own number of it: one issue page, then the cover. Unlike a shop, a database gives up when its
// issue page is text in no encoding it uses, so that its manager reports no result for the code;
// a failed download or an error page still ends with the input codes and "locale".
//
// The issue page and the covers come from the host table: the database's site and its cover site.
class VLComicFetcher : public VLShopFetcher
{
    Q_OBJECT

public:
    // A database's identity and its issue page, as constant data.
    struct Database
    {
        Identity identity; // its imageSite is the site the covers come from
        QString codeKey; // the input key of the database's issue number ("originalGcdn")
        QString issuePath; // path and query of the issue page, the number in place of "%1"
    };

    static const QString issuePage;
    // The second cover page, tried when the large cover is no picture.
    static const QString mediumCoverPage;

    // The database must outlive the fetcher (each keeps its own as a constant).
    explicit VLComicFetcher(const Database &database, QObject *parent = nullptr);

    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Reads one page of the fetch, downloaded or not (nothing: a failed request); false when the
    // issue page is text in neither UTF-8 nor ASCII, on which the fetch gives up. Tests and the
    // fuzz harness call it directly; a fetch calls it for every page it downloads.
    bool readComicPage(const QString &fetchKey, const std::optional<QByteArray> &bytes);

    // The month a lower-case English month name begins the text with, from 1; 0 when none does.
    // With `whole`, the text must be the name and nothing more. The length of the name is given
    // back through `nameLength`.
    static int monthOfText(const QString &text, bool whole, qsizetype *nameLength = nullptr);

protected:
    // Reads the issue page's text; queues the cover pages it finds.
    virtual void readIssuePage(const QString &text) = 0;

    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;
    void processData() override;
    // The frame's request with the Referer a page may name under its name followed by "_Referer".
    QNetworkRequest urlRequestWithURL(const QUrl &url) const override;

    // Whether any cover key is requested.
    bool isRequestingImages() const;
    // A cover address the page gives, when it is a web address: on the cover site it is moved to
    // the base address the host table gives that site.
    std::optional<QUrl> coverAddress(const QString &address) const;
    // Queues the cover page of the size when its picture is requested and its address was stored.
    void queueCoverPage(const QString &imageKey, const QString &addressKey);
    // Writes the date and its precision under both the date key and the original date key, each
    // when `requestedOnly` is false or the key is requested.
    void storeCoverDate(const QDateTime &date, int precision, bool requestedOnly);

private:
    const Database &m_database;
};
