/*
 * Drives the sheet that edits several library items at once by typing, clicking and choosing in
 * its real controls, then checks the pending edit, the items and the window behind the sheet. The
 * usual path is to seed the items, open the sheet on two of them, act, and save or cancel before
 * reading the items back. Seeding has to come before opening, because the fields are filled from
 * the items at that point. The pending edit keeps a mark for each attribute the user touched, and
 * many checks turn on whether an attribute is marked. Tests that use the fixture get a freshly
 * opened book library, while those that compare document kinds build one library per case.
 */
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>

#include "EveryKind.h"
#include "LocalClock.h"
#include "MultipleEditSheetLibrary.h"
#include "document/VLDocumentValueCache.h"
#include "foundation/ApplicationCategory.h"
#include "foundation/VLDateUtil.h"
#include "model/VLAttributeKeys.h"
#include "model/VLComic.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLBrowserDelegate.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLNullPlaceholderDelegate.h"
#include "widgets/VLPanelHeaderView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLSingleItemDetailView.h"

namespace {

namespace Key = VLAttributeKey;

// These titles are spelled out again in the loops and item lookups below, so a change here has to
// be made there too.
const QStringList twoBooks = {"The Hobbit", "Middlemarch"};

// A QDateTime built without a time zone is in local time, which is what the calendar checks below
// need.
QDateTime local(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Expected date texts come from the application's own formatter for the given precision, so no
// test depends on a fixed date format.
QString shown(const QDateTime &date, qint64 bit)
{
    return VLDateUtil::standardDateFormatterForDateBit(bit).stringFromDate(date);
}

// GoogleTest creates a new fixture object for each test, so values written to the items in one
// test do not reach the next.
class MultipleEditSheet : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the library
    // without checking again that it opened.
    void SetUp() override { ASSERT_NE(library.open(), nullptr); }

    VLItem *item(const char *title) const { return library.item(QString::fromUtf8(title)); }
    QDialog *openTwo() { return library.getInfo(twoBooks); }

    MultipleEditSheetLibrary library;
};

} // namespace

// --- Opening ---------------------------------------------------------------------------------------------

class MultipleEditSheetOpening : public ::testing::TestWithParam<const VLDocumentKind *>
{
};

// Runs once for each document kind and shows that Get Info depends on the sheet registry: disabled
// while the kind's sheet is unregistered, enabled as soon as it is back.
TEST_P(MultipleEditSheetOpening, GetInfoOnSeveralItemsOpensTheKindsSheetOnceItIsRegistered)
{
    MultipleEditSheetLibrary library(*GetParam());
    ASSERT_NE(library.open(), nullptr);
    // The registry is one shared object, so what is taken out here has to be put back below. The
    // check in between is an EXPECT, not an ASSERT, so the test reaches the registration even when
    // that check fails.
    VLSheetRegistry::shared().unregisterSheet(library.className);
    // The selection is made once, before registration. The later switch to enabled therefore comes
    // from the registry alone and not from a new selection.
    library.selectForGetInfo({"The Hobbit", "Dune"});
    EXPECT_FALSE(library.getInfoEnabled());

    VLMultipleItemEditController::registerSheets(VLSheetRegistry::shared());
    EXPECT_TRUE(library.getInfoEnabled());
    QDialog *sheet = library.getInfo({"The Hobbit", "Dune"});
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(library.controller()->kind().itemType, GetParam()->itemType);
    EXPECT_EQ(library.edit().items().size(), 2);
    auto *header = sheet->findChild<VLPanelHeaderView *>(QStringLiteral("panelHeaderView"));
    EXPECT_EQ(header->title(), VLLocalizedString(QStringLiteral("Get Info")));
    EXPECT_FALSE(header->icon().isNull());
    // Filling marks nothing.
    EXPECT_TRUE(library.edit().boolDictionary().isEmpty());
    // Each table that the kind's description names must be found in the sheet under that name. A
    // misspelt name on either side shows up here, with the name printed.
    for (const VLMultipleEditKind::Table &table : library.controller()->kind().tables)
        EXPECT_NE(library.table(table.tableView), nullptr) << table.tableView.toStdString();
}

// The prefix makes this suite Kinds/MultipleEditSheetOpening at run time, so the plain tests below
// can share the bare suite name although they use another base class.
INSTANTIATE_TEST_SUITE_P(Kinds, MultipleEditSheetOpening, EveryKind::values(), EveryKind::name);

TEST(MultipleEditSheetOpening, TheMoviePopUpOffersTheRegionCodesAndTheComicPopUpTheGrades)
{
    struct Case
    {
        const VLDocumentKind &kind;
        QString key;
        QStringList offered;
    };
    const Case cases[] = {
        {VLDocumentKind::movie(), Key::regionCode, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "A", "B", "C", "ALL"}},
        {VLDocumentKind::comic(), Key::grade, VLComic::grades()},
    };
    for (const Case &c : cases) {
        MultipleEditSheetLibrary library(c.kind);
        ASSERT_NE(library.open(), nullptr);
        ASSERT_NE(library.getInfo({"The Hobbit", "Dune"}), nullptr);
        auto *popUp = library.control<QComboBox>(c.key);
        // The titles are collected by index, so the comparison covers their order as well as their
        // presence.
        QStringList titles;
        for (int index = 0; index < popUp->count(); ++index)
            titles << popUp->itemText(index);
        EXPECT_EQ(titles, c.offered);
    }
    // The loop compares the pop-up with the same list that this call returns, so a grade lost from
    // the list would go unnoticed there. The fixed count catches it.
    EXPECT_EQ(VLComic::grades().size(), 25);
}

TEST(MultipleEditSheetOpening, EachKindLabelsUseAndPublicationInItsEditorsWords)
{
    struct Case
    {
        const VLDocumentKind &kind;
        const char *used;
        const char *dateUsed;
        const char *published;
        const char *firstPublished;
    };
    const Case cases[] = {
        {VLDocumentKind::book(), "Read:", "Date Read:", "Published:", "First Published:"},
        {VLDocumentKind::album(), "Heard:", "Date Heard:", "Released:", "First Released:"},
        {VLDocumentKind::movie(), "Watched:", "Date Watched:", "Date Released:", "First Released:"},
        {VLDocumentKind::comic(), "Read:", "Date Read:", "Cover Date:", "First Published:"},
    };
    for (const Case &c : cases) {
        MultipleEditSheetLibrary library(c.kind);
        ASSERT_NE(library.open(), nullptr);
        QDialog *sheet = library.getInfo({"The Hobbit", "Dune"});
        ASSERT_NE(sheet, nullptr);
        // The text of the label that names the attribute's control.
        const auto label = [sheet](const QString &key) {
            // The label is found through its buddy and not through its text, since the text is
            // what is being tested.
            for (const QLabel *each : sheet->findChildren<QLabel *>()) {
                if (each->buddy() && each->buddy()->objectName() == key)
                    return each->text();
            }
            // With no matching label the result is an empty string, so a missing label or buddy
            // fails the comparison with the kind's name printed.
            return QString();
        };
        const std::string kind = c.kind.itemType.toStdString();
        EXPECT_EQ(label(Key::usedFlag), c.used) << kind;
        EXPECT_EQ(label(Key::dateUsed), c.dateUsed) << kind;
        EXPECT_EQ(label(Key::datePublished), c.published) << kind;
        EXPECT_EQ(label(Key::originalDatePublished), c.firstPublished) << kind;
        // The attributes every kind names alike keep the shared words.
        EXPECT_EQ(label(Key::source), "Obtained From:") << kind;
        EXPECT_EQ(label(Key::dateObtained), "Date Obtained:") << kind;
    }
}

// --- Fields -----------------------------------------------------------------------------------------------

TEST_F(MultipleEditSheet, ATypedFieldIsWrittenIntoEveryItemAndAClearedOneAsEmpty)
{
    // Genre and series are each set on one item only. The items therefore disagree, and the genre
    // field has to open empty even though one of them has a value.
    item("The Hobbit")->setValue(Key::genre, QStringLiteral("Fantasy"));
    item("Middlemarch")->setValue(Key::series, QStringLiteral("Classics"));
    ASSERT_NE(openTwo(), nullptr);
    EXPECT_TRUE(library.control(Key::genre)->text().isEmpty());
    library.type(Key::genre, QStringLiteral("Poetry"));
    // Text goes in first so that the next call really clears the field. The mark must survive the
    // clearing, or Middlemarch would keep Classics after saving.
    library.type(Key::series, QStringLiteral("Old"));
    library.type(Key::series, QString());
    EXPECT_TRUE(library.edit().isMarked(Key::genre));
    EXPECT_TRUE(library.edit().isMarked(Key::series));
    // A field that was not touched must stay unmarked, which separates a cleared field from one
    // that was merely empty.
    EXPECT_FALSE(library.edit().isMarked(Key::format));

    EXPECT_EQ(library.save(), QDialog::Accepted);
    for (const char *title : {"The Hobbit", "Middlemarch"}) {
        EXPECT_EQ(item(title)->value(Key::genre).toString(), "Poetry") << title;
        EXPECT_TRUE(item(title)->value(Key::series).toString().isEmpty()) << title;
    }
}

TEST_F(MultipleEditSheet, SaveShowsTheChangeInTheWindowAndKeepsTheSelection)
{
    // The genre gets a column of its own in the item table.
    VLColoredRowTableView *table = library.window->itemsTableView();
    library.window->addItemTableColumn(table, Key::genre, 100);
    // The column just added is the last one, so its index is the new column count less one. It has
    // to be read after the column is added.
    const int genreColumn = table->model()->columnCount() - 1;
    ASSERT_NE(openTwo(), nullptr);
    const QList<int> selected = [table] {
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows << index.row();
        // The selection model promises no order for its rows, so both lists are sorted before they
        // are compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }();
    library.type(Key::genre, QStringLiteral("Poetry"));
    library.type(Key::format, QStringLiteral("Paperback"));
    // The change count is cleared after the typing and just before saving, so the edited state
    // checked below can only come from the save.
    library.document->clearChangeCount();
    EXPECT_EQ(library.save(), QDialog::Accepted);
    EXPECT_TRUE(library.document->isDocumentEdited());

    QList<int> after;
    for (const QModelIndex &index : table->selectionModel()->selectedRows())
        after << index.row();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, selected);
    // Both rows show the new genre, and the detail pane the new format once one of them is chosen.
    for (const int row : std::as_const(after))
        EXPECT_EQ(table->model()->index(row, genreColumn).data().toString(), "Poetry") << row;
    // Guards the call to first() below, which is not allowed on an empty list.
    ASSERT_FALSE(after.isEmpty());
    table->selectRow(after.first());
    VLSingleItemDetailView *detail = library.window->detailController()->currentDetailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->fieldText(Key::format), "Paperback");
    // The filter browser lists the new genre with its two items.
    VLFilterBrowserController *filters = library.window->filterBrowserController();
    VLBrowser *browser = filters->itemBrowser();
    library.window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    const qsizetype genre = library.document->filterKeys().indexOf(QStringLiteral("Genre"));
    // indexOf gives -1 when there is no such filter, so the test stops here before that number is
    // used as a row.
    ASSERT_GE(genre, 0);
    // Column 0 holds the filters and column 1 the values of the chosen one, so the filter has to
    // be chosen before the rows of column 1 are read.
    browser->selectRow(int(genre), 0);
    browser->sendAction();
    // The amount is only checked once the genre is found. Without this flag a browser that left
    // Poetry out would pass.
    bool listed = false;
    for (int row = 0; row < filters->numberOfRowsInColumn(browser, 1); ++row) {
        const VLBrowserCellContents cell = filters->contentsOfCell(browser, 1, row);
        if (cell.title == "Poetry") {
            listed = true;
            // Both edited items now have this genre, so the count is two.
            EXPECT_EQ(cell.amount, 2u);
        }
    }
    EXPECT_TRUE(listed);
}

// With a list chosen in the sidebar, the filter browser goes on offering that list's values,
// the saved one among them, without the list being chosen again.
TEST_F(MultipleEditSheet, SaveKeepsTheChosenListsFilterValues)
{
    VLLibraryWindow *window = library.window;
    const QList<VLList *> lists = library.document->itemLists();
    const auto favourites = std::find_if(lists.cbegin(), lists.cend(),
        [](const VLList *list) { return list->value(VLList::nameKey).toString() == "Favourites"; });
    ASSERT_NE(favourites, lists.cend());
    // Sidebar rows run one ahead of the list indexes: the list at index 0 is in row 1. The same
    // row number is used for the document's cache below.
    const int listRow = int(favourites - lists.cbegin()) + 1;
    window->itemListsTableView()->selectRow(listRow);
    // Stops the test if the row was not taken, since the checks after saving would then be about
    // another list.
    ASSERT_EQ(window->selectedListRow(), listRow);
    ASSERT_NE(openTwo(), nullptr);
    library.type(Key::genre, QStringLiteral("Poetry"));
    EXPECT_EQ(library.save(), QDialog::Accepted);
    EXPECT_EQ(window->selectedListRow(), listRow);

    // The document's cached values are checked before the browser, so a failure here points to the
    // cache and not to the display.
    EXPECT_TRUE(library.document->cacheForRow(listRow).values(Key::genre).contains(QStringLiteral("Poetry")));
    VLFilterBrowserController *filters = window->filterBrowserController();
    VLBrowser *browser = filters->itemBrowser();
    window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
    const qsizetype genre = library.document->filterKeys().indexOf(QStringLiteral("Genre"));
    ASSERT_GE(genre, 0);
    browser->selectRow(int(genre), 0);
    browser->sendAction();
    QStringList offered;
    for (int row = 0; row < filters->numberOfRowsInColumn(browser, 1); ++row)
        offered << filters->contentsOfCell(browser, 1, row).title;
    EXPECT_TRUE(offered.contains("Poetry")) << offered.join(", ").toStdString();
}

TEST_F(MultipleEditSheet, CancelWritesNothing)
{
    ASSERT_NE(openTwo(), nullptr);
    // Here the count is cleared before the typing, unlike in the save test, so neither the typing
    // nor the cancelling may mark the document as edited.
    library.document->clearChangeCount();
    library.type(Key::genre, QStringLiteral("Poetry"));
    library.choose(Key::signedFlag, 1);
    EXPECT_EQ(library.cancel(), QDialog::Rejected);
    // An invalid value means that the attribute was never set. This is stricter than testing for
    // empty text, since a cancel that wrote an empty string would fail.
    EXPECT_FALSE(item("The Hobbit")->value(Key::genre).isValid());
    EXPECT_FALSE(item("Middlemarch")->value(Key::signedFlag).toBool());
    EXPECT_FALSE(library.document->isDocumentEdited());
}

// --- Dates ------------------------------------------------------------------------------------------------

TEST_F(MultipleEditSheet, DateShortcutsGiveTheirDatesOnTheLocalCalendar)
{
    VL_SKIP_UNLESS_BERLIN();
    struct Case
    {
        const char *name;
        QDateTime now;
        QString dateKey;
        const char *shortcut;
        QDateTime stored;
        // The precision set, -1 for a loan date.
        qint64 bit;
    };
    // "This month" lands on noon of the 15th in months of 30 or 31 days and of the 14th in a
    // February of 28. "Yesterday" keeps 7:45 for an obtained date but gives midnight for a loan
    // date. "Next month" from 31 January 2024 stops at 29 February, the last day of that month.
    const Case cases[] = {
        {"this month, 31 days", local(2024, 5, 5, 9), Key::dateObtained, "this month", local(2024, 5, 15, 12), 1},
        {"this month, 30 days", local(2024, 4, 30, 23), Key::dateUsed, "this month", local(2024, 4, 15, 12), 1},
        {"this month, February", local(2023, 2, 1, 0), Key::dateObtained, "this month", local(2023, 2, 14, 12), 1},
        {"this year", local(2024, 11, 2, 8), Key::dateObtained, "this year", local(2024, 6, 15, 12), 2},
        {"yesterday keeps the time", local(2024, 3, 1, 7, 45), Key::dateObtained, "yesterday",
            local(2024, 2, 29, 7, 45), 0},
        {"yesterday of a loan", local(2024, 3, 1, 7, 45), Key::dateLent, "yesterday", local(2024, 2, 29, 0), -1},
        {"today of a loan", local(2024, 3, 1, 7, 45), Key::dateLent, "today", local(2024, 3, 1, 7, 45), -1},
        {"next month on 31 January", local(2024, 1, 31, 10), Key::dateDue, "next month", local(2024, 2, 29, 0), -1},
    };
    for (const Case &c : cases) {
        ASSERT_NE(openTwo(), nullptr) << c.name;
        // The clock has to be replaced before the shortcut is used, because the shortcut works out
        // its date from the current time.
        VLDateShortcut::setClock([&c] { return c.now; });
        library.shortcut(c.dateKey, VLLocalizedString(QString::fromLatin1(c.shortcut)));
        EXPECT_EQ(library.edit().value(c.dateKey).toDateTime(), c.stored) << c.name;
        EXPECT_TRUE(library.edit().isMarked(c.dateKey)) << c.name;
        // A loan date has no precision, so its -1 becomes 0 here and its text is expected in the
        // format for bit 0.
        const qint64 bit = std::max<qint64>(c.bit, 0);
        EXPECT_EQ(library.control(c.dateKey)->text(), shown(c.stored, bit)) << c.name;
        // Where there is a precision, the shortcut has to set it in three places that must agree:
        // the precision control, the pending value under the key with BitFlag added, and the mark
        // for that key.
        if (c.bit >= 0) {
            EXPECT_EQ(library.precision(c.dateKey)->dateBit(), c.bit) << c.name;
            EXPECT_EQ(library.edit().value(c.dateKey + QStringLiteral("BitFlag")).toLongLong(), c.bit) << c.name;
            EXPECT_TRUE(library.edit().isMarked(c.dateKey + QStringLiteral("BitFlag"))) << c.name;
        }
        // Cancelling closes the sheet without writing, so the next case starts from unchanged
        // items.
        library.cancel();
    }
}

TEST_F(MultipleEditSheet, PrecisionClicksCycleAndShowEachDateAtItsPrecision)
{
    // Both items get the same date at precision 0. With differing dates the fields would be blank
    // and there would be no text to follow through the cycle.
    const QDateTime obtained = local(2021, 5, 9, 12);
    for (const char *title : {"The Hobbit", "Middlemarch"}) {
        for (const QString &key : {Key::dateObtained, Key::dateUsed, Key::datePublished, Key::originalDatePublished}) {
            item(title)->setValue(key, obtained);
            item(title)->setValue(key + QStringLiteral("BitFlag"), 0);
        }
    }
    ASSERT_NE(openTwo(), nullptr);
    for (const QString &key : {Key::dateObtained, Key::dateUsed, Key::datePublished, Key::originalDatePublished}) {
        VLDateFormatSelectTextField *precision = library.precision(key);
        EXPECT_EQ(library.control(key)->text(), shown(obtained, 0));
        // Starting from 0, three clicks go to 1, 2 and back to 0, so the wrap-around is covered
        // too.
        for (const qint64 bit : {1, 2, 0}) {
            QTest::mouseClick(precision, Qt::LeftButton);
            EXPECT_EQ(precision->dateBit(), bit) << key.toStdString();
            EXPECT_EQ(library.control(key)->text(), shown(obtained, bit)) << key.toStdString();
            EXPECT_EQ(library.edit().value(key + QStringLiteral("BitFlag")).toLongLong(), bit);
        }
        // After the full cycle the precision is what it was at the start, yet it stays marked: the
        // mark records that the user touched it, not that it differs.
        EXPECT_TRUE(library.edit().isMarked(key + QStringLiteral("BitFlag")));
    }
}

TEST_F(MultipleEditSheet, APrecisionClickWhereTheDatesDifferKeepsEveryItemsDate)
{
    const QDateTime first = local(2020, 1, 2, 12);
    const QDateTime second = local(2022, 7, 8, 12);
    item("The Hobbit")->setValue(Key::dateObtained, first);
    item("Middlemarch")->setValue(Key::dateObtained, second);
    ASSERT_NE(openTwo(), nullptr);
    // Differing dates leave the field blank. That blank must not be taken for a date to write when
    // only the precision is clicked.
    EXPECT_TRUE(library.control(Key::dateObtained)->text().isEmpty());
    QTest::mouseClick(library.precision(Key::dateObtained), Qt::LeftButton);
    EXPECT_EQ(library.save(), QDialog::Accepted);
    // Only the precision is shared out on saving: both items end at 1, while each keeps its own
    // date.
    EXPECT_EQ(item("The Hobbit")->value(Key::dateObtained).toDateTime(), first);
    EXPECT_EQ(item("Middlemarch")->value(Key::dateObtained).toDateTime(), second);
    EXPECT_EQ(item("The Hobbit")->value(Key::dateObtainedBitFlag).toLongLong(), 1);
    EXPECT_EQ(item("Middlemarch")->value(Key::dateObtainedBitFlag).toLongLong(), 1);
}

TEST_F(MultipleEditSheet, ATypedDateIsWrittenAndUnreadableTextGoesBackToTheDateKept)
{
    ASSERT_NE(openTwo(), nullptr);
    const QDateTime lent = local(2024, 2, 3, 0);
    library.type(Key::dateLent, shown(lent, 0));
    // Only the calendar day is compared, so the test does not settle which time of day goes with a
    // typed date.
    EXPECT_EQ(library.edit().value(Key::dateLent).toDateTime().date(), lent.date());
    library.type(Key::dateLent, QStringLiteral("soon"));
    // Return commits the text. Since "soon" cannot be read as a date, the field has to show the
    // last date again instead of staying as typed or going blank.
    QTest::keyClick(library.control(Key::dateLent), Qt::Key_Return);
    EXPECT_EQ(library.control(Key::dateLent)->text(), shown(lent, 0));
}

// --- Rating and keywords ---------------------------------------------------------------------------------

TEST_F(MultipleEditSheet, AClickOnTheRatingSetsItAndAClickThatChangesNothingMarksNothing)
{
    // Both items start with two stars, so the sheet opens at 2 and a click on the second star has
    // nothing to change.
    for (const char *title : {"The Hobbit", "Middlemarch"})
        item(title)->setValue(Key::rating, 2);
    ASSERT_NE(openTwo(), nullptr);
    auto *rating = library.control<VLImageView>(QStringLiteral("ratingImageView"));
    EXPECT_EQ(rating->rating(), 2);
    // The width is cut in sixths: the first is no star, each next one more.
    const auto starAt
        = [rating](int stars) { return QPoint(int(rating->width() * (stars + 0.5) / 6.0), rating->height() / 2); };
    // The point lies in the middle of a sixth. At a width of 120, two stars give x = 50, inside
    // the third sixth from 40 to 60, and four stars give x = 90, inside the fifth.
    QTest::mouseClick(rating, Qt::LeftButton, Qt::NoModifier, starAt(2));
    EXPECT_FALSE(library.edit().isMarked(Key::rating));
    QTest::mouseClick(rating, Qt::LeftButton, Qt::NoModifier, starAt(4));
    EXPECT_EQ(rating->rating(), 4);
    EXPECT_TRUE(library.edit().isMarked(Key::rating));
    EXPECT_EQ(library.save(), QDialog::Accepted);
    EXPECT_EQ(item("The Hobbit")->value(Key::rating).toInt(), 4);
    EXPECT_EQ(item("Middlemarch")->value(Key::rating).toInt(), 4);
}

TEST_F(MultipleEditSheet, KeywordsAreCompletedFromTheLibrarysKeywordsWhateverTheCase)
{
    ASSERT_NE(openTwo(), nullptr);
    // The keywords are handed straight to the controller, so the completions depend on these three
    // words and not on what the library holds.
    library.controller()->handleCacheDictionary({{Key::keywords,
        QStringList {QStringLiteral("art"), QStringLiteral("Art Deco"), QStringLiteral("biography")}}});
    VLTokenField *keywords = library.control<VLTokenField>(QStringLiteral("keywordsTokenField"));
    for (const char *typed : {"ar", "AR"}) {
        // The entry is emptied so that the second round types AR on its own and not after the
        // first round's text.
        keywords->entry()->clear();
        keywords->entry()->setFocus();
        QTest::keyClicks(keywords->entry(), QString::fromLatin1(typed));
        EXPECT_EQ(keywords->completions(), QStringList({"art", "Art Deco"})) << typed;
    }
    // Two kinds of nothing are kept apart: an empty list when keywords are known but none match,
    // and no value at all when the cache dictionary has no keywords.
    EXPECT_EQ(library.controller()->tokenFieldCompletions(QStringLiteral("x")), QStringList());
    library.controller()->handleCacheDictionary({});
    EXPECT_EQ(library.controller()->tokenFieldCompletions(QStringLiteral("a")), std::nullopt);
}

TEST_F(MultipleEditSheet, KeywordsTypedAreMarkedAndMergedIntoEachItem)
{
    // The items share only y, so that is the one token the sheet shows. x and z stay out of sight
    // and must survive the save.
    item("The Hobbit")->setKeywords({QStringLiteral("x"), QStringLiteral("y")});
    item("Middlemarch")->setKeywords({QStringLiteral("y"), QStringLiteral("z")});
    ASSERT_NE(openTwo(), nullptr);
    VLTokenField *keywords = library.control<VLTokenField>(QStringLiteral("keywordsTokenField"));
    EXPECT_EQ(keywords->tokens(), QStringList({"y"}));
    keywords->entry()->setFocus();
    // After these two presses in the empty entry the shared token y is gone, which on saving
    // removes y from both items.
    QTest::keyClick(keywords->entry(), Qt::Key_Backspace);
    QTest::keyClick(keywords->entry(), Qt::Key_Backspace);
    // No Return follows, so saving itself has to take the unfinished text as a keyword.
    QTest::keyClicks(keywords->entry(), QStringLiteral("w"));
    EXPECT_EQ(library.save(), QDialog::Accepted);
    // The change is applied to each item's own list: x, y loses y and gains w to become x, w, and
    // y, z becomes z, w in the same way.
    EXPECT_EQ(item("The Hobbit")->value(Key::keywords).toStringList(), QStringList({"x", "w"}));
    EXPECT_EQ(item("Middlemarch")->value(Key::keywords).toStringList(), QStringList({"z", "w"}));
}

// --- List tables ------------------------------------------------------------------------------------------

TEST_F(MultipleEditSheet, ListTablesAddEditAndRemoveRows)
{
    struct Case
    {
        const char *name;
        // Runs between opening the sheet and saving it, so it can use the table and its buttons
        // directly.
        std::function<void(MultipleEditSheetLibrary &)> act;
        QStringList hobbit;
        QStringList middlemarch;
    };
    const QString authors = QStringLiteral("authorsTableView");
    // In every case the items start with X, Y and Y, Z, so the table opens with the shared Y in
    // row 0 and an added name goes into row 1. Replacing Y with blanks has the same result as
    // removing it: Y leaves both items, and X and Z stay.
    const Case cases[] = {
        {"a row added and named",
            [&authors](MultipleEditSheetLibrary &library) {
                QTest::mouseClick(library.button(authors + QStringLiteral("Add")), Qt::LeftButton);
                library.editCell(authors, 1, QStringLiteral("W"));
            },
            {"X", "Y", "W"}, {"Y", "Z", "W"}},
        {"a shared row edited to blanks",
            [&authors](MultipleEditSheetLibrary &library) { library.editCell(authors, 0, QStringLiteral("  ")); },
            {"X"}, {"Z"}},
        {"a shared row removed",
            [&authors](MultipleEditSheetLibrary &library) {
                library.table(authors)->selectRow(0);
                QTest::mouseClick(library.button(authors + QStringLiteral("Remove")), Qt::LeftButton);
            },
            {"X"}, {"Z"}},
        {"a new row removed",
            [&authors](MultipleEditSheetLibrary &library) {
                QTest::mouseClick(library.button(authors + QStringLiteral("Add")), Qt::LeftButton);
                library.editCell(authors, 1, QStringLiteral("W"));
                library.table(authors)->selectRow(1);
                QTest::mouseClick(library.button(authors + QStringLiteral("Remove")), Qt::LeftButton);
            },
            {"X", "Y"}, {"Y", "Z"}},
        {"remove with no row selected",
            [&authors](MultipleEditSheetLibrary &library) {
                // The selection is cleared explicitly, so that Remove has no row to act on
                // whatever the table selected on opening.
                library.table(authors)->clearSelection();
                QTest::mouseClick(library.button(authors + QStringLiteral("Remove")), Qt::LeftButton);
            },
            {"X", "Y"}, {"Y", "Z"}},
    };
    for (const Case &c : cases) {
        // The previous case has saved its changes into these items, so the names are set again in
        // each round.
        item("The Hobbit")->setValue(Key::authors, QStringList {"X", "Y"});
        item("Middlemarch")->setValue(Key::authors, QStringList {"Y", "Z"});
        ASSERT_NE(openTwo(), nullptr) << c.name;
        EXPECT_EQ(library.rowNames(authors), QStringList({"Y"})) << c.name;
        c.act(library);
        // This holds even for the case where Remove had no row to work on. The attribute is then
        // saved with no real change, and each item must still keep its own names.
        EXPECT_TRUE(library.edit().isMarked(Key::authors)) << c.name;
        EXPECT_EQ(library.save(), QDialog::Accepted) << c.name;
        EXPECT_EQ(item("The Hobbit")->value(Key::authors).toStringList(), c.hobbit) << c.name;
        EXPECT_EQ(item("Middlemarch")->value(Key::authors).toStringList(), c.middlemarch) << c.name;
    }
}

TEST_F(MultipleEditSheet, AnEmptyCellShowsItsPlaceholder)
{
    ASSERT_NE(openTwo(), nullptr);
    QTest::mouseClick(library.button(QStringLiteral("subjectsTableViewAdd")), Qt::LeftButton);
    VLStandardGradientTableView *subjects = library.table(QStringLiteral("subjectsTableView"));
    // The new row's cell is open for editing after Add, so the editor is closed to leave the cell
    // to its delegate.
    subjects->closePersistentEditor(subjects->currentIndex());
    auto *hint = qobject_cast<VLNullPlaceholderDelegate *>(subjects->itemDelegate());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->placeholder(), VLLocalizedString(QStringLiteral("<subject>")));
    // The placeholder is only a hint from the delegate. The row's own name must stay empty, or the
    // hint could be saved as a subject.
    EXPECT_EQ(library.rowNames(QStringLiteral("subjectsTableView")), QStringList({""}));
}

TEST(MultipleEditComics, TouchingTheArtistOrCharacterTableKeepsTheRoles)
{
    for (const char *outlet : {"artistsTableView", "charactersTableView"}) {
        MultipleEditSheetLibrary library(VLDocumentKind::comic());
        ASSERT_NE(library.open(), nullptr);
        // Each entry pairs a name with a role. A save that wrote back the names alone would lose
        // the second part.
        const QVariantList roles
            = {QVariantMap {{"name", "Ann"}, {"role", "Inker"}}, QVariantMap {{"name", "Bob"}, {"role", "Cover"}}};
        const QString roleKey = QLatin1String(outlet) == QLatin1String("artistsTableView") ? Key::artistRoleDicts
                                                                                           : Key::characterRoleDicts;
        for (const char *title : {"The Hobbit", "Dune"}) {
            VLItem *comic = library.item(QString::fromUtf8(title));
            comic->setList(roleKey, roles);
            for (const VLItem::ListRow &row : comic->kindTable().lists) {
                // Not every list row has a refresh function, so it is tested before the call. It
                // runs after the roles are set and before the sheet opens, so the sheet reads an
                // item that has caught up with them.
                if (row.key == roleKey && row.refresh)
                    row.refresh(*comic);
            }
        }
        ASSERT_NE(library.getInfo({"The Hobbit", "Dune"}), nullptr) << outlet;
        const QString name = QString::fromLatin1(outlet);
        library.table(name)->clearSelection();
        // With no row selected, Remove changes no name but still counts as touching the table, so
        // the save goes through the list that has to keep its roles.
        QTest::mouseClick(library.button(name + QStringLiteral("Remove")), Qt::LeftButton);
        EXPECT_EQ(library.save(), QDialog::Accepted) << outlet;
        EXPECT_EQ(library.item(QStringLiteral("Dune"))->roleList(roleKey), roles) << outlet;
    }
}

TEST_F(MultipleEditSheet, LentOutNoWithABorrowerTypedLeavesTheItemsNotLent)
{
    ASSERT_NE(openTwo(), nullptr);
    // The answer No is given first and the borrower is typed after it. The No has to win on
    // saving, so the typed name must not reach the items.
    library.choose(Key::lentOutFlag, 0);
    library.type(Key::lentToName, QStringLiteral("Bob"));
    EXPECT_EQ(library.save(), QDialog::Accepted);
    for (const char *title : {"The Hobbit", "Middlemarch"}) {
        // The sheet's control goes by lentOutFlag, while the item's answer is read from isLentOut.
        EXPECT_FALSE(item(title)->value(Key::isLentOut).toBool()) << title;
        EXPECT_TRUE(item(title)->value(Key::lentToName).toString().isEmpty()) << title;
    }
}

// --- Geometry ---------------------------------------------------------------------------------------------

TEST_F(MultipleEditSheet, TheBandTheButtonsAndTheKeywordsFieldKeepTheirPlaces)
{
    QDialog *sheet = openTwo();
    ASSERT_NE(sheet, nullptr);
    auto *panel = qobject_cast<VLGradientPanel *>(sheet);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gradientHeaderHeight(), 64.0);
    // Down the sheet's left margin, where no control stands, the picture is the background with a
    // band of 64 and not one of the item editor's 58.
    const QImage picture = sheet->grab().toImage();
    const bool light = VLCategory::isLightAppearance();
    // Both expected backgrounds are drawn with the sheet's own size, edge colour and appearance,
    // so the band height is the only difference between them.
    const QImage band = VLGradientPanel::styledBackground(sheet->size(), 64.0, panel->borderEdgeColor(), light);
    const QImage other = VLGradientPanel::styledBackground(sheet->size(), 58.0, panel->borderEdgeColor(), light);
    bool differs = false;
    // A hundred rows reach past both band heights, 58 and 64, so the place where the band ends is
    // part of the comparison.
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(picture.pixelColor(4, y), band.pixelColor(4, y)) << y;
        differs = differs || band.pixelColor(4, y) != other.pixelColor(4, y);
    }
    // If the two backgrounds looked the same down this column, a match with the band of 64 would
    // prove nothing.
    EXPECT_TRUE(differs);

    QPushButton *cancel = library.button(QStringLiteral("cancelButton"));
    QPushButton *save = library.button(QStringLiteral("saveButton"));
    EXPECT_GE(cancel->width(), 90);
    EXPECT_GE(save->width(), 90);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a sheet 600
    // wide the button ends at pixel 579, which leaves a margin of 20.
    EXPECT_EQ(save->geometry().right(), sheet->width() - 20 - 1);
    // The left button stands against the right one.
    EXPECT_LE(cancel->geometry().right(), save->geometry().left() + 1);

    VLTokenField *keywords = library.control<VLTokenField>(QStringLiteral("keywordsTokenField"));
    // The position is taken relative to the sheet, because the field's own y would only be
    // relative to its parent widget.
    const int top = keywords->mapTo(sheet, QPoint(0, 0)).y();
    const int height = keywords->height();
    keywords->entry()->setFocus();
    // Words until they wrap onto a second row; a word is taken once, so each is new.
    for (int word = 0; keywords->rowCount() < 2; ++word) {
        // Ends the loop with a failure after 40 words if the field never wraps, where it would
        // otherwise run for ever.
        ASSERT_LT(word, 40);
        QTest::keyClicks(keywords->entry(), QStringLiteral("keyword%1").arg(word));
        QTest::keyClick(keywords->entry(), Qt::Key_Return);
    }
    // Qt posts layout changes as events, so they have to be handled before the new position and
    // height are measured.
    QApplication::processEvents();
    // The field has to grow downwards: its top edge stays where it was while its height increases.
    EXPECT_EQ(keywords->mapTo(sheet, QPoint(0, 0)).y(), top);
    EXPECT_GT(keywords->height(), height);
    EXPECT_GE(keywords->height(), keywords->baseHeight());
}
