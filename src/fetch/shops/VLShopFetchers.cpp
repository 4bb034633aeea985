/*
 * Builds the family of shop fetchers as a table that pairs a class name with a function making
 * that fetcher. Both come from one fetcher type through rowOf(), so adding a shop takes its header
 * and one line in the list. A shop left out of the list cannot be made through this family.
 */
#include "fetch/shops/VLShopFetchers.h"

#include "fetch/shops/VLFetcherAlbumsBOL_IT.h"
#include "fetch/shops/VLFetcherAlbumsBOL_NL.h"
#include "fetch/shops/VLFetcherAlbumsInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_NL.h"
#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"
#include "fetch/shops/VLFetcherBooksChapters_CA.h"
#include "fetch/shops/VLFetcherBooksDymocks.h"
#include "fetch/shops/VLFetcherBooksInBook_PL.h"
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"
#include "fetch/shops/VLFetcherMoviesBOL_IT.h"
#include "fetch/shops/VLFetcherMoviesBOL_NL.h"
#include "fetch/shops/VLFetcherMoviesInternetBookshop_IT.h"

namespace {

// The fetcher type needs a static shop() and a constructor that can be called without arguments.
// Building the row runs shop() alone; a fetcher comes into being when the lambda is called, and
// the caller owns it.
template <typename Fetcher> VLFetcherFamily::Row rowOf()
{
    return {Fetcher::shop().className, []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<Fetcher>(); }};
}

} // namespace

VLFetcherFamily VLShopFetchers::family()
{
    return VLFetcherFamily(QStringLiteral("VLFetcher"),
        {
            rowOf<VLFetcherBooksChapters_CA>(),
            rowOf<VLFetcherBooksDymocks>(),
            rowOf<VLFetcherBooksBokkilden_NO>(),
            rowOf<VLFetcherBooksInBook_PL>(),
            rowOf<VLFetcherBooksSubmarino_BR>(),
            rowOf<VLFetcherBooksBOL_NL>(),
            rowOf<VLFetcherMoviesBOL_NL>(),
            rowOf<VLFetcherAlbumsBOL_NL>(),
            rowOf<VLFetcherBooksBOL_IT>(),
            rowOf<VLFetcherMoviesBOL_IT>(),
            rowOf<VLFetcherAlbumsBOL_IT>(),
            rowOf<VLFetcherBooksInternetBookshop_IT>(),
            rowOf<VLFetcherMoviesInternetBookshop_IT>(),
            rowOf<VLFetcherAlbumsInternetBookshop_IT>(),
        });
}
