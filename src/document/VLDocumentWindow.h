#pragma once

// What the subsystems that change a library's items from outside its window (the batch and import
// sheets, the scan window, drops) ask of that window. A library without a window ignores them.
class VLDocumentWindow
{
public:
    virtual ~VLDocumentWindow() = default;

    // The items changed: the item tables take in their new number of rows.
    virtual void refresh() = 0;
    // The scan window added an item to this library.
    virtual void doneAddingVideoScannedItem() = 0;
};
