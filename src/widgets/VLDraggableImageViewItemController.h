#pragma once

// What the cover well tells the item editor that owns it. Every message is optional: an owner
// overrides the ones it answers.
class VLDraggableImageViewItemController
{
public:
    virtual ~VLDraggableImageViewItemController() = default;

    // Sent after a paste changed the cover, so the editor can show its remove-cover button.
    virtual void updateRemoveCoverButton() { }
    // Sent after a cover was dropped on the well.
    virtual void dropOnCoverView() { }
};
