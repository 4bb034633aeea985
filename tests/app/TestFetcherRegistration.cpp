#include <QStringList>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppController.h"
#include "fetch/VLFetcher.h"
#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "fetch/advertising/VLFetcherBooksAmazonXML.h"
#include "fetch/advertising/VLFetcherMoviesAmazonXML.h"
#include "model/VLFetcherFactory.h"

namespace {

// No library lists the product-service fetchers, so only a site list that names one reaches it:
// the name has to be known from the start on.
TEST(FetcherRegistration, StartMakesTheProductServiceFetchersKnownByClassName)
{
    ScratchDefaults scratch;
    AppController::initialize(scratch.defaults);
    const QStringList classNames = VLFetcherBooksAmazonXML::classNames() + VLFetcherAlbumsAmazonXML::classNames()
        + VLFetcherMoviesAmazonXML::classNames();
    for (const QString &className : classNames) {
        EXPECT_TRUE(VLFetcherFactory::hasClass(className)) << className.toStdString();
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        const auto *fetcher = dynamic_cast<const VLFetcher *>(made.get());
        ASSERT_NE(fetcher, nullptr) << className.toStdString();
        EXPECT_EQ(fetcher->className(), className);
    }
}

} // namespace
