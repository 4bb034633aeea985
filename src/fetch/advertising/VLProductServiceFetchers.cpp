#include "fetch/advertising/VLProductServiceFetchers.h"

#include <memory>

#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "model/VLFetcherFactory.h"

void VLProductServiceFetchers::registerClasses()
{
    for (const QString &className : VLFetcherAlbumsAmazonXML::classNames()) {
        VLFetcherFactory::registerClass(className,
            [className] { return std::unique_ptr<VLSiteFetcher>(VLFetcherAlbumsAmazonXML::create(className)); });
    }
}
