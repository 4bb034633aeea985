#pragma once

#include <QList>

struct VLSortKey;

// What the library window's keyboard asks of the window beyond its narrow face: the dividers'
// limits, the sort that type-ahead follows, and the edit that Return starts.
class VLLibraryKeysOwner
{
public:
    virtual ~VLLibraryKeysOwner() = default;

    virtual double minimumLeftFrameWidth() const = 0;
    virtual double maximumLeftFrameWidth() const = 0;
    virtual double minimumTopFrameHeight() const = 0;
    virtual double maximumTopFrameHeight() const = 0;
    // Places the sidebar's divider at the width within its limits and lets the panes follow.
    virtual void setVerticalSplitViewWidth(double width) = 0;
    virtual void splitViewDidResizeSubviews() = 0;

    // The keys the shown items are sorted by, first key first; empty when unsorted.
    virtual const QList<VLSortKey> &currentSortedColumnDictArray() const = 0;
    // Edits the current item table's selected items.
    virtual void editItem() = 0;
};
