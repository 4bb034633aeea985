/*
 * Looks up the code of each shared row case in a library of its kind, saves the sheet and compares
 * the new item with what the same row leads to expect.
 */
#include <gtest/gtest.h>

#include "FetchedRowCases.h"
#include "LookupLibrary.h"

namespace {

TEST(EditorNewItems, ALookedUpCodeOfEachKindIsSavedAsTheItemTheDocumentMakesOfItsRow)
{
    for (const VLTest::FetchedRowCase &row : VLTest::fetchedRowCases()) {
        SCOPED_TRACE(row.kind->itemType.toStdString());
        // The kind is fixed at construction, so each row needs its own library.
        LookupLibrary library(*row.kind);
        ASSERT_NE(library.open(), nullptr);
        library.useSites({{row.source, row.className, row.siteType, row.answer, row.fetchableKeys()}});
        library.addItem();
        library.type(row.codeKey, row.code);
        library.search();
        ASSERT_TRUE(library.waitForLookupEnd());
        library.save();
        const VLItem *item = library.itemTitled(row.answer.value(VLAttributeKey::title).toString());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(VLTest::describeNewItem(*item, row), VLTest::expectedNewItem(row));
    }
}

} // namespace
