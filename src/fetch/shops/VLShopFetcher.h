#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "fetch/VLFetcher.h"

// What the fetchers of online shops share. A shop looks a book up by one of the two forms of its
// code, fetches its pages one after the other by name, reads them by markers and ends with the
// cover. Each shop is one subclass that holds only its identity, addresses and markers; the frame
// holds the choice of code, the queue of pages, the cover step and the shop's promise to the
// fetch manager: whatever was found, even nothing, is handed back with the input codes and
// "locale", so a shop never gives up.
//
// Addresses read from a page are resolved against the shop's base address and followed only as
// web addresses; a page that leads on to another page of the fetch must lead to the shop itself.
class VLShopFetcher : public VLFetcher
{
    Q_OBJECT

public:
    // A shop's identity, as constant data.
    struct Identity
    {
        QString className; // as the fetcher registry knows it
        QString type; // no other fetcher shares it
        QString site; // the site name of VLSiteHosts
        QString imageSite; // a second site of VLSiteHosts its covers may come from; may be empty
        QString locale;
        QString englishName; // the key of the localised display name
        QStringList fetchableKeys;
    };

    // The page of the cover, the last of every fetch that wants one.
    static const QString coverPage;

    // The identity must outlive the fetcher (each shop keeps its own as a constant).
    explicit VLShopFetcher(const Identity &identity, QObject *parent = nullptr);

    QString type() const override { return m_identity.type; }
    QString name() const override;
    QString locale() const override { return m_identity.locale; }
    QString className() const override { return m_identity.className; }
    QStringList fetchableKeys() const override { return m_identity.fetchableKeys; }
    QVariantMap fetchKeyIdentifierDictionary() const override;
    const Identity &identity() const { return m_identity; }

    // The two forms of the ISBN of the input that shops search by. The ISBN-10 form is nine
    // digits and a digit or "X" (an "x" made upper case); a 979 code has none. The EAN form is a
    // valid 978 or 979 EAN as given, else the 978 EAN of the ISBN-10 form. Nothing where the
    // input makes no such form (no ISBN, an ASIN, a short or garbled code).
    std::optional<QString> isbn10Form() const;
    std::optional<QString> eanForm() const;
    // The UPC of the input that the shops of movies and albums search by: "originalUpc" without
    // its blanks; nothing when that leaves nothing.
    std::optional<QString> upcForm() const;
    // The identifier codes of a fetcher that looks items up by their UPC.
    static QVariantMap upcIdentifierDictionary();

    // Reads one page of the fetch, downloaded or not (nothing: a failed request): writes what it
    // finds into dict() and may queue further pages. Tests and the fuzz harness call it directly;
    // a fetch calls it for every page it downloads.
    void readPage(const QString &fetchKey, const std::optional<QByteArray> &bytes);

    // The text of a page in the first of the encodings that reads it; Windows-1252 does not read
    // a page with one of the five bytes it leaves undefined.
    static std::optional<QString> decoded(const std::optional<QByteArray> &bytes, const QList<QByteArray> &encodings);

protected:
    // Queues the first pages for the codes of the input (already in dict()); a fetch that queues
    // none ends at once with the input.
    virtual void queueFirstPages() = 0;
    // What readPage() does for every page but the cover.
    virtual void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) = 0;

    // Whether a downloaded cover is the picture the shop shows for an item it has none of; such a
    // cover is dropped together with its address.
    virtual bool isPlaceholderCover(const QByteArray &) const { return false; }

    bool isRequested(const QString &key) const { return requestedFetchKeys().contains(key); }

    // An address on a site with the code, percent-encoded, in place of every "%1" of the path.
    QUrl codeUrl(const QString &site, const QString &pathFormat, const QString &code) const;
    // Appends the page to the queue when its address is a web address; whether it was queued.
    bool queuePage(const QString &fetchKey, const QUrl &url);
    // Takes a page out of the queue again, so that it is never fetched.
    void unqueuePage(const QString &fetchKey);

    // A link of a page resolved against the shop's base address, when that makes a web address
    // on the shop's own hosts; the pages of a fetch lead nowhere else.
    std::optional<QUrl> siteLink(const QString &link) const;
    // A cover's address from a page, resolved the same way, on the hosts of the shop or of its
    // image site.
    std::optional<QUrl> coverLink(const QString &link) const;
    // Writes "imageUrlLarge" when requested.
    void setCoverAddress(const QUrl &url);
    // Queues the cover page when "imageLarge" is requested and "imageUrlLarge" holds a web
    // address.
    void queueCover();

    // The text strictly between the markers as the page has it; nothing when one is missing.
    static std::optional<QString> between(const QString &text, const QString &start, const QString &end);
    // The text from the start marker to the end of the end marker; nothing when one is missing.
    static std::optional<QString> block(const QString &text, const QString &start, const QString &end);
    // Writes the value when the key is requested.
    void store(const QString &key, const QVariant &value);
    // Writes the list of the text split at the separator, each piece trimmed, when requested.
    void storeSplit(const QString &key, const std::optional<QString> &text, const QString &separator);
    // Writes the date and its precision under the key + "BitFlag" when requested and valid.
    void storeDate(const QString &key, const QDateTime &date, int precision);
    // Writes the names as the cast, without roles, under "actorRoles" when requested and not empty.
    void storeCast(const QStringList &names);
    // 15 June at 12:00 of the year the text starts with, from 1 to 9999, with the year precision.
    void storeYearOfText(const QString &key, const std::optional<QString> &text);

    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;

private:
    std::optional<QUrl> resolvedLink(const QString &link) const;

    const Identity &m_identity;
};
