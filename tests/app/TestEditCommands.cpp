/*
 * Checks which Edit menu items are enabled for the focused field or table, and that triggering
 * them acts on that widget. The items are brought up to date when the Edit menu announces that it
 * is about to show, so a test first sets focus, selection and clipboard, then sends that signal,
 * and only then reads or triggers an item. The clipboard is shared by the whole application, so a
 * test sets what it relies on. The last test repeats the path in real library windows.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "app/VLEditCommands.h"
#include "app/VLMainMenu.h"
#include "app/VLShellLibraryWindow.h"

namespace {

// A window with the application's menu bar, a text field and a table of three titles.
struct EditWindow
{
    QMainWindow window;
    // Bare pointers until they are added to the layout of the central widget, which makes them
    // children of the window and has them deleted with it.
    QLineEdit *field = new QLineEdit;
    QTableView *table = new QTableView;
    QStandardItemModel model {3, 1};

    EditWindow()
    {
        window.setMenuBar(VLMainMenu::build(&window));
        // Needs the menu bar to be set already: a main window without one would create an empty
        // bar here, with none of the menu's actions in it.
        new VLEditCommands(window.menuBar());
        auto *content = new QWidget(&window);
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(field);
        layout->addWidget(table);
        window.setCentralWidget(content);
        const char *titles[] = {"Dune", "Emma", "Ulysses"};
        for (int row = 0; row < 3; ++row)
            model.setItem(row, 0, new QStandardItem(QString::fromLatin1(titles[row])));
        table->setModel(&model);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        window.show();
        // Focus counts only in the active window, so the window is shown, waited for and made
        // active before any test sets the focus.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
    QAction *command(VLMenuTag tag) const { return VLMainMenu::actionForTag(window.menuBar(), tag); }
    // The Edit items enabled, as the person sees them on opening the menu.
    QStringList enabled() const
    {
        // Sending the signal by hand updates the items without opening a popup, which would wait
        // for input.
        Q_EMIT command(VLMenuTag::EditMenu)->menu()->aboutToShow();
        QStringList names;
        // The names come out in this order, so the expected lists have to be written in it too.
        const std::pair<VLMenuTag, const char *> items[] = {{VLMenuTag::Cut, "Cut"}, {VLMenuTag::Copy, "Copy"},
            {VLMenuTag::Paste, "Paste"}, {VLMenuTag::SelectAll, "Select All"}};
        for (const auto &[tag, name] : items) {
            if (command(tag)->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names;
    }
};

TEST(EditCommands, EachItemIsEnabledWhenTheFocusedFieldOrTableCanTakeIt)
{
    struct Case
    {
        const char *state;
        // Runs on a new window after the clipboard has been filled, so a case states only what
        // differs from that.
        std::function<void(EditWindow &)> setUp;
        QStringList enabled;
    };
    const Case cases[] = {
        {"an empty field, nothing to paste",
            [](EditWindow &edit) {
                // Takes away the text that the loop puts on the clipboard before each case;
                // otherwise Paste would be enabled.
                QGuiApplication::clipboard()->clear();
                edit.field->setFocus();
            },
            {}},
        {"an empty field, text to paste",
            [](EditWindow &edit) {
                QGuiApplication::clipboard()->setText(QStringLiteral("Emma"));
                edit.field->setFocus();
            },
            {"Paste"}},
        {"a field with its text chosen",
            [](EditWindow &edit) {
                edit.field->setText(QStringLiteral("Dune"));
                edit.field->setFocus();
                edit.field->selectAll();
            },
            {"Cut", "Copy", "Paste", "Select All"}},
        {"a read-only field with its text chosen",
            [](EditWindow &edit) {
                edit.field->setText(QStringLiteral("Dune"));
                // Cut and Paste would change the text, so they go, while Copy and Select All only
                // read or select it.
                edit.field->setReadOnly(true);
                edit.field->setFocus();
                edit.field->selectAll();
            },
            {"Copy", "Select All"}},
        {"a password field with its text chosen",
            [](EditWindow &edit) {
                edit.field->setText(QStringLiteral("secret"));
                // Hidden text must not reach the clipboard, so Cut and Copy are off even with
                // everything selected; Paste only puts text in and stays.
                edit.field->setEchoMode(QLineEdit::Password);
                edit.field->setFocus();
                edit.field->selectAll();
            },
            {"Paste", "Select All"}},
        {"a table with a current row",
            [](EditWindow &edit) {
                edit.table->setFocus();
                // Copy needs a row to take its text from. Paste stays off although the clipboard
                // holds text, since the table does not take any.
                edit.table->setCurrentIndex(edit.model.index(1, 0));
            },
            {"Copy", "Select All"}},
        {"a table that allows one row only",
            [](EditWindow &edit) {
                // With one row at most, selecting all is impossible, so only Copy is left.
                edit.table->setSelectionMode(QAbstractItemView::SingleSelection);
                edit.table->setFocus();
                edit.table->setCurrentIndex(edit.model.index(1, 0));
            },
            {"Copy"}},
    };
    for (const Case &c : cases) {
        // A new window for each case, so a read-only or password field does not carry over into
        // the next.
        EditWindow edit;
        QGuiApplication::clipboard()->setText(QStringLiteral("Emma"));
        c.setUp(edit);
        EXPECT_EQ(edit.enabled(), c.enabled) << c.state;
    }
}

TEST(EditCommands, TheItemsActOnTheFocusedFieldAndTable)
{
    EditWindow edit;
    edit.field->setText(QStringLiteral("Dune"));
    edit.field->setFocus();
    edit.field->selectAll();
    // Called for its effect and not its answer: a disabled action ignores being triggered, so the
    // items must be updated after the selection changes.
    edit.enabled();
    edit.command(VLMenuTag::Cut)->trigger();
    EXPECT_EQ(edit.field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Dune");
    edit.enabled();
    edit.command(VLMenuTag::Paste)->trigger();
    // The cursor stands behind the first insertion, so a second Paste appends and gives DuneDune.
    edit.command(VLMenuTag::Paste)->trigger();
    EXPECT_EQ(edit.field->text(), "DuneDune");
    // The field was empty at the last update, when there was nothing to select; now that it holds
    // text, Select All has to be switched on.
    edit.enabled();
    edit.command(VLMenuTag::SelectAll)->trigger();
    EXPECT_EQ(edit.field->selectedText(), "DuneDune");

    edit.table->setFocus();
    edit.table->setCurrentIndex(edit.model.index(2, 0));
    // The focus has moved from the field to the table, and the update makes the same actions serve
    // the new widget.
    edit.enabled();
    edit.command(VLMenuTag::Copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ulysses");
    // No update is needed in between, since copying changed neither the focus nor the table.
    edit.command(VLMenuTag::SelectAll)->trigger();
    EXPECT_EQ(edit.table->selectionModel()->selectedRows().size(), 3);
}

TEST(EditCommands, ALibraryWindowsMenuBarHasThemAndBringAllToFront)
{
    ScratchDefaults scratch;
    LibraryFolder folder;
    VLDocumentController documents {scratch.defaults};
    AppController controller {scratch.defaults, documents};
    QList<VLShellLibraryWindow *> windows;
    for (const char *name : {"Books", "More Books"}) {
        VLDocument *document = documents.openDocument(folder.makeLibrary(QString::fromLatin1(name)));
        ASSERT_NE(document, nullptr);
        windows << new VLShellLibraryWindow(*document, documents, controller);
        windows.last()->show();
    }
    VLShellLibraryWindow *window = windows.first();
    // Each library window has its own menu bar, so actions are looked up in the bar of the window
    // under test.
    QAction *front = VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::BringAllToFront);
    EXPECT_TRUE(front->isEnabled());
    front->trigger();
    for (VLShellLibraryWindow *each : windows)
        EXPECT_TRUE(each->isVisible());

    // A field of a library window takes the Edit menu's commands.
    auto *search = new QLineEdit(window);
    search->setText(QStringLiteral("Dune"));
    search->show();
    QApplication::setActiveWindow(window);
    search->setFocus();
    search->selectAll();
    // The window must be active and the field focused and selected by now, as this is the moment
    // when Copy's state is decided.
    Q_EMIT VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::EditMenu)->menu()->aboutToShow();
    EXPECT_TRUE(VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::Copy)->isEnabled());
    VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::Copy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Dune");
    // The windows were built on references to the documents and both controllers, so they are
    // deleted while those still exist. The search field goes with its window.
    qDeleteAll(windows);
}

} // namespace
