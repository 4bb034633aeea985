#include "fetch/catalogues/VLCatalogueFetchers.h"

#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"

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
            rowOf<VLFetcherBooksNationalLibraryOfDenmark_DK>(),
            rowOf<VLFetcherBooksNationalLibraryOfGermany_DE>(),
            rowOf<VLFetcherBooksNationalLibraryOfSweden>(),
            rowOf<VLFetcherBooksNationalLibraryOfNorway>(),
        });
}
