#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLMainMenu.h"
#include "app/VLShellLibraryWindow.h"
#include "foundation/VLValueTransformer.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLTemporaryFolder.h"

namespace {

// The application as main() puts it together, over settings of its own: a library window for
// every document that needs one.
struct Launch
{
    ScratchDefaults scratch;
    VLDocumentController documents {scratch.defaults};
    AppController controller {scratch.defaults, documents};
    QList<QPointer<VLShellLibraryWindow>> windows;

    Launch()
    {
        documents.setWindowMaker([this](VLDocument *document) {
            auto *window = new VLShellLibraryWindow(*document, documents, controller);
            windows.append(window);
            window->show();
        });
    }
    ~Launch()
    {
        for (VLShellLibraryWindow *window : windows)
            delete window;
    }
    void start()
    {
        AppController::initialize(scratch.defaults);
        controller.applicationDidFinishLaunching();
    }
};

QMessageBox *openAlert(QWidget *window)
{
    QMessageBox *alert = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        alert = window->findChild<QMessageBox *>();
        return alert && alert->isVisible();
    });
    return shown ? alert : nullptr;
}

TEST(AppController, VeryFirstLaunchAsksForALibraryAndReopensNothing)
{
    LibraryFolder folder;
    Launch launch;
    launch.scratch.defaults.setObject(VLAppDefaults::openLibrariesKey,
        QVariantList {QVariantMap {{"bookmarkData", folder.makeLibrary("Books").toUtf8()}, {"isMiniaturized", false}}});
    QSignalSpy chooser(&launch.controller, &AppController::newLibraryRequested);
    // The chooser finds the first run already handled.
    QObject::connect(&launch.controller, &AppController::newLibraryRequested,
        [&launch] { EXPECT_TRUE(launch.scratch.defaults.boolForKey(VLAppDefaults::firstRunKey)); });

    launch.start();
    EXPECT_EQ(chooser.size(), 1);
    EXPECT_TRUE(launch.documents.documents().isEmpty());
    EXPECT_EQ(launch.scratch.defaults.stringForKey("Default Currency Key"), QStringLiteral("USD"));
    EXPECT_NE(VLValueTransformer::valueTransformerForName(QStringLiteral("ColorValueTransformerPrint")), nullptr);
}

TEST(AppController, LaterLaunchRemovesLegacyKeysAndReopensTheLastLibraries)
{
    LibraryFolder folder;
    const QString books = folder.makeLibrary("Books");
    Launch launch;
    VLUserDefaults &defaults = launch.scratch.defaults;
    VLAppDefaults::ensureFirstRun(defaults);
    defaults.setObject("Allow Spotlight Key", 1);
    defaults.setObject("Open Documents Key", QVariantList {});
    defaults.setObject("Default Locale Key", QStringLiteral("FR"));
    defaults.setObject(VLAppDefaults::openLibrariesKey,
        QVariantList {QVariantMap {{"bookmarkData", books.toUtf8()}, {"isMiniaturized", false}}});
    QSignalSpy chooser(&launch.controller, &AppController::newLibraryRequested);

    launch.start();
    EXPECT_EQ(chooser.size(), 0);
    EXPECT_FALSE(defaults.hasKey("Allow Spotlight Key"));
    EXPECT_FALSE(defaults.hasKey("Open Documents Key"));
    EXPECT_EQ(defaults.stringForKey("Default Locale Key"), QStringLiteral("FR"));
    ASSERT_EQ(launch.windows.size(), 1);
    EXPECT_EQ(launch.windows.first()->windowTitle(), QStringLiteral("Books"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(launch.windows.first()));
}

TEST(AppController, FirstRunCountsAsHandledAfterTheDelay)
{
    Launch launch;
    launch.controller.setFirstRunDelay(0);
    VLAppDefaults::ensureFirstRun(launch.scratch.defaults);
    launch.start();
    // As if the first run had been reset while running.
    launch.scratch.defaults.removeObject(VLAppDefaults::firstRunKey);
    EXPECT_TRUE(QTest::qWaitFor([&] { return launch.scratch.defaults.boolForKey(VLAppDefaults::firstRunKey); }));
}

TEST(AppController, QuitStoresTheOpenLibrariesAndAWindowWithChangesAsksFirst)
{
    LibraryFolder folder;
    Launch launch;
    VLAppDefaults::ensureFirstRun(launch.scratch.defaults);
    launch.start();
    for (const char *name : {"Books", "Comics"}) {
        VLDocument *document = launch.documents.openDocument(folder.makeLibrary(name));
        launch.documents.makeWindowForDocument(document);
    }
    VLShellLibraryWindow *changed = launch.windows.last();
    changed->document().updateChangeCount();
    changed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(changed));

    // Quit from the menu, as a person does.
    VLMainMenu::actionForTag(changed->menuBar(), 1009)->trigger();
    const QVariantList archive = launch.scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    ASSERT_EQ(archive.size(), 2);
    EXPECT_EQ(archive.last().toMap().value("bookmarkData").toByteArray(),
        launch.documents.documentForPath(folder.path() + QStringLiteral("/Comics.vlbooklib"))->bookmarkData());
    EXPECT_TRUE(launch.windows.first().isNull() || !launch.windows.first()->isVisible());
    QMessageBox *question = openAlert(changed);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(launch.controller.isTerminating());

    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(changed->isVisible());
    EXPECT_EQ(launch.documents.documents().size(), 1);

    changed->close();
    question = openAlert(changed);
    ASSERT_NE(question, nullptr);
    QPointer<VLShellLibraryWindow> closing = changed;
    question->button(QMessageBox::Discard)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    EXPECT_TRUE(launch.documents.documents().isEmpty());
}

TEST(AppController, ClosingTheLastWindowKeepsItsLibraryForTheNextLaunch)
{
    LibraryFolder folder;
    Launch launch;
    const QString books = folder.makeLibrary("Books");
    launch.documents.makeWindowForDocument(launch.documents.openDocument(books));
    launch.windows.first()->close();
    const QVariantList archive = launch.scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(archive.first().toMap().value("bookmarkData").toByteArray(), books.toUtf8());
}

TEST(AppController, LaunchClearsStagingAndQuitKeepsStagingThatAnotherInstanceUses)
{
    const QString staging = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/left-over")));
    {
        Launch launch;
        launch.start();
        EXPECT_FALSE(QDir(staging).exists());
    }
    const QString again = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    VLTemporaryFolder otherInstance(VLTemporaryFolder::shared().path());
    Launch launch;
    launch.controller.applicationWillTerminate();
    EXPECT_TRUE(QDir(again).exists());
}

TEST(AppController, TheLibraryWindowListsTheItemsAndSelectsOneByOid)
{
    LibraryFolder folder;
    Launch launch;
    const QString books = folder.makeLibrary("Books");
    QStringList oids;
    {
        VLDocument *saved = launch.documents.openDocument(books);
        ASSERT_NE(saved, nullptr);
        for (const char *title : {"Dune", "Emma"})
            oids.append(saved->itemFromAttributeDictionary({{VLItem::titleKey, QString::fromUtf8(title)}})->oid());
        saved->mainList()->setItemOids(oids);
        saved->mainList()->updateListData();
        saved->updateChangeCount();
        QString error;
        ASSERT_TRUE(saved->saveDocument(&error)) << error.toStdString();
        launch.documents.closeDocument(saved);
    }
    VLDocument *document = launch.documents.openDocument(books);
    ASSERT_NE(document, nullptr);
    launch.documents.makeWindowForDocument(document);
    ASSERT_EQ(launch.windows.size(), 1);
    VLShellLibraryWindow *window = launch.windows.first();
    EXPECT_NE(window->findChild<QLabel *>()->text().indexOf(QStringLiteral("2 items")), -1);

    QListWidget *list = window->itemList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Dune"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Emma"));
    window->selectItemWithOid(oids.at(1));
    EXPECT_EQ(list->currentRow(), 1);
    window->selectItemWithOid(QStringLiteral("no-such-item"));
    EXPECT_EQ(list->currentRow(), 1);
}

TEST(AppController, ApplicationFoldersAreNamedVellumo)
{
    EXPECT_EQ(AppController::appPathName(), QStringLiteral("Vellumo"));
}

} // namespace
