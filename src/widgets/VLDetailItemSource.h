#pragma once

class VLItem;
class VLItemChangeNotifier;

// What a view around a detail pane offers the panes inside it: the item it shows and word of every
// change to it. The panes find the nearest enclosing view that is one.
class VLDetailItemSource
{
public:
    virtual ~VLDetailItemSource() = default;

    // The shown item; nullptr while none is shown.
    virtual VLItem *shownItem() const = 0;
    // Emits itemChanged() when shownItem() answers another item or that item's values change.
    virtual VLItemChangeNotifier *itemChangeNotifier() = 0;
};
