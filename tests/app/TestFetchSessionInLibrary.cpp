#include <QVariantList>
#include <gtest/gtest.h>

#include "FetchSessionTestSupport.h"
#include "FetchTestSupport.h"
#include "document/VLBookDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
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
    QString identifier;
    ScriptedSite site;
};

// A book library whose user site list names the sources, in order, with their scripted classes
// registered for the life of the fixture.
class FetchSessionInLibrary : public ::testing::Test
{
protected:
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
            const ScriptedSite site = source.site;
            VLFetcherFactory::registerClass(
                site.className, [site]() -> std::unique_ptr<VLSiteFetcher> { return site.make(); });
            m_registered << site.className;
            siteList << QVariantMap {
                {VLFetcherRegistry::localeKey, source.identifier}, {VLFetcherRegistry::activeFlagKey, true}};
        }
        defaults().setObject(VLDocumentKind::book().localeArrayKey, siteList);
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, covers);
        library.reloadDefaults();
    }

    VLBookDocument library;

private:
    QStringList m_registered;
};

const QString congress = QStringLiteral("VLFetcherBooksLOC");
const QString british = QStringLiteral("VLFetcherBooksBritishLibrary");
const QString german = QStringLiteral("VLFetcherBooksNationalLibraryOfGermany_DE");

TEST_F(FetchSessionInLibrary, ABookLibrarysSitesAreGroupedAndMergedAsTheBookKindMerges)
{
    // The orders come from the site list, not from the fetchers.
    const QStringList keys = {Key::title, Key::authors, Key::imageUrl};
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
    ASSERT_EQ(managers.size(), 2);
    EXPECT_EQ(managers[0]->fetchers().size(), 2);
    EXPECT_EQ(managers[1]->fetchers().constFirst()->order(), 2);
    // Covers are off.
    EXPECT_EQ(managers[0]->requestedFetchKeys(), QStringList({Key::title, Key::authors}));
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));

    const QString row = QStringLiteral("111_____");
    EXPECT_EQ(session.row(row)->status, VLLocalizedString(QStringLiteral("ok")));
    const QVariantMap attributes = session.attributesForRow(row);
    EXPECT_EQ(attributes.value(Key::isbn), QStringLiteral("111"));
    EXPECT_EQ(attributes.value(Key::title), QStringLiteral("T0"));
    // The first site's empty author list erases nothing; the book takes the names as authors.
    EXPECT_EQ(
        attributes.value(Key::authorRoleDicts), QVariantList({QVariantMap {{Key::name, "Ann"}, {Key::role, ""}}}));
    EXPECT_EQ(recorder.named(QStringLiteral("merged")).size(), 2);
}

TEST_F(FetchSessionInLibrary, AChangedSiteListTakesEffectFromTheNextStart)
{
    useSources({{"Books_US_LibraryOfCongress", {congress, "Catalogue", 0, {{Key::title, "T0"}}}},
        {"Books_DE_NationalLibrary", {german, "German", 0, {{Key::title, "T2"}}}}});
    VLFetchSession session(&library);
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    useSources({{"Books_DE_NationalLibrary", {german, "German", 0, {{Key::title, "T2"}}}}}, true);
    EXPECT_EQ(session.fetcherClassNames(), QStringList({congress, german}));
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));
    EXPECT_EQ(session.row(QStringLiteral("1_____"))->dict.value(Key::title), QStringLiteral("T0"));

    ASSERT_TRUE(session.start({isbnCodes("1")}));
    EXPECT_EQ(session.fetcherClassNames(), QStringList({german}));
    // Covers are on now: each fetcher asks for its own keys.
    EXPECT_TRUE(session.managers().constFirst()->requestedFetchKeys().isEmpty());
    ASSERT_TRUE(FetchTest::waitFor([&] { return !session.isFetching(); }));
    EXPECT_EQ(session.row(QStringLiteral("1_____"))->dict.value(Key::title), QStringLiteral("T2"));
}

} // namespace
