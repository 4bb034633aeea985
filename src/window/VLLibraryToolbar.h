#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QToolBar;
class QWidgetAction;
class VLLibraryToolbarOwner;
class VLUserDefaults;

// The toolbar of a library window: eleven items of its own and three kinds of space, the same
// identifiers for every kind of library (only the pictures follow the kind). The user chooses and
// orders the items; the choice and whether the toolbar is shown are kept in the user defaults under
// "Vell Toolbar", shared by every library window. Identifiers it does not know (from an older
// configuration) are left out.
class VLLibraryToolbar : public QObject
{
    Q_OBJECT

public:
    static const QString defaultsKey;
    // The keys of the kept configuration.
    static const QString itemIdentifiersKey;
    static const QString isShownKey;

    static const QString addItemIdentifier;
    static const QString getInfoIdentifier;
    static const QString addListIdentifier;
    static const QString addMultipleIdentifier;
    static const QString printIdentifier;
    static const QString importIdentifier;
    static const QString exportIdentifier;
    static const QString showDetailIdentifier;
    static const QString showOptionsIdentifier;
    static const QString playGameIdentifier;
    static const QString searchIdentifier;
    static const QString spaceIdentifier;
    static const QString flexibleSpaceIdentifier;
    static const QString separatorIdentifier;

    // One of the eleven items: its texts are keys of the default strings table, its picture a named
    // image in which "%1" stands for the kind ("Add-%1").
    struct Item
    {
        QString identifier;
        QString label;
        QString paletteLabel;
        QString toolTip;
        QString image;
    };

    // Every identifier the user may place, in the order the customize sheet offers them.
    static const QStringList &allowedItemIdentifiers();
    // A new window's items, in order.
    static const QStringList &defaultItemIdentifiers();
    // The item of an identifier; nothing for a space, a separator or an unknown identifier.
    static const Item *item(const QString &identifier);
    static bool isSpace(const QString &identifier);

    // Fills the toolbar with the kept configuration (or the default set) and keeps it current.
    VLLibraryToolbar(QToolBar &toolbar, VLLibraryToolbarOwner &owner, VLUserDefaults &defaults);
    ~VLLibraryToolbar() override;

    // The identifiers shown, in order.
    QStringList itemIdentifiers() const { return m_shown; }
    // Shows the items in the order given, skipping unknown identifiers, those the window lacks and
    // repeats of an item; spaces and separators may repeat. Keeps the choice in the user defaults.
    void setItemIdentifiers(const QStringList &identifiers);
    // What the window can offer: the allowed identifiers without the items it lacks.
    QStringList offeredItemIdentifiers() const;
    // The shown identifiers of the kept configuration, or the default set without one.
    QStringList keptItemIdentifiers() const;

    bool isShown() const;
    void setShown(bool shown);

    // Asks the window which items can be used and enables them accordingly.
    void validateItems();
    // The action of a shown item; nothing for spaces or an item not shown.
    QAction *actionForIdentifier(const QString &identifier) const;

private:
    QAction *makeAction(const QString &identifier);
    void fill(const QStringList &identifiers);
    void store();

    QToolBar &m_toolbar;
    VLLibraryToolbarOwner &m_owner;
    VLUserDefaults &m_defaults;
    QStringList m_shown;
    QHash<QString, QPointer<QAction>> m_actions;
    QList<QPointer<QAction>> m_spaces;
    QPointer<QWidgetAction> m_searchAction;
};
