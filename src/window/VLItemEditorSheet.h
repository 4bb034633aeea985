#pragma once

#include <QVariantMap>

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
};
