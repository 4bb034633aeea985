#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "fetch/shops/VLShopFetcher.h"

// What the fetchers of the Dutch web shop share. The shop's exact-code search lands on the product
// page, so one fetch requests the search and reads the answer as the product page, by its Dutch
// labels; the cover, when one is shown and wanted, is a second page. The base holds the page
// text, the title, the price, the edition row, the release date, the month table and the cover
// address; each fetcher holds the rows of its own page.
class VLBolNLFetcher : public VLShopFetcher
{
    Q_OBJECT

public:
    static const QString searchPage;

    // The Dutch month names, lower case, in calendar order.
    static const QStringList &monthNames();

    // The date of a release text of one to three words ("15 maart 2010", "maart 2010", "2010")
    // and its precision; nothing without a year from 1 to 9999 or with more words.
    static std::optional<PartialDate> releaseDate(const QString &text);

protected:
    explicit VLBolNLFetcher(const Identity &identity, QObject *parent = nullptr);

    // The code the search is asked by, and the search's path with "%1" for it.
    virtual std::optional<QString> searchCode() const = 0;
    virtual QString searchPath() const = 0;
    // Reads the product page's text.
    virtual void readProduct(const QString &text) = 0;

    void queueFirstPages() override;
    void readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes) override;

    // The heading, unless it is the shop's own name (the search found no product).
    void readTitle(const QString &text);
    // The price in cents of the offer.
    void readPrice(const QString &text);
    void readReleaseDate(const QString &text);
    // The edition row ("DVD, 2 disks, 120 minuten") split at its commas, read afresh for each key
    // that is requested; nothing when the key is not requested or the row is missing.
    std::optional<QStringList> editionParts(const QString &key, const QString &text) const;
    // The number of discs of the edition row; 1 when the row names none.
    void readNumberOfMedia(const QString &text);
    // The address from the cover prefix on the shop's image host (followed by the path given)
    // through ".jpg", with "regular" made "large" when asked.
    void readCoverAddress(const QString &text, const QString &path, bool enlarged);
    // The first of the parts that contains the text.
    static std::optional<QString> partHolding(const QStringList &parts, const QString &text);
};
