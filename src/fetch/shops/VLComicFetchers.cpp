/*
 * Builds the family of comic fetchers as rows that pair a class name with a function making that
 * fetcher; building the rows creates no fetcher.
 */
#include "fetch/shops/VLComicFetchers.h"

#include "fetch/shops/VLFetcherComicsComicBookDB_US.h"
#include "fetch/shops/VLFetcherComicsGCD_US.h"

namespace {

template <typename Fetcher> VLFetcherFamily::Row rowOf()
{
    return {Fetcher::database().identity.className,
        []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<Fetcher>(); }};
}

} // namespace

VLFetcherFamily VLComicFetchers::family()
{
    return VLFetcherFamily(QStringLiteral("VLFetcherComics"),
        {
            rowOf<VLFetcherComicsComicBookDB_US>(),
            rowOf<VLFetcherComicsGCD_US>(),
        });
}
