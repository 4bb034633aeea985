#pragma once

#include <QVariantMap>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "model/VLMergedKeys.h"
#include "model/VLSiteFetcher.h"

// What a fetch session asks of the library it looks items up for: fetchers of its own for the
// library's active sites, whether covers are wanted, and which keys the library's kind merges from
// a fetched result. The library document answers it; the fetch layer stands beside the document
// and reaches it only through this.
class VLFetchSessionLibrary
{
public:
    virtual ~VLFetchSessionLibrary() = default;

    // New fetchers for the active sites, in the user's order, each carrying its order. Every call
    // makes new ones, so that two lookups at once never share a fetcher.
    virtual std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers() const = 0;
    // Whether fetched results should bring covers.
    virtual bool shouldFetchCoverImages() const = 0;
    // The keys the library's kind merges from a result into the attributes collected for an item,
    // a lower order winning (by VLItem::transferKeys).
    virtual const VLMergedKeys &mergedKeys() const = 0;
};
