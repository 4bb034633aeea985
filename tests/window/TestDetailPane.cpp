/*
 * Tests the detail pane at the right of the library window, from its sliding in and out to the
 * fields and sections it shows. The first tests work through a whole window: they toggle the pane,
 * select rows and read the detail view's item and field texts. The DetailSections fixture uses a
 * detail view on its own and resizes it, since the number of sections follows from its height.
 * Stored pane state is read back from the package's display file.
 */
#include <QFile>
#include <QMainWindow>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/ScopedTranslation.h"
#include "../widgets/ForcedLook.h"
#include "WindowLibrary.h"
#include "foundation/VLLook.h"
#include "foundation/VLValueTransformer.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLDraggableImageView.h"
#include "widgets/VLTwiddleView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLSingleItemDetailView.h"

namespace {

using VLTest::ForcedLook;

QVariantMap storedDisplay(const WindowLibrary &library)
{
    return VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
}

VLSingleItemDetailView *detailView(VLLibraryWindow *window)
{
    return window->detailController()->currentDetailView();
}

// Allows each colour channel to be off by up to 3, because a pixel near the end of a gradient need
// not have exactly the end colour.
bool colorsNear(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3
        && std::abs(seen.blue() - expected.blue()) <= 3;
}

TEST(DetailPane, TogglingTwiceReturnsToTheFirstStateAndWritesTheSettingsEachTime)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    QWidget *container = window->rightDetailContainerView();
    ASSERT_NE(container, nullptr);
    QWidget *content = window->centralWidget();
    EXPECT_FALSE(window->isDetailPanelOpen());
    // While closed, the pane keeps its width and sits beyond the right edge of the content, so the
    // edge constant is its negative width.
    EXPECT_EQ(window->rightDetailEdgeConstant(), -container->width());
    EXPECT_GE(container->geometry().left(), content->width());

    const QString display = library.package.filePath(VLDocument::displayFileName);
    for (bool open : {true, false}) {
        // Removing the file first means that its existence after the toggle proves this toggle
        // wrote it.
        QFile::remove(display);
        window->toggleDetailPanel();
        EXPECT_EQ(window->isDetailPanelOpen(), open);
        ASSERT_TRUE(QFile::exists(display)) << open;
        EXPECT_EQ(storedDisplay(library).value("isDetailPanelOpen").toBool(), open);
        if (open) {
            // Flush with the right edge; the rest of the content ends where the pane begins.
            EXPECT_EQ(window->rightDetailEdgeConstant(), 0);
            // QRect::right() is left + width - 1, so the last column of the content is width - 1.
            // The same rule explains the + 1 where the split view meets the pane.
            EXPECT_EQ(container->geometry().right(), content->width() - 1);
            EXPECT_TRUE(container->isVisible());
            EXPECT_EQ(window->verticalSplitView()->geometry().right() + 1, container->geometry().left());
        } else {
            // Out past the edge by exactly its width; the content takes the whole width again.
            EXPECT_EQ(container->geometry().left(), content->width());
            EXPECT_EQ(window->verticalSplitView()->width(), content->width());
        }
    }
}

TEST(DetailPane, TheStoredStateOpensThePaneAgain)
{
    WindowLibrary library;
    // The settings must be in the package before the library opens, as the pane's state is read
    // from there.
    ASSERT_TRUE(VLPropertyList::writeToFile(library.package.filePath(VLDocument::displayFileName),
        QVariantMap {{"isDetailPanelOpen", true}}, VLPropertyList::Format::Binary));
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isDetailPanelOpen());
    EXPECT_EQ(window->rightDetailEdgeConstant(), 0);
}

TEST(DetailPane, TheSelectedItemIsShownAndEmptiedOnClear)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    VLDocumentDetailController *detail = window->detailController();
    VLSingleItemDetailView *view = detailView(window);
    ASSERT_NE(view, nullptr);
    // The window opens on the first row, which the pane shows.
    const QStringList oids = library.document->mainList()->itemOids();
    // No row has been selected by the test yet; the item comes from the selection the window makes
    // on opening.
    EXPECT_EQ(view->item(), library.document->itemForOid(oids.at(0)));
    EXPECT_EQ(view->fieldText("title"), "The Hobbit");
    EXPECT_EQ(view->fieldText("authors"), "J. R. R. Tolkien, Christopher Tolkien");
    EXPECT_FALSE(view->coverView()->image().isNull());

    window->itemsTableView()->selectRow(4);
    EXPECT_EQ(view->fieldText("title"), "Middlemarch");
    // This item has no cover, so the picture of the item shown before must not remain.
    EXPECT_TRUE(view->coverView()->image().isNull());

    // Refreshing with an item keeps showing that item. After clear() there is nothing to reload,
    // and a refresh must not bring the last item back.
    detail->refresh();
    EXPECT_EQ(view->fieldText("title"), "Middlemarch");

    detail->clear();
    EXPECT_EQ(view->item(), nullptr);
    EXPECT_EQ(view->fieldText("title"), "");
    detail->refresh();
    EXPECT_EQ(view->item(), nullptr);
    EXPECT_EQ(view->fieldText("title"), "");

    // No selection empties the pane as well.
    window->itemsTableView()->selectRow(2);
    // A row is selected first so that the pane has an item to lose.
    window->itemsTableView()->clearSelection();
    EXPECT_EQ(view->item(), nullptr);
}

// With several rows selected the pane shows the one clicked last.
TEST(DetailPane, TheRowClickedLastIsShown)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    VLColoredRowTableView *table = window->itemsTableView();
    struct Click
    {
        int row;
        Qt::KeyboardModifiers modifiers;
    };
    // The first three clicks go down the table, so there the last clicked row is also the lowest
    // selected one. The Shift click on row 3 extends the selection upwards and separates the two:
    // the pane must follow the click.
    const Click clicks[]
        = {{2, Qt::NoModifier}, {5, Qt::ControlModifier}, {7, Qt::ControlModifier}, {3, Qt::ShiftModifier}};
    for (const Click &click : clicks) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, click.modifiers, table->rectOfRow(click.row).center());
        EXPECT_EQ(detailView(window)->item(), library.document->itemForOid(window->displayedOids().at(click.row)))
            << click.row;
    }
}

// The kinds share the order of their seven fields and differ only in the keys for people and
// publisher, which is what the case table lists.
TEST(DetailPane, EveryKindHasItsFields)
{
    struct Case
    {
        const char *itemType;
        const char *people;
        const char *publisher;
    };
    const Case cases[] = {{"Book", "authors", "publisher"}, {"Album", "artists", "label"},
        {"Movie", "directors", "studio"}, {"Comic", "artists", "publisher"}};
    for (const Case &c : cases) {
        QStringList keys;
        for (const VLSingleItemDetailView::Field &field : VLDocumentDetailController::fieldsForItemType(c.itemType))
            keys.append(field.key);
        EXPECT_EQ(keys, (QStringList {"title", c.people, c.publisher, "datePublished", "format", "location", "rating"}))
            << c.itemType;
    }
    // An unknown kind has no fields, and a controller made for it has no view. Its calls must
    // therefore cope with a null view.
    EXPECT_TRUE(VLDocumentDetailController::fieldsForItemType("Stamp").isEmpty());
    // A kind without a view shows nothing and takes every call quietly.
    VLDocumentDetailController none("Stamp");
    EXPECT_EQ(none.singleItemDetailViewVertical(), nullptr);
    none.handleItem(nullptr);
    none.clear();
    none.refresh();
    none.close();
}

TEST(DetailPane, UnderscoreKeysAreLookedUpInTheDetailTable)
{
    EXPECT_EQ(VLDocumentDetailController::valueForUndefinedKey("_Title"), QString("Title"));
    // A key needs the underscore and at least one character after it; otherwise there is no value
    // at all, which differs from an empty text.
    for (const char *key : {"_", "Title", ""})
        EXPECT_FALSE(VLDocumentDetailController::valueForUndefinedKey(key).has_value()) << key;
    // The translation holds until the end of the scope. Both checks expect the new text, so labels
    // have to be looked up at each call and not kept from an earlier one.
    const ScopedTranslation german({{"Title", "Titel"}}, "Detail");
    EXPECT_EQ(VLDocumentDetailController::valueForUndefinedKey("_Title"), QString("Titel"));
    EXPECT_EQ(VLDocumentDetailController::fieldsForItemType("Book").first().label, "Titel");
}

// Holds a book's detail view without a window. The transformers are registered once for the suite,
// before the first view is built. The view is shown in the constructor so that resizing lays out
// its sections.
struct DetailSections : ::testing::Test
{
    static void SetUpTestSuite() { VLValueTransformer::registerStandardTransformers(); }

    DetailSections()
        : view(VLDocumentDetailController::fieldsForItemType("Book"))
    {
        view.resize(240, 300);
        view.show();
    }

    // Lists the text names from top to bottom: the first section's comes from twiddleView(), since
    // displayedViewArray() holds only the sections below it.
    QStringList shownNames() const
    {
        QStringList names {view.twiddleView()->selectedViewName()};
        for (VLTwiddleView *section : view.displayedViewArray())
            names.append(section->selectedViewName());
        return names;
    }

    // The height at which the view has room for that many sections below the first.
    int heightFor(int extra) const
    {
        // If the first section covered y 0 to 119, bottom() + 1 would be 120 and one extra section
        // would need 120 + 120 - 4 = 236.
        const QRect first = view.firstSectionFrame();
        // The pane's 4-point margin below the view counts as room.
        return first.bottom() + 1 + extra * first.height() - 4;
    }

    VLSingleItemDetailView view;
};

TEST_F(DetailSections, GrowingAddsSectionsOneByOneAndShrinkingRemovesTheLowestFirst)
{
    // One pixel short of the room for a section must not add one, although all six views exist
    // from the start.
    view.resize(240, heightFor(1) - 1);
    EXPECT_TRUE(view.displayedViewArray().isEmpty());
    EXPECT_EQ(view.viewArray().size(), 6);

    QList<VLTwiddleView *> previous;
    for (int extra = 1; extra <= 5; ++extra) {
        view.resize(240, heightFor(extra));
        ASSERT_EQ(view.displayedViewArray().size(), extra);
        // Growing only appends. The sections already shown stay the same objects in the same
        // order, so what they display is not disturbed.
        EXPECT_EQ(view.displayedViewArray().mid(0, extra - 1), previous);
        // Each section sits right below the one above it, as large as the first.
        const QRect added = view.displayedViewArray().last()->geometry();
        EXPECT_EQ(added, view.firstSectionFrame().translated(0, extra * view.firstSectionFrame().height()));
        EXPECT_TRUE(view.displayedViewArray().last()->isVisibleTo(&view));
        // A section opens on a text none above it shows.
        const QStringList names = shownNames();
        // Including the first section there are extra names above the new one, at indices 0 to
        // extra - 1.
        EXPECT_FALSE(names.mid(0, extra).contains(names.last())) << extra;
        previous = view.displayedViewArray();
    }
    // More height than five extra sections need adds none: with the first that makes six, each
    // showing a different text.
    view.resize(240, heightFor(5) + 500);
    EXPECT_EQ(view.displayedViewArray().size(), 5);
    const QStringList all = shownNames();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 6);

    view.resize(240, heightFor(2));
    EXPECT_EQ(view.displayedViewArray(), previous.mid(0, 2));
    // Sections that no longer fit are hidden and not destroyed, so the pointers kept from the
    // taller view can still be asked.
    EXPECT_FALSE(previous.at(2)->isVisibleTo(&view));
    EXPECT_FALSE(previous.at(4)->isVisibleTo(&view));
}

TEST_F(DetailSections, TheCountIsTheRoomInWholeSections)
{
    struct Case
    {
        int room;
        int extra;
    };
    // The count is the room divided by the section height of 120, rounded down and kept between 0
    // and 5: 359 gives 2 because three sections need 360, and 5000 is held at 5.
    const Case cases[] = {{-50, 0}, {0, 0}, {119, 0}, {120, 1}, {359, 2}, {600, 5}, {5000, 5}};
    for (const Case &c : cases)
        EXPECT_EQ(VLSingleItemDetailView::extraSectionsForRoom(c.room, 120), c.extra) << c.room;
    // A section height of zero gives no sections and must not lead to a division by zero.
    EXPECT_EQ(VLSingleItemDetailView::extraSectionsForRoom(500, 0), 0);
}

TEST_F(DetailSections, TheBackgroundIsTheLooksGradientAndFollowsALookChange)
{
    // Leaves a strip of 36 pixels below the first section. The sampled line, 20 pixels below that
    // section's last row, lies inside it, where the background shows.
    view.resize(240, heightFor(0) + 40);
    const int y = view.firstSectionFrame().bottom() + 20;
    for (ForcedLook::Look lookName : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(lookName);
        // The look is fetched while the forced one is in effect, so the expected colours belong to
        // the look being drawn.
        const std::shared_ptr<VLLook> look = VLLook::defaultLook();
        ASSERT_TRUE(look);
        const QImage picture = view.grab().toImage();
        EXPECT_TRUE(colorsNear(picture.pixelColor(0, y), look->detailBackgroundColor1()))
            << ForcedLook::name(lookName) << " " << picture.pixelColor(0, y).name().toStdString();
        // The gradient runs from left to right: the first colour at the left edge, the second at
        // the last column.
        EXPECT_TRUE(colorsNear(picture.pixelColor(view.width() - 1, y), look->detailBackgroundColor2()))
            << ForcedLook::name(lookName) << " " << picture.pixelColor(view.width() - 1, y).name().toStdString();
    }
    // The look of the palette given back is drawn again too.
    const QImage after = view.grab().toImage();
    const std::shared_ptr<VLLook> restored = VLLook::defaultLook();
    ASSERT_TRUE(restored);
    EXPECT_TRUE(colorsNear(after.pixelColor(0, y), restored->detailBackgroundColor1()));
}

} // namespace
