#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "model/VLSiteFetcher.h"

struct VLDocumentKind;

// The online sites of each kind of library: which fetcher class serves which source. A source is
// named by the kind word, the country code and the site name joined by "_"
// ("Books_US_LibraryOfCongress"); the kind word is the kind's media type display name.
//
// The user's site list (under the kind's locale array key) orders the sources and marks each
// active or not; the library turns it into its active sites, and each fetch run makes its own
// fetchers from those.
class VLFetcherRegistry
{
public:
    // One active site of a library: its source, the class that serves it and its place in the
    // search order.
    struct Site
    {
        QString sourceIdentifier;
        QString className;
        qint64 order = 0;

        bool operator==(const Site &other) const = default;
    };

    // The keys of an entry of the user's site list.
    static const QString localeKey;
    static const QString activeFlagKey;

    VLFetcherRegistry() = delete;

    // Source identifier -> fetcher class name, every source of the kind, whether its class is
    // built or not.
    static QMap<QString, QString> fetcherDictionary(const VLDocumentKind &kind);

    // The attribute keys the kind's sites can fill: the keys of one fetcher of every registered
    // class of the kind, each once, less the picture addresses and date-precision flags that no
    // one fills in by hand, sorted as the user's language sorts, ignoring case.
    static QStringList fetcherAttributeArray(const VLDocumentKind &kind);

    // The active sites of a site list, in its order, numbered 0, 1, 2... without gaps. An entry
    // is skipped, and takes no number, when it is inactive, lacks its source or flag, or names a
    // source that is not the kind's or whose class is not registered.
    static QList<Site> activeSites(const VLDocumentKind &kind, const QVariantList &siteList);

    // A new fetcher for each site, carrying the site's order; sites whose class has gone make
    // none.
    static std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers(const QList<Site> &sites);
};
