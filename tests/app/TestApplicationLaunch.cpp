/*
 * Runs the application inside the test process, drives it through menu actions, key presses and
 * paths, and checks the resulting documents, windows, alerts and stored archive. The fixture first
 * points the standard settings at a temporary profile, then start() builds the launch and hands it
 * the arguments; from there the tests work through its controller and its documents. The
 * new-library chooser is one shared instance that outlives a test, so a test that gives it a fake
 * save panel puts a real one back. Alerts are looked up among the live widgets by type and
 * visibility.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "SiteHostsOverride.h"
#include "TestSupport.h"
#include "app/VLAppDefaults.h"
#include "app/VLApplicationLaunch.h"
#include "app/VLMainMenu.h"
#include "app/VLNewDocumentSelectionController.h"
#include "app/VLPackageSaveDialog.h"
#include "app/VLShellLibraryWindow.h"

namespace {

// These numbers have to match the tags VLMainMenu gives its actions, because the tests find menu
// items by tag and not by their text.
enum Tag {
    quitTag = 1009,
    newLibraryTag = 2001,
    openTag = 2002,
    helpTag = 8001,
    homePageTag = 8003,
};

// The program started as main() starts it, over settings of a profile of its own that a later
// launch could read again.
class ApplicationLaunchTest : public ::testing::Test
{
protected:
    // Declared before the launch so that the folder outlives it: members are destroyed in reverse
    // order, and QTemporaryDir deletes its folder when destroyed.
    QTemporaryDir profile;
    LibraryFolder libraries;
    std::unique_ptr<VLApplicationLaunch> launch;

    ApplicationLaunchTest()
    {
        // Has to come before the standard settings are asked for, so that the first-run mark lands
        // in this profile.
        VLUserDefaults::setStandardFolder(profile.filePath(QStringLiteral("config")));
        // Not the first run: that asks for a new library instead of opening any.
        VLAppDefaults::ensureFirstRun(VLUserDefaults::standardUserDefaults());
    }
    ~ApplicationLaunchTest() override
    {
        // The launch works on the standard settings, so it goes before their folder is switched
        // back to the one the other tests share.
        launch.reset();
        VLUserDefaults::setStandardFolder(VLTest::isolatedHome() + QStringLiteral("/defaults"));
    }

    // Called from the test body and not from the constructor, so that a test can first make
    // libraries and pass their paths. An empty list starts without a library.
    void start(const QStringList &arguments)
    {
        launch = std::make_unique<VLApplicationLaunch>(VLUserDefaults::standardUserDefaults(),
            [](VLDocument &document, VLDocumentController &documents, AppController &shell) -> VLShellLibraryWindow * {
                return new VLShellLibraryWindow(document, documents, shell);
            });
        launch->start(arguments);
    }
    // Null while no main window is active, so a test waits for activation before asking.
    QMenuBar *activeMenuBar() const
    {
        auto *window = qobject_cast<QMainWindow *>(QApplication::activeWindow());
        return window ? window->menuBar() : nullptr;
    }
    // What the next launch finds: the settings file as it is on disk.
    QVariantList storedArchive() const
    {
        // A separate object over the profile's folder, so the answer does not come from the
        // instance the launch is working with.
        VLUserDefaults stored(profile.filePath(QStringLiteral("config")));
        return stored.arrayForKey(VLAppDefaults::openLibrariesKey);
    }
};

// The archive's order records which library was active. Books is given first and Comics second,
// and the Comics window is the active one, so entry 0 must hold the path of Books and entry 1 that
// of Comics.
TEST_F(ApplicationLaunchTest, TwoLibrariesFromTheCommandLineAreStoredAtQuitTheActiveOneLast)
{
    const QString books = libraries.makeLibrary(QStringLiteral("Books"));
    const QString comics = libraries.makeLibrary(QStringLiteral("Comics"), VLDocumentKind::comic());
    start({books, comics});
    ASSERT_EQ(launch->documents().documents().size(), 2);
    EXPECT_EQ(launch->emptyWindow(), nullptr);
    QWidget *comicsWindow = launch->documents().windowForDocument(launch->documents().documentForPath(comics));
    ASSERT_NE(comicsWindow, nullptr);
    // Activation arrives through the event loop; without the wait, activeMenuBar() could find no
    // window or the Books one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(comicsWindow));

    QMenuBar *bar = activeMenuBar();
    ASSERT_NE(bar, nullptr);
    VLMainMenu::actionForTag(bar, quitTag)->trigger();
    // Closing may need further turns of the event loop, and the archive is read only once no
    // document is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return launch->documents().documents().isEmpty(); }));
    EXPECT_TRUE(launch->controller().isTerminating());

    const QVariantList archive = storedArchive();
    ASSERT_EQ(archive.size(), 2);
    // The bookmark is compared as the bare UTF-8 bytes of the library's path.
    EXPECT_EQ(archive.at(0).toMap().value(VLAppDefaults::bookmarkDataKey).toByteArray(), books.toUtf8());
    EXPECT_EQ(archive.at(1).toMap().value(VLAppDefaults::bookmarkDataKey).toByteArray(), comics.toUtf8());
    EXPECT_FALSE(archive.at(1).toMap().value(VLAppDefaults::isMiniaturizedKey).toBool());
}

TEST_F(ApplicationLaunchTest, ALaunchThatOpensNoLibraryShowsTheEmptyWindowWithTheMenuBar)
{
    start({});
    QWidget *empty = launch->emptyWindow();
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(empty));
    auto *window = qobject_cast<QMainWindow *>(empty);
    ASSERT_NE(window, nullptr);
    // Counts the entries of the bar itself, which are the top-level menus, not the items inside
    // them.
    EXPECT_EQ(window->menuBar()->actions().size(), 7);
    for (int tag : {newLibraryTag, openTag, quitTag})
        EXPECT_TRUE(VLMainMenu::actionForTag(window->menuBar(), tag)->isEnabled()) << tag;
    // Nothing is asked of the person at launch.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Visibility is settled when the actions are connected, so each pass sets its override first and
// then builds and connects a new menu bar. With no address both items are hidden; with only the
// help address set, help shows and the home page item stays hidden.
TEST_F(ApplicationLaunchTest, HelpsAddressesShowOnlyWhenTheSiteSettingsNameThem)
{
    start({});
    for (const bool named : {false, true}) {
        VLTest::SiteHostsOverride sites;
        if (named)
            sites.set(AppController::helpSite, QStringLiteral("http://127.0.0.1:9/help"));
        const std::unique_ptr<QMenuBar> bar(VLMainMenu::build());
        launch->controller().connectApplicationActions(bar.get());
        EXPECT_EQ(VLMainMenu::actionForTag(bar.get(), helpTag)->isVisible(), named);
        EXPECT_FALSE(VLMainMenu::actionForTag(bar.get(), homePageTag)->isVisible());
    }
}

TEST_F(ApplicationLaunchTest, ANewLibraryMadeFromTheEmptyWindowOpensInItsPlace)
{
    start({});
    auto *empty = qobject_cast<QMainWindow *>(launch->emptyWindow());
    ASSERT_NE(empty, nullptr);
    VLNewDocumentSelectionController &chooser = VLNewDocumentSelectionController::sharedInstance();
    const QString films = libraries.path() + QStringLiteral("/Films.vlmovielib");
    // Stands in for the real save dialog, which would wait for a person to choose a path.
    chooser.setSavePanel(std::make_unique<FakeSavePanel>(films));

    VLMainMenu::actionForTag(empty->menuBar(), newLibraryTag)->trigger();
    ASSERT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.selectedTag(), 0);
    // Two steps down from tag 0 reach the movie kind, as the item type below confirms. The focus
    // widget is asked for again before the second key, since an arrow key can move the focus.
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Down);
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Down);
    chooser.okButton()->click();

    VLDocument *document = launch->documents().documentForPath(films);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->itemType(), VLDocumentKind::movie().itemType);
    EXPECT_NE(launch->documents().windowForDocument(document), nullptr);
    // The empty window may go away only after the click has returned, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return launch->emptyWindow() == nullptr; }));
    // The chooser is shared, so a fake panel left in it would answer for later tests too.
    chooser.setSavePanel(std::make_unique<VLPackageSaveDialog>());
}

TEST_F(ApplicationLaunchTest, AnOpenLibraryIsNotReplacedByANewOne)
{
    const QString films = libraries.makeLibrary(QStringLiteral("Films"), VLDocumentKind::movie());
    start({films});
    VLDocument *open = launch->documents().documentForPath(films);
    ASSERT_NE(open, nullptr);
    VLNewDocumentSelectionController &chooser = VLNewDocumentSelectionController::sharedInstance();
    // The panel offers the path of the library that is already open, which is the collision under
    // test.
    chooser.setSavePanel(std::make_unique<FakeSavePanel>(films));
    launch->controller().createNewDocument();
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Up);
    QTest::keyClick(chooser.focusWidget(), Qt::Key_Up);
    // The chooser opened at tag 0 in the test above. From there, ending at 2 after two steps up
    // means the selection wraps round the four kinds: 0, 3, 2.
    EXPECT_EQ(chooser.selectedTag(), 2);
    chooser.okButton()->click();

    QMessageBox *alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The alert is a child of the chooser, so it is searched for there and not among all
        // top-level windows.
        alert = chooser.findChild<QMessageBox *>();
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("“Films.vlmovielib” is open. Close it before replacing it."));
    // Nothing was asked about replacing, and the library is as it was.
    EXPECT_EQ(chooser.findChildren<QMessageBox *>().size(), 1);
    // The same pointer as before shows that the document was not closed and opened again, and the
    // folder listing shows that no second package was left beside it.
    EXPECT_EQ(launch->documents().documentForPath(films), open);
    EXPECT_EQ(folderEntries(libraries.path()), QStringList {"Films.vlmovielib"});
    alert->close();
    chooser.cancel();
    chooser.setSavePanel(std::make_unique<VLPackageSaveDialog>());
}

// The libraries stay open as the loop goes on, so the final count of four also proves that the two
// refused folders added no document.
TEST_F(ApplicationLaunchTest, APackageOfEachKindOpensInItsKindAndOtherFoldersAreRefused)
{
    start({});
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        VLDocument *document = launch->controller().openLibrary(libraries.makeLibrary(kind->itemType, *kind));
        ASSERT_NE(document, nullptr) << kind->itemType.toStdString();
        EXPECT_EQ(document->itemType(), kind->itemType);
    }

    // One name has no extension and the other an unknown one. Both folders exist, so the refusal
    // comes from their kind and not from a missing path.
    for (const char *name : {"Plain", "Notes.vlnotes"}) {
        const QString folder = libraries.path() + QLatin1Char('/') + QLatin1String(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(launch->controller().openLibrary(folder), nullptr) << name;
        QMessageBox *alert = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                // Matching the folder's name keeps an alert about the other folder from being
                // taken for this one.
                if (box && box->isVisible() && box->informativeText().contains(QLatin1String(name)))
                    alert = box;
            }
            return alert != nullptr;
        })) << name;
        EXPECT_EQ(alert->text(), QStringLiteral("The library could not be opened."));
        EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("is not a library"))) << name;
        EXPECT_TRUE(alert->informativeText().contains(QStringLiteral(".vlcomiclib"))) << name;
        alert->close();
    }
    EXPECT_EQ(launch->documents().documents().size(), 4);
}

TEST_F(ApplicationLaunchTest, PathsThatCannotBeOpenedAreToldInOneAlert)
{
    start({});
    QStringList thousand;
    for (int index = 0; index < 1000; ++index)
        thousand.append(libraries.path() + QStringLiteral("/missing-%1").arg(index));
    const QString missing = libraries.path() + QStringLiteral("/missing");
    const struct
    {
        const char *name;
        // Each inner list is one call of openPaths. The third case makes two calls, with one path
        // and then two, while the first alert is still showing; they must end in a single alert
        // that counts 1 + 2 = 3. In the thousand-path case, "990 more" means that ten paths are
        // accounted for before that line.
        QList<QStringList> handOvers;
        QString title;
        // In the alert's text, beside the title.
        QString named;
    } cases[] = {
        {"one path", {{missing}}, QStringLiteral("“%1” could not be opened.").arg(missing),
            QStringLiteral("neither a library nor a search record")},
        {"a thousand paths at once", {thousand}, QStringLiteral("1000 paths could not be opened."),
            QStringLiteral("… and 990 more.")},
        {"more while the alert shows", {{missing}, {missing + QStringLiteral("-b"), QStringLiteral("relative")}},
            QStringLiteral("3 paths could not be opened."),
            QStringLiteral("“relative”: Only a full path can be opened.")},
    };
    const auto alerts = [] {
        QList<QMessageBox *> shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible())
                shown.append(box);
        }
        return shown;
    };
    for (const auto &test : cases) {
        for (const QStringList &paths : test.handOvers)
            launch->openPaths(paths);
        // There is no wait here: the alert has to be up by the time openPaths returns.
        const QList<QMessageBox *> shown = alerts();
        ASSERT_EQ(shown.size(), 1) << test.name;
        EXPECT_EQ(shown.first()->text(), test.title) << test.name;
        EXPECT_TRUE(shown.first()->informativeText().contains(test.named)) << test.name;
        shown.first()->close();
        // Carries out at once any deletion that closing the alert left for later, so the next case
        // starts without the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A linked images folder does not stop the library from opening: the document exists, but it is
// read-only, and the alert repeats the reason the document itself gives.
TEST_F(ApplicationLaunchTest, ALibraryWhoseImagesFolderIsALinkOpensReadOnlyAndSaysSo)
{
    start({});
    const QString books = libraries.makeLibrary(QStringLiteral("Books"));
    // The real folder has to go first, because QFile::link does not replace an existing name.
    QDir(books + QStringLiteral("/images")).removeRecursively();
    // The target exists, so the result is due to the link itself and not to a link that leads
    // nowhere.
    ASSERT_TRUE(QDir().mkpath(libraries.path() + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QFile::link(libraries.path() + QStringLiteral("/elsewhere"), books + QStringLiteral("/images")));
    VLDocument *document = launch->controller().openLibrary(books);
    ASSERT_NE(document, nullptr);
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible())
                alert = box;
        }
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->text(), QStringLiteral("The library opens read-only."));
    EXPECT_EQ(alert->informativeText(), document->readOnlyReason());
    alert->close();
}

} // namespace
