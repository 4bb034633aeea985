/*
 * Checks the list picker as a user meets it: radio and push buttons are clicked, rows are ticked,
 * and the answers are read back from the text field, the item ids and the lists. The fixture shows
 * a real dialog and collects the counts the picker announces, so a test can check both what is
 * displayed and how often a change was reported. Setup already resets the picker once, so test
 * bodies start with all items chosen and one count recorded. A test about ticked lists first has
 * to switch over with the selected-lists button.
 */
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLListPickerController.h"

namespace {

// The picker in a plain dialog over the sample book library: 12 books; "Favourites" holds The
// Hobbit, Middlemarch, The Hobbit again and beloved; "To Read" and "With The" hold Dune.
class ListPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        picker = new VLListPickerController(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(picker);
        // The observer is added before the document is set and the picker is reset, so the first
        // announced count is recorded too.
        VLNotificationCenter::defaultCenter().addObserver(
            VLListPickerController::itemCountChangedNotification, &observer, [this](const VLNotification &note) {
                // The notification centre is shared, so the sender is compared and counts from
                // another picker stay out of the list.
                if (note.object.value<QObject *>() == picker)
                    counts.append(note.userInfo.value("count").toULongLong());
            });
        picker->setVlDocument(library.document);
        picker->reset();
        dialog.resize(360, 420);
        dialog.show();
        // Later tests send mouse clicks and ask for visibility and row positions, which need a
        // window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    QStringList titles(const QStringList &oids) const
    {
        QStringList all;
        for (const QString &oid : oids)
            all.append(library.title(oid));
        return all;
    }

    void tick(int row, Qt::CheckState state)
    {
        // The cast is unchecked: it relies on the table's model being a QStandardItemModel.
        auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
        rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(state);
    }

    WindowLibrary library;
    QDialog dialog;
    QObject observer;
    VLListPickerController *picker = nullptr;
    QList<qulonglong> counts;
};

TEST_F(ListPicker, AfterResetEveryItemIsChosenAndNoRowCanBe)
{
    EXPECT_TRUE(picker->exportAll());
    EXPECT_EQ(picker->numberOfItemsField()->text(), "12 books");
    EXPECT_EQ(picker->itemOids(), library.document->mainList()->itemOids());
    EXPECT_EQ(picker->lists(), library.document->itemLists());
    // Setting the document and resetting together announce 12 once, not twice.
    EXPECT_EQ(counts, QList<qulonglong> {12});
    EXPECT_FALSE(picker->selectAllListsButton()->isEnabled());
    picker->listTableView()->selectRow(1);
    EXPECT_FALSE(picker->listTableView()->selectionModel()->hasSelection());
}

// The table itself shows a row for each list, also after the sheet was prepared again, under a
// title strip tall enough for its title; a click in a row's tick box ticks it.
TEST_F(ListPicker, TheTableShowsEveryListUnderItsTitle)
{
    QTableView *table = picker->listTableView();
    // The second pass would show rows appended to the old ones: the count would be 6 instead of 3.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1)
            picker->reset();
        EXPECT_EQ(table->verticalHeader()->count(), 3);
        EXPECT_EQ(table->model()->index(0, VLListPickerController::listNameColumn).data().toString(), "Favourites");
        for (int row = 0; row < 3; ++row)
            EXPECT_GT(table->rowHeight(row), 0) << row;
    }
    const VLInfoHeaderView *header = picker->headerView();
    EXPECT_EQ(header->title(), "Books Selected");
    EXPECT_TRUE(header->isVisible());
    EXPECT_GE(header->height(), QFontMetrics(header->attributes().font).height());

    picker->selectedListsButton()->click();
    QTest::mouseClick(picker->selectNoListsButton(), Qt::LeftButton);
    const QModelIndex tickBox = table->model()->index(1, VLListPickerController::checkboxColumn);
    const QRect cell = table->visualRect(tickBox);
    ASSERT_TRUE(cell.isValid());
    QStyleOptionViewItem option;
    // initFrom also fills in the rectangle, with that of the whole table, so the cell has to be
    // set after it. The style then tells where in the cell the tick box lies.
    option.initFrom(table);
    option.rect = cell;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(picker->numberOfItemsField()->text(), "1 book");
}

TEST_F(ListPicker, TickedListsGiveTheirItemsOnceInFirstOccurrenceOrder)
{
    picker->selectedListsButton()->click();
    EXPECT_FALSE(picker->exportAll());
    EXPECT_TRUE(picker->selectNoListsButton()->isEnabled());
    // The three lists have six entries: four on Favourites and Dune twice. Without the second
    // Hobbit and the second Dune, four books remain.
    EXPECT_EQ(titles(picker->itemOids()), (QStringList {"The Hobbit", "Middlemarch", "beloved", "Dune"}));
    EXPECT_EQ(picker->numberOfItemsField()->text(), "4 books");

    QTest::mouseClick(picker->selectNoListsButton(), Qt::LeftButton);
    EXPECT_EQ(picker->numberOfItemsField()->text(), "0 books");
    EXPECT_TRUE(picker->lists().isEmpty());
    tick(1, Qt::Checked);
    EXPECT_EQ(picker->numberOfItemsField()->text(), "1 book");
    EXPECT_EQ(picker->lists().size(), 1);
    tick(0, Qt::Checked);
    EXPECT_EQ(picker->numberOfItemsField()->text(), "4 books");
    // Every item of the last list is on the ticked ones already: the text stays, nothing is announced.
    QTest::mouseClick(picker->selectAllListsButton(), Qt::LeftButton);
    EXPECT_EQ(picker->numberOfItemsField()->text(), "4 books");
    EXPECT_EQ(picker->lists().size(), 3);
    // One count per change: 12 from setup, 4 by lists, 0 with none ticked, 1 for To Read, 4 with
    // Favourites added. Ticking the third list adds no sixth entry.
    EXPECT_EQ(counts, (QList<qulonglong> {12, 4, 0, 1, 4}));

    picker->allItemsButton()->click();
    EXPECT_EQ(picker->numberOfItemsField()->text(), "12 books");
}

TEST_F(ListPicker, ALibraryWithoutListsOffersNoItemsByList)
{
    library.document->setItemLists({});
    picker->reset();
    // With no list to tick, choosing by list gives zero books and does not fall back on all 12.
    picker->selectedListsButton()->click();
    EXPECT_EQ(picker->numberOfItemsField()->text(), "0 books");
    EXPECT_TRUE(picker->itemOids().isEmpty());
    EXPECT_TRUE(picker->lists().isEmpty());
}

} // namespace
