/*
 * Drives the Sharing pane of the preferences window with mouse clicks and checks what it shows,
 * stores and asks of the sharing service. Two fakes stand on either side of the window: a library
 * search whose results a test hands over when it likes, and a service that logs the calls it gets.
 * A tick travels from the click through the controller into the stored defaults and on to the
 * service, so rows, stored bookmarks and logged calls are compared after a step. The logs add up,
 * so a test clears them before a step it wants to judge. The last test checks the stored service
 * by itself, without a window.
 */
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QToolBar>

#include "AppTestSupport.h"
#include "FakeLibraryQuery.h"
#include "LibraryHome.h"
#include "PreferencesFixture.h"
#include "app/VLSettingsSharingTableCellView.h"
#include "app/VLStoredSharingService.h"
#include "sharing/VLSharingService.h"
#include "widgets/VLCheckboxButton.h"

namespace {

// A sharing service that notes what it was asked, and what the stored keys said at that moment.
class FakeSharingService : public VLSharingService
{
public:
    // Keeps a reference to the defaults, not a copy, so that a later call sees the values as they
    // are then; the defaults have to outlive the service.
    explicit FakeSharingService(const VLUserDefaults &defaults)
        : m_defaults(defaults)
    {
    }

    bool isAvailable() const override { return true; }
    void loadSharedLibraries() override
    {
        calls.append(QStringLiteral("load"));
        // The bookmarks are read at the moment of the call, so a test that finds the new choice
        // here knows it was stored before the service was told.
        loadedBookmarks = m_defaults.arrayForKey(VLAppDefaults::sharedLibrariesKey);
    }
    void processSharingStatus() override
    {
        // The entry reflects the stored state, not an argument: "start" can only appear if the key
        // was already true when the call came.
        calls.append(
            m_defaults.boolForKey(VLAppDefaults::sharingStateKey) ? QStringLiteral("start") : QStringLiteral("stop"));
    }
    void prepareForSharing() override { calls.append(QStringLiteral("export")); }

    QStringList calls;
    QVariantList loadedBookmarks;

private:
    const VLUserDefaults &m_defaults;
};

// Builds a search result as the fake query hands it over. The name is the file name up to its last
// dot, so "/x/Novels.ext" gives "Novels"; the date stays invalid.
VLLibraryResult resultFor(const QString &path, const VLDocumentKind &kind = VLDocumentKind::book())
{
    return {QFileInfo(path).completeBaseName(), path, kind.libraryKindText, QDateTime()};
}

// The bookmark these tests expect for a library is its path in UTF-8 and nothing more, so a
// renamed library no longer matches its old bookmark.
QByteArray bookmarkOf(const QString &path)
{
    return path.toUtf8();
}

// Holds the fakes beside the window. The controller owns the query but only refers to the service,
// so the fixture keeps the service alive itself.
class SharingPane : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the service is built on the defaults it provides.
        PreferencesFixture::SetUp();
        sharing = std::make_unique<FakeSharingService>(*defaults);
    }

    // Opens the window over the fake search and service, switched to the Sharing pane as the user
    // does it; the search is still gathering.
    void openSharing()
    {
        writeFirstRun();
        // The controller takes ownership through the unique_ptr; this raw pointer stays behind so
        // that tests can feed results, and is valid only while the query lives there.
        query = new FakeLibraryQuery;
        open(std::make_unique<VLPreferencesController>(*defaults, std::unique_ptr<VLLibraryQuery>(query), *sharing));
        table = child<QTableView>("sharingTableView");
        clickToolbarItem("Sharing ToolbarItem");
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_EQ(controller->currentPane(), controller->sharingPrefView());
        // Opening can already make the controller call the service, as the test with a stored
        // state shows, so both logs are emptied once the pane is up.
        defaults->steps.clear();
        sharing->calls.clear();
    }

    // Clicks the button the toolbar made for the action instead of triggering the action, so the
    // click takes the route a user's would.
    void clickToolbarItem(const char *identifier)
    {
        QToolBar *toolbar = child<QToolBar>("VLPreferences Toolbar");
        QTest::mouseClick(toolbar->widgetForAction(child<QAction>(identifier)), Qt::LeftButton);
    }

    // Clicks the centre of the row's checkbox. The row's rectangle is in viewport coordinates,
    // which is why the click goes to the viewport and not to the table. The place comes from the
    // cell view's own checkboxRect(), so the test follows a change of layout.
    void clickCheckbox(int row)
    {
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, VLSettingsSharingTableCellView::checkboxRect(rect).center());
    }

    // What the rows show: each library's name and place, with "+" when it is ticked and "-" when not.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            rows.append(
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("+ ") : QStringLiteral("- "))
                + index.data().toString() + QLatin1Char(' ')
                + index.data(VLSettingsSharingTableCellView::DisplayPathRole).toString());
        }
        return rows;
    }

    QVariantList storedBookmarks() const { return reread()->arrayForKey(VLAppDefaults::sharedLibrariesKey); }

    LibraryHome home;
    LibraryFolder libraries;
    std::unique_ptr<FakeSharingService> sharing;
    // Borrowed from the controller; stays null in a test that opens the window without a fake
    // search.
    FakeLibraryQuery *query = nullptr;
    QTableView *table = nullptr;
};

// Hands in seven results and expects two rows. Partial results leave the table empty and the query
// incomplete; the list is filled when the search finishes.
TEST_F(SharingPane, RowsAppearWhenTheSearchEndsAndLeaveOutMailSharingCopiesAndOtherKinds)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString albums = libraries.makeLibrary(QStringLiteral("Albums"), VLDocumentKind::album());
    const QString copy = libraries.makeLibrary(QStringLiteral("VellumoTempSharingExport/Copy"));
    openSharing();
    EXPECT_EQ(query->starts, 1);

    query->progress({resultFor(novels)});
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_FALSE(controller->hasCompletedSharingQuery());

    // Same path as the good result, so only its kind can be the reason it is left out. The
    // nameless one below repeats the album's path in the same way.
    VLLibraryResult otherKind = resultFor(novels);
    otherKind.kind = QStringLiteral("Folder");
    VLLibraryResult nameless = resultFor(albums, VLDocumentKind::album());
    nameless.displayName.clear();
    const QString mailPath
        = home.filePath(QStringLiteral("Mail/Inbox/Sent.") + VLDocumentKind::book().packageExtension);
    // The folder really exists, so its absence from the rows comes from the mail rule and not from
    // a missing file, which the "Gone" result covers.
    ASSERT_TRUE(QDir().mkpath(mailPath));
    query->finish({resultFor(novels), resultFor(mailPath), resultFor(copy), otherKind, nameless,
        resultFor(libraries.path() + QStringLiteral("/Gone.") + VLDocumentKind::book().packageExtension),
        resultFor(albums, VLDocumentKind::album())});

    const QString folder = libraries.path() + QLatin1Char('/');
    EXPECT_EQ(shownRows(), (QStringList {"- Novels " + folder + "Novels", "- Albums " + folder + "Albums"}));
    // The dictionary holds one list per kind beside the list of all libraries; a kind without
    // libraries gives an empty list.
    const QVariantMap dictionary = controller->sharedLibraryDictionary();
    EXPECT_EQ(dictionary.value(VLDocumentKind::book().libraryKindText).toList().size(), 1);
    EXPECT_EQ(dictionary.value(VLDocumentKind::album().libraryKindText).toList().size(), 1);
    EXPECT_TRUE(dictionary.value(VLDocumentKind::comic().libraryKindText).toList().isEmpty());
    // value(0) gives an empty map if the list is empty, so a mistake shows as failed comparisons
    // below and not as a crash.
    const QVariantMap first = dictionary.value(VLPreferencesController::allLibrariesKey).toList().value(0).toMap();
    EXPECT_EQ(first.value(VLPreferencesController::bookmarkDataKey).toByteArray(), bookmarkOf(novels));
    EXPECT_EQ(first.value(VLPreferencesController::typeKey).toString(), VLDocumentKind::book().libraryKindText);
    EXPECT_EQ(table->model()->index(1, 0).data(VLSettingsSharingTableCellView::KindImageRole).toString(),
        QStringLiteral("Single-") + VLDocumentKind::album().itemType);
    // Listing libraries is no choice by the user: nothing is written and the service is not
    // called.
    EXPECT_TRUE(defaults->steps.isEmpty());
    EXPECT_TRUE(sharing->calls.isEmpty());
}

TEST_F(SharingPane, TickingStoresTheLibraryAndExportsOnlyWhileSharingIsOn)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString strips = libraries.makeLibrary(QStringLiteral("Strips"), VLDocumentKind::comic());
    openSharing();
    query->finish({resultFor(novels), resultFor(strips, VLDocumentKind::comic())});

    clickCheckbox(1);
    // Keys the expected write steps name both times. The sharing state joins them at first and is
    // gone from the list after the click on the box has stored it.
    const QStringList neverSet = {QStringLiteral("Speak Titles State Key"), QStringLiteral("Allow Spotlight Key")};
    EXPECT_EQ(defaults->steps, fullWriteSteps(neverSet + QStringList {QStringLiteral("Sharing State Key")}));
    EXPECT_EQ(storedBookmarks(), QVariantList {bookmarkOf(strips)});
    // Sharing is still off, so the service reloads the choice but nothing is exported.
    EXPECT_EQ(sharing->calls, QStringList {"load"});
    EXPECT_EQ(sharing->loadedBookmarks, QVariantList {bookmarkOf(strips)});
    // "+ Strips" is eight characters, two for the mark and six for the name, so the cut leaves out
    // the path.
    EXPECT_EQ(shownRows().value(1).left(8), QStringLiteral("+ Strips"));

    auto *sharingBox = child<VLCheckboxButton>("sharingStateButton");
    ASSERT_TRUE(sharingBox->isEnabled());
    EXPECT_FALSE(child<QLabel>(QStringLiteral("Sharing with the phone app is not available yet. The libraries you "
                                              "tick are kept for when it is."))
                     ->isVisible());
    sharing->calls.clear();
    defaults->steps.clear();
    // The logged "start" shows that the new state was stored before the service was asked to act
    // on it.
    QTest::mouseClick(sharingBox, Qt::LeftButton);
    EXPECT_EQ(defaults->steps, fullWriteSteps(neverSet));
    EXPECT_TRUE(reread()->boolForKey(VLAppDefaults::sharingStateKey));
    EXPECT_EQ(sharing->calls, QStringList {"start"});

    sharing->calls.clear();
    clickCheckbox(0);
    // New bookmarks go to the end: strips was ticked first and stays first, although novels has
    // the upper row.
    EXPECT_EQ(storedBookmarks(), (QVariantList {bookmarkOf(strips), bookmarkOf(novels)}));
    EXPECT_EQ(sharing->calls, (QStringList {"load", "export"}));

    // Unticking takes the library out of the store at once.
    sharing->calls.clear();
    clickCheckbox(1);
    EXPECT_EQ(storedBookmarks(), QVariantList {bookmarkOf(novels)});
    EXPECT_EQ(sharing->loadedBookmarks, QVariantList {bookmarkOf(novels)});
    EXPECT_EQ(sharing->calls, (QStringList {"load", "export"}));
    EXPECT_EQ(shownRows().value(1).left(8), QStringLiteral("- Strips"));

    sharing->calls.clear();
    QTest::mouseClick(sharingBox, Qt::LeftButton);
    EXPECT_FALSE(reread()->boolForKey(VLAppDefaults::sharingStateKey));
    EXPECT_EQ(sharing->calls, QStringList {"stop"});
}

// The defaults are filled before the window is opened, so this test opens it by hand and keeps the
// log that openSharing() would clear.
TEST_F(SharingPane, TheStoredChoiceTicksRowsAndTheStoredStateIsAppliedAsTheWindowLoads)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString poems = libraries.makeLibrary(QStringLiteral("Poems"));
    defaults->setObject(VLAppDefaults::sharedLibrariesKey, QVariantList {bookmarkOf(poems)});
    defaults->setObject(VLAppDefaults::sharingStateKey, true);
    query = new FakeLibraryQuery;
    open(std::make_unique<VLPreferencesController>(*defaults, std::unique_ptr<VLLibraryQuery>(query), *sharing));
    EXPECT_EQ(sharing->calls, QStringList {"start"});
    EXPECT_TRUE(child<VLCheckboxButton>("sharingStateButton")->isChecked());
    // Applying the stored state needs no search; that starts only once the Sharing pane is chosen.
    EXPECT_EQ(query->starts, 0);

    table = child<QTableView>("sharingTableView");
    clickToolbarItem("Sharing ToolbarItem");
    query->finish({resultFor(novels), resultFor(poems)});
    const QString folder = libraries.path() + QLatin1Char('/');
    EXPECT_EQ(shownRows(), (QStringList {"- Novels " + folder + "Novels", "+ Poems " + folder + "Poems"}));
}

TEST_F(SharingPane, AMovedLibraryShowsUntickedAndTickingItKeepsTheOldBookmarkBesideTheNew)
{
    const QString before = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString after = libraries.path() + QStringLiteral("/Moved.") + VLDocumentKind::book().packageExtension;
    defaults->setObject(VLAppDefaults::sharedLibrariesKey, QVariantList {bookmarkOf(before)});
    // After the rename the stored bookmark names a path that no longer exists, and the result
    // below carries the new path, so the two do not match.
    ASSERT_TRUE(QDir().rename(before, after));
    openSharing();
    query->finish({resultFor(after)});
    EXPECT_EQ(shownRows().value(0).left(7), QStringLiteral("- Moved"));

    clickCheckbox(0);
    // Ticking adds to the stored list and does not tidy it: the bookmark with no row of its own
    // survives in first place.
    EXPECT_EQ(storedBookmarks(), (QVariantList {bookmarkOf(before), bookmarkOf(after)}));
    EXPECT_EQ(sharing->calls, QStringList {"load"});
}

TEST_F(SharingPane, AnotherPaneStopsTheSearchAndTheRowsWaitForTheNextOne)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    openSharing();
    clickToolbarItem("General ToolbarItem");
    EXPECT_EQ(query->stops, 1);
    EXPECT_FALSE(query->isGathering());
    // The stopped search leaves no rows behind, and going back to the pane starts another instead
    // of resuming.
    EXPECT_EQ(table->model()->rowCount(), 0);

    clickToolbarItem("Sharing ToolbarItem");
    EXPECT_EQ(query->starts, 2);
    EXPECT_EQ(table->model()->rowCount(), 0);
    query->finish({resultFor(novels)});
    EXPECT_EQ(table->model()->rowCount(), 1);

    // A finished list is gathered afresh whenever the pane is chosen again.
    clickToolbarItem("Searching ToolbarItem");
    clickToolbarItem("Sharing ToolbarItem");
    EXPECT_EQ(query->starts, 3);
    EXPECT_EQ(table->model()->rowCount(), 0);

    // The window going away with Escape stops the search too.
    QTest::keyClick(controller.get(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(query->isGathering());
    // Three starts but two stops: one for leaving while gathering, one for Escape. Leaving after
    // the search had finished added none.
    EXPECT_EQ(query->stops, 2);
}

TEST_F(SharingPane, TheSelectedRowIsToggledAndNoRowChangesNothing)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    openSharing();
    query->finish({resultFor(novels)});
    // With nothing selected the call has no row to act on. The list has one row, so 1 is just past
    // the end and -1 just before the start; neither may write or call the service.
    controller->clickSharingListCheckbox();
    controller->toggleSharedLibraryAtRow(1);
    controller->toggleSharedLibraryAtRow(-1);
    EXPECT_TRUE(defaults->steps.isEmpty());
    EXPECT_TRUE(sharing->calls.isEmpty());

    table->selectRow(0);
    controller->clickSharingListCheckbox();
    EXPECT_EQ(storedBookmarks(), QVariantList {bookmarkOf(novels)});
}

TEST_F(SharingPane, WithoutASharingServiceTheChoiceIsKeptAndTheBoxSaysSharingIsNotThereYet)
{
    // Opened without the fakes, so query is null here and must not be used.
    open();
    clickToolbarItem("Sharing ToolbarItem");
    auto *sharingBox = child<VLCheckboxButton>("sharingStateButton");
    EXPECT_FALSE(sharingBox->isEnabled());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("Sharing with the phone app is not available yet. The libraries you "
                                             "tick are kept for when it is."))
                    ->isVisible());
}

TEST(StoredSharingService, FollowsTheStoredChoiceAndSkipsLibrariesThatAreGone)
{
    ScratchDefaults scratch;
    LibraryFolder libraries;
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    // Five entries leave one path: the missing library, the relative path and the number are
    // skipped, and the repeated novels bookmark counts once.
    scratch.defaults.setObject(VLAppDefaults::sharedLibrariesKey,
        QVariantList {bookmarkOf(novels), QByteArray("/nowhere/Gone.vlbooks"), QByteArray("relative"), QVariant(3),
            bookmarkOf(novels)});
    VLStoredSharingService service(scratch.defaults);
    EXPECT_FALSE(service.isAvailable());
    // The paths are available before loadSharedLibraries() has been called.
    EXPECT_EQ(service.sharedLibraryPaths(), QStringList {novels});
    EXPECT_FALSE(service.sharingWanted());

    scratch.defaults.setObject(VLAppDefaults::sharingStateKey, true);
    scratch.defaults.setObject(VLAppDefaults::sharedLibrariesKey, QVariantList());
    // The state and the list are taken up by separate calls, so both are made after the defaults
    // change.
    service.processSharingStatus();
    service.loadSharedLibraries();
    EXPECT_TRUE(service.sharingWanted());
    EXPECT_TRUE(service.sharedLibraryPaths().isEmpty());
}

} // namespace
