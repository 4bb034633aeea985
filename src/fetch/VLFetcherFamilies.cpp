#include "fetch/VLFetcherFamilies.h"

#include "fetch/VLPageRequest.h"
#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "fetch/advertising/VLFetcherBooksAmazonXML.h"
#include "fetch/advertising/VLFetcherMoviesAmazonXML.h"
#include "fetch/catalogues/VLCatalogueFetchers.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"
#include "fetch/shops/VLComicFetchers.h"
#include "fetch/shops/VLShopFetchers.h"
#include "foundation/VLCodeFormatter.h"

namespace {

QList<VLFetcherFamily> &added()
{
    static QList<VLFetcherFamily> families;
    return families;
}

} // namespace

QList<VLFetcherFamily> VLFetcherFamilies::list()
{
    return QList<VLFetcherFamily> {
               VLFetcherBooksAmazon::family(),
               VLFetcherAlbumsAmazon::family(),
               VLFetcherMoviesAmazon::family(),
               VLCatalogueFetchers::family(),
               VLShopFetchers::family(),
               VLComicFetchers::family(),
               // No library lists the product-advertising service's fetchers among its sites: they
               // run only where a site list names them, and without the service's credentials they
               // give up at once.
               VLFetcherBooksAmazonXML::family(),
               VLFetcherAlbumsAmazonXML::family(),
               VLFetcherMoviesAmazonXML::family(),
           }
    + added();
}

void VLFetcherFamilies::add(VLFetcherFamily family)
{
    added().append(std::move(family));
}

void VLFetcherFamilies::registerAll()
{
    // The code rules read shop links' product pages through the one request path of this layer.
    VLCodeFormatter::setPageLoader(VLPageRequest::loadPage);
    for (const VLFetcherFamily &family : list())
        family.registerRows();
}
