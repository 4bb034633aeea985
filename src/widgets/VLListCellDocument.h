#pragma once

#include "model/VLGradientColorProvider.h"

class VLListTextField;

// What the sidebar's rows ask of the library document: the colours of a selected row, and who
// hears of a finished rename.
class VLListCellDocument : public VLGradientColorProvider
{
public:
    // The user finished editing a list's name in the field.
    virtual void listTextFieldDidEndEditing(VLListTextField *field) { Q_UNUSED(field); }
};
