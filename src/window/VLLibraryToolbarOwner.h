#pragma once

#include <QString>

class QWidget;

// What the library toolbar asks of the window it serves.
class VLLibraryToolbarOwner
{
public:
    virtual ~VLLibraryToolbarOwner() = default;

    // "Book", "Album", "Movie" or "Comic": the kind whose pictures the items show.
    virtual QString toolbarItemType() const = 0;
    // Whether the window has the item's command at all; an item it lacks is neither shown nor
    // offered.
    virtual bool answersToolbarItem(const QString &identifier) const = 0;
    // Whether the item can be used now.
    virtual bool validateToolbarItem(const QString &identifier) const = 0;
    // The item was clicked.
    virtual void performToolbarItem(const QString &identifier) = 0;
    // The view of the search item; the toolbar shows it but does not own it.
    virtual QWidget *toolbarSearchField() const = 0;
};
