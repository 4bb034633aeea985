#pragma once

class VLSmartListEntryController;

// What a smart-list rule row asks of the editor that holds it.
class VLSmartListEntryOwner
{
public:
    virtual ~VLSmartListEntryOwner() = default;

    // The row's add button: a new row at the end, whichever row asked.
    virtual void addEntry(VLSmartListEntryController *sender) = 0;
    // The row's remove button: that row goes.
    virtual void removeEntry(VLSmartListEntryController *entry) = 0;
};
