/*
 * Drives the smart list sheet as a user would: opens it from a library window, picks attributes
 * and operators, types values, then saves or cancels with a button or key. The fixture opens a
 * sample library, openNew() brings up the sheet, choose() and type() fill its rows, and titles()
 * and lastList() read back what reached the document. Once the sheet ends, the window returns null
 * for it and the tests no longer touch the old pointer. Values needed afterwards, such as the
 * rules of the rows, are therefore read before the save click.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "SmartListRows.h"
#include "WindowLibrary.h"
#include "foundation/VLDateUtil.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartListRule.h"
#include "widgets/VLImageView.h"
#include "window/VLListTableViewController.h"
#include "window/VLSmartListController.h"
#include "window/VLSmartListDateInTheLastView.h"
#include "window/VLSmartListEntryController.h"
#include "window/VLSmartListRangeRatingView.h"
#include "window/VLSmartListRangeTextFieldView.h"
#include "window/VLSmartListSingleRatingView.h"
#include "window/VLSmartListSingleTextFieldView.h"

namespace {

using SmartListRows::choose;
using SmartListRows::type;

// The sample book library in its window, with the sheet opened from there. Sidebar rows: 0 the
// library, 1 "Favourites", 2 "To Read", 3 the smart list "With The".
class SmartListEditor : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // window without testing it again.
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
    }

    // Goes through the window, as the menu does, and returns the sheet the window now holds. The
    // result is null if no sheet opened, hence the assertions in callers that depend on it.
    VLSmartListController *openNew()
    {
        window->addSmartList();
        return window->smartListController();
    }

    // Keeps the order of the list's own item ids. The comparisons with a QStringList depend on
    // that order, so the expected titles must be written in it too.
    QStringList titles(const VLList *list) const
    {
        QStringList all;
        for (const QString &oid : list->itemOids())
            all.append(library.title(oid));
        return all;
    }

    // Searches the main list by exact title and returns the first match. Callers use the result
    // directly, so the title has to exist in the sample library.
    VLItem *item(const char *title) const
    {
        for (const QString &oid : library.document->mainList()->itemOids()) {
            if (library.title(oid) == QString::fromUtf8(title))
                return library.document->itemForOid(oid);
        }
        return nullptr;
    }

    // The last list of the library, made by the sheet.
    VLSmartList *lastList() const { return dynamic_cast<VLSmartList *>(library.document->itemLists().last()); }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
};

// Walks the row count from 1 to 2 to 4 and back to 1. The remove button is enabled only while a
// second row exists, so a list cannot end up without a rule.
TEST_F(SmartListEditor, RowsComeAndGoAndTheLastCannotBeRemoved)
{
    VLSmartListController *sheet = openNew();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // Window modality blocks the sheet's own library window and leaves other library windows
    // usable, which the test with two windows relies on.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(sheet->entryControllers().size(), 1);
    EXPECT_FALSE(sheet->entryControllers().first()->removeButton()->isEnabled());
    EXPECT_EQ(sheet->nameField()->text(), "untitled list");

    QTest::mouseClick(sheet->entryControllers().first()->addButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->entryControllers().size(), 2);
    EXPECT_TRUE(sheet->entryControllers().first()->removeButton()->isEnabled());
    EXPECT_TRUE(sheet->entryControllers().last()->removeButton()->isEnabled());

    // The first row's add button appends at the bottom.
    VLSmartListEntryController *second = sheet->entryControllers().at(1);
    QTest::mouseClick(sheet->entryControllers().first()->addButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->entryControllers().first()->addButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->entryControllers().size(), 4);
    // The second row must still be the same object at index 1. Had the new rows gone in directly
    // below the first, it would have been pushed down to index 3.
    EXPECT_EQ(sheet->entryControllers().at(1), second);

    // Three clicks take the four rows down to one. The last row is looked up again each time
    // because the previous one has just been removed.
    for (int left = 3; left >= 1; --left)
        QTest::mouseClick(sheet->entryControllers().last()->removeButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->entryControllers().size(), 1);
    EXPECT_FALSE(sheet->entryControllers().first()->removeButton()->isEnabled());
    // The button is disabled, so a click could not reach the removal. Calling the method directly
    // shows that it refuses the last row by itself.
    sheet->removeEntry(sheet->entryControllers().first());
    EXPECT_EQ(sheet->entryControllers().size(), 1);
}

TEST_F(SmartListEditor, SavingANewListStoresItsRulesMembersAndPlace)
{
    // Selects "To Read" before the sheet opens, so that the end of the test can tell a kept
    // selection from one that jumped to the new list.
    window->itemListsTableView()->selectRow(2);
    const qsizetype listsBefore = library.document->itemLists().size();
    VLSmartListController *sheet = openNew();
    ASSERT_NE(sheet, nullptr);
    choose(*sheet->entryControllers().at(0), "Title", "ends with");
    type(sheet->entryControllers().at(0)->rhsSingleTextFieldView()->textField(), "Day");
    QTest::mouseClick(sheet->entryControllers().at(0)->addButton(), Qt::LeftButton);
    choose(*sheet->entryControllers().at(1), "Price", "is greater than");
    type(sheet->entryControllers().at(1)->rhsSingleTextFieldView()->textField(), "10");
    // With "any", an item needs to match just one of the two rules. That is what
    // shouldUseAndQualifier() being false stands for below.
    choose(sheet->andOrPopUpButton(), "any");
    type(sheet->nameField(), " Mixed ");
    // Taken before the click, since the rows belong to a sheet that is closed by the time the
    // stored rules are compared.
    const QList<QVariantMap> expectedRules {
        sheet->entryControllers().at(0)->qualifierDictionary(), sheet->entryControllers().at(1)->qualifierDictionary()};
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);

    EXPECT_EQ(window->smartListController(), nullptr);
    ASSERT_EQ(library.document->itemLists().size(), listsBefore + 1);
    VLSmartList *list = lastList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->qualifiers().size(), 2);
    EXPECT_EQ(list->qualifiers().at(0).toMap(), expectedRules.at(0));
    EXPECT_EQ(list->qualifiers().at(1).toMap(), expectedRules.at(1));
    EXPECT_FALSE(list->shouldUseAndQualifier());
    // The union of both rules: "an Apple a Day" ends with "Day", while the other two cost more
    // than 10. With "all" in place of "any", an item would have to meet both.
    EXPECT_EQ(titles(list), (QStringList {"The Hobbit", "an Apple a Day", "émile"}));
    // The spaces around the name are stored as typed. They matter only when nothing else is in the
    // field, as the test for blank names shows.
    EXPECT_EQ(list->value(VLList::nameKey).toString(), " Mixed ");
    // The order number is the count of lists before the save. The sidebar starts with three lists
    // under the library row, so the new list gets 3, one past the orders 0 to 2.
    EXPECT_EQ(list->value(VLList::orderKey).toLongLong(), listsBefore);
    // Neither rule depends on the current day, so no expiry is stored. A missing value converts to
    // an invalid date.
    EXPECT_FALSE(list->value(VLSmartList::expirationDateKey).toDateTime().isValid());
    EXPECT_TRUE(library.document->isDocumentEdited());
    // The sidebar shows the new list last and keeps the selection it had.
    EXPECT_EQ(window->listTableViewController()->rowCount(), int(listsBefore) + 2);
    EXPECT_EQ(window->selectedListRow(), 2);
    EXPECT_EQ(library.shownTitles(), QStringList {"Dune"});
}

TEST_F(SmartListEditor, EachKindOfRuleGathersTheRightItems)
{
    // The rating cases below rest on these two values: "is 4" finds Middlemarch alone, while "is
    // greater than 1" finds Dune with its 2 as well.
    item("Middlemarch")->setValue(QStringLiteral("rating"), 4);
    item("Dune")->setValue(QStringLiteral("rating"), 2);
    struct Case
    {
        const char *lhs;
        const char *op;
        // Typed into the first field, or the rating of the first rating view; none for nothing.
        const char *value;
        QStringList members;
        const char *unit = nullptr;
    };
    const Case cases[] = {
        {"Title", "is", "Dune", {"Dune"}},
        {"Keyword", "contains", "classic", {"Middlemarch"}},
        {"Price", "is greater than", "10", {"The Hobbit", "émile"}},
        {"Price", "is", "5.25", {"Middlemarch"}},
        {"Rating", "is", "4", {"Middlemarch"}},
        {"Rating", "is greater than", "1", {"Middlemarch", "Dune"}},
        {"Locked", "is set", nullptr, {"an Apple a Day"}},
        {"Date Published", "is before", "1/1/2000", {"The Hobbit", "Zebra Crossing"}},
        {"Date Published", "is in the last", "100", {"The Hobbit", "Zebra Crossing"}, "years"},
    };
    // The cases share one library, so each pass adds another list and lastList() picks the one
    // just saved.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lhs) + " " + c.op);
        VLSmartListController *sheet = openNew();
        ASSERT_NE(sheet, nullptr);
        VLSmartListEntryController *row = sheet->entryControllers().first();
        // Set before the value is typed, so that a date with slashes such as 1/1/2000 is
        // understood whatever short format the system uses.
        row->setDateFormatter(
            VLDateUtil::standardDateFormatterForDateBit(0, VLDateUtil::dateFormatObject(QStringLiteral("M/d/yy"))));
        choose(*row, c.lhs, c.op);
        // A rating view is no text field, so its value is handed over directly. The other kinds
        // are typed into the line edit found inside whichever value view the operator brought up.
        if (c.value && QString::fromLatin1(c.lhs) == "Rating")
            row->rhsSingleRatingView()->handleValue(QString::fromLatin1(c.value));
        else if (c.value)
            type(row->currentValueView()->findChild<QLineEdit *>(), QString::fromLatin1(c.value));
        // Changes the unit beside the number already typed, turning the period into 100 years.
        // Without this the row would keep its default unit, days.
        if (c.unit)
            choose(row->rhsDateInTheLastView()->timePeriodPopUpButton(), QString::fromLatin1(c.unit));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // Stops the whole test if the save was refused. Otherwise lastList() would return the
        // previous case's list and the comparison would mislead.
        ASSERT_EQ(window->smartListController(), nullptr);
        EXPECT_EQ(titles(lastList()), c.members);
    }
}

// The row is saved with its default period. Since membership shifts as days pass, the list gets an
// expiry, measured from the library's fixed clock so that the comparison can be exact.
TEST_F(SmartListEditor, APeriodRuleExpiresADayAfterSaving)
{
    VLSmartListController *sheet = openNew();
    choose(*sheet->entryControllers().first(), "Date Added", "is in the last");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(lastList()->value(VLSmartList::expirationDateKey).toDateTime(), WindowLibrary::fixedNow().addDays(1));
}

TEST_F(SmartListEditor, ABlankNameKeepsTheListsName)
{
    // An empty field and one holding just spaces count alike as blank, and both leave the new list
    // with the name it was given at the start.
    for (const char *typed : {"", "   "}) {
        VLSmartListController *sheet = openNew();
        type(sheet->nameField(), QString::fromLatin1(typed));
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_EQ(lastList()->value(VLList::nameKey).toString(), "untitled list");
    }
}

TEST_F(SmartListEditor, EditingShowsTheStoredListAndKeepsItsOrder)
{
    window->itemListsTableView()->selectRow(3);
    VLSmartList *list = dynamic_cast<VLSmartList *>(library.list("With The"));
    ASSERT_NE(list, nullptr);
    // Order and list count are noted first, because a save that made a new list in place of
    // changing this one would alter the count.
    const QVariant order = list->value(VLList::orderKey);
    const qsizetype listsBefore = library.document->itemLists().size();
    window->listTableViewController()->editSmartList(window->itemListsTableView());
    VLSmartListController *sheet = window->smartListController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->nameField()->text(), "With The");
    ASSERT_EQ(sheet->entryControllers().size(), 1);
    EXPECT_FALSE(sheet->entryControllers().first()->removeButton()->isEnabled());
    EXPECT_EQ(sheet->entryControllers().first()->rhsSingleTextFieldView()->textField()->text(), "the");
    EXPECT_EQ(sheet->andOrPopUpButton()->currentIndex(), 0);

    // Only the text of the rule changes, from "the" to "Two", and attribute and operator stay as
    // stored. The members must be gathered anew for the result to shrink to one title.
    type(sheet->entryControllers().first()->rhsSingleTextFieldView()->textField(), "Two");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(library.document->itemLists().size(), listsBefore);
    EXPECT_EQ(list->value(VLList::orderKey), order);
    EXPECT_EQ(titles(list), QStringList {"A Tale of Two Cities"});
    EXPECT_EQ(window->selectedListRow(), 3);
    // The selected list is the edited one, so the items table has to follow the new members
    // without another click in the sidebar.
    EXPECT_EQ(library.shownTitles(), QStringList {"A Tale of Two Cities"});
}

TEST_F(SmartListEditor, GetInfoOpensOnlySmartLists)
{
    // Here -1 stands for no selection at all. The rows 0 to 2 are the library and the two ordinary
    // lists, which have no rules to edit.
    for (int row : {-1, 0, 1, 2}) {
        SCOPED_TRACE(row);
        window->itemListsTableView()->clearSelection();
        if (row >= 0)
            window->itemListsTableView()->selectRow(row);
        // The answer is optional, and an empty one is read as "not allowed", so the test accepts
        // either form of refusal.
        EXPECT_FALSE(window->listTableViewController()->selectionAllowsGetInfo().value_or(false));
        // Called directly, past whatever enables the command, to show that the window opens no
        // sheet for a selection without rules.
        window->editSmartList();
        EXPECT_EQ(window->smartListController(), nullptr);
    }
    window->itemListsTableView()->selectRow(3);
    EXPECT_TRUE(window->listTableViewController()->selectionAllowsGetInfo().value_or(false));
}

TEST_F(SmartListEditor, CancelLeavesTheLibraryAsItWas)
{
    window->itemListsTableView()->selectRow(3);
    VLSmartList *list = dynamic_cast<VLSmartList *>(library.list("With The"));
    // Rules and members are copied before the sheet opens. The list object stays the same
    // throughout, so comparing it with itself later would prove nothing.
    const QVariantList rules = list->qualifiers();
    const QStringList members = list->itemOids();
    const qsizetype listsBefore = library.document->itemLists().size();
    window->editSmartList();
    VLSmartListController *sheet = window->smartListController();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->entryControllers().first()->addButton(), Qt::LeftButton);
    type(sheet->nameField(), "Renamed");
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(window->smartListController(), nullptr);
    EXPECT_EQ(list->qualifiers(), rules);
    EXPECT_EQ(list->itemOids(), members);
    EXPECT_EQ(list->value(VLList::nameKey).toString(), "With The");
    EXPECT_EQ(library.document->itemLists().size(), listsBefore);
    // Selecting a list, opening the sheet and changing its fields must not mark the document.
    // Edits stay in the sheet until it is saved.
    EXPECT_FALSE(library.document->isDocumentEdited());

    openNew();
    // Escape has to act as Cancel does. For a new list this also means that nothing was added to
    // the document when the sheet opened.
    QTest::keyClick(window->smartListController(), Qt::Key_Escape);
    EXPECT_EQ(window->smartListController(), nullptr);
    EXPECT_EQ(library.document->itemLists().size(), listsBefore);
}

TEST_F(SmartListEditor, ADateRuleWithoutADateCannotBeSaved)
{
    VLSmartListController *sheet = openNew();
    VLSmartListEntryController *row = sheet->entryControllers().first();
    choose(*row, "Date Added", "is in the range");
    // The range fields start with today's date, so one end has to be emptied to make the rule
    // unfit for saving.
    row->rhsRangeTextFieldView()->fromTextField()->clear();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Goes past the disabled button. The method must refuse as well and leave the same sheet open,
    // with the user's entries in place.
    sheet->save();
    EXPECT_EQ(window->smartListController(), sheet);
    // "is after" uses the single date field, which still holds its default. The empty range end is
    // out of view and no longer holds back the save.
    choose(row->operatorPopUpButton(), "is after");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

TEST_F(SmartListEditor, AGermanDecimalCommaIsStoredAsTheRuleReaderReadsIt)
{
    // Set before the sheet opens, so that its number fields are made for a locale with a decimal
    // comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    VLSmartListController *sheet = openNew();
    choose(*sheet->entryControllers().first(), "Price", "is");
    type(sheet->entryControllers().first()->rhsSingleTextFieldView()->textField(), "5,25");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // "5,25" is stored as "5.25". Stored rules use a point in every case shown here, so a list
    // gathers the same items whatever locale it is read in.
    EXPECT_EQ(lastList()->qualifiers().first().toMap().value("rhs").toMap().value("value").toString(), "5.25");
    EXPECT_EQ(titles(lastList()), QStringList {"Middlemarch"});
}

TEST_F(SmartListEditor, EachWindowsSheetEndsOnItsOwn)
{
    // A second library with a window and document of its own. Both sheets are open at once, so
    // state shared between them would show up when the first one ends.
    WindowLibrary other;
    VLLibraryWindow *otherWindow = other.open();
    ASSERT_NE(otherWindow, nullptr);
    VLSmartListController *sheet = openNew();
    otherWindow->addSmartList();
    VLSmartListController *otherSheet = otherWindow->smartListController();
    ASSERT_NE(otherSheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(otherSheet->parentWidget(), otherWindow);

    const qsizetype otherLists = other.document->itemLists().size();
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(window->smartListController(), nullptr);
    // Saving the first sheet must neither close the other nor add a list to its document.
    EXPECT_EQ(otherWindow->smartListController(), otherSheet);
    EXPECT_TRUE(otherSheet->isVisible());
    EXPECT_EQ(other.document->itemLists().size(), otherLists);
    QTest::mouseClick(otherSheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(otherWindow->smartListController(), nullptr);
}

TEST_F(SmartListEditor, TheMenuItemOpensANewList)
{
    QAction *item = nullptr;
    // The menu bar's actions are searched with their submenus. Matching the start of the text
    // leaves room for characters after the words.
    for (QAction *action : window->menuBar()->findChildren<QAction *>()) {
        if (action->text().startsWith(QStringLiteral("Add Smart List")))
            item = action;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // A disabled action does nothing when triggered, so the enabled state is tested just before.
    item->trigger();
    ASSERT_NE(window->smartListController(), nullptr);
    EXPECT_EQ(window->smartListController()->entryControllers().size(), 1);
}

} // namespace
