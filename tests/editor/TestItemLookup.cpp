/*
 * Drives an item's editing sheet through book look-ups and checks what reaches the fields, the
 * progress bar, the site grid, the status line and the saved item. A test scripts the sites with
 * useSites, opens an item's sheet, types a code and starts the search, then serves events until
 * the look-up ends or is stopped. The scripted fetchers gathered by asked() show which sites were
 * contacted and for which keys. Sites flagged as slow, together with a stalled server, hold a
 * look-up open so that cancelling and paging can be tried in the middle of it.
 */
#include <QAbstractItemView>

#include "LookupLibrary.h"
#include "model/VLImage.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDraggableImageView.h"

namespace {

namespace Key = VLAttributeKey;
using Site = LookupLibrary::Site;

// A fetcher reports one of these class names through className(), which is how a test tells which
// site was asked.
const QString congress = QStringLiteral("VLFetcherBooksLOC");
const QString british = QStringLiteral("VLFetcherBooksBritishLibrary");
const QString german = QStringLiteral("VLFetcherBooksNationalLibraryOfGermany_DE");

// GoogleTest builds a new fixture for each test, so the sites, sounds and items of one test don't
// carry over to the next through library.
class ItemLookup : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a library
    // that did not open.
    void SetUp() override { ASSERT_NE(library.open(), nullptr); }

    // Adds an item with the ISBN typed and looks it up.
    void lookUp(const QString &isbn = QStringLiteral("0306406152"))
    {
        // The item comes first, because the code is typed into the sheet that it opens. The
        // default ISBN has a correct check digit: weighted 10 down to 1, its digits sum to 132,
        // which is 12 times 11.
        library.addItem();
        library.type(Key::isbn, isbn);
        library.search();
    }

    LookupLibrary library;
};

// The grid gets a column for each of the three sites, while only two are asked, because the first
// two share the type "Catalogue".
TEST_F(ItemLookup, TwoSitesOfOneTypeAndOneOfAnotherMakeTwoManagersAndABarOfFour)
{
    const QStringList keys = {Key::title, Key::publisher, Key::imageUrl, Key::image};
    // The British site has a title of its own to give, so a mistaken request to it would show up
    // as "Never asked" in the title field.
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Catalogued"}}, keys},
                         {"Books_UK_BritishLibrary", british, "Catalogue", {{Key::title, "Never asked"}}, keys},
                         {"Books_DE_NationalLibrary", german, "German", {{Key::publisher, "Verlag"}}, keys}},
        false);
    library.addItem();
    // The recorder has to be in place before the search starts, or the bar's first steps would be
    // missed.
    PaintedValues painted(library.bar());
    library.type(Key::isbn, "0306406152");
    library.search();
    EXPECT_TRUE(library.editor()->isFetching());
    EXPECT_FALSE(library.field(Key::title)->isEnabled());
    EXPECT_EQ(library.bar()->maxValue(), 4);
    EXPECT_EQ(library.grid()->cols(), 3u);
    EXPECT_EQ(library.grid()->fetcherArray(), QStringList({"Scripted", "Scripted", "Scripted"}));
    // The first site of each type is asked; with covers off, for no cover key.
    ASSERT_TRUE(FetchTest::waitFor([&] { return library.asked().size() == 2; }));
    // The fetchers are compared by position, so the order in which the two types are asked matters
    // here as well as the choice of sites.
    const QList<ScriptedFetcher *> asked = library.asked();
    EXPECT_EQ(asked.at(0)->className(), congress);
    EXPECT_EQ(asked.at(1)->className(), german);
    for (const ScriptedFetcher *fetcher : asked)
        EXPECT_EQ(fetcher->requestedFetchKeys(), QStringList({Key::title, Key::publisher}));

    ASSERT_TRUE(library.waitForLookupEnd());
    // The bar climbs to its maximum of 4 and is put back to 0 once the look-up is over.
    EXPECT_EQ(painted.values, (QList<double> {1, 3, 4, 0}));
    EXPECT_EQ(library.field(Key::title)->text(), "Catalogued");
    EXPECT_EQ(library.field(Key::publisher)->text(), "Verlag");
    EXPECT_TRUE(library.field(Key::title)->isEnabled());
    EXPECT_EQ(library.status(), QString());
    // The catalogue's column found the title; the second catalogue was never asked, and its column
    // is marked not found at the end.
    const qsizetype titleRow = library.grid()->attributeArray().indexOf(Key::title);
    // indexOf gives -1 for a missing key, and the cast to quint64 below would turn that into an
    // enormous row number, so the test stops here first.
    ASSERT_GE(titleRow, 0);
    EXPECT_EQ(library.grid()->cellState(quint64(titleRow), 0), VLFetchGridView::Found);
    EXPECT_EQ(library.grid()->headerState(1), VLFetchGridView::NotFound);
    EXPECT_EQ(library.grid()->headerState(2), VLFetchGridView::Found);
}

// Both sites supply a title, and each also has one key that the other lacks. The order of the
// sites settles the title, and the keys found by only one site are merged in.
TEST_F(ItemLookup, TheEarlierSitesValueWinsWhicheverAnswersFirst)
{
    const QStringList keys = {Key::title, Key::publisher, Key::series};
    // The two slow flags are opposites, so each round makes a different site answer last while the
    // expected texts stay the same.
    for (const bool earlierIsSlow : {false, true}) {
        SCOPED_TRACE(earlierIsSlow ? "the earlier site answers last" : "the earlier site answers first");
        library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue",
                              {{Key::title, "Earlier"}, {Key::publisher, "Earlier House"}}, keys, earlierIsSlow},
            {"Books_DE_NationalLibrary", german, "German", {{Key::title, "Later"}, {Key::series, "Only Later"}}, keys,
                !earlierIsSlow}});
        lookUp();
        ASSERT_TRUE(library.waitForLookupEnd());
        EXPECT_EQ(library.field(Key::title)->text(), "Earlier");
        EXPECT_EQ(library.field(Key::publisher)->text(), "Earlier House");
        EXPECT_EQ(library.field(Key::series)->text(), "Only Later");
        // The second round expects the same texts as the first, so this item is given up before
        // another is added; values left over from it could hide a failure.
        library.cancel();
    }
}

// The lists are shown whole again when a site fills them, as the fields are.
TEST_F(ItemLookup, FetchedAuthorsAndSubjectsShowInTheirLists)
{
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue",
        {{Key::title, "Listed"}, {Key::authors, QStringList {"Ann Lee", "Bo Chan"}},
            {Key::locSubjects, QStringList {"Harbours -- Fiction"}}},
        {Key::title, Key::authors, Key::locSubjects}}});
    lookUp();
    ASSERT_TRUE(library.waitForLookupEnd());
    // Reads the first column of the named table. A GoogleTest ASSERT can't be used in a lambda
    // that returns a value, so a missing table is only recorded, and the loop's condition keeps
    // the null pointer from being used.
    const auto shown = [this](const char *outlet) {
        QStringList texts;
        auto *table = library.sheet()->findChild<QAbstractItemView *>(QString::fromLatin1(outlet));
        EXPECT_NE(table, nullptr) << outlet;
        for (int row = 0; table && row < table->model()->rowCount(); ++row)
            texts << table->model()->index(row, 0).data().toString();
        return texts;
    };
    EXPECT_EQ(shown("authorsTableView"), (QStringList {"Ann Lee", "Bo Chan"}));
    EXPECT_EQ(shown("subjectsTableView"), QStringList {"Harbours -- Fiction"});
}

// A site's long name in the status line is cut at the sheet's edge rather than widening the sheet.
TEST_F(ItemLookup, ALongStatusLineDoesNotWidenTheSheet)
{
    library.addItem();
    // The layout has to settle before the width is read, or the comparison would start from a size
    // that was still changing.
    QApplication::processEvents();
    const int width = library.sheet()->width();
    library.sheet()->findChild<QLabel *>(QStringLiteral("searchStatus"))->setText(QString(300, u'W'));
    // A new text only asks for a new layout. Without this pass the width would be read before the
    // label could have pushed the sheet wider.
    QApplication::processEvents();
    EXPECT_EQ(library.sheet()->width(), width);
}

// The date and its precision travel as two values. With the flag at 2, 15 June 1999 is shown as
// "1999", and the flag has to survive the save along with the date.
TEST_F(ItemLookup, AYearOnlyPublicationDateShowsAsTheYear)
{
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue",
        {{Key::title, "Dated"}, {Key::datePublished, QDateTime(QDate(1999, 6, 15), QTime(12, 0))},
            {Key::datePublishedBitFlag, 2}},
        {Key::title, Key::datePublished}}});
    lookUp();
    ASSERT_TRUE(library.waitForLookupEnd());
    EXPECT_EQ(library.field(Key::datePublished)->text(), "1999");
    auto *precision = library.field<VLDateFormatSelectTextField>(QStringLiteral("datePublishedBitFlag"));
    ASSERT_NE(precision, nullptr);
    EXPECT_EQ(precision->dateBit(), 2);
    library.save();
    VLItem *book = library.itemTitled("Dated");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->value(Key::datePublishedBitFlag).toLongLong(), 2);
}

// Covers both directions: a fetched picture is stored with a new item, and a look-up that finds no
// picture leaves the item's stored one in place.
TEST_F(ItemLookup, AFetchedCoverIsSavedAndALookUpWithoutOneKeepsTheStoredCover)
{
    const QByteArray fetched = FetchTest::picture(30, 45, Qt::darkBlue);
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue",
        {{Key::title, "With A Cover"}, {Key::image, fetched}}, {Key::title, Key::image}}});
    lookUp();
    ASSERT_TRUE(library.waitForLookupEnd());
    auto *well = library.sheet()->findChild<VLDraggableImageView *>("coverView");
    EXPECT_FALSE(well->image().isNull());
    library.save();
    VLItem *added = library.itemTitled("With A Cover");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->hasCoverImage());

    // An item with a cover, looked up where no site has one.
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::series, "A Series"}},
        {Key::series, Key::image}}});
    VLItem *covered = library.itemTitled("A Tale of Two Cities");
    ASSERT_NE(covered, nullptr);
    // The name is noted before the look-up, so that the end of the test can tell the same cover
    // from a replacement.
    const QString storedCover = covered->coverImage()->filename();
    QApplication::setActiveWindow(library.window);
    library.getInfo(int(library.shownTitles().indexOf("A Tale of Two Cities")));
    // Makes sure the sheet is showing the intended item before anything is typed into it.
    ASSERT_EQ(library.editor()->item(), covered);
    library.type(Key::isbn, "0306406152");
    library.search();
    ASSERT_TRUE(library.waitForLookupEnd());
    EXPECT_EQ(library.field(Key::series)->text(), "A Series");
    // The well was found in the sheet during the first half and is the same widget now. It is
    // empty after this look-up, yet saving must not take that as a request to remove the cover.
    EXPECT_TRUE(well->image().isNull());
    library.save();
    EXPECT_EQ(covered->value(Key::series), "A Series");
    ASSERT_TRUE(covered->hasCoverImage());
    EXPECT_EQ(covered->coverImage()->filename(), storedCover);
}

TEST_F(ItemLookup, CancelStopsTheLookUpAndKeepsWhatArrived)
{
    const QStringList keys = {Key::title, Key::publisher};
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Quick"}}, keys},
        {"Books_DE_NationalLibrary", german, "German", {{Key::title, "Slow"}, {Key::publisher, "Late House"}}, keys,
            true}});
    // Stalling holds back the site flagged as slow, while the other one still answers. That leaves
    // the look-up half done for as long as the test needs.
    library.server.setStalled(true);
    lookUp();
    ASSERT_TRUE(FetchTest::waitFor([&] { return library.field(Key::title)->text() == "Quick"; }));
    EXPECT_TRUE(library.editor()->isFetching());
    EXPECT_FALSE(library.status().isEmpty());
    // Neither Search nor Return starts a second look-up meanwhile.
    const QList<ScriptedFetcher *> asked = library.asked();
    // The fetchers are compared with the list copied above, so a second look-up would show up as a
    // different list.
    library.editor()->search();
    Q_EMIT library.field(Key::isbn)->returnPressed();
    EXPECT_EQ(library.asked(), asked);

    // This button ends the look-up only: the sheet stays open, the bar and status are cleared, and
    // the column still waiting is marked not found.
    QTest::mouseClick(library.button("cancelSearchButton"), Qt::LeftButton);
    EXPECT_FALSE(library.editor()->isFetching());
    EXPECT_TRUE(library.sheet()->isVisible());
    EXPECT_EQ(library.status(), QString());
    EXPECT_EQ(library.bar()->doubleValue(), 0);
    EXPECT_EQ(library.grid()->headerState(1), VLFetchGridView::NotFound);
    library.server.setStalled(false);
    // The held answer gets time to arrive before the fields are checked. "Slow" or "Late House"
    // would appear now if the cancelled fetcher were still connected to the sheet.
    LookupLibrary::serveEventsFor(200);
    EXPECT_EQ(library.field(Key::title)->text(), "Quick");
    EXPECT_TRUE(library.field(Key::publisher)->text().isEmpty());
}

// Moving to another item has to end the look-up first, because the sheet is reused and a late
// answer would land in the wrong item's fields.
TEST_F(ItemLookup, PagingStopsARunningLookUpSoNothingReachesTheNextItem)
{
    library.useSites(
        {{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Late Title"}}, {Key::title}, true}});
    library.server.setStalled(true);
    library.getInfo(int(library.shownTitles().indexOf("Middlemarch")));
    // A click on a disabled button does nothing, so this has to hold for the paging below to mean
    // anything.
    ASSERT_TRUE(library.button("nextButton")->isEnabled());
    const QString firstTitle = library.field(Key::title)->text();
    library.type(Key::isbn, "0306406152");
    library.search();
    ASSERT_TRUE(library.editor()->isFetching());
    QTest::mouseClick(library.button("nextButton"), Qt::LeftButton);
    EXPECT_FALSE(library.editor()->isFetching());
    const QString nextTitle = library.field(Key::title)->text();
    EXPECT_NE(nextTitle, firstTitle);
    library.server.setStalled(false);
    LookupLibrary::serveEventsFor(200);
    EXPECT_EQ(library.field(Key::title)->text(), nextTitle);
    // Looks through the stored items too, in case the late title had been written to one that is
    // not on the sheet.
    EXPECT_EQ(library.itemTitled("Late Title"), nullptr);
}

TEST_F(ItemLookup, EachRefusalBeepsOnceAndWarnsOnTheSheet)
{
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Never"}}}});
    struct Refusal
    {
        const char *isbn;
        const char *lccn;
        const char *title;
        const char *message;
    };
    // Spaces alone count as blank. The second ISBN has a correct EAN checksum (weights 1 and 3
    // give 140), but 979 numbers have no ten-digit form, and it is refused along with the short
    // LCCN.
    const Refusal refusals[] = {
        {"  ", "", "Blank ISBN and LCCN.",
            "You must enter either a valid ISBN or a valid LCCN, or both in the fields provided."},
        {"9791234567896", "12", "Invalid ISBN and LCCN.", "The ISBN and LCCN you entered are invalid."},
    };
    library.addItem();
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.title);
        // The sounds add up in one list, so it is emptied to let the comparison below prove
        // exactly one beep for each refusal.
        library.sounds.clear();
        library.type(Key::isbn, refusal.isbn);
        library.type(Key::lccn, refusal.lccn);
        library.search();
        EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::systemBeep});
        QMessageBox *alert = library.alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), refusal.title);
        EXPECT_EQ(alert->informativeText(), refusal.message);
        // The sheet is kept for the next refusal, so this warning must be closed before the next
        // search puts up its own.
        alert->accept();
        EXPECT_FALSE(library.editor()->isFetching());
        EXPECT_TRUE(library.asked().isEmpty());
        EXPECT_TRUE(library.sheet()->isVisible());
    }
}

// Return in the code field refuses an invalid code as Search does, and the warning stays up until
// it is answered.
TEST_F(ItemLookup, ReturnInTheCodeFieldWarnsOfAnInvalidCodeAsSearchDoes)
{
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Never"}}}});
    library.addItem();
    library.sounds.clear();
    library.type(Key::isbn, "9791234567896");
    QTest::keyClick(library.field(Key::isbn), Qt::Key_Return);
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::systemBeep});
    QMessageBox *alert = library.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Invalid ISBN and LCCN.");
    EXPECT_EQ(alert->informativeText(), "The ISBN and LCCN you entered are invalid.");
    // Events still queued after the key press are handled first, so a warning that one of them
    // would close is caught by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alert->isVisible());
    alert->accept();
    EXPECT_FALSE(library.editor()->isFetching());
    EXPECT_TRUE(library.asked().isEmpty());
    EXPECT_TRUE(library.sheet()->isVisible());
}

// 9780306406157 loses its 978 and its last digit, leaving 030640615. Those digits weighted 10 down
// to 2 sum to 130, so the new check digit is 2, which brings the total to 132, a multiple of 11.
TEST_F(ItemLookup, AScannedEanBecomesTheIsbnWithItsToneAndReturnSearchesToo)
{
    library.useSites({{"Books_US_LibraryOfCongress", congress, "Catalogue", {{Key::title, "Scanned"}}}});
    library.addItem();
    library.type(Key::isbn, "9780306406157");
    QTest::keyClick(library.field(Key::isbn), Qt::Key_Return);
    EXPECT_EQ(library.sounds, QStringList {VLNamedSounds::scanBeep});
    EXPECT_EQ(library.field(Key::isbn)->text(), "0306406152");
    ASSERT_TRUE(library.waitForLookupEnd());
    EXPECT_EQ(library.field(Key::title)->text(), "Scanned");
    // One fetcher means that the conversion and the Return key together started a single look-up.
    EXPECT_EQ(library.asked().size(), 1);
}

TEST_F(ItemLookup, WithoutAnActiveSiteSearchSaysSoAndStartsNothing)
{
    library.useSites({});
    library.addItem();
    library.type(Key::isbn, "0306406152");
    // The code is valid, so the lack of a site is all that stops this search. The fields stay
    // enabled, unlike during a running look-up.
    library.search();
    EXPECT_FALSE(library.editor()->isFetching());
    EXPECT_FALSE(library.status().isEmpty());
    EXPECT_EQ(library.bar()->doubleValue(), 0);
    EXPECT_TRUE(library.field(Key::title)->isEnabled());

    // A dropped code then stays in the open sheet, unsaved.
    const QStringList before = library.document->mainList()->itemOids();
    library.editor()->handleDraggedInCode(Key::isbn, "0306406152");
    EXPECT_TRUE(library.sheet()->isVisible());
    EXPECT_EQ(library.field(Key::isbn)->text(), "0306406152");
    // If this stayed set, a later look-up on the same sheet could save the item without being
    // asked to.
    EXPECT_FALSE(library.editor()->shouldSaveAfterFetchingIsDone());
    EXPECT_EQ(library.document->mainList()->itemOids(), before);
}

} // namespace
