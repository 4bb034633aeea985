#include "fetch/shops/VLShopFetchers.h"

#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"
#include "fetch/shops/VLFetcherBooksChapters_CA.h"
#include "fetch/shops/VLFetcherBooksDymocks.h"
#include "fetch/shops/VLFetcherBooksInBook_PL.h"
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"

namespace {

template <typename Fetcher> VLFetcherFamily::Row rowOf()
{
    return {Fetcher::shop().className, []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<Fetcher>(); }};
}

} // namespace

VLFetcherFamily VLShopFetchers::family()
{
    return VLFetcherFamily(QStringLiteral("VLFetcherBooks"),
        {
            rowOf<VLFetcherBooksChapters_CA>(),
            rowOf<VLFetcherBooksDymocks>(),
            rowOf<VLFetcherBooksBokkilden_NO>(),
            rowOf<VLFetcherBooksInBook_PL>(),
            rowOf<VLFetcherBooksSubmarino_BR>(),
        });
}
