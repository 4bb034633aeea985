/*
 * Keeps the recent searches in memory and a menu that mirrors them. On Return the text joins the
 * list and the menu is rebuilt before the signal goes out, so a receiver already finds the search
 * among the recents. The menu does not read the list when it opens: a change to the list has to be
 * followed by rebuildMenu().
 */
#include "widgets/VLSearchField.h"

#include <QAction>
#include <QMenu>

#include "platform/VLLocalizedString.h"

VLSearchField::VLSearchField(QWidget *parent)
    : QLineEdit(parent)
    , m_menu(new QMenu(this))
{
    setClearButtonEnabled(true);
    setPlaceholderText(VLLocalizedString(QStringLiteral("Search")));
    QAction *menuAction = addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    connect(menuAction, &QAction::triggered, this, [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        addRecentSearch(text());
        Q_EMIT searchFieldAction(text());
    });
    rebuildMenu();
}

void VLSearchField::addRecentSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    // Removing first keeps a repeated search single: with a, b, c in the list, sending c gives c,
    // a, b.
    m_recentSearches.removeAll(text);
    m_recentSearches.prepend(text);
    while (m_recentSearches.size() > maximumRecentSearches)
        m_recentSearches.removeLast();
    rebuildMenu();
}

void VLSearchField::clearRecentSearches()
{
    m_recentSearches.clear();
    rebuildMenu();
}

void VLSearchField::rebuildMenu()
{
    m_menu->clear();
    m_menu->addAction(VLLocalizedString(QStringLiteral("Recent Searches")))->setEnabled(false);
    if (m_recentSearches.isEmpty())
        m_menu->addAction(VLLocalizedString(QStringLiteral("No recent searches")))->setEnabled(false);
    for (const QString &recent : std::as_const(m_recentSearches))
        connect(m_menu->addAction(recent), &QAction::triggered, this, [this, recent] { setText(recent); });
    m_menu->addSeparator();
    connect(m_menu->addAction(VLLocalizedString(QStringLiteral("Clear Recent Searches"))), &QAction::triggered, this,
        [this] { clearRecentSearches(); });
}
