#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include "window/VLSheet.h"

class VLItem;

// The batch sheets: the kind's multiple-edit sheet, multiple add, backfill and clear attributes.
// Saving finishes with 1, cancelling with 0; the sheets that change items tell the document's
// window to refresh() after they did. The members that only some of the sheets answer do nothing
// by default.
class VLBatchSheet : public VLSheet
{
public:
    virtual void clear() = 0;
    // The selected items (multiple edit, backfill, clear attributes).
    virtual void handleItems(const QList<VLItem *> &items) { (void)items; }
    // The document's value caches (multiple edit).
    virtual void handleCacheDictionary(const QVariantMap &cacheDictionary) { (void)cacheDictionary; }
    // The sidebar row of the list the window shows, whose value caches a save rebuilds with the
    // library's (multiple edit); 0 is the library itself.
    virtual void handleSelectedListRow(int row) { (void)row; }
    // The attribute keys the user chose to fetch (backfill).
    virtual QStringList attributesToFetch() const { return {}; }
};
