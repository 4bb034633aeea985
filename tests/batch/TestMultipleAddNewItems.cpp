/*
 * Checks, for each kind of document in a shared table of cases, that looking up one typed code
 * produces the expected item. Each case gets its own library and a scripted site that answers with
 * the case's data; the finished item and the expectation are then compared as descriptions.
 */
#include <gtest/gtest.h>

#include "BatchLibrary.h"
#include "FetchTestSupport.h"
#include "FetchedRowCases.h"
#include "ScriptedFetcher.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcher.h"
#include "model/VLFetcherFactory.h"
#include "platform/VLUserDefaults.h"

namespace {

// The case's site as the library's one active site, answering at once, for as long as it lives.
class ScriptedSite
{
public:
    ScriptedSite(const VLTest::FetchedRowCase &row, VLDocument &library)
        : m_row(row)
    {
        // The maker holds its own copy of the case, so it does not depend on the caller's
        // reference when it runs later.
        VLFetcherFactory::registerClass(row.className, [row]() -> std::unique_ptr<VLSiteFetcher> {
            auto fetcher = std::make_unique<ScriptedFetcher>(row.className);
            fetcher->siteType = row.siteType;
            fetcher->fetchable = row.fetchableKeys();
            fetcher->answerAtStart = row.answer;
            return fetcher;
        });
        defaults().setObject(row.kind->localeArrayKey,
            QVariantList {QVariantMap {
                {VLFetcherRegistry::localeKey, row.source}, {VLFetcherRegistry::activeFlagKey, true}}});
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, true);
        // The document takes up the site only after the defaults are written.
        library.reloadDefaults();
    }
    // Runs on a failed assertion too, so the next case does not inherit this site.
    ~ScriptedSite()
    {
        VLFetcherFactory::unregisterClass(m_row.className);
        defaults().removeObject(m_row.kind->localeArrayKey);
        defaults().removeObject(VLDocumentSettings::coverImagesStateKey);
    }

private:
    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }

    VLTest::FetchedRowCase m_row;
};

TEST(MultipleAddNewItems, ALookedUpCodeOfEachKindBecomesTheItemTheDocumentMakesOfItsRow)
{
    FetchTest::ScopedSetting<std::chrono::milliseconds> pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(0)};
    for (const VLTest::FetchedRowCase &row : VLTest::fetchedRowCases()) {
        SCOPED_TRACE(row.kind->itemType.toStdString());
        BatchLibrary library(*row.kind);
        ASSERT_NE(library.open(), nullptr);
        // Needs the opened document and must precede the sheet's lookup. Declared after the
        // library, it is destroyed first.
        const ScriptedSite site(row, *library.document);
        ASSERT_NE(library.openSheet(), nullptr);
        library.typeCode(row.code);
        // A single row means the single lookup below accounts for the item at the front.
        ASSERT_EQ(library.model()->rowCount(), 1);
        library.clickAdd();
        ASSERT_TRUE(BatchLibrary::waitFor([&library] { return !library.dialog()->isVisible(); }));
        // The newest item stands first.
        const VLItem *item = library.document->itemForOid(library.document->mainList()->itemOids().constFirst());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(VLTest::describeNewItem(*item, row), VLTest::expectedNewItem(row));
    }
}

} // namespace
