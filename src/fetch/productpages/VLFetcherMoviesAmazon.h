#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "fetch/VLFetcherFamily.h"
#include "fetch/productpages/VLMovieCastLookup.h"
#include "fetch/productpages/VLProductPageFetcher.h"

// Completes a movie from the product page of one country site, reached by its ASIN or by its UPC
// through the site's seller search, and fetches its cover. The eight countries are the rows of
// members(); each is a row of family() under its own class name ("VLFetcherMoviesAmazonUS").
class VLFetcherMoviesAmazon : public VLProductPageFetcher
{
public:
    // How a site writes what the title carries besides the title.
    enum class TitleRule {
        // "Title [Format] (1999)": the last parenthesised part is the original year.
        YearInParentheses,
        // "Title [Format] [1999]".
        FormatAndYearInBrackets,
        // "Title [Format]": everything from the first "[" goes.
        CutAtBracket,
        // "Title [Format]": the bracket names the format.
        FormatInBrackets,
    };

    struct Member
    {
        VLProductPageMember site;
        TitleRule titleRule;
        // The German details name the year of production.
        bool productionYear = false;
        // The Spanish details name the format, and the rating may stand outside the details.
        bool spanishDetails = false;
    };

    // The common prefix of the members' class names.
    static const QString classPrefix;
    static const VLFetcherFamily &family();
    static const QList<Member> &members();

    explicit VLFetcherMoviesAmazon(const Member &member, QObject *parent = nullptr);

    // What a movie's fetchers fill, whichever way they read the shop.
    static const QStringList &movieKeys();

    QStringList fetchableKeys() const override;
    QVariantMap fetchKeyIdentifierDictionary() const override;

    // Title, and the format and original year the member's rule reads from it.
    void processTitle(const QVariantMap &page);
    void processReleaseDate(const QVariantMap &page);
    void processProductionYear(const QVariantMap &page);
    // Studio, aspect ratio, discs, price, directors, running time, rating, region, description.
    void processDetails(const QVariantMap &page, const QString &text);
    // The actors the page lists, each without a role.
    void processCast(const QVariantMap &page);
    // Queues the movie database's page of the movie: the product page's link to it, else a
    // search by title and original year.
    void queueCastLookup(const QString &text);

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override;
    void processData() override;
    // A redirect to a movie's page on the movie database goes to its full-credits page.
    std::optional<QUrl> urlForRedirectedURL(const QUrl &url) const override;

private:
    void storeTitleAndFormat(const QString &title, const QString &format);
    // "originalDatePublished" from a text of digits only that makes a year.
    void storeOriginalYear(const QString &yearText);
    void storeRatingOutsideDetails(const QString &text);

    const Member &m_movie;
    VLMovieCastLookup m_cast {VLMovieCastLookup::CellCleaner::DecodeHTML};
};
