/*
 * Opens a library window and gathers the text it offers the user: menu bar, item context menu,
 * detail sections and field labels, a new layout's name and the smart-list editor's buttons. Each
 * group goes as a string list through one shared check, which labels failures with the place the
 * titles came from. The steps share one window and document, so the layout and smart list added
 * late are there for whatever follows.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "TableRows.h"
#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "widgets/VLTwiddleView.h"
#include "window/VLDocumentDetailController.h"
#include "window/VLSmartListController.h"

namespace {

// Why a title shown to the user does not read as English, or nothing when it does: keys that
// were never given their English text carry a slash between choices, a note such as "(AUTO)",
// angle brackets, or start in lower case.
std::optional<std::string> notEnglish(const QString &title)
{
    // The first match wins, so "Show/Hide (AUTO)" is reported only as having a slash.
    if (title.contains(QLatin1Char('/')))
        return "a slash";
    if (title.contains(QStringLiteral("(AUTO)")))
        return "(AUTO)";
    if (title.contains(QLatin1Char('<')) || title.contains(QLatin1Char('>')))
        return "angle brackets";
    // The empty test must come before at(0). Titles starting with a digit or punctuation pass, so
    // "2 items" is accepted.
    if (!title.isEmpty() && title.at(0).isLetter() && !title.at(0).isUpper())
        return "a lower-case start";
    return std::nullopt;
}

void expectEnglish(const QStringList &titles, const char *where)
{
    // An empty list fails, since the loop below would otherwise pass without checking anything.
    EXPECT_FALSE(titles.isEmpty()) << where;
    for (const QString &title : titles) {
        const std::optional<std::string> fault = notEnglish(title);
        EXPECT_FALSE(fault.has_value()) << where << ": \"" << title.toStdString() << "\" has " << fault.value_or("");
    }
}

QStringList actionTitles(const QList<QObject *> &objects)
{
    QStringList titles;
    for (QObject *object : objects) {
        // The cast gives null for objects that are not actions, and those are skipped.
        auto *action = qobject_cast<QAction *>(object);
        if (action && !action->isSeparator() && !action->text().isEmpty())
            titles.append(action->text());
    }
    return titles;
}

TEST(EnglishStrings, EveryTitleTheWindowShowsReadsAsEnglish)
{
    WindowLibrary library;
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);

    expectEnglish(actionTitles(VLMainMenu::allMenuItemsAndSubmenus(window->menuBar())), "the menu bar");

    selectTableRows(window->itemsTableView(), {4});
    QMenu *context = window->itemsTableView()->menuForEvent(QPoint(5, 5));
    ASSERT_NE(context, nullptr);
    expectEnglish(actionTitles(VLMainMenu::allMenuItemsAndSubmenus(context)), "the item context menu");

    expectEnglish(VLTwiddleView::sectionTitles(), "the detail pane's sections");
    for (const char *kind : {"Book", "Album", "Movie", "Comic"}) {
        QStringList labels;
        for (const VLSingleItemDetailView::Field &field : VLDocumentDetailController::fieldsForItemType(kind))
            labels.append(field.label);
        expectEnglish(labels, kind);
    }

    window->addLayout();
    // Relies on the new layout being last in the document's list.
    expectEnglish({library.document->layouts().constLast().name()}, "a new layout");

    window->addSmartList();
    VLSmartListController *editor = window->smartListController();
    ASSERT_NE(editor, nullptr);
    QStringList buttons;
    // The search is recursive, so buttons inside nested containers count too.
    for (const QPushButton *button : editor->findChildren<QPushButton *>()) {
        if (!button->text().isEmpty())
            buttons.append(button->text());
    }
    expectEnglish(buttons, "the smart-list editor's buttons");
    EXPECT_TRUE(buttons.contains(QStringLiteral("Save")));
}

} // namespace
