/*
 * Builds the family of book catalogue fetchers by pairing the class name in each fetcher's
 * identity with a function that creates it. The name comes from the static catalogue(), so listing
 * the family constructs no fetcher. A new catalogue needs its include and a row in family().
 */
#include "fetch/catalogues/VLCatalogueFetchers.h"

#include "fetch/catalogues/VLFetcherBooksBNF_FR.h"
#include "fetch/catalogues/VLFetcherBooksBritishLibrary.h"
#include "fetch/catalogues/VLFetcherBooksKoninklijkeBibliotheek_NL.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLFetcherBooksNationalDietLibrary_JP.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfAustralia.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfBrazil_BR.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfDenmark_DK.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfGermany_DE.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfPoland.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfSweden.h"

namespace {

// Fetcher must offer a static catalogue() with a className, derive from VLSiteFetcher and be
// constructible without arguments.
template <typename Fetcher> VLFetcherFamily::Row rowOf()
{
    // The lambda captures nothing, and each call of it hands a fresh fetcher to the caller, who
    // owns it.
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
            rowOf<VLFetcherBooksBritishLibrary>(),
            rowOf<VLFetcherBooksNationalLibraryOfBrazil_BR>(),
            rowOf<VLFetcherBooksNationalLibraryOfPoland>(),
            rowOf<VLFetcherBooksBNF_FR>(),
            rowOf<VLFetcherBooksNationalDietLibrary_JP>(),
            rowOf<VLFetcherBooksKoninklijkeBibliotheek_NL>(),
        });
}
