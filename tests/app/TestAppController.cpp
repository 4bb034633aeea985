/*
 * Drives the application's controller, its documents and its library windows together, from launch
 * and reopening through menus and dialogs to closing and quitting. Most tests build a Launch, put
 * settings in place, call start() where the launch itself matters, and then act through menu
 * entries, buttons and timers as a person would. The settings are the state that ties the steps
 * together: a launch reads the first-run flag and the stored libraries from them, and closing or
 * quitting writes the libraries back. Windows may delete themselves once closed, so they are
 * watched through QPointer and waited for with the event loop running.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryManagerController.h"
#include "app/VLLibraryOpeningWindow.h"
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
    // The order of these members matters: the documents refer to the settings, and the controller
    // to both. Destruction runs backwards, so nothing outlives what it refers to.
    ScratchDefaults scratch;
    VLDocumentController documents {scratch.defaults};
    AppController controller {scratch.defaults, documents};
    // In order of making. A window that deletes itself leaves a null entry and the list does not
    // shrink, so indexes stay valid: with two windows made and the second gone, size() is still 2
    // and last() is null.
    QList<QPointer<VLShellLibraryWindow>> windows;

    Launch()
    {
        // Installed in the constructor, before start(), because a launch that reopens libraries
        // already needs windows for them.
        documents.setWindowMaker([this](VLDocument *document) {
            auto *window = new VLShellLibraryWindow(*document, documents, controller);
            windows.append(window);
            window->show();
        });
    }
    ~Launch()
    {
        // Deleting a null pointer does nothing, so windows that are already gone need no check.
        // This runs before the members are destroyed, while the documents and the controller that
        // the windows refer to still exist.
        for (VLShellLibraryWindow *window : windows)
            delete window;
    }
    // Settings that are to steer the launch must be written before this call. Without the
    // first-run flag it counts as the very first launch, so most tests call ensureFirstRun
    // beforehand.
    void start()
    {
        AppController::initialize(scratch.defaults);
        controller.applicationDidFinishLaunching();
    }
};

// The alert may come up only after some turns of the event loop, so it is waited for. Null means
// that none became visible in time; callers assert on that before they press a button.
QMessageBox *openAlert(QWidget *window)
{
    QMessageBox *alert = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        alert = window->findChild<QMessageBox *>();
        return alert && alert->isVisible();
    });
    // The flag decides, not the pointer: after a timeout the pointer may still name an alert that
    // exists but is not visible.
    return shown ? alert : nullptr;
}

TEST(AppController, VeryFirstLaunchAsksForALibraryAndReopensNothing)
{
    LibraryFolder folder;
    Launch launch;
    // A real library is stored as open, so the empty document list at the end shows that a first
    // run passes it over, not that there was nothing to reopen.
    launch.scratch.defaults.setObject(VLAppDefaults::openLibrariesKey,
        QVariantList {QVariantMap {{"bookmarkData", folder.makeLibrary("Books").toUtf8()}, {"isMiniaturized", false}}});
    QSignalSpy chooser(&launch.controller, &AppController::newLibraryRequested);
    // The chooser finds the first run already handled.
    QObject scope; // ends the connection before the locals it writes to
    // The spy below only counts the signal. This connection looks at the flag at the moment of the
    // signal, which a check after start() could not tell from a flag set later.
    QObject::connect(&launch.controller, &AppController::newLibraryRequested,
        &scope, [&launch] { EXPECT_TRUE(launch.scratch.defaults.boolForKey(VLAppDefaults::firstRunKey)); });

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
    // Marks the first run as handled, which makes the start() below a later launch.
    VLAppDefaults::ensureFirstRun(defaults);
    // The first two keys are expected to go and the locale to stay, so the test also notices a
    // cleanup that removes too much.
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
    // windowTitle() returns the text with Qt's "[*]" placeholder still in it; Qt replaces it only
    // in the title on screen.
    EXPECT_EQ(launch.windows.first()->windowTitle(), QStringLiteral("Books[*]"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(launch.windows.first()));
}

TEST(AppController, FirstRunCountsAsHandledAfterTheDelay)
{
    Launch launch;
    // With no delay the deferred step is due as soon as the event loop runs, which happens in the
    // wait below and not within start().
    launch.controller.setFirstRunDelay(0);
    VLAppDefaults::ensureFirstRun(launch.scratch.defaults);
    launch.start();
    // As if the first run had been reset while running.
    launch.scratch.defaults.removeObject(VLAppDefaults::firstRunKey);
    // The flag was removed after start() returned, so only the deferred step can have set it
    // again.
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
    // Only "Comics" gets unsaved changes; "Books" stays unchanged and is expected to close without
    // a question.
    changed->document().updateChangeCount();
    changed->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(changed));

    // Quit from the menu, as a person does.
    VLMainMenu::actionForTag(changed->menuBar(), 1009)->trigger();
    // Read before any question is answered: quitting stores both libraries first and only then
    // waits for the window with changes.
    const QVariantList archive = launch.scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    ASSERT_EQ(archive.size(), 2);
    EXPECT_EQ(archive.last().toMap().value("bookmarkData").toByteArray(),
        launch.documents.documentForPath(folder.path() + QStringLiteral("/Comics.vlbooklib"))->bookmarkData());
    // The unchanged window may be deleted already or merely hidden, depending on how far its
    // closing has come; either will do.
    EXPECT_TRUE(launch.windows.first().isNull() || !launch.windows.first()->isVisible());
    QMessageBox *question = openAlert(changed);
    ASSERT_NE(question, nullptr);
    // Window modal, so the question blocks its own library window and leaves the others usable.
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    // The question is the alert's text, which no window manager cuts short as it does titles.
    EXPECT_EQ(question->text(), QStringLiteral("Do you want to save the changes made to “Comics”?"));
    EXPECT_EQ(question->informativeText(), QStringLiteral("Your changes will be lost if you don’t save them."));
    EXPECT_FALSE(launch.controller.isTerminating());

    // Cancelling keeps this window and its library. "Books" has closed meanwhile, which leaves one
    // document of the two.
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(changed->isVisible());
    EXPECT_EQ(launch.documents.documents().size(), 1);

    // The cancelled quit leaves no answer behind, so closing the window by hand has to ask again.
    changed->close();
    question = openAlert(changed);
    ASSERT_NE(question, nullptr);
    // The window deletes itself after the answer, so the wait goes through a guarded pointer that
    // turns null; the plain one would dangle.
    QPointer<VLShellLibraryWindow> closing = changed;
    question->button(QMessageBox::Discard)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    EXPECT_TRUE(launch.documents.documents().isEmpty());
}

// Libraries with unsaved changes, each in its window, the first window in front; the library
// manager open beside them when asked.
struct ChangedLibraries
{
    // Declared before the launch, so the folder with the packages is removed only after the
    // documents opened from it are gone.
    LibraryFolder folder;
    Launch launch;

    ChangedLibraries(int count, bool withManager)
    {
        VLAppDefaults::ensureFirstRun(launch.scratch.defaults);
        // The library search and the caches are kept within the test's folder, so the manager
        // finds only these libraries. Both are set before the launch starts.
        launch.controller.setLibrarySearchRoots({folder.path()});
        launch.controller.setCachesFolder(folder.path() + QStringLiteral("/caches"));
        launch.start();
        for (int index = 0; index < count; ++index) {
            VLDocument *document = launch.documents.openDocument(folder.makeLibrary(QStringLiteral("Library %1").arg(index)));
            launch.documents.makeWindowForDocument(document);
            document->updateChangeCount();
        }
        if (withManager)
            launch.controller.showLibraryManagerPanel();
        // The windows made later, and the manager, come up after the first one, so it is brought
        // to the front explicitly. Tests rely on this: the front window's library is stored last.
        launch.windows.first()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(launch.windows.first()));
    }
    QVariantList storedLibraries() const { return launch.scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey); }
};

// Each window's question is answered in turn, the front window's last: the libraries stored at
// the quit all stay stored, and the quit ends once the last window has closed.
TEST(AppController, QuitWithSeveralChangedLibrariesStoresEveryOneWhoeverAnswersLast)
{
    struct Case
    {
        int libraries;
        bool withManager;
    };
    // Two and four libraries, each without and with the manager, so that neither one closing in
    // between nor the extra window may change what is stored.
    for (const Case &c : {Case {2, false}, Case {4, false}, Case {2, true}, Case {4, true}}) {
        SCOPED_TRACE(testing::Message() << c.libraries << " libraries, manager " << c.withManager);
        ChangedLibraries changed(c.libraries, c.withManager);
        Launch &launch = changed.launch;
        VLMainMenu::actionForTag(launch.windows.first()->menuBar(), 1009)->trigger();
        // The list as stored at the moment of quitting, kept for comparison after all windows have
        // closed.
        const QVariantList atQuit = changed.storedLibraries();
        ASSERT_EQ(atQuit.size(), c.libraries);
        // The front window's library comes last in the list although it was opened first.
        EXPECT_EQ(atQuit.last().toMap().value("bookmarkData").toByteArray(),
            launch.windows.first()->document().bookmarkData());

        // Counts down so that index 0, the front window, is answered last. With four libraries the
        // order is 3, 2, 1, 0; qsizetype is signed, so the loop can end at -1.
        for (qsizetype index = launch.windows.size() - 1; index >= 0; --index) {
            QPointer<VLShellLibraryWindow> window = launch.windows.at(index);
            ASSERT_FALSE(window.isNull());
            QMessageBox *question = openAlert(window);
            ASSERT_NE(question, nullptr);
            // While a question is open the quit is still pending, whichever window it belongs to.
            EXPECT_FALSE(launch.controller.isTerminating());
            question->button(QMessageBox::Save)->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return launch.controller.isTerminating(); }));
        // Each library closed on the way could have dropped out of the stored list; it must equal
        // the list taken at the quit.
        EXPECT_EQ(changed.storedLibraries(), atQuit);
    }
}

// The manager is no library window: once the library's question is answered the program ends.
TEST(AppController, QuitEndsTheProgramOnceTheLibraryWindowsCloseWithTheManagerOpen)
{
    ChangedLibraries changed(1, true);
    Launch &launch = changed.launch;
    QPointer<VLShellLibraryWindow> window = launch.windows.first();
    // Copied now, because the window and its document are gone by the time of the comparison.
    const QByteArray bookmark = window->document().bookmarkData();
    // Queued, not called, so that it runs inside the exec() below and can really end that loop.
    QTimer::singleShot(0, &launch.controller, &AppController::terminate);
    // Saves as soon as the question shows.
    QTimer answer;
    // The test is blocked in exec(), so a timer answers in its place, looking every 10 ms. The
    // window is checked first, as the timer may fire again after it has closed.
    QObject::connect(&answer, &QTimer::timeout, &answer, [&window] {
        QMessageBox *question = window ? window->findChild<QMessageBox *>() : nullptr;
        if (question && question->isVisible())
            question->button(QMessageBox::Save)->click();
    });
    answer.start(10);
    // Only ends a loop that the quit wrongly left running.
    QTimer guard;
    // The exit code tells the two endings apart: 0 from a proper quit, 1 when this timer had to
    // end the loop after ten seconds.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(launch.controller.libraryManager()->isVisible());
    const QVariantList stored = changed.storedLibraries();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toMap().value("bookmarkData").toByteArray(), bookmark);
    // The manager is hidden by the quit, yet the settings must still say that it was open.
    EXPECT_TRUE(launch.scratch.defaults.boolForKey(VLAppDefaults::libraryManagerWindowKey));
}

// The entries of a menu that follow its last separator, or all of them when it has none.
QStringList titlesAfterLastSeparator(const QMenu *menu, QAction **checked = nullptr)
{
    QStringList titles;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            // Starting over at each separator leaves only the last section: entries A, B, a
            // separator and C give just C.
            titles.clear();
            continue;
        }
        titles.append(action->text());
        // The pointer is written only when a checked entry is found, so callers preset it to null
        // and can tell that there was none.
        if (checked && action->isChecked())
            *checked = action;
    }
    return titles;
}

TEST(AppController, LibrariesNamedAlikeAreToldApartAndAChangedOneIsMarked)
{
    LibraryFolder first;
    LibraryFolder second;
    Launch launch;
    VLAppDefaults::ensureFirstRun(launch.scratch.defaults);
    launch.start();
    // Two libraries share a name but lie in different folders, and the third has a name of its
    // own; this order is also the order of opening.
    const QStringList paths {first.makeLibrary("Sample"), second.makeLibrary("Sample"), first.makeLibrary("Music")};
    for (const QString &path : paths)
        launch.documents.makeWindowForDocument(launch.documents.openDocument(path));
    ASSERT_EQ(launch.windows.size(), 3);
    const QString firstFolder = QDir::toNativeSeparators(QFileInfo(paths.at(0)).absolutePath());
    const QString secondFolder = QDir::toNativeSeparators(QFileInfo(paths.at(1)).absolutePath());
    VLShellLibraryWindow *window = launch.windows.at(1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The Window menu lists the library windows, however often it opens.
    QMenu *windowMenu = VLMainMenu::actionForTag(window->menuBar(), 7000)->menu();
    for (int opening = 0; opening < 2; ++opening) {
        // Emitting the signal lets the menu refill itself without popping up, which would grab the
        // input.
        Q_EMIT windowMenu->aboutToShow();
        QAction *checked = nullptr;
        // Listed in order of opening. Only the two alike carry their folder, and the check mark is
        // on the second, the active window.
        EXPECT_EQ(titlesAfterLastSeparator(windowMenu, &checked),
            (QStringList {"Sample — " + firstFolder, "Sample — " + secondFolder, "Music"}));
        ASSERT_NE(checked, nullptr);
        EXPECT_EQ(checked->text(), "Sample — " + secondFolder);
    }
    // The last entry is "Music", so triggering it must bring the third window to the front.
    windowMenu->actions().constLast()->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(launch.windows.at(2)));

    // Open Recent, newest first, names the folder only where names repeat.
    QMenu *recentMenu = VLMainMenu::actionForTag(window->menuBar(), 2003)->menu();
    Q_EMIT recentMenu->aboutToShow();
    QStringList recent;
    // Only the entries before the first separator are recent libraries.
    for (QAction *action : recentMenu->actions()) {
        if (action->isSeparator())
            break;
        recent.append(action->text());
    }
    EXPECT_EQ(recent, (QStringList {"Music", "Sample — " + secondFolder, "Sample — " + firstFolder}));

    // Qt's modified mark follows the library's unsaved changes.
    EXPECT_TRUE(window->windowTitle().endsWith("[*]"));
    EXPECT_FALSE(window->isWindowModified());
    // The mark has to follow at once in both directions: set by a change, cleared by a successful
    // save.
    window->document().updateChangeCount();
    EXPECT_TRUE(window->isWindowModified());
    QString error;
    ASSERT_TRUE(window->document().saveDocument(&error)) << error.toStdString();
    EXPECT_FALSE(window->isWindowModified());
}

// File ▸ Open…'s dialog, once it lists the folder's library package; the package's row in its list.
QFileDialog *openDialogShowing(AppController &controller, const QString &package, QModelIndex *row)
{
    // The dialog is not handed back by the controller, so it is looked up among the visible
    // top-level windows. The call returns null when the dialog, its list or the package's row is
    // not found.
    controller.openDocument();
    QFileDialog *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QFileDialog *>(widget); candidate && candidate->isVisible())
            dialog = candidate;
    }
    if (!dialog)
        return nullptr;
    dialog->setDirectory(QFileInfo(package).absolutePath());
    // This is the object name of the list inside Qt's own file dialog; a dialog drawn by the
    // platform has no such child.
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    if (!list)
        return nullptr;
    // Qt's file system model reads a folder in the background, so the rows appear some time after
    // setDirectory and have to be polled for.
    const bool listed = QTest::qWaitFor([&] {
        QAbstractItemModel *model = list->model();
        for (int index = 0; index < model->rowCount(list->rootIndex()); ++index) {
            const QModelIndex candidate = model->index(index, 0, list->rootIndex());
            if (candidate.data().toString() == QFileInfo(package).fileName()) {
                *row = candidate;
                return true;
            }
        }
        return false;
    });
    return listed ? dialog : nullptr;
}

TEST(AppController, ALibraryChosenInTheOpenDialogOpensByDoubleClickOrChoose)
{
    for (const bool doubleClick : {true, false}) {
        LibraryFolder folder;
        const QString package = folder.makeLibrary(QStringLiteral("Sample"));
        Launch launch;
        QModelIndex row;
        QFileDialog *dialog = openDialogShowing(launch.controller, package, &row);
        ASSERT_NE(dialog, nullptr) << doubleClick;
        // Guarded because the dialog may delete itself once a file is accepted; the wait below
        // accepts both a deleted and a hidden dialog.
        const QPointer<QFileDialog> open = dialog;
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        // visualRect is in the viewport's coordinates, which is why the clicks go to the viewport
        // and not to the list itself.
        const QPoint at = list->visualRect(row).center();
        if (doubleClick) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            // A single click only selects the package; the button then has to accept it as a file
            // instead of entering it as a folder.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            ASSERT_NE(buttons, nullptr);
            QPushButton *choose = buttons->button(QDialogButtonBox::Open);
            ASSERT_NE(choose, nullptr);
            choose->click();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); })) << doubleClick;
        VLDocument *document = launch.documents.documentForPath(package);
        ASSERT_NE(document, nullptr) << doubleClick;
        EXPECT_NE(launch.documents.windowForDocument(document), nullptr) << doubleClick;
    }
}

// Writes down, when a library's opening window is shown, how many libraries were open then, and
// every step its bar shows; closes it, as a person cancelling the open, when its bar shows the
// step given.
class OpeningWindowWatch : public QObject
{
public:
    OpeningWindowWatch(VLDocumentController &documents)
        : m_documents(documents)
    {
        // Filtering at the application sees the events of its objects wherever they come from, so
        // the opening window, made deep inside openLibrary, need not be known in advance.
        qApp->installEventFilter(this);
    }
    ~OpeningWindowWatch() override { qApp->removeEventFilter(this); }

    QPointer<VLLibraryOpeningWindow> window;
    // Stays -1 when no opening window was shown.
    qsizetype librariesOpenWhenShown = -1;
    QList<int> steps;
    int maximum = 0;
    // A test sets this to cancel at a step; -1 is for watches that let the open run to its end.
    int closeAtStep = -1;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *opening = qobject_cast<VLLibraryOpeningWindow *>(object);
        // Only the first opening window is watched, and showing it again does not connect a second
        // time, which would record each step twice.
        if (opening && event->type() == QEvent::Show && !window) {
            window = opening;
            librariesOpenWhenShown = m_documents.documents().size();
            QObject::connect(opening->progressBar(), &QProgressBar::valueChanged, this, [this, opening](int value) {
                steps.append(value);
                // Read along with each step, since the window and its bar are gone by the time a
                // test compares them.
                maximum = opening->progressBar()->maximum();
                if (value == closeAtStep)
                    opening->close();
            });
        }
        // The event is only observed; returning true would keep it from reaching the window.
        return false;
    }

private:
    VLDocumentController &m_documents;
};

TEST(AppController, ALargeLibraryShowsAWindowAtOnceWithItsProgressUntilItsOwnIsUp)
{
    LibraryFolder folder;
    Launch launch;
    {
        // A small library opens without one.
        OpeningWindowWatch watch(launch.documents);
        ASSERT_NE(launch.controller.openLibrary(folder.makeLibrary("Small")), nullptr);
        EXPECT_TRUE(watch.window.isNull());
    }
    // With a threshold of 0 even this tiny library counts as large.
    launch.documents.setOpeningWindowThreshold(0);
    OpeningWindowWatch watch(launch.documents);
    VLDocument *document = launch.controller.openLibrary(folder.makeLibrary("Large"));
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(watch.window.isNull());
    // The one open library is "Small" from the block above. A count of 2 would mean that "Large"
    // was open before its window showed.
    EXPECT_EQ(watch.librariesOpenWhenShown, 1) << "shown before the library was read";
    EXPECT_EQ(watch.window->windowTitle(), "Large");
    ASSERT_GE(watch.steps.size(), 3);
    EXPECT_TRUE(std::is_sorted(watch.steps.cbegin(), watch.steps.cend()));
    EXPECT_EQ(watch.steps.last(), watch.maximum) << "full once the library's window is there";
    EXPECT_NE(launch.documents.windowForDocument(document), nullptr);
    // The controller has already let go of the opening window here, though the window itself is
    // deleted only once the event loop runs.
    EXPECT_EQ(launch.documents.openingWindowForDocument(document), nullptr);
    // It gives way to the library's window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.window.isNull(); }));
}

TEST(AppController, ClosingTheOpeningWindowCancelsTheOpenAndLeavesNothingOpen)
{
    LibraryFolder folder;
    Launch launch;
    const QString path = folder.makeLibrary("Large");
    launch.documents.setOpeningWindowThreshold(0);
    {
        OpeningWindowWatch watch(launch.documents);
        // Once the store is repaired and the main list read, with the items still to come.
        watch.closeAtStep = 1;
        // The watch closes the window from within this call, so the cancelled open is reported by
        // the null result.
        EXPECT_EQ(launch.controller.openLibrary(path), nullptr);
        EXPECT_EQ(watch.steps, QList<int>({1})) << "nothing more read once cancelled";
        EXPECT_TRUE(launch.documents.documents().isEmpty());
        EXPECT_TRUE(launch.windows.isEmpty());
        EXPECT_TRUE(launch.documents.recentDocumentPaths().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.window.isNull(); }));
    }
    const QWidgetList shown = QApplication::topLevelWidgets();
    // The open gave null just as a failed one would, so this makes sure that no message box came
    // up for it.
    EXPECT_TRUE(std::none_of(shown.cbegin(), shown.cend(),
        [](const QWidget *widget) { return widget->isVisible() && qobject_cast<const QMessageBox *>(widget); }))
        << "a cancelled open is no error";
    // The library was let go of whole: it opens again.
    OpeningWindowWatch watch(launch.documents);
    VLDocument *document = launch.controller.openLibrary(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(watch.steps.last(), watch.maximum);
    EXPECT_NE(launch.documents.windowForDocument(document), nullptr);
}

TEST(AppController, TheOpeningWindowRunsTheEventLoopAndSaysWhenItWasClosed)
{
    QPointer<VLLibraryOpeningWindow> opening = new VLLibraryOpeningWindow(QStringLiteral("Large.vlbooklib"));
    opening->show();
    bool ran = false;
    QObject scope; // ends the timer before the local it writes to
    QTimer::singleShot(0, &scope, [&ran] { ran = true; });
    // The result says whether to go on: true while the window is open, false once it has been
    // closed.
    EXPECT_TRUE(opening->showProgress(1, 3));
    EXPECT_TRUE(ran) << "the event loop ran within the step";
    EXPECT_EQ(opening->progressBar()->value(), 1);
    opening->close();
    // The object still exists right after close(), so the code that is reading the library can
    // learn of the cancel from this call; deletion follows only in the event loop.
    EXPECT_FALSE(opening->showProgress(2, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opening.isNull(); }));
}

TEST(AppController, ClosingTheLastWindowKeepsItsLibraryForTheNextLaunch)
{
    LibraryFolder folder;
    Launch launch;
    const QString books = folder.makeLibrary("Books");
    launch.documents.makeWindowForDocument(launch.documents.openDocument(books));
    // The library has no unsaved changes, so the window closes without a question.
    launch.windows.first()->close();
    const QVariantList archive = launch.scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(archive.first().toMap().value("bookmarkData").toByteArray(), books.toUtf8());
}

TEST(AppController, LaunchClearsStagingAndQuitKeepsStagingThatAnotherInstanceUses)
{
    const QString staging = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    // Something is put into the staging folder, so that its absence after the launch shows that
    // the launch removed it with its contents.
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/left-over")));
    {
        Launch launch;
        launch.start();
        EXPECT_FALSE(QDir(staging).exists());
    }
    const QString again = VLTemporaryFolder::shared().subfolder(QStringLiteral("VellumoImages"));
    // A second holder of the same folder, standing for another running instance. It has to live
    // until the check at the end.
    VLTemporaryFolder otherInstance(VLTemporaryFolder::shared().path());
    Launch launch;
    // Called directly, as the end of the program would, without ending the test run.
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
        // Closed after saving, so that the items listed below come from the store and not from the
        // document that made them.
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
    // An unknown oid must leave the selection as it was, on row 1, and not clear it.
    window->selectItemWithOid(QStringLiteral("no-such-item"));
    EXPECT_EQ(list->currentRow(), 1);
}

TEST(AppController, ApplicationFoldersAreNamedVellumo)
{
    EXPECT_EQ(AppController::appPathName(), QStringLiteral("Vellumo"));
}

} // namespace
