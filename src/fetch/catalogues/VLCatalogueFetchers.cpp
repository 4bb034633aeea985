#include "fetch/catalogues/VLCatalogueFetchers.h"

#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"

namespace {

template <typename Fetcher> VLFetcherFamily::Row rowOf()
{
    return {
        Fetcher::catalogue().className, []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<Fetcher>(); }};
}

} // namespace

VLFetcherFamily VLCatalogueFetchers::family()
{
    return VLFetcherFamily(QStringLiteral("VLFetcherBooks"),
        {
            rowOf<VLFetcherBooksLOC>(),
            rowOf<VLFetcherBooksNationalLibraryOfAustralia>(),
        });
}
