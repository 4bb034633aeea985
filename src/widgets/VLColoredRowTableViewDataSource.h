#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

#include "widgets/VLTableViewDataSource.h"

// A list an item is in, as the item table's "Lists" submenu names it.
struct VLListMenuEntry
{
    QString name;
    QVariant list; // handed back when the user picks the entry
};

// The context menu's commands that open a sheet, whose enabled state the owner decides as its menu
// bar does.
enum class VLItemMenuCommand { backfill, clearAttributes, print };

// What the item tables ask and tell the owner of the items (the library document, through its
// window). The context menu's commands act on the selected items. Every message is optional: the
// defaults stand for "does not answer", or do nothing.
class VLColoredRowTableViewDataSource : public VLTableViewDataSource
{
public:
    // A drag of rows ended, wherever it was dropped.
    virtual void stopDragging() { }

    // The web address of the one selected item; nothing when it has none.
    virtual std::optional<QUrl> urlOfSelectedItem() { return std::nullopt; }

    // Whether the menu offers the lists the selected item is in.
    virtual std::optional<bool> selectionAllowsShowInLists() { return std::nullopt; }

    // The lists, other than the library, that hold the selected item.
    virtual QList<VLListMenuEntry> listsThatSelectedItemIsIn() { return {}; }

    // Whether the context menu's command is enabled; nothing leaves it enabled.
    virtual std::optional<bool> validateItemMenuCommand(VLItemMenuCommand command)
    {
        Q_UNUSED(command);
        return std::nullopt;
    }

    virtual void editItem() { }
    virtual void backfillItems() { }
    virtual void clearAttributes() { }
    virtual void openSelectedRowsInBrowser() { }
    virtual void copySelectedItemsURLToPasteboard() { }
    virtual void lockItems() { }
    virtual void unlockItems() { }
    virtual void duplicateItems() { }
    // The tag tells the print command where it was asked from (1: the item table's menu).
    virtual void printItems(int tag) { Q_UNUSED(tag); }
    // A rating from 0 (none) to 5.
    virtual void setRatingOfItems(int rating) { Q_UNUSED(rating); }
    // An invalid list stands for the library itself.
    virtual void locateItemInList(const QVariant &list) { Q_UNUSED(list); }
};
