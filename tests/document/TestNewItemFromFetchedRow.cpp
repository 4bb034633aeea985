/*
 * Checks what newItemFromFetchedRow makes of a map of fetched attributes: the new item's values,
 * code, currency and cover. The tests open a document from a LibraryPackage, hand it a row and
 * read the returned item back. A second argument can supply the cover, and a third reports through
 * a bool whether the cover was taken. The package is declared before the document throughout, so
 * the document is destroyed first.
 */
#include <gtest/gtest.h>

#include "FetchedRowCases.h"
#include "LibraryPackage.h"
#include "TestSupport.h"
#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"

namespace {

namespace Key = VLAttributeKey;

TEST(NewItemFromFetchedRow, EachKindTakesTheRowsAttributesCodeCurrencyAndCover)
{
    for (const VLTest::FetchedRowCase &row : VLTest::fetchedRowCases()) {
        SCOPED_TRACE(row.kind->itemType.toStdString());
        // A new package for each row, so the document is of the row's kind and holds nothing from
        // the row before.
        LibraryPackage package(*row.kind);
        const std::unique_ptr<VLDocument> document = package.open();
        QVariantMap fetched = row.fetchedRow();
        // The price's currency comes from the row's country here, as no merge has named it.
        ASSERT_FALSE(fetched.contains(Key::priceLocale));
        VLItem *item = document->newItemFromFetchedRow(fetched);
        // A null item ends the whole test here, leaving the later kinds unchecked, while a failed
        // EXPECT lets the loop go on.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(VLTest::describeNewItem(*item, row), VLTest::expectedNewItem(row));
        // Entering it is the caller's: the main list does not have it yet.
        EXPECT_FALSE(document->mainList()->itemOids().contains(item->oid()));
    }
}

TEST(NewItemFromFetchedRow, TheCodeAskedWithWinsOverASitesFormOfIt)
{
    LibraryPackage package(VLDocumentKind::album());
    const std::unique_ptr<VLDocument> document = package.open();
    // The two codes differ by the leading zero: the item must keep 036000291452 from originalUpc,
    // not the 36000291452 stored under the upc key itself.
    VLItem *item = document->newItemFromFetchedRow(
        {{QStringLiteral("originalUpc"), "036000291452"}, {Key::upc, "36000291452"}, {Key::title, "Songs"}});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value(Key::upc).toString(), "036000291452");
    // A row of codes alone, as a row that is not looked up, is an item of its codes.
    VLItem *later = document->newItemFromFetchedRow({{Key::upc, "012345678905"}});
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->value(Key::upc).toString(), "012345678905");
    EXPECT_EQ(later->hasCoverImageFlag(), 0);
}

TEST(NewItemFromFetchedRow, ACountryWithoutACurrencyGivesItsOwn)
{
    struct Case
    {
        const char *name;
        QVariantMap row;
        // None: the currency every new item starts with.
        QString currency;
    };
    // A currency named in the row beats the country's: DE alone gives EUR, but DE with GBP gives
    // GBP. An unknown or absent country leaves the starting currency.
    const QList<Case> cases = {
        {"a country alone", {{Key::locale, "DE"}}, "EUR"},
        {"a country and a currency", {{Key::locale, "DE"}, {Key::priceLocale, "GBP"}}, "GBP"},
        {"a country the table does not know", {{Key::locale, "XX"}}, {}},
        {"no country", {{Key::title, "Plain"}}, {}},
    };
    LibraryPackage package;
    const std::unique_ptr<VLDocument> document = package.open();
    const QString startingCurrency = document->itemFromAttributeDictionary({})->priceLocale();
    // If new items already started with EUR, the first case would pass even with the country
    // ignored.
    ASSERT_NE(startingCurrency, "EUR");
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        VLItem *item = document->newItemFromFetchedRow(test.row);
        ASSERT_NE(item, nullptr);
        // The empty braces in the table make a null QString, which selects the starting currency
        // as the expected value.
        EXPECT_EQ(item->priceLocale(), test.currency.isNull() ? startingCurrency : test.currency);
    }
}

TEST(NewItemFromFetchedRow, BytesThatMakeNoPictureLeaveNoCoverAndSaySo)
{
    LibraryPackage package;
    const std::unique_ptr<VLDocument> document = package.open();
    // Starts as the opposite of the expected result, so the check fails if the call leaves it
    // untouched.
    bool coverTaken = true;
    const QVariantMap row {{Key::title, "Broken"}, {Key::image, QByteArray("not a picture")}};
    // The flag comes third, so the cover must be passed too; here it is built from the same row.
    VLItem *item = document->newItemFromFetchedRow(row, VLNewItemCover::ofFetchedRow(row), &coverTaken);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(coverTaken);
    EXPECT_EQ(item->value(Key::title).toString(), "Broken");
    EXPECT_TRUE(item->image().isNull());
    EXPECT_EQ(item->hasCoverImageFlag(), 0);
}

TEST(NewItemFromFetchedRow, ACoverTheCallerGivesReplacesTheRowsOwn)
{
    LibraryPackage package;
    const std::unique_ptr<VLDocument> document = package.open();
    const QVariantMap row {{Key::title, "Chosen"}, {Key::image, VLTest::fetchedCoverBytes()}};
    VLNewItemCover chosen;
    chosen.data = VLTest::pictureBytes(QSize(12, 10), QColor(20, 40, 200));
    chosen.type = QStringLiteral("PNG");
    chosen.isUser = true;
    bool coverTaken = false;
    VLItem *item = document->newItemFromFetchedRow(row, chosen, &coverTaken);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(coverTaken);
    // The size identifies the chosen 12 by 10 picture.
    EXPECT_EQ(item->image().size(), QSize(12, 10));
    EXPECT_EQ(item->hasCoverImageFlag(), 1);
    // No cover at all leaves a new item without one.
    VLItem *bare = document->newItemFromFetchedRow(row, VLNewItemCover(), &coverTaken);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(coverTaken);
    EXPECT_TRUE(bare->image().isNull());
    EXPECT_EQ(bare->hasCoverImageFlag(), 0);
}

} // namespace
