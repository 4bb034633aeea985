/*
 * Scans one prepared code for each kind of document in turn, with a single site that gives the
 * prepared answer, and compares the item that lands in the library with the one expected for that
 * row.
 */
#include "FetchedRowCases.h"
#include "ScanWindowLibrary.h"

namespace {

class ScanWindowNewItems : public ScanWindowTest
{
protected:
    // The base leaves the movie's sites alone, as it scans no movies otherwise.
    void TearDown() override
    {
        ScanWindowTest::TearDown();
        defaults().removeObject(VLDocumentKind::movie().localeArrayKey);
    }
};

TEST_F(ScanWindowNewItems, ALookedUpCodeOfEachKindBecomesTheItemTheDocumentMakesOfItsRow)
{
    for (const VLTest::FetchedRowCase &row : VLTest::fetchedRowCases()) {
        SCOPED_TRACE(row.kind->itemType.toStdString());
        LibraryPackage package(*row.kind);
        VLDocument *library = open(package);
        ASSERT_NE(library, nullptr);
        CountingDocumentWindow libraryWindow;
        library->setDocumentWindow(&libraryWindow);
        useSites(*row.kind, {{row.source, row.className, row.siteType, row.answer, row.fetchableKeys()}});
        window->handleDocumentChange(library);
        window->prepareForFetching();
        window->addCode(row.code);
        ASSERT_TRUE(waitForCycleEnd());
        // The first oid is read next, which an empty list does not have.
        ASSERT_TRUE(waitFor([library] { return !library->mainList()->itemOids().isEmpty(); }));
        const VLItem *item = library->itemForOid(library->mainList()->itemOids().constFirst());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(VLTest::describeNewItem(*item, row), VLTest::expectedNewItem(row));
        // The package and the counting window live for one round of the loop, so the library lets
        // go of the window and is closed before both are destroyed.
        library->setDocumentWindow(nullptr);
        documents.closeDocument(library);
    }
}

} // namespace
