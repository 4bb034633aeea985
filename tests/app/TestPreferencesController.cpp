/*
 * Checks that the preferences window, the stored defaults and the open libraries stay in step. The
 * fixture opens the window on a defaults store that records its steps, so a test can compare the
 * exact order of writes, and then rereads the store to see what was really kept. A FakeDocument
 * stands for an open library and counts how often it applies a change. A change to a general
 * preference rewrites the whole set of keys and is announced once, while loading writes nothing
 * unless a stored code needs correcting. The last tests cover the window itself: its frame, its
 * panes and the menu item that opens it.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "AppTestSupport.h"
#include "PreferencesFixture.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLShellLibraryWindow.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLPopUpButton.h"

namespace {

const QString speakKey = QStringLiteral("Speak Titles State Key");
const QString spotlightKey = QStringLiteral("Allow Spotlight Key");
const QString sharingKey = QStringLiteral("Sharing State Key");

using PreferencesController = PreferencesFixture;

void clickRadio(QRadioButton *radio)
{
    // On the button's circle, which is all of the button that takes a click.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

TEST_F(PreferencesController, EveryGeneralActionWritesEveryKeyInOrderAndOpenLibrariesApplyThemOnce)
{
    // One row for each kind of control: what the user does, which further keys that creates, and
    // how the result looks in the store and in an open library.
    struct Case
    {
        const char *name;
        std::function<void(PreferencesFixture &)> act;
        // The keys the first run leaves unset that the action sets.
        QStringList setsKeys;
        std::function<void(const VLUserDefaults &, const FakeDocument &)> check;
    };
    const Case cases[] = {
        {"cover images off",
            [](PreferencesFixture &f) {
                QTest::mouseClick(f.child<VLCheckboxButton>("coverImagesButton"), Qt::LeftButton);
            },
            {},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                // Switches are stored as the numbers 0 and 1, so the comparison is with a number
                // and not with a bool.
                EXPECT_EQ(stored.objectForKey(QStringLiteral("Cover Images State Key")), QVariant(0));
                EXPECT_FALSE(document.settings.shouldFetchCoverImages);
            }},
        {"speak titles on",
            [](PreferencesFixture &f) {
                QTest::mouseClick(f.child<VLCheckboxButton>("speakTitlesButton"), Qt::LeftButton);
            },
            {speakKey},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                EXPECT_EQ(stored.objectForKey(speakKey), QVariant(1));
                EXPECT_TRUE(document.settings.shouldSpeakTitles);
            }},
        {"desktop search on",
            [](PreferencesFixture &f) {
                QTest::mouseClick(f.child<VLCheckboxButton>("allowSpotlightButton"), Qt::LeftButton);
            },
            {spotlightKey},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                EXPECT_EQ(stored.objectForKey(spotlightKey), QVariant(1));
                EXPECT_TRUE(document.settings.shouldUseSpotlight);
            }},
        {"next country",
            [](PreferencesFixture &f) { QTest::keyClick(f.child<VLPopUpButton>("localeCodeButton"), Qt::Key_Down); },
            {},
            [](const VLUserDefaults &stored, const FakeDocument &) {
                // The first run stores US. The check asks only for some other code, so it does not
                // depend on the order of the list.
                const QString shown = stored.stringForKey(QStringLiteral("Default Locale Key"));
                EXPECT_NE(shown, QStringLiteral("US"));
                EXPECT_FALSE(shown.isEmpty());
            }},
        {"next currency",
            [](PreferencesFixture &f) { QTest::keyClick(f.child<VLPopUpButton>("currencyCodeButton"), Qt::Key_Down); },
            {},
            [](const VLUserDefaults &stored, const FakeDocument &) {
                const QString shown = stored.stringForKey(QStringLiteral("Default Currency Key"));
                EXPECT_NE(shown, QStringLiteral("USD"));
                EXPECT_FALSE(shown.isEmpty());
            }},
        {"total value off",
            [](PreferencesFixture &f) { QTest::mouseClick(f.child<VLCheckboxButton>("totalValue"), Qt::LeftButton); },
            {},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                // The dictionary is stored as a whole: switching one box off must leave the other
                // three at 1.
                const QVariantMap expected {{"itemCount", 1}, {"subItemCount", 1}, {"totalValue", 0}, {"totalPaid", 1}};
                EXPECT_EQ(stored.dictionaryForKey(QStringLiteral("Statistics Display Key")), expected);
                EXPECT_EQ(document.settings.statisticsDisplayDictionary, expected);
            }},
        {"icon view", [](PreferencesFixture &f) { clickRadio(f.child<QRadioButton>("icnv")); }, {},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                EXPECT_EQ(stored.stringForKey(QStringLiteral("Spotlight View Key")), QStringLiteral("icnv"));
                EXPECT_EQ(document.settings.spotlightViewCode, QStringLiteral("icnv"));
            }},
        {"associate tag",
            [](PreferencesFixture &f) {
                // Typing is followed by a click on the button beside the field, which is the step
                // that has to store the tag.
                QTest::keyClicks(f.child<QLineEdit>("amazonAssociateField"), QStringLiteral("shelf-21"));
                QTest::mouseClick(f.child<QAbstractButton>("amazonAssociateButton"), Qt::LeftButton);
            },
            {},
            [](const VLUserDefaults &stored, const FakeDocument &document) {
                EXPECT_EQ(stored.stringForKey(QStringLiteral("Associate Tag Key")), QStringLiteral("shelf-21"));
                // Libraries do not use the bare tag but a link suffix made from it.
                EXPECT_EQ(document.associateTagSuffix(), QStringLiteral("/ref=nosim/shelf-21"));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched store and window, or the steps and values of the case
        // before would be counted again.
        fresh();
        writeFirstRun();
        // A leftover key that the full write has to remove. It is set before the window opens and
        // checked to be gone below.
        defaults->setObject(QStringLiteral("LOC State Key"), 1);
        open();
        // Has to exist before the action, as it can only count the changes announced while it is
        // there.
        FakeDocument document(*defaults);

        c.act(*this);

        // The first run leaves these three keys unset, and writing the full set must not create
        // them by the way. A case takes out the key it sets: for "speak titles on" only the
        // desktop search and sharing keys stay absent. No case sets the sharing key.
        QStringList absent = {speakKey, spotlightKey, sharingKey};
        for (const QString &key : c.setsKeys)
            absent.removeAll(key);
        EXPECT_EQ(defaults->steps, fullWriteSteps(absent));
        // The action writes many keys, but an open library is told once, after the fact, and not
        // once for each key.
        EXPECT_EQ(document.applied, 1);
        // Read from the store again, so that a value which only reached memory would fail.
        const std::unique_ptr<VLUserDefaults> stored = reread();
        EXPECT_FALSE(stored->hasKey(QStringLiteral("LOC State Key")));
        EXPECT_EQ(stored->arrayForKey(QStringLiteral("Shared Libraries Key")), QVariantList());
        c.check(*stored, document);
    }
}

TEST_F(PreferencesController, ATagOutsideTheMatricesChangesAndWritesNothing)
{
    writeFirstRun();
    VLPreferencesController &window = open();
    FakeDocument document(*defaults);
    // The four statistics boxes have tags 0 to 3 and the three view buttons 0 to 2, so 4, -1 and 3
    // lie just outside.
    window.clickStatisticsMatrix(4, true);
    window.clickStatisticsMatrix(-1, false);
    window.clickSpotlightViewMatrix(3);
    EXPECT_TRUE(defaults->steps.isEmpty()) << defaults->steps.join(", ").toStdString();
    EXPECT_EQ(document.applied, 0);
}

TEST_F(PreferencesController, LoadingFillsTheControlsFromTheDefaults)
{
    // Both true and 1 mean on, and a name that is missing, here subItemCount, means off. The first
    // run is not written in this test, so the checks below also show what unset keys give: cover
    // images off and the country US.
    defaults->setObject(QStringLiteral("Statistics Display Key"),
        QVariantMap {{"itemCount", true}, {"totalPaid", 1}, {"totalValue", 0}});
    defaults->setObject(QStringLiteral("Associate Tag Key"), QStringLiteral("shelf-21"));
    defaults->setObject(speakKey, 1);
    defaults->setObject(QStringLiteral("Spotlight View Key"), QStringLiteral("Nlsv"));
    defaults->setObject(QStringLiteral("Default Currency Key"), QStringLiteral("EUR"));
    open();

    EXPECT_TRUE(child<VLCheckboxButton>("itemCount")->isChecked());
    EXPECT_FALSE(child<VLCheckboxButton>("subItemCount")->isChecked());
    EXPECT_FALSE(child<VLCheckboxButton>("totalValue")->isChecked());
    EXPECT_TRUE(child<VLCheckboxButton>("totalPaid")->isChecked());
    EXPECT_FALSE(child<VLCheckboxButton>("coverImagesButton")->isChecked());
    EXPECT_TRUE(child<VLCheckboxButton>("speakTitlesButton")->isChecked());
    EXPECT_EQ(child<QLineEdit>("amazonAssociateField")->text(), QStringLiteral("shelf-21"));
    EXPECT_TRUE(child<QRadioButton>("Nlsv")->isChecked());
    EXPECT_EQ(child<VLPopUpButton>("localeCodeButton")->selectedTitle(), QStringLiteral("US"));
    EXPECT_EQ(child<VLPopUpButton>("currencyCodeButton")->selectedTitle(), QStringLiteral("EUR"));
    EXPECT_EQ(controller->currentPane(), controller->generalPrefView());
    // Showing values in the controls must not count as the user changing them, or each opening
    // would write the store.
    EXPECT_TRUE(loadSteps.isEmpty()) << loadSteps.join(", ").toStdString();
}

TEST_F(PreferencesController, TheOldBritishCodeIsCorrectedInTheStoreAsTheWindowLoads)
{
    writeFirstRun();
    defaults->setObject(QStringLiteral("Default Locale Key"), QStringLiteral("UK"));
    // Made before the window opens, because here the change is announced during loading.
    FakeDocument document(*defaults);
    open();
    // Only the one wrong key is replaced. The correction does not set off the full write that a
    // click on a control does.
    EXPECT_EQ(loadSteps,
        (QStringList {QStringLiteral("remove Default Locale Key"), QStringLiteral("set Default Locale Key"),
            QStringLiteral("synchronize"), QStringLiteral("changed")}));
    EXPECT_EQ(document.applied, 1);
    EXPECT_EQ(reread()->stringForKey(QStringLiteral("Default Locale Key")), QStringLiteral("GB"));
    EXPECT_EQ(child<VLPopUpButton>("localeCodeButton")->selectedTitle(), QStringLiteral("GB"));
}

TEST_F(PreferencesController, CodesNoPopUpOffersShowTheFirstItemAndStayStoredUntilTheUserPicks)
{
    writeFirstRun();
    defaults->setObject(QStringLiteral("Default Locale Key"), QStringLiteral("XX"));
    defaults->setObject(QStringLiteral("Default Currency Key"), QStringLiteral("XYZ"));
    open();
    // A code that is not in the list cannot be shown, so the pop-up rests on its first item. That
    // display must not be taken for a choice.
    EXPECT_EQ(child<VLPopUpButton>("localeCodeButton")->currentIndex(), 0);
    EXPECT_EQ(child<VLPopUpButton>("currencyCodeButton")->currentIndex(), 0);

    // An unrelated click writes the full set of keys, which is the moment when the item shown
    // could overwrite the stored code. XX and XYZ have to survive it.
    QTest::mouseClick(child<VLCheckboxButton>("coverImagesButton"), Qt::LeftButton);
    std::unique_ptr<VLUserDefaults> stored = reread();
    EXPECT_EQ(stored->stringForKey(QStringLiteral("Default Locale Key")), QStringLiteral("XX"));
    EXPECT_EQ(stored->stringForKey(QStringLiteral("Default Currency Key")), QStringLiteral("XYZ"));

    auto *locale = child<VLPopUpButton>("localeCodeButton");
    // Now the user picks from the pop-up itself, and only this replaces the unknown code.
    QTest::keyClick(locale, Qt::Key_Down);
    EXPECT_EQ(reread()->stringForKey(QStringLiteral("Default Locale Key")), locale->selectedTitle());
}

TEST_F(PreferencesController, AnySmartFolderViewButTheThreeShowsGroupAndIsStoredSo)
{
    // An unknown text, a value of the wrong type and no value at all have to end the same way.
    for (const QVariant &stored : {QVariant(QStringLiteral("cover flow")), QVariant(2), QVariant()}) {
        SCOPED_TRACE(stored.toString().toStdString());
        fresh();
        writeFirstRun();
        defaults->setObject(QStringLiteral("Spotlight View Key"), stored);
        open();
        EXPECT_TRUE(child<QRadioButton>("qrsb")->isChecked());
        // Here, unlike the unknown country code, the fallback is written back: the click on
        // another control stores the group view in place of the odd value.
        QTest::mouseClick(child<VLCheckboxButton>("coverImagesButton"), Qt::LeftButton);
        EXPECT_EQ(reread()->objectForKey(QStringLiteral("Spotlight View Key")), QVariant(QStringLiteral("qrsb")));
    }
}

// Returns the site names in stored order with repeats kept. An entry without a name gives an empty
// string, so positions in the result still match those in the array.
QStringList storedIdentifiers(const VLUserDefaults &stored, const QString &key)
{
    QStringList identifiers;
    for (const QVariant &entry : stored.arrayForKey(key))
        identifiers.append(entry.toMap().value(QStringLiteral("locale")).toString());
    return identifiers;
}

TEST_F(PreferencesController, TheOtherSitesReachTheStoreWithTheFirstChangeAndNotBefore)
{
    writeFirstRun();
    open();
    controller->close();
    EXPECT_TRUE(defaults->steps.isEmpty()) << defaults->steps.join(", ").toStdString();
    // The 9 sites of the first run are still alone in the store, although the window knows more by
    // now. Opening and closing is not a change.
    EXPECT_EQ(reread()->arrayForKey(QStringLiteral("Locale Books Array")).size(), 9);

    controller->showPanel();
    QTest::mouseClick(child<VLCheckboxButton>("coverImagesButton"), Qt::LeftButton);
    const std::unique_ptr<VLUserDefaults> stored = reread();
    const QStringList books = storedIdentifiers(*stored, QStringLiteral("Locale Books Array"));
    // The 9 stored sites keep places 0 to 8 and the 19 others follow at 9 to 27, which makes 28.
    // The test ends here on any other size, as the lines below index up to 27.
    ASSERT_EQ(books.size(), 28);
    EXPECT_EQ(books.at(8), QStringLiteral("Books_US_LibraryOfCongress"));
    EXPECT_EQ(books.at(9), QStringLiteral("Books_UK_BritishLibrary"));
    EXPECT_EQ(books.at(27), QStringLiteral("Books_BR_Submarino"));
    // An added site arrives switched off, so that it is not searched until the user turns it on.
    EXPECT_EQ(stored->arrayForKey(QStringLiteral("Locale Books Array")).at(9).toMap(),
        (QVariantMap {{"locale", "Books_UK_BritishLibrary"}, {"activeFlag", 0}}));
    EXPECT_EQ(stored->arrayForKey(QStringLiteral("Locale Music Array")).size(), 11);
    EXPECT_EQ(stored->arrayForKey(QStringLiteral("Locale Movies Array")).size(), 11);
    EXPECT_EQ(stored->arrayForKey(QStringLiteral("Locale Comics Array")).size(), 2);
}

TEST_F(PreferencesController, UnknownAndRepeatedSitesStayWhereTheUserHadThem)
{
    // The first name is unknown to the program and the second appears twice with different flags.
    // Neither may be dropped, merged or moved.
    const QVariantList books = {
        QVariantMap {{"locale", "Books_XX_Gone"}, {"activeFlag", 1}},
        QVariantMap {{"locale", "Books_US_Amazon"}, {"activeFlag", 1}},
        QVariantMap {{"locale", "Books_US_Amazon"}, {"activeFlag", 0}},
    };
    defaults->setObject(QStringLiteral("Locale Books Array"), books);
    // A stored value of the wrong type is treated as an empty list, so the known comic sites fill
    // it.
    defaults->setObject(QStringLiteral("Locale Comics Array"), QStringLiteral("not a list"));
    open();
    QTest::mouseClick(child<VLCheckboxButton>("coverImagesButton"), Qt::LeftButton);
    const std::unique_ptr<VLUserDefaults> stored = reread();
    const QVariantList storedBooks = stored->arrayForKey(QStringLiteral("Locale Books Array"));
    // Of the 28 known book sites only Books_US_Amazon is already present, so 27 are added behind
    // the 3 stored entries, 30 in all.
    ASSERT_EQ(storedBooks.size(), 3 + 27);
    // Compares whole entries, so the flags have to be unchanged as well as the names and their
    // order.
    EXPECT_EQ(storedBooks.mid(0, 3), books);
    EXPECT_EQ(storedIdentifiers(*stored, QStringLiteral("Locale Books Array")).count("Books_US_Amazon"), 2);
    EXPECT_EQ(storedIdentifiers(*stored, QStringLiteral("Locale Comics Array")),
        (QStringList {QStringLiteral("Comics_US_CBDB"), QStringLiteral("Comics_US_GCD")}));
}

TEST_F(PreferencesController, TheSoftwareUpdateBoxesAreKeptUnderTheirOwnKeys)
{
    open();
    QTest::mouseClick(child<VLCheckboxButton>("checkForUpdatesAutomaticallyButton"), Qt::LeftButton);
    // Unlike the general preferences, this box writes its own key and nothing else, and open
    // libraries are not told.
    EXPECT_EQ(defaults->steps,
        (QStringList {
            QStringLiteral("set ") + VLPreferencesController::checkForUpdatesKey, QStringLiteral("synchronize")}));
    EXPECT_EQ(reread()->objectForKey(VLPreferencesController::checkForUpdatesKey), QVariant(1));
    fresh();
    // Only one of the two keys is set, so a mix-up between the boxes would show in the checks
    // below.
    defaults->setObject(VLPreferencesController::sendSystemInformationKey, 1);
    open();
    EXPECT_TRUE(child<VLCheckboxButton>("sendSystemInformationWhenCheckingForUpdatesButton")->isChecked());
    EXPECT_FALSE(child<VLCheckboxButton>("checkForUpdatesAutomaticallyButton")->isChecked());
}

TEST(PreferencesFrame, APaneSetsTheHeightAndKeepsTheTopOrTheBottomEdge)
{
    struct Case
    {
        const char *name;
        QRect frame;
        // The height the window needs beyond the pane itself. It is added to the pane's height to
        // get that of the window.
        int chrome;
        QSize pane;
        bool keepBottomEdge;
        QRect expected;
    };
    // The new height is pane plus chrome, 420 + 58 = 478, and the width is the pane's. With the
    // top kept, y does not change. With the bottom kept, the edge at 200 + 364 = 564 stays, so y
    // becomes 564 - 478 = 86. At equal heights, 306 + 58 = 364, both rules give the same y.
    const Case cases[] = {
        {"taller, top kept", QRect(100, 50, 640, 364), 58, QSize(640, 420), false, QRect(100, 50, 640, 478)},
        {"shorter, top kept", QRect(100, 50, 640, 478), 58, QSize(600, 306), false, QRect(100, 50, 600, 364)},
        {"taller, bottom kept", QRect(100, 200, 640, 364), 58, QSize(640, 420), true, QRect(100, 86, 640, 478)},
        {"same height, bottom kept", QRect(10, 20, 500, 364), 58, QSize(640, 306), true, QRect(10, 20, 640, 364)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLPreferencesController::frameForPane(c.frame, c.chrome, c.pane, c.keepBottomEdge), c.expected)
            << c.name;
}

TEST_F(PreferencesController, AKeptFrameOpensAtTheWindowsHeightWithItsTopEdgeAndSwitchesKeepTheTop)
{
    // The window takes its frame from the standard defaults, not from the fixture's own store. It
    // must be set before the window opens.
    VLUserDefaults::standardUserDefaults().setObject(frameKey, QStringLiteral("120 60 500 500 0 0 800 600"));
    VLPreferencesController &window = open();
    // As wide as the pane, whatever width was kept.
    const int width = window.generalPrefView()->width();
    // Of the kept frame only the position 120, 60 survives. Its size of 500 by 500 gives way to
    // that of the pane.
    EXPECT_EQ(window.geometry(), QRect(120, 60, width, VLGradientPanel::preferencesHeight));

    auto *toolbar = child<QToolBar>("VLPreferences Toolbar");
    QAction *searching = child<QAction>("Searching ToolbarItem");
    // Clicks the button that the toolbar made for the action, so the wiring from button to pane is
    // covered as well.
    QTest::mouseClick(toolbar->widgetForAction(searching), Qt::LeftButton);
    EXPECT_EQ(window.currentPane(), window.searchingPrefView());
    EXPECT_TRUE(window.searchingPrefView()->isVisible());
    EXPECT_FALSE(window.generalPrefView()->isVisible());
    EXPECT_EQ(window.geometry().top(), 60);
    // The panes differ in height, so the window is fitted to the new one plus the toolbar while
    // its top stays at 60.
    EXPECT_EQ(window.geometry().height(), window.searchingPrefView()->height() + toolbar->height());

    QTest::mouseClick(toolbar->widgetForAction(child<QAction>("General ToolbarItem")), Qt::LeftButton);
    // Switching there and back must restore the first frame exactly, without drift in position or
    // size.
    EXPECT_EQ(window.geometry(), QRect(120, 60, width, VLGradientPanel::preferencesHeight));
    EXPECT_EQ(window.generalPrefView()->geometry().top(), toolbar->height());
}

TEST_F(PreferencesController, ReopeningShowsThePaneLastShown)
{
    VLPreferencesController &window = open();
    window.selectSearchingPrefs();
    window.close();
    // The same window is shown again after closing, so the pane is remembered by the window. The
    // toolbar button has to agree with it.
    window.showPanel();
    EXPECT_EQ(window.currentPane(), window.searchingPrefView());
    EXPECT_TRUE(child<QAction>("Searching ToolbarItem")->isChecked());
}

TEST(PreferencesCommand, TheItemOfEveryLibraryWindowShowsTheOneWindow)
{
    LibraryFolder folder;
    ScratchDefaults scratch;
    VLDocumentController documents(scratch.defaults);
    AppController application(scratch.defaults, documents);
    VLDocument *document = documents.openDocument(folder.makeLibrary(QStringLiteral("Books")));
    ASSERT_NE(document, nullptr);
    auto *window = new VLShellLibraryWindow(*document, documents, application);
    QAction *preferences = VLMainMenu::actionForTag(window->menuBar(), 1003);
    // Menu items start disabled and are enabled by whoever handles them, so this shows that the
    // library window connected the item. Triggering a disabled action would do nothing.
    ASSERT_TRUE(preferences->isEnabled());

    preferences->trigger();
    VLPreferencesController &shown = VLPreferencesController::sharedInstance();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(shown.hasBeenInitialized());
    EXPECT_EQ(&VLPreferencesController::sharedInstance(), &shown);
    // The shared window belongs to no single test, so it is closed here to keep it from staying on
    // screen.
    shown.close();

    window->close();
    // The library window was given references to the document and to the local controllers. No
    // event loop is running, so a deletion posted by closing it is carried out here, while those
    // objects still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
