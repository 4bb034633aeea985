#include "fetch/advertising/VLProductServiceFetchers.h"

#include <memory>

#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "fetch/advertising/VLFetcherBooksAmazonXML.h"
#include "fetch/advertising/VLFetcherMoviesAmazonXML.h"
#include "model/VLFetcherFactory.h"

namespace {

// Each member of a kind's fetcher is made by that kind's class from the member's class name.
template<typename Fetcher>
void registerMembers()
{
    for (const QString &className : Fetcher::classNames()) {
        VLFetcherFactory::registerClass(
            className, [className] { return std::unique_ptr<VLSiteFetcher>(Fetcher::create(className)); });
    }
}

} // namespace

void VLProductServiceFetchers::registerClasses()
{
    registerMembers<VLFetcherAlbumsAmazonXML>();
    registerMembers<VLFetcherBooksAmazonXML>();
    registerMembers<VLFetcherMoviesAmazonXML>();
}
