#pragma once

#include <QLineEdit>
#include <QStringList>

class QMenu;

// A one-line search text with a clear button and a menu of the recent searches, newest first. A
// search becomes recent when it is sent with Return; the recents last as long as the field.
class VLSearchField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int maximumRecentSearches = 10;

    explicit VLSearchField(QWidget *parent = nullptr);

    const QStringList &recentSearches() const { return m_recentSearches; }
    void addRecentSearch(const QString &text);
    void clearRecentSearches();
    // The menu as it would open now: a title, the recents or a note that there are none, and the
    // command that clears them. Choosing a recent puts it into the field.
    QMenu *searchMenu() const { return m_menu; }

Q_SIGNALS:
    // Return was pressed: the whole text is sent, as it is.
    void searchFieldAction(const QString &text);

private:
    void rebuildMenu();

    QMenu *m_menu;
    QStringList m_recentSearches;
};
