/*
 * Drives the sheet that clears attributes from an open library, from the selection through to the
 * saved result, and checks what that leaves in the items, the document and the window. The fixture
 * opens a library before its tests, and clear() runs one whole round; tests that look at the open
 * sheet make the same calls singly. The selection comes before the sheet is opened throughout. A
 * parameterised suite then compares the grid with the clearable attributes of its document kind,
 * and a last test pins the layout of the comic grid.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "AttributeSheetLibrary.h"
#include "EveryKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLImage.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLNamedColors.h"

namespace {

namespace Key = VLAttributeKey;

class ClearAttributesSheet : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the library
    // without checking it again.
    void SetUp() override { ASSERT_NE(library.open(), nullptr); }

    // Opens the sheet over the titles, ticks the keys and saves; answers the sheet's result.
    int clear(const QStringList &titles, const QStringList &keys)
    {
        library.select(titles);
        // ASSERT_* returns without a value and so cannot be used in a function that returns int.
        // The failure is recorded here, and the check below leaves with -1, which is neither
        // Accepted (1) nor Rejected (0).
        EXPECT_NE(library.openClearAttributes(), nullptr);
        if (!library.sheet())
            return -1;
        library.tick(keys);
        return library.clickSave();
    }

    AttributeSheetLibrary library;
};

TEST_F(ClearAttributesSheet, TheChosenAttributesOfTheUnlockedItemsAreClearedAndShown)
{
    VLItem *hobbit = library.item("The Hobbit");
    VLItem *locked = library.item("an Apple a Day");
    ASSERT_TRUE(locked->isLocked());
    const QVariant lockedPrice = locked->value(Key::price);
    // Without a price to start with, the later check that it is gone would pass even if nothing
    // had been cleared.
    ASSERT_TRUE(hobbit->value(Key::price).isValid());
    // Starting from a zero count ties the edited state checked below to the clearing alone.
    library.document->clearChangeCount();

    EXPECT_EQ(clear({"The Hobbit", "an Apple a Day", "Middlemarch"}, {Key::price, Key::title}), QDialog::Accepted);
    EXPECT_FALSE(hobbit->value(Key::price).isValid());
    // An invalid QVariant also converts to an empty string, so this holds whether the title is
    // removed or stored empty. The price above has to be invalid.
    EXPECT_TRUE(hobbit->value(Key::title).toString().isEmpty());
    EXPECT_EQ(locked->value(Key::price), lockedPrice);
    EXPECT_EQ(locked->value(Key::title), "an Apple a Day");
    EXPECT_TRUE(library.document->isDocumentEdited());
    // The window shows the cleared titles.
    const QStringList shown = library.shownTitles();
    EXPECT_FALSE(shown.contains("The Hobbit"));
    EXPECT_FALSE(shown.contains("Middlemarch"));
    EXPECT_TRUE(shown.contains("an Apple a Day"));
}

TEST_F(ClearAttributesSheet, WithEveryItemLockedNothingIsClearedYetTheLibraryCountsAChange)
{
    VLItem *locked = library.item("an Apple a Day");
    // The whole dictionary is kept, not just the price, so a change to any other value it holds
    // would show as well.
    const QVariantMap before = locked->dictionary();
    library.document->clearChangeCount();
    EXPECT_EQ(clear({"an Apple a Day"}, {Key::price}), QDialog::Accepted);
    EXPECT_EQ(locked->dictionary(), before);
    // The document's edited state and its set of updated items part ways here: the save counts as
    // a change although the locked item is not listed.
    EXPECT_TRUE(library.document->isDocumentEdited());
    EXPECT_FALSE(library.document->oidsUpdated().contains(locked->oid()));
}

TEST_F(ClearAttributesSheet, AnAlreadyEmptyAttributeStillMarksTheItemModified)
{
    VLItem *dune = library.item("Dune");
    ASSERT_TRUE(dune->value(Key::notes).toString().isEmpty());
    // A date far in the past keeps the comparison below from depending on clock resolution, as it
    // might if the item had been modified only just before the clearing.
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    dune->setValue(Key::dateModified, old);
    EXPECT_EQ(clear({"Dune"}, {Key::notes}), QDialog::Accepted);
    EXPECT_GT(dune->value(Key::dateModified).toDateTime(), old);
    EXPECT_TRUE(library.document->oidsUpdated().contains(dune->oid()));
}

TEST_F(ClearAttributesSheet, ClearingTheCoverRemovesItsFileAtTheNextSave)
{
    VLItem *hobbit = library.item("The Hobbit");
    ASSERT_TRUE(hobbit->hasCoverImage());
    // The path has to be taken now, because after the clearing the item has no cover image left to
    // ask for its file name.
    const QString file
        = QDir(library.document->managedObjectContext()->imageFolderPath()).filePath(hobbit->coverImage()->filename());
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(clear({"The Hobbit"}, {QStringLiteral("cover")}), QDialog::Accepted);
    EXPECT_FALSE(hobbit->hasCoverImage());
    QString error;
    // The item loses its cover at once, but its file is expected to be gone only after this save.
    ASSERT_TRUE(library.document->saveDocument(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ClearAttributesSheet, EachOpeningStartsWithNothingTickedAndCancelChangesNothing)
{
    library.select({"The Hobbit"});
    ASSERT_NE(library.openClearAttributes(), nullptr);
    EXPECT_TRUE(library.tickedKeys().isEmpty());
    library.tick({Key::title});
    // One key is ticked already, so the count below matches only if selecting all leaves it ticked
    // instead of toggling it off.
    library.grid()->selectAllAction()->trigger();
    EXPECT_EQ(library.tickedKeys().size(), library.document->clearableAttributes().size());
    EXPECT_EQ(library.clickCancel(), QDialog::Rejected);
    EXPECT_EQ(library.item("The Hobbit")->value(Key::title), "The Hobbit");

    // Lets events queued by the closing run before the sheet is opened a second time.
    QCoreApplication::processEvents();
    ASSERT_NE(library.openClearAttributes(), nullptr);
    EXPECT_TRUE(library.tickedKeys().isEmpty());
    // Nothing ticked: Save/OK does nothing.
    EXPECT_EQ(library.clickSave(), -1);
    EXPECT_NE(library.sheet(), nullptr);
    EXPECT_EQ(library.clickCancel(), QDialog::Rejected);
}

TEST_F(ClearAttributesSheet, LockedItemsAppearLikeTheOthersWithoutAStatusColumn)
{
    library.select({"The Hobbit", "an Apple a Day"});
    ASSERT_NE(library.openClearAttributes(), nullptr);
    VLBatchItemsModel *model = library.itemsModel();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole), "ISBN");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole), "LCCN");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole), "Title");
    // One row is locked and the other is not. Both must have the same label colour, so the test
    // needn't know which row is which.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(model->data(model->index(row, 2), Qt::ForegroundRole).value<QColor>(),
            VLNamedColors::color(VLNamedColors::Name::Label));
    library.clickCancel();
}

class ClearAttributesGrid : public ::testing::TestWithParam<const VLDocumentKind *>
{
};

// Every kind's clearable attributes, each under its English title.
TEST_P(ClearAttributesGrid, EveryAttributeHasItsTitle)
{
    AttributeSheetLibrary library(*GetParam());
    ASSERT_NE(library.open(), nullptr);
    // Any item will do, so the first shown title is taken whatever the kind's library holds. The
    // library must not be empty, since first() needs an element.
    library.select({library.shownTitles().first()});
    ASSERT_NE(library.openClearAttributes(), nullptr);
    VLAttributeCheckboxGrid *grid = library.grid();
    const QStringList offered = library.document->clearableAttributes();
    // Fatal on a mismatch, because the loop below uses positions in the offered list to index the
    // grid.
    ASSERT_EQ(grid->attributes().size(), offered.size());
    for (qsizetype tag = 0; tag < offered.size(); ++tag) {
        const QString title = grid->cell(int(tag))->text();
        EXPECT_EQ(title, VLLocalizedString(grid->attributes().at(tag), QStringLiteral("Display")));
        EXPECT_TRUE(title.at(0).isUpper()) << title.toStdString();
        // Compares each title after the first with the one before it: the order is alphabetical
        // regardless of case, and equal neighbours are allowed.
        if (tag > 0) {
            EXPECT_LE(QString::compare(grid->cell(int(tag) - 1)->text(), title, Qt::CaseInsensitive), 0);
        }
    }
    library.clickCancel();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClearAttributesGrid, EveryKind::values(), EveryKind::name);

TEST(ClearAttributesComic, ItsClearableAttributesFillTheWholeGrid)
{
    AttributeSheetLibrary library(VLDocumentKind::comic());
    ASSERT_NE(library.open(), nullptr);
    library.select({library.shownTitles().first()});
    ASSERT_NE(library.openClearAttributes(), nullptr);
    VLAttributeCheckboxGrid *grid = library.grid();
    EXPECT_EQ(grid->attributes().size(),
        VLAttributeCheckboxGrid::defaultRowCount * VLAttributeCheckboxGrid::defaultColumnCount);
    // Cells count from zero, so this is the twenty-seventh.
    EXPECT_TRUE(grid->cell(26)->isEnabled());
    // The grid is centred: half of the width left over by three cells lies to its left. With a
    // sheet 501 wide and cells of 140, (501 - 420) * 0.5 is 40.5, cut to 40.
    EXPECT_EQ(grid->x(), int((library.sheet()->width() - grid->cellSize().width() * 3) * 0.5));
    library.clickCancel();
}

} // namespace
