/*
 * Runs whole fetch sessions on a book library, from the user's site list in the settings to the
 * merged row. A test registers fetcher classes with the factory, writes the site list, has the
 * library reload its settings and only then starts a session, which groups the sites into managers
 * and merges their answers in the order of the list. Fetching goes on in the event loop, so
 * results are read after waiting for the session to finish. Class registrations and settings
 * outlive a test, so the fixture takes them back.
 */
#include <QVariantList>
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "FetchSessionTestSupport.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "SiteHostsOverride.h"
#include "document/VLBookDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcherFamilies.h"
#include "fetch/catalogues/VLCatalogueRateLimit.h"
#include "model/VLFetcherFactory.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"

namespace {

namespace Key = VLAttributeKey;
using FetchSessionTest::isbnCodes;
using FetchSessionTest::ScriptedSite;

// A book source of the registry, served by a scripted site registered under the source's class
// name.
struct Source
{
    // Goes into the site list, whereas the class name inside the site is what gets registered; the
    // registry is what leads from one to the other.
    QString identifier;
    ScriptedSite site;
};

// A book library whose user site list names the sources, in order, with their scripted classes
// registered for the life of the fixture.
class FetchSessionInLibrary : public ::testing::Test
{
protected:
    // Runs even when a test stops at a failed assertion, so scripted classes and a changed site
    // list do not leak into the next test.
    void TearDown() override
    {
        for (const QString &className : m_registered)
            VLFetcherFactory::unregisterClass(className);
        defaults().removeObject(VLDocumentKind::book().localeArrayKey);
        defaults().removeObject(VLDocumentSettings::coverImagesStateKey);
    }

    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }

    void useSources(const QList<Source> &sources, bool covers = false)
    {
        QVariantList siteList;
        for (const Source &source : sources) {
            // Copied, and captured by value below, because the factory keeps the function after
            // the caller's list of sources is gone.
            const ScriptedSite site = source.site;
            VLFetcherFactory::registerClass(
                site.className, [site]() -> std::unique_ptr<VLSiteFetcher> { return site.make(); });
            m_registered << site.className;
            siteList << QVariantMap {
                {VLFetcherRegistry::localeKey, source.identifier}, {VLFetcherRegistry::activeFlagKey, true}};
        }
        defaults().setObject(VLDocumentKind::book().localeArrayKey, siteList);
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, covers);
        // Comes after both writes, so the library takes up the new list and the new cover setting
        // together.
        library.reloadDefaults();
    }

    VLBookDocument library;

    // Remembers each registered name for the clean-up; a test that registers a class itself has to
    // add the name here.
    QStringList m_registered;
};

const QString congress = QStringLiteral("VLFetcherBooksLOC");
const QString british = QStringLiteral("VLFetcherBooksBritishLibrary");
const QString german = QStringLiteral("VLFetcherBooksNationalLibraryOfGermany_DE");

TEST_F(FetchSessionInLibrary, ABookLibrarysSitesAreGroupedAndMergedAsTheBookKindMerges)
{
    // The orders come from the site list, not from the fetchers.
    const QStringList keys = {Key::title, Key::authors, Key::imageUrl};
    // All three sites are scripted with 7, yet the German one must end up with order 2, its index
    // in the list. Two sites share the group Catalogue and the third stands alone.
    useSources({{"Books_US_LibraryOfCongress",
                    {congress, "Catalogue", 7, {{Key::title, "T0"}, {Key::authors, QVariantList()}}, keys}},
        {"Books_UK_BritishLibrary", {british, "Catalogue", 7, {{Key::title, "T1"}}, keys}},
        {"Books_DE_NationalLibrary",
            {german, "German", 7, {{Key::title, "T2"}, {Key::authors, QVariantList {"Ann"}}}, keys}}});
    VLFetchSession session(&library);
    FetchSessionTest::SessionRecorder recorder(session);
    ASSERT_TRUE(session.start({isbnCodes("111")}));

    EXPECT_EQ(session.fetcherClassNames(), QStringList({congress, british, german}));
    const QList<VLFetchManager *> managers = session.managers();
    // Three sites make two managers: the two of the group Catalogue run under the first, the
    // German one under the second.
    ASSERT_EQ(managers.size(), 2);
    EXPECT_EQ(managers[0]->fetchers().size(), 2);
    EXPECT_EQ(managers[1]->fetchers().constFirst()->order(), 2);
    // Covers are off.
    EXPECT_EQ(managers[0]->requestedFetchKeys(), QStringList({Key::title, Key::authors}));
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));

    // A row is found under its code followed by five underscores.
    const QString row = QStringLiteral("111_____");
    EXPECT_EQ(session.row(row)->status, VLLocalizedString(QStringLiteral("ok")));
    const QVariantMap attributes = session.attributesForRow(row);
    EXPECT_EQ(attributes.value(Key::isbn), QStringLiteral("111"));
    // All three sites give a title, and the first in the list wins over T1 and T2.
    EXPECT_EQ(attributes.value(Key::title), QStringLiteral("T0"));
    // The first site's empty author list erases nothing; the book takes the names as authors.
    EXPECT_EQ(
        attributes.value(Key::authorRoleDicts), QVariantList({QVariantMap {{Key::name, "Ann"}, {Key::role, ""}}}));
    // One merge is reported for each manager, not for each site, hence two for three sites.
    EXPECT_EQ(recorder.named(QStringLiteral("merged")).size(), 2);
}

TEST_F(FetchSessionInLibrary, AChangedSiteListTakesEffectFromTheNextStart)
{
    useSources({{"Books_US_LibraryOfCongress", {congress, "Catalogue", 0, {{Key::title, "T0"}}}},
        {"Books_DE_NationalLibrary", {german, "German", 0, {{Key::title, "T2"}}}}});
    VLFetchSession session(&library);
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    // The list shrinks to one site and covers are switched on while the first session is still
    // running.
    useSources({{"Books_DE_NationalLibrary", {german, "German", 0, {{Key::title, "T2"}}}}}, true);
    EXPECT_EQ(session.fetcherClassNames(), QStringList({congress, german}));
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));
    // The running session finishes with the sites it started with, so the title still comes from
    // the first of the old list.
    EXPECT_EQ(session.row(QStringLiteral("1_____"))->dict.value(Key::title), QStringLiteral("T0"));

    ASSERT_TRUE(session.start({isbnCodes("1")}));
    EXPECT_EQ(session.fetcherClassNames(), QStringList({german}));
    // Covers are on now: each fetcher asks for its own keys.
    EXPECT_TRUE(session.managers().constFirst()->requestedFetchKeys().isEmpty());
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));
    // The site that supplied T0 is no longer asked, so the same code now gets the title of the one
    // that remains.
    EXPECT_EQ(session.row(QStringLiteral("1_____"))->dict.value(Key::title), QStringLiteral("T2"));
}

// The real catalogues of the US and Australia and the shop's US pages, on a loopback server: the
// shop finds nothing, both catalogues answer, and the row takes each value from the earlier of them
// in the user's order.
TEST_F(FetchSessionInLibrary, RealCataloguesAndAShopMergeByTheSiteOrder)
{
    using namespace std::chrono_literals;
    using Milliseconds = std::chrono::milliseconds;
    const QStringList classes
        = {"VLFetcherBooksLOC", "VLFetcherBooksNationalLibraryOfAustralia", "VLFetcherBooksAmazonUS"};
    // Takes the real make functions from the families' rows, so that the session runs the actual
    // fetchers and not scripted ones.
    for (const VLFetcherFamily &family : VLFetcherFamilies::list()) {
        for (const VLFetcherFamily::Row &row : family.rows()) {
            if (classes.contains(row.className)) {
                VLFetcherFactory::registerClass(row.className, row.make);
                m_registered << row.className;
            }
        }
    }
    // A name that none of the families lists would leave the count short, and the test would stop
    // here instead of failing later in the merge.
    ASSERT_EQ(m_registered.size(), classes.size());
    VLTest::LoopbackHttpServer server;
    // Sends requests for the catalogues, the shop and its images to the loopback server, so it
    // must exist before a session starts.
    VLTest::SiteHostsOverride hosts(
        {"LibraryOfCongress", "NationalLibraryOfAustralia", "AmazonUS", "AmazonImages"}, server.baseUrl());
    // Both waiting times are set to zero, as the test would otherwise sit through them between
    // requests.
    FetchTest::ScopedSetting<Milliseconds> pause {&VLFetcher::requestPause, &VLFetcher::setRequestPause, 0ms};
    FetchTest::ScopedSetting<Milliseconds> interval {
        &VLCatalogueRateLimit::interval, &VLCatalogueRateLimit::setInterval, 0ms};
    server.setPage("/vwebv/search", CatalogueTest::page("loc-search.html", server.baseUrl()));
    server.setPage("/vwebv/exportRecord.do?bibId=4711&format=marcxml", CatalogueTest::page("loc-record.xml"));
    server.setPage("/Search/Home", CatalogueTest::page("au-search.html"));
    // Only the two catalogues are given pages. The shop has none, which is why it contributes
    // nothing to the row.
    server.setPage("/Record/4711234/Details", CatalogueTest::page("au-details.html"));

    struct Case
    {
        QStringList sources;
        qint64 pages;
        qsizetype authors;
    };
    // The catalogues disagree on pages and authors, which shows whose value was taken. With
    // Australia ahead of the US the row has 320 pages and 3 authors; with the US ahead it has 345
    // and 2. The shop stands first in one case and between them in the other, and changes nothing.
    const QList<Case> cases = {
        {{"Books_US_Amazon", "Books_AU_NationalLibrary", "Books_US_LibraryOfCongress"}, 320, 3},
        {{"Books_US_LibraryOfCongress", "Books_US_Amazon", "Books_AU_NationalLibrary"}, 345, 2},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.sources.join(u' ').toStdString());
        // The list is written directly here because useSources would register scripted classes
        // over the real ones.
        QVariantList siteList;
        for (const QString &source : test.sources)
            siteList << QVariantMap {{VLFetcherRegistry::localeKey, source}, {VLFetcherRegistry::activeFlagKey, true}};
        defaults().setObject(VLDocumentKind::book().localeArrayKey, siteList);
        library.reloadDefaults();

        VLFetchSession session(&library);
        FetchSessionTest::SessionRecorder recorder(session);
        ASSERT_TRUE(session.start({isbnCodes("0394529235")}));
        // None of these three sites shares a group with another, so each has its own manager.
        EXPECT_EQ(session.managers().size(), 3);
        ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));
        const QString row = QStringLiteral("0394529235_____");
        EXPECT_EQ(session.row(row)->status, VLLocalizedString(QStringLiteral("ok")));
        const QVariantMap attributes = session.attributesForRow(row);
        EXPECT_EQ(attributes.value(Key::pages).toLongLong(), test.pages);
        EXPECT_EQ(attributes.value(Key::authorRoleDicts).toList().size(), test.authors);
        EXPECT_EQ(attributes.value(Key::title), QStringLiteral("Harbour lights & lanterns : a novel"));
        // A manager whose site found nothing still reports its merge, so the count is three and
        // not two.
        EXPECT_EQ(recorder.named(QStringLiteral("merged")).size(), 3);
    }
}

} // namespace
