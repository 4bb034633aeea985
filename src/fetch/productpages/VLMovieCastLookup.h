#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <optional>

class VLFetcher;

// Completes a movie's cast with the characters the actors play, from the movie database: a search
// by title (and year) or a link to the movie's page, then the cast table of its full-credits page.
// The lookup lives in the pages of the fetcher that runs it: it queues "actorRoles" (the search or
// the movie's page) and, from a search-result page, "actorRoles2" (the full-credits page), and
// replaces the fetcher's "actorRoles" when a cast table gives at least one row.
//
// Shops write the cells of the table differently: the cleaner says how a cell becomes text.
class VLMovieCastLookup
{
public:
    enum class CellCleaner {
        // References resolved and tags removed.
        DecodeHTML,
        // Tags removed; references left as they are.
        RemoveTags,
    };

    // The movie database's name among the configured sites.
    static const QString site;
    static const QString searchPage;
    static const QString creditsPage;
    static const QString castKey;

    explicit VLMovieCastLookup(CellCleaner cleaner);

    // The title as the search sends it: cut before a "(" that a ")" follows, trimmed, and encoded
    // as one query value with its blanks as "+".
    static QString queryText(const QString &title);
    // The search address of a title, with the year when there is one; nothing when the movie
    // database is not configured or the title leaves no text to search.
    static std::optional<QUrl> searchUrl(const QString &title, std::optional<int> year = std::nullopt);
    // The movie's page the product page links to: the "location=" of its movie-database link,
    // cut before its first "&" and moved off the shop's own host names; nothing unless that ends
    // on the movie database over http or https.
    static std::optional<QUrl> productPageLink(const QString &page);
    // The full-credits address of a title path found on a search page; nothing for a path that
    // is no plain title path.
    static std::optional<QUrl> creditsUrl(const QString &titlePath);
    // Where a redirect goes instead: a movie's page over http gives its full-credits page.
    static std::optional<QUrl> redirectedUrl(const QUrl &url);

    // What a movie-database page says: the cast of its table, or else the full-credits page of
    // the title that a search result names, or nothing.
    struct Reading
    {
        std::optional<QVariantList> cast;
        std::optional<QUrl> credits;
    };
    Reading read(const QString &page) const;
    // The page's bytes as UTF-8, else ASCII; bytes that are neither say nothing.
    Reading readData(const std::optional<QByteArray> &data) const;

    // Queues the first lookup page of a fetch at the address.
    static void queueSearch(VLFetcher &fetcher, const QUrl &url);
    // Reads the fetcher's current page, a lookup page: stores the cast or queues the credits page.
    void readCurrentPage(VLFetcher &fetcher) const;

private:
    std::optional<QVariantList> readCastTable(const QString &table) const;
    QString cleanCell(const QString &cell) const;

    CellCleaner m_cleaner;
};
