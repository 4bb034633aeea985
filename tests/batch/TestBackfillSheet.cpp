/*
 * Checks the backfill sheet from the choice of attributes through the lookups to the values
 * written into the items. Most tests take the same path: script a site, make it active, give items
 * codes, select them, open the sheet, tick keys, save and wait for the sheet to close. The site
 * answers by code and records what it was asked, so a test can check both the requests and the
 * result. A loopback server stands in where a lookup has to hang or a real product page has to be
 * read. Active sites, registered sheets and the request pause are shared by the process, so they
 * are set up and put back around the tests.
 */
#include <QCollator>
#include <QImage>
#include <gtest/gtest.h>

#include "AttributeSheetLibrary.h"
#include "EveryKind.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ProductPageRows.h"
#include "SampleLibrary.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "fetch/VLFetchSession.h"
#include "fetch/VLFetcher.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "foundation/ApplicationCategory.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLNamedColors.h"

namespace {

namespace Key = VLAttributeKey;

// The two ISBNs need correct check digits, because items without a valid code are not looked up.
// For this one, the digits weighted 10 down to 1 add up to 154, which is 14 times 11.
const QString dune = QStringLiteral("0441172717");
const QString emma = QStringLiteral("0306406152");
const QString lccn = QStringLiteral("2001012345");
const QString otherLccn = QStringLiteral("99012345");

ScriptedSite congress()
{
    // Just the first three members are given. The rest keep their defaults, so the site can
    // deliver the title alone and has no answers until a test adds them.
    return {
        QStringLiteral("VLFetcherBooksLOC"), QStringLiteral("Books_US_LibraryOfCongress"), QStringLiteral("Catalogue")};
}

ScriptedSite britishLibrary()
{
    return {QStringLiteral("VLFetcherBooksBritishLibrary"), QStringLiteral("Books_UK_BritishLibrary"),
        QStringLiteral("Library")};
}

class BackfillSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
        // open library.
        ASSERT_NE(library.open(), nullptr);
        // The page answers at once unless a test stalls the server.
        server.setPage(QStringLiteral("/slow"), "slow");
    }
    // A test that stops early at a failed assertion may leave the server stalled, so it is
    // released here, before the members are destroyed.
    void TearDown() override { server.setStalled(false); }

    void setCodes(const QString &title, const QVariantMap &codes)
    {
        VLItem *item = library.item(title);
        // The assertion leaves this helper but not the test that called it, which carries on
        // without the codes.
        ASSERT_NE(item, nullptr) << title.toStdString();
        for (auto entry = codes.cbegin(); entry != codes.cend(); ++entry)
            item->setValue(entry.key(), entry.value());
    }
    int backfill(const QStringList &titles, const QStringList &keys) { return library.backfill(titles, keys); }
    // The title must exist at the time of the call; after a test has written a new title, the item
    // is found under that one only.
    QVariant value(const QString &title, const QString &key) const { return library.item(title)->value(key); }

    AttributeSheetLibrary library;
    VLTest::LoopbackHttpServer server;
    // With no pause, tests that make several lookups do not spend their time waiting.
    FetchTest::ScopedSetting<std::chrono::milliseconds> m_pause {
        &VLFetcher::requestPause, &VLFetcher::setRequestPause, std::chrono::milliseconds(0)};
};

TEST(BackfillCommands, AreOffUntilTheSheetsAreRegistered)
{
    AttributeSheetLibrary library;
    ASSERT_NE(library.open(), nullptr);
    library.select({"Dune"});
    for (VLMenuTag tag : {VLMenuTag::Backfill, VLMenuTag::ClearAttributes}) {
        // The result is an optional; reading it with * relies on the window knowing both commands.
        EXPECT_TRUE(*library.window->validateMenuItem(int(tag)));
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::backfillControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::clearAttributesControllerName);
        EXPECT_FALSE(*library.window->validateMenuItem(int(tag)));
        // Both sheets come back, not just the one under test, since the next round starts by
        // expecting its command to be enabled.
        VLBatchSheets::registerSheets(VLSheetRegistry::shared());
        EXPECT_TRUE(*library.window->validateMenuItem(int(tag)));
    }
}

// Every kind's grid: titles sorted as the user's language sorts them, ignoring case, filled column
// by column, the cells after the last title empty and disabled.
class BackfillGrid : public ::testing::TestWithParam<const VLDocumentKind *>
{
};

TEST_P(BackfillGrid, TitlesAreSortedColumnByColumnWithEmptyCellsDisabled)
{
    {
        AttributeSheetLibrary library(*GetParam());
        ASSERT_NE(library.open(), nullptr);
        // The sample titles differ from kind to kind, so the first one shown is taken.
        library.select({library.shownTitles().first()});
        ASSERT_NE(library.openBackfill(), nullptr);
        VLAttributeCheckboxGrid *grid = library.grid();
        const QStringList offered = library.document->backfillableAttributes();
        ASSERT_EQ(grid->attributes().size(), offered.size());

        QStringList titles;
        for (const QString &key : offered)
            titles << VLLocalizedString(library.document->displayAttributeKeyForKey(key), QStringLiteral("Display"));
        // A collator built without a locale uses the default one, which gives the order of the
        // user's language.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(titles.begin(), titles.end(),
            [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        // The loop runs over all cells of the default grid, including those past the last title.
        for (int tag = 0; tag < VLAttributeCheckboxGrid::defaultRowCount * VLAttributeCheckboxGrid::defaultColumnCount;
             ++tag) {
            VLCheckboxButton *cell = grid->cell(tag);
            // Past the end of the list, value() gives an empty string, which is just the text an
            // unused cell should have.
            EXPECT_EQ(cell->text(), titles.value(tag)) << tag;
            // Every offered attribute has its English title.
            if (tag < titles.size()) {
                // Keys such as "title" start with a small letter, so a key shown for want of a
                // translation would fail here.
                EXPECT_TRUE(cell->text().at(0).isUpper()) << cell->text().toStdString();
            }
            EXPECT_EQ(cell->isEnabled(), tag < titles.size()) << tag;
            // Division gives the column and the remainder gives the row. The cell whose tag equals
            // defaultRowCount is therefore the top of the second column: x is one cell width and y
            // is 0.
            EXPECT_EQ(cell->x(), (tag / VLAttributeCheckboxGrid::defaultRowCount) * grid->cellSize().width()) << tag;
            EXPECT_EQ(cell->y(), (tag % VLAttributeCheckboxGrid::defaultRowCount) * grid->cellSize().height()) << tag;
        }
        library.clickCancel();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BackfillGrid, EveryKind::values(), EveryKind::name);

TEST_F(BackfillSheet, TheGridIsCentredUnderTheBandAndTheButtonsAreWideEnough)
{
    library.select({"Dune"});
    QDialog *dialog = library.openBackfill();
    ASSERT_NE(dialog, nullptr);
    auto *panel = qobject_cast<VLGradientPanel *>(dialog);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gradientHeaderHeight(), 72.0);
    const QImage background = panel->background();
    // The band, darker, ends at 72: the panel below it is lighter.
    EXPECT_LT(qGray(background.pixel(2, 66)), qGray(background.pixel(2, 78)));

    VLAttributeCheckboxGrid *grid = library.grid();
    // Nineteen book attributes fill three columns.
    ASSERT_EQ(grid->usedColumnCount(), 3);
    // The columns in use are centred, not the whole grid. With a dialog 501 wide and cells 120
    // wide, (501 - 360) * 0.5 is 70.5, and int() cuts it to 70.
    EXPECT_EQ(grid->x(), int((dialog->width() - grid->cellSize().width() * 3) * 0.5));
    EXPECT_GE(grid->y(), 72);
    // The first cell's box is drawn where the grid says it is.
    const QRect firstBox = grid->cell(0)->imageFrame().translated(grid->cell(0)->mapTo(dialog, QPoint()));
    const QImage picture = dialog->grab().toImage();
    // A pixel inside the box must differ from one three pixels to its left, so something has to be
    // drawn at that very place.
    EXPECT_NE(picture.pixelColor(firstBox.center()), picture.pixelColor(firstBox.left() - 3, firstBox.center().y()));
    for (const char *name : {"cancelButton", "saveButton"})
        EXPECT_GE(library.part<QPushButton>(name)->width(), 90) << name;
    EXPECT_GE(grid->cellSize().width(), 90);
    library.clickCancel();
}

TEST_F(BackfillSheet, TheStoredChoiceIsTickedAndAKeyTheKindLacksIsStillAsked)
{
    ScriptedSite site = congress();
    // The site can deliver nothing but the subtitle, so a lookup can only happen if that key is
    // among those asked for.
    site.fetchable = {QStringLiteral("subtitle")};
    site.answers.insert(dune, {{QStringLiteral("subtitle"), "A Novel"}});
    library.useSites({&site});
    setCodes("Dune", {{Key::isbn, dune}});
    library.document->setWindowDisplayValue(VLDocument::backfillKeysKey, QStringList {Key::title, "subtitle"});

    library.select({"Dune"});
    ASSERT_NE(library.openBackfill(), nullptr);
    // The grid for books has no check box for the subtitle, so the stored choice shows as the
    // title alone.
    EXPECT_EQ(library.tickedKeys(), QStringList {Key::title});
    // Only the unknown key reaches a site that can fill nothing else.
    library.tick({Key::title});
    library.clickSave();
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return !library.sheet(); }));
    EXPECT_EQ(site.lookups.size(), 1);
    // The click on the ticked title cleared it, and the key without a check box survives in the
    // stored choice.
    EXPECT_EQ(library.document->backfillKeys(), QStringList {"subtitle"});
}

TEST_F(BackfillSheet, TheChoiceIsKeptInTheDisplaySettingsEvenWhenCancelled)
{
    library.select({"Dune"});
    ASSERT_NE(library.openBackfill(), nullptr);
    library.tick({Key::publisher, Key::title});
    EXPECT_EQ(library.clickCancel(), QDialog::Rejected);
    // The choice is read from the package's file rather than from the document, so it must be on
    // disk by the time Cancel returns.
    const QVariantMap stored = VLPropertyList::fromFile(library.package.filePath(VLDocument::displayFileName)).toMap();
    EXPECT_EQ(stored.value(VLDocument::backfillKeysKey).toStringList(), (QStringList {Key::publisher, Key::title}));

    // The next opening starts from it.
    QCoreApplication::processEvents();
    ASSERT_NE(library.openBackfill(), nullptr);
    EXPECT_EQ(library.tickedKeys().size(), 2);
    library.clickCancel();
}

TEST_F(BackfillSheet, ALockedItemShowsLockedInGreyAndStaysUnchanged)
{
    ScriptedSite site = congress();
    // Both items carry the code this answers, so the locked one would be renamed too if its lock
    // were ignored.
    site.answers.insert(dune, {{Key::title, "Fetched"}});
    library.useSites({&site});
    setCodes("an Apple a Day", {{Key::isbn, dune}});
    setCodes("Dune", {{Key::isbn, dune}});
    library.select({"an Apple a Day", "Dune"});
    ASSERT_NE(library.openBackfill(), nullptr);
    const QStringList shown = library.column(VLBatchItemsModel::titleColumn);
    // The table's row order is not assumed; the locked row is searched for by its title.
    const qsizetype locked = shown.indexOf("an Apple a Day");
    ASSERT_GE(locked, 0);
    EXPECT_EQ(library.column(VLBatchItemsModel::statusColumn).at(locked), "Locked");
    VLBatchItemsModel *model = library.itemsModel();
    const QColor grey = VLNamedColors::color(
        VLCategory::isLightAppearance() ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray);
    EXPECT_EQ(model->data(model->index(int(locked), 0), Qt::ForegroundRole).value<QColor>(), grey);
    // With two rows, 1 - locked is the other one: 0 gives 1 and 1 gives 0.
    EXPECT_EQ(model->data(model->index(int(1 - locked), 0), Qt::ForegroundRole).value<QColor>(),
        VLNamedColors::color(VLNamedColors::Name::Label));

    library.tick({Key::title});
    library.clickSave();
    ASSERT_TRUE(BatchLibrary::waitFor([this] { return !library.sheet(); }));
    // The result is read from lastResult because clickSave() answers -1 if the sheet is still
    // searching when the click returns.
    EXPECT_EQ(library.lastResult, QDialog::Accepted);
    EXPECT_NE(library.item("Fetched"), nullptr);
    EXPECT_NE(library.item("an Apple a Day"), nullptr);
}

TEST_F(BackfillSheet, TwoItemsWithTheSameCodesAreLookedUpOnceAndBothWritten)
{
    ScriptedSite site = congress();
    site.fetchable = {Key::publisher};
    site.answers.insert(dune, {{Key::publisher, "Chilton"}});
    library.useSites({&site});
    setCodes("Dune", {{Key::isbn, dune}});
    setCodes("Ulysses", {{Key::isbn, dune}});
    EXPECT_EQ(backfill({"Dune", "Ulysses"}, {Key::publisher}), QDialog::Accepted);
    // The single lookup has to serve both items, since their valid codes are the same.
    EXPECT_EQ(site.lookups.size(), 1);
    EXPECT_EQ(value("Dune", Key::publisher), "Chilton");
    EXPECT_EQ(value("Ulysses", Key::publisher), "Chilton");
    // The item that shares another's lookup must be marked as updated as well, not merely hold the
    // new value.
    EXPECT_TRUE(library.document->oidsUpdated().contains(library.item("Ulysses")->oid()));
    EXPECT_TRUE(library.document->isDocumentEdited());
}

// Items whose valid codes overlap only in part, or that hold an invalid code beside a valid one,
// are each looked up with all their valid codes and written.
TEST_F(BackfillSheet, PartlySharedCodesAndAnInvalidCodeAreLookedUpAndWritten)
{
    ScriptedSite site = congress();
    site.fetchable = {Key::publisher};
    // The ISBN shared by Dune and Ulysses has no answer of its own, so each can get its publisher
    // only through its own LCCN. Treating the two as one lookup because of the common ISBN would
    // leave one of them with the wrong publisher.
    site.answers.insert(lccn, {{Key::publisher, "From LCCN"}});
    site.answers.insert(otherLccn, {{Key::publisher, "From other LCCN"}});
    site.answers.insert(emma, {{Key::publisher, "From ISBN"}});
    library.useSites({&site});
    setCodes("Dune", {{Key::isbn, dune}, {Key::lccn, lccn}});
    setCodes("Ulysses", {{Key::isbn, dune}, {Key::lccn, otherLccn}});
    setCodes("Ivanhoe", {{Key::isbn, emma}, {Key::lccn, "abc"}});
    EXPECT_EQ(backfill({"Dune", "Ulysses", "Ivanhoe"}, {Key::publisher}), QDialog::Accepted);

    ASSERT_EQ(site.lookups.size(), 3);
    QStringList carried;
    for (const QVariantMap &lookup : std::as_const(site.lookups))
        carried << lookup.value(VLFetchSession::originalKey(Key::isbn)).toString() + "/"
                + lookup.value(VLFetchSession::originalKey(Key::lccn)).toString();
    // A code that was not sent reads as an empty string, so Ivanhoe gives "0306406152/": its
    // invalid LCCN stayed behind while the ISBN was still used.
    EXPECT_EQ(carried, (QStringList {dune + "/" + lccn, dune + "/" + otherLccn, emma + "/"}));
    EXPECT_EQ(value("Dune", Key::publisher), "From LCCN");
    EXPECT_EQ(value("Ulysses", Key::publisher), "From other LCCN");
    EXPECT_EQ(value("Ivanhoe", Key::publisher), "From ISBN");
    // The invalid code is left out of the lookup but not removed from the item.
    EXPECT_EQ(value("Ivanhoe", Key::lccn), "abc");
}

// Only what the user chose changes, each key with the values that belong to it.
TEST_F(BackfillSheet, OnlyTheChosenAttributesAndWhatTheyBringAreWritten)
{
    const QDateTime published(QDate(1965, 6, 15), QTime(12, 0));
    // The answer holds far more than any one case chooses, so that whatever is written beyond the
    // choice shows up.
    const QVariantMap answer = {
        {Key::title, "Other Title"},
        {Key::publisher, "Other Publisher"},
        {Key::locSubjects, QStringList {"Deserts"}},
        {Key::locale, "GB"},
        {Key::price, 9.5},
        {Key::priceLocale, "GBP"},
        {Key::datePublished, published},
        {Key::datePublishedBitFlag, 2},
        {Key::authors, QStringList {"Frank Herbert"}},
    };
    struct Case
    {
        const char *name;
        QString chosen;
        QVariantMap written;
    };
    const QList<Case> cases = {
        {"price", Key::price, {{Key::price, 9.5}, {Key::priceLocale, "GBP"}}},
        {"date", Key::datePublished, {{Key::datePublished, published}, {Key::datePublishedBitFlag, 2}}},
        {"authors", Key::authors, {{Key::authors, QStringList {"Frank Herbert"}}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets its own library, so values written by one case cannot pass for the result
        // of the next.
        AttributeSheetLibrary fresh;
        ASSERT_NE(fresh.open(), nullptr);
        ScriptedSite site = congress();
        // The site claims every key it answers with, so only the choice in the sheet can hold the
        // others back.
        site.fetchable = answer.keys();
        site.answers.insert(dune, answer);
        fresh.useSites({&site});
        // From here on the item hides the constant of the same name, which is why the code is
        // written as ::dune below.
        VLItem *dune = fresh.item("Dune");
        dune->setValue(Key::isbn, ::dune);
        const QVariantMap before = dune->dictionary();
        EXPECT_EQ(fresh.backfill({"Dune"}, {row.chosen}), QDialog::Accepted);
        const QVariantMap after = dune->dictionary();
        for (auto entry = row.written.cbegin(); entry != row.written.cend(); ++entry) {
            // Lists are compared as string lists, so the item may keep them in another list type.
            if (entry.value().typeId() == QMetaType::QStringList)
                EXPECT_EQ(dune->value(entry.key()).toStringList(), entry.value().toStringList())
                    << entry.key().toStdString();
            else
                EXPECT_EQ(dune->value(entry.key()), entry.value()) << entry.key().toStdString();
        }
        // The country is in the answer as "GB", and neither the price nor the authors may bring it
        // along.
        for (const QString &untouched : {Key::title, Key::publisher, Key::locSubjects, Key::locale})
            EXPECT_EQ(after.value(untouched), before.value(untouched)) << untouched.toStdString();
    }
}

TEST_F(BackfillSheet, AnEmptyAuthorListOrNothingFoundLeavesAuthorsAndCountry)
{
    // In the first round the site answers with an empty author list beside a country; in the
    // second it has no answer at all and gives up.
    for (const bool findsNothing : {false, true}) {
        SCOPED_TRACE(findsNothing ? "nothing found" : "empty author list");
        AttributeSheetLibrary fresh;
        ASSERT_NE(fresh.open(), nullptr);
        ScriptedSite top = congress();
        top.fetchable = {Key::authors};
        if (!findsNothing)
            top.answers.insert(dune, {{Key::authors, QStringList {}}, {Key::locale, "GB"}});
        fresh.useSites({&top});
        VLItem *dune = fresh.item("Dune");
        dune->setValue(Key::isbn, ::dune);
        // The item needs an author of its own, or an empty list written over it would go
        // unnoticed.
        dune->setValue(Key::authors, QStringList {"Frank Herbert"});
        const QVariant country = dune->value(Key::locale);
        // Finding nothing is no failure: the sheet still closes as accepted.
        EXPECT_EQ(fresh.backfill({"Dune"}, {Key::authors}), QDialog::Accepted);
        EXPECT_EQ(dune->value(Key::authors).toStringList(), QStringList {"Frank Herbert"});
        EXPECT_EQ(dune->value(Key::locale), country);
    }
}

TEST_F(BackfillSheet, CoverAloneAsksOnlyImageSitesAndChangesOnlyTheCover)
{
    ScriptedSite titles = congress();
    // This site keeps the default of delivering just the title. It has an answer for the code, so
    // its empty list of lookups shows that it was passed over for what it can deliver, not for
    // want of an answer.
    titles.answers.insert(dune, {{Key::title, "Not Asked"}});
    ScriptedSite covers = britishLibrary();
    covers.fetchable = {Key::imageUrl, Key::image, Key::title};
    covers.answers.insert(dune,
        {{Key::image, SampleLibrary::coverBytes(Qt::blue)}, {Key::imageUrl, "http://127.0.0.1/c.png"},
            {Key::title, "Beside The Cover"}});
    library.useSites({&titles, &covers});
    setCodes("Dune", {{Key::isbn, dune}});
    // The cover must be absent at the start, or its presence at the end would prove nothing.
    ASSERT_FALSE(library.item("Dune")->hasCoverImage());
    const QVariantMap before = library.item("Dune")->dictionary();

    // The choice is called "cover", while the site delivers it under the image keys.
    EXPECT_EQ(backfill({"Dune"}, {QStringLiteral("cover")}), QDialog::Accepted);
    EXPECT_TRUE(titles.lookups.isEmpty());
    EXPECT_EQ(covers.lookups.size(), 1);
    VLItem *item = library.item("Dune");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->hasCoverImage());
    // The whole dictionary is compared, so neither the title nor the image address that came with
    // the cover may end up in it.
    EXPECT_EQ(item->dictionary(), before);
}

TEST_F(BackfillSheet, AMissingLccnIsFilledWhenChosenAndAnOwnLccnIsKept)
{
    ScriptedSite site = congress();
    site.fetchable = {Key::lccn};
    // The same answer goes to both items, but only Dune has no LCCN. Ulysses already has one,
    // which a fetched code must not replace, even though the attribute was chosen.
    site.answers.insert(dune, {{Key::lccn, lccn}});
    library.useSites({&site});
    setCodes("Dune", {{Key::isbn, dune}});
    setCodes("Ulysses", {{Key::isbn, dune}, {Key::lccn, otherLccn}});
    EXPECT_EQ(backfill({"Dune", "Ulysses"}, {Key::lccn}), QDialog::Accepted);
    EXPECT_EQ(value("Dune", Key::lccn), lccn);
    EXPECT_EQ(value("Ulysses", Key::lccn), otherLccn);
    EXPECT_EQ(value("Ulysses", Key::isbn), dune);
}

TEST_F(BackfillSheet, CancelDuringALookupKeepsTheSheetAndASecondCancelChangesNothing)
{
    ScriptedSite site = congress();
    site.page = QUrl(server.baseUrl().toString() + "/slow");
    site.answers.insert(dune, {{Key::title, "Fetched"}});
    library.useSites({&site});
    // The server has to be stalled before Save, or the lookup could finish before the test looks
    // at the running search.
    server.setStalled(true);
    setCodes("Dune", {{Key::isbn, dune}});
    library.select({"Dune"});
    ASSERT_NE(library.openBackfill(), nullptr);
    library.tick({Key::title});
    // The answer -1 means the sheet has not closed: the lookup is waiting for the page.
    EXPECT_EQ(library.clickSave(), -1);
    ASSERT_TRUE(library.isSearching());
    EXPECT_FALSE(library.grid()->selectAllAction()->isEnabled());
    EXPECT_FALSE(library.grid()->selectNoneAction()->isEnabled());
    // The row already has a status while it waits, but not one that counts as finished.
    const QString waiting = library.column(VLBatchItemsModel::statusColumn).first();
    EXPECT_FALSE(waiting.isEmpty());
    EXPECT_FALSE(VLMultipleAddTableModel::isFinishedStatus(waiting));

    // During a search, Cancel stops the search and leaves the sheet open with its choice usable
    // again; only the next Cancel closes it.
    EXPECT_EQ(library.clickCancel(), -1);
    ASSERT_NE(library.sheet(), nullptr);
    EXPECT_FALSE(library.isSearching());
    EXPECT_TRUE(library.grid()->selectAllAction()->isEnabled());
    EXPECT_EQ(library.clickCancel(), QDialog::Rejected);
    // Once released, the server may still send its page; running the events gives a late answer
    // the chance to do harm, which the checks below rule out.
    server.setStalled(false);
    QCoreApplication::processEvents();
    EXPECT_NE(library.item("Dune"), nullptr);
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST_F(BackfillSheet, SelectAllAndSelectNoneSetTheWholeChoice)
{
    library.select({"Dune"});
    ASSERT_NE(library.openBackfill(), nullptr);
    library.grid()->selectAllAction()->trigger();
    // The count is compared with the document's list, so a cell without an attribute must not be
    // counted as ticked.
    EXPECT_EQ(library.tickedKeys().size(), library.document->backfillableAttributes().size());
    library.grid()->selectNoneAction()->trigger();
    EXPECT_TRUE(library.tickedKeys().isEmpty());
    EXPECT_EQ(library.clickCancel(), QDialog::Rejected);
    // Cancelling stores the emptied choice too, so an earlier one does not come back.
    EXPECT_TRUE(library.document->backfillKeys().isEmpty());
}

// Nothing chosen, no site able to deliver the choice, or no item with a valid code: Save/OK does
// nothing and the sheet stays open.
TEST_F(BackfillSheet, TheStartIsRefusedWithoutChoiceSiteOrValidCode)
{
    struct Case
    {
        const char *name;
        QStringList chosen;
        QStringList fetchable;
        QString isbn;
    };
    // Each row breaks one condition and meets the other two, so a refusal can have just one cause.
    // "12345" fails as an ISBN because it has neither 10 nor 13 digits.
    const QList<Case> cases = {
        {"nothing chosen", {}, {Key::title}, dune},
        {"no capable site", {Key::title}, {Key::publisher}, dune},
        {"no valid code", {Key::title}, {Key::title}, "12345"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        AttributeSheetLibrary fresh;
        ASSERT_NE(fresh.open(), nullptr);
        ScriptedSite site = congress();
        site.fetchable = row.fetchable;
        fresh.useSites({&site});
        fresh.item("Dune")->setValue(Key::isbn, row.isbn);
        fresh.select({"Dune"});
        ASSERT_NE(fresh.openBackfill(), nullptr);
        fresh.tick(row.chosen);
        // Here -1 means the click did not close the sheet; the checks after it tell a refused
        // start from a search under way.
        EXPECT_EQ(fresh.clickSave(), -1);
        EXPECT_NE(fresh.sheet(), nullptr);
        EXPECT_FALSE(fresh.isSearching());
        EXPECT_TRUE(site.lookups.isEmpty());
        EXPECT_EQ(fresh.clickCancel(), QDialog::Rejected);
    }
}

TEST_F(BackfillSheet, TheWindowShowsTheWrittenValues)
{
    ScriptedSite site = congress();
    site.answers.insert(dune, {{Key::title, "Dune Messiah"}});
    library.useSites({&site});
    setCodes("Dune", {{Key::isbn, dune}});
    EXPECT_EQ(backfill({"Dune"}, {Key::title}), QDialog::Accepted);
    EXPECT_TRUE(library.shownTitles().contains("Dune Messiah"));
    // The list is searched for whole strings, so "Dune Messiah" does not count as "Dune".
    EXPECT_FALSE(library.shownTitles().contains("Dune"));
}

// Each kind looks its items up by its own codes, at a site of its own under its real class name.
TEST(BackfillKinds, EveryKindIsLookedUpByItsCodesAndWritten)
{
    struct Case
    {
        const VLDocumentKind *kind;
        ScriptedSite site;
        QString codeType;
        QString code;
    };
    // The codes must be valid for their kind. In the UPC 036000291452, three times 14 plus 16 is
    // 58, so the check digit is 2. The comic's number is accepted here although the same digits
    // are refused as an ISBN.
    const QList<Case> cases = {
        {&VLDocumentKind::book(), congress(), Key::isbn, dune},
        {&VLDocumentKind::album(), {"VLFetcherAlbumsAmazonUS", "Music_US_Amazon"}, Key::upc, "036000291452"},
        {&VLDocumentKind::movie(), {"VLFetcherMoviesAmazonUS", "Movies_US_Amazon"}, Key::upc, "036000291452"},
        {&VLDocumentKind::comic(), {"VLFetcherComicsGCD_US", "Comics_US_GCD"}, Key::gcdn, "12345"},
    };
    // This test has no fixture, so it sets the pause to zero and puts it back itself.
    const std::chrono::milliseconds pause = VLFetcher::requestPause();
    VLFetcher::setRequestPause(std::chrono::milliseconds(0));
    // The row is a copy because its site is changed during the round. The registered fetchers
    // refer to that copy, and the library, declared after it, is destroyed first.
    for (Case row : cases) {
        SCOPED_TRACE(row.kind->itemType.toStdString());
        AttributeSheetLibrary library(*row.kind);
        ASSERT_NE(library.open(), nullptr);
        row.site.answers.insert(row.code, {{Key::title, "Fetched " + row.kind->itemType}});
        library.useSites({&row.site});
        // The title is noted before the backfill, which replaces it.
        const QString title = library.shownTitles().first();
        library.item(title)->setValue(row.codeType, row.code);
        EXPECT_EQ(library.backfill({title}, {Key::title}), QDialog::Accepted);
        EXPECT_EQ(row.site.lookups.size(), 1);
        // Should no lookup have been made, value(0) gives an empty map, and the check fails
        // instead of reading past the end.
        EXPECT_EQ(row.site.lookups.value(0).value(VLFetchSession::originalKey(row.codeType)), row.code);
        EXPECT_TRUE(library.shownTitles().contains("Fetched " + row.kind->itemType));
    }
    VLFetcher::setRequestPause(pause);
}

// The shop's real product-page fetcher, reading pages from the loopback server.
TEST_F(BackfillSheet, TheShopsProductPageFillsTheChosenTitle)
{
    const VLProductPageMember &us = ProductPageRows::bookMember(QStringLiteral("US")).site;
    VLTest::SiteHostsOverride hosts;
    // Both hosts, for pages and for pictures, are pointed at the loopback server, so the fetcher
    // does not need the network.
    hosts.set(us.site, server.baseUrl().toString());
    hosts.set(VLFetcherAmazon::imageSite, server.baseUrl().toString() + "/images");
    const QUrl product = us.productUrl(emma);
    // The page is stored under the path and, if there is one, the query, because that is what the
    // server sees in the request.
    server.setPage(
        product.path(QUrl::FullyEncoded) + (product.hasQuery() ? "?" + product.query(QUrl::FullyEncoded) : ""),
        ProductPageRows::usBookPage(server.baseUrl().toString() + "/images"), "text/html");
    // The picture can be had, so the absence of a cover at the end comes from the choice and not
    // from a failed download.
    server.setPage(QStringLiteral("/images/I/41book._SL500_.jpg"), FetchTest::picture(40, 60), "image/png");
    // No scripted class is registered here, so the source leads to the real fetcher. The library's
    // destructor removes the setting.
    VLUserDefaults::standardUserDefaults().setObject(VLDocumentKind::book().localeArrayKey,
        QVariantList {
            QVariantMap {{VLFetcherRegistry::localeKey, "Books_US_Amazon"}, {VLFetcherRegistry::activeFlagKey, true}}});
    // The open document takes up the changed list of sites only when told to reload.
    library.document->reloadDefaults();
    setCodes("Dune", {{Key::isbn, emma}});
    const QVariant publisher = value("Dune", Key::publisher);

    EXPECT_EQ(library.backfill({"Dune"}, {Key::title}, 20000), QDialog::Accepted);
    VLItem *item = library.item("Harbour Tales");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value(Key::isbn), emma);
    // Only the title was chosen, so the publisher must stay as it was, whatever the page says
    // about it.
    EXPECT_EQ(item->value(Key::publisher), publisher);
    EXPECT_FALSE(item->hasCoverImage());
}

} // namespace
