/*
 * Drives the multiple add sheet through an immediate lookup, from typed codes through the fetchers
 * to the items in the document. A test first chooses its sources, which writes the user defaults
 * and reloads the document, then opens the sheet, types codes and clicks add. Scripted fetchers
 * registered with the factory answer for the sites, except in the last test, where a loopback
 * server delivers the shop's page and picture. Stalling that server holds a fetch open, so the
 * sheet can be checked in the middle of it. Factory entries and defaults outlive a test, so the
 * fixture removes its own afterwards.
 */
#include <QComboBox>
#include <gtest/gtest.h>

#include "BatchLibrary.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ProductPageRows.h"
#include "ScriptedFetcher.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetchSession.h"
#include "fetch/VLFetcher.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"

namespace {

namespace Key = VLAttributeKey;

const QString congress = QStringLiteral("VLFetcherBooksLOC");
const QStringList codes = {"0306406152", "0441172717", "0140449132"};

// A catalogue that answers every code at once with a title of its own, or reads a page first.
class TitledFetcher : public ScriptedFetcher
{
public:
    using ScriptedFetcher::ScriptedFetcher;

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        // The original code wins when the input carries both keys, because the tests expect titles
        // made from the codes as typed: 0306406152 must give "Title 0306406152".
        const QString code = input.value(QStringLiteral("originalIsbn"), input.value(Key::isbn)).toString();
        // Has to be set before the base call below, which starts the script with it.
        answerAtStart = {{Key::title, QStringLiteral("Title ") + code}};
        ScriptedFetcher::startFetchingWithDictionary(input);
    }
};

// A site of a kind of its own that knows one code: it gives the others up at once, and reads its
// page again and again until the code it waits for has been answered, then answers its own.
class OneCodeFetcher : public ScriptedFetcher
{
public:
    struct Site
    {
        QString className;
        QString source;
        QString type;
        QString code;
        // Another site's code, looked up in the shared list of answered codes.
        QString after; // none: it answers on its first reading
    };

    // The list is kept by reference and shared by the fetchers of a test, so it must outlive them;
    // the site is copied.
    OneCodeFetcher(const Site &site, const QUrl &page, QStringList &answered)
        : ScriptedFetcher(site.className)
        , m_site(site)
    {
        siteType = site.type;
        pages = {{QStringLiteral("page"), page}};
        onPage = [this, &answered](ScriptedFetcher &) {
            // Asking for the same page again is the waiting loop: each reading checks the list
            // anew, and control returns to the event loop in between, which lets the other
            // fetchers get on.
            if (!m_site.after.isEmpty() && !answered.contains(m_site.after)) {
                fetchURLWithCurrentKey();
                return;
            }
            // Recorded when the answer is given, which releases the site whose "after" is this
            // code.
            answered << m_site.code;
            dict().insert(Key::title, "Title " + m_site.code);
            advanceToNextFetchKey();
        };
    }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        // With three codes in the table, each site gives up two lookups here and goes on to its
        // page for one.
        giveUpAtStart = input.value(QStringLiteral("originalIsbn"), input.value(Key::isbn)) != m_site.code;
        ScriptedFetcher::startFetchingWithDictionary(input);
    }

private:
    Site m_site;
};

VLUserDefaults &defaults()
{
    return VLUserDefaults::standardUserDefaults();
}

class MultipleAddFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        // Scripted fetchers read this page only to take time; its text is not looked at.
        server.setPage(QStringLiteral("/slow"), "slow");
    }
    void TearDown() override
    {
        // Lets held requests go before the dialog is closed, since a test may end with its fetch
        // still stalled.
        server.setStalled(false);
        // Still open after a failed assertion, or in the test that ends while fetching.
        if (library.dialog() && library.dialog()->isVisible())
            library.dialog()->reject();
        // Also runs for tests that did not register this class or have already unregistered it.
        VLFetcherFactory::unregisterClass(congress);
        defaults().removeObject(VLDocumentKind::book().localeArrayKey);
        defaults().removeObject(VLDocumentSettings::coverImagesStateKey);
    }

    void useSources(const QStringList &sources)
    {
        QVariantList siteList;
        for (const QString &source : sources)
            siteList << QVariantMap {{VLFetcherRegistry::localeKey, source}, {VLFetcherRegistry::activeFlagKey, true}};
        defaults().setObject(VLDocumentKind::book().localeArrayKey, siteList);
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, true);
        // Comes last, so that the document reads both settings just written.
        library.document->reloadDefaults();
    }
    // The library's one site: the catalogue, answering at once or after a page of the server.
    void useCatalogue(bool slow)
    {
        // The maker runs when a fetcher is wanted, not here, and reaches the server through the
        // fixture; TearDown unregisters it while both still exist.
        VLFetcherFactory::registerClass(congress, [this, slow]() -> std::unique_ptr<VLSiteFetcher> {
            auto fetcher = std::make_unique<TitledFetcher>(congress);
            fetcher->siteType = QStringLiteral("Catalogue");
            if (slow)
                fetcher->pages = {{QStringLiteral("main"), QUrl(server.baseUrl().toString() + "/slow")}};
            return fetcher;
        });
        useSources({QStringLiteral("Books_US_LibraryOfCongress")});
    }

    void openWithCodes()
    {
        ASSERT_NE(library.openSheet(), nullptr);
        for (const QString &code : codes)
            library.typeCode(code);
    }
    // Gives the titles of the items added since the list held "before" items, in the order they
    // were entered. With 10 items before and 13 now, the index runs 2, 1, 0, which turns the
    // newest-first list back into table order. With nothing added it starts at -1 and the result
    // is empty.
    QStringList newTitles(qsizetype before) const
    {
        const QStringList oids = library.document->mainList()->itemOids();
        QStringList titles;
        // The last entered stands first.
        for (qsizetype index = oids.size() - before - 1; index >= 0; --index)
            titles << library.title(oids.at(index));
        return titles;
    }

    BatchLibrary library;
    VLTest::LoopbackHttpServer server;
    FetchTest::ScopedSetting<std::chrono::milliseconds> m_pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(0)};
};

TEST_F(MultipleAddFetch, NowLooksEveryRowUpAndAddsTheItemsInTableOrder)
{
    useCatalogue(false);
    openWithCodes();
    const qsizetype before = library.document->mainList()->itemOids().size();
    library.clickAdd();
    // Even a catalogue that answers at its start leaves the sheet fetching when the click returns,
    // so the result has to be waited for.
    EXPECT_TRUE(library.sheet()->isFetching());
    EXPECT_FALSE(library.codeField()->isEnabled());
    EXPECT_FALSE(library.control<QComboBox>("addNowLaterButton")->isEnabled());
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return !library.dialog()->isVisible(); }));
    EXPECT_EQ(library.dialog()->result(), QDialog::Accepted);
    EXPECT_EQ(newTitles(before), (QStringList {"Title " + codes[0], "Title " + codes[1], "Title " + codes[2]}));
    EXPECT_TRUE(library.window->statisticsTextField()->text().contains(
        library.document->itemDescriptionStringForCount(before + 3)));
}

// Three sites of three kinds, each knowing one code of the table and holding its answer until the
// row below it has been answered, so that the answers arrive from the last row up.
TEST_F(MultipleAddFetch, SitesAnsweringInReverseOrderStillGiveItemsInTableOrder)
{
    // The chain runs upwards: the third site answers freely, the second waits for codes[2], the
    // first for codes[1]. This needs the rows looked up side by side; finishing one row before
    // starting the next would never get past the first.
    const QList<OneCodeFetcher::Site> sites = {
        {congress, "Books_US_LibraryOfCongress", "Catalogue", codes[0], codes[1]},
        {"VLFetcherBooksBritishLibrary", "Books_UK_BritishLibrary", "Library", codes[1], codes[2]},
        {"VLFetcherBooksNationalLibraryOfAustralia", "Books_AU_NationalLibrary", "Archive", codes[2], {}},
    };
    // Outlives the registrations below, whose makers refer to it.
    QStringList answered;
    QStringList sources;
    const QUrl page(server.baseUrl().toString() + "/slow");
    for (const OneCodeFetcher::Site &site : sites) {
        VLFetcherFactory::registerClass(site.className, [site, page, &answered]() -> std::unique_ptr<VLSiteFetcher> {
            return std::make_unique<OneCodeFetcher>(site, page, answered);
        });
        sources << site.source;
    }
    useSources(sources);
    openWithCodes();
    const qsizetype before = library.document->mainList()->itemOids().size();
    library.clickAdd();
    // Kept in a variable rather than asserted at once, because a failed assertion would leave the
    // test before the classes are unregistered.
    const bool closed = BatchLibrary::waitFor([this] { return !library.dialog()->isVisible(); }, 30000);
    for (const OneCodeFetcher::Site &site : sites)
        VLFetcherFactory::unregisterClass(site.className);
    ASSERT_TRUE(closed);
    // Proves that the answers really came in reverse; without it the title check could pass on
    // answers that arrived in table order.
    ASSERT_EQ(answered, (QStringList {codes[2], codes[1], codes[0]}));
    EXPECT_EQ(newTitles(before), (QStringList {"Title " + codes[0], "Title " + codes[1], "Title " + codes[2]}));
}

TEST_F(MultipleAddFetch, CancelDuringAFetchKeepsTheRowsAndASecondCancelCloses)
{
    useCatalogue(true);
    // Set before the click, so the page request stays unanswered and the fetch cannot finish
    // before the cancel.
    server.setStalled(true);
    openWithCodes();
    const qsizetype before = library.document->mainList()->itemOids().size();
    library.clickAdd();
    ASSERT_TRUE(library.sheet()->isFetching());
    // While fetching, cancel ends the fetch only: the dialog stays, the field is usable again and
    // the three codes remain.
    library.clickCancel();
    EXPECT_TRUE(library.dialog()->isVisible());
    EXPECT_FALSE(library.sheet()->isFetching());
    EXPECT_TRUE(library.codeField()->isEnabled());
    EXPECT_EQ(library.column(Key::isbn), codes);
    // Deleting works again, and a removed row does not hold the next fetch back.
    library.table()->setFocus();
    library.table()->selectRow(2);
    QTest::keyClick(library.table(), Qt::Key_Delete);
    EXPECT_EQ(library.model()->rowCount(), 2);

    // With no fetch running, the same button now closes the sheet as rejected, and the document
    // has gained nothing.
    library.clickCancel();
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.dialog()->result(), QDialog::Rejected);
    EXPECT_EQ(library.document->mainList()->itemOids().size(), before);
}

TEST_F(MultipleAddFetch, WhileFetchingCodesAndDropsAreRefused)
{
    useCatalogue(true);
    server.setStalled(true);
    openWithCodes();
    library.clickAdd();
    ASSERT_TRUE(library.sheet()->isFetching());
    // This code is not in the table, so its absence later cannot be put down to a duplicate. It
    // must not be acknowledged either.
    BatchLibrary::postScan("0553380168", "v1");
    EXPECT_TRUE(library.scan.acknowledged.isEmpty());
    EXPECT_FALSE(library.dropUrl(QUrl("https://www.amazon.com/dp/0553380168/ref=nosim")));
    library.table()->selectRow(0);
    QTest::keyClick(library.table(), Qt::Key_Delete);
    // One comparison covers all three attempts: a code taken from the scan or the link would add a
    // row, and the delete key would remove the first.
    EXPECT_EQ(library.column(Key::isbn), codes);
}

TEST_F(MultipleAddFetch, TheShopsProductPageGivesTitleAndCover)
{
    const VLProductPageMember &us = ProductPageRows::bookMember(QStringLiteral("US")).site;
    VLTest::SiteHostsOverride hosts;
    // The shop's pages and its pictures have separate hosts; both are pointed at the server before
    // the product address is built.
    hosts.set(us.site, server.baseUrl().toString());
    hosts.set(VLFetcherAmazon::imageSite, server.baseUrl().toString() + "/images");
    const QUrl product = us.productUrl(codes[0]);
    // The server is given path and query without the host, in encoded form, with the question mark
    // only when there is a query.
    server.setPage(
        product.path(QUrl::FullyEncoded) + (product.hasQuery() ? "?" + product.query(QUrl::FullyEncoded) : ""),
        ProductPageRows::usBookPage(server.baseUrl().toString() + "/images"), "text/html");
    server.setPage(QStringLiteral("/images/I/41book._SL500_.jpg"), FetchTest::picture(40, 60), "image/png");
    // Unlike the other tests, this one registers no scripted class for its source.
    useSources({QStringLiteral("Books_US_Amazon")});

    ASSERT_NE(library.openSheet(), nullptr);
    library.typeCode(codes[0]);
    const qsizetype before = library.document->mainList()->itemOids().size();
    library.clickAdd();
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return !library.dialog()->isVisible(); }, 20000));
    ASSERT_EQ(library.document->mainList()->itemOids().size(), before + 1);
    // The list grew by exactly one and new items go to the front, so the first is the looked-up
    // book.
    VLItem *item = library.document->itemForOid(library.document->mainList()->itemOids().first());
    EXPECT_EQ(item->value(Key::title), "Harbour Tales");
    EXPECT_EQ(item->value(Key::isbn), codes[0]);
    EXPECT_EQ(item->value(Key::priceLocale), "USD");
    EXPECT_TRUE(item->hasCoverImage());
}

} // namespace
