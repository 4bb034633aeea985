#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

#include "window/VLSheet.h"

class VLItem;

// The kind's item editor as the library window drives it. Saving stores the item (a new one is
// created and entered in the library by the editor) and finishes with 1; cancelling with 0. Its
// previous and next buttons page through the window's nextOid() and previousOid().
class VLItemEditorSheet : public VLSheet
{
public:
    // Empties the editor's working values and its fields.
    virtual void clear() = 0;
    // The document's value caches, which the editor completes from.
    virtual void handleCacheDictionary(const QVariantMap &cacheDictionary) = 0;
    // true to add a new item, false to edit the one handleItem() gives.
    virtual void handleIsAdding(bool adding) = 0;
    virtual void prepareToOpen() = 0;
    virtual void handleItem(VLItem *item) = 0;
    // The window's order of items, which Previous and Next page through: the oid after (or before)
    // the given one, empty at the end or for an oid the window does not show.
    using NeighbourOid = std::function<QString(const QString &oid)>;
    virtual void handleNeighbourOids(NeighbourOid next, NeighbourOid previous)
    {
        Q_UNUSED(next);
        Q_UNUSED(previous);
    }
    // Whether an item was saved since the sheet was opened (paging saves one), so that the window
    // shows the new values even when the sheet is then cancelled.
    virtual bool hasSavedSinceOpening() const { return false; }
};
