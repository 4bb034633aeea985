#pragma once

#include <QString>

#include "window/VLSheet.h"

// The import chooser and the import sheets (delimited text, other programs' stores, first-version
// libraries). An import sheet tells the document's window to refresh() after importing and then
// finishes with 1; cancelling finishes with 0. The members that only some of the sheets answer do
// nothing by default.
class VLImportSheet : public VLSheet
{
public:
    // Empties the sheet (delimited text).
    virtual void clear() { }
    // Selects the chooser's first entry; an other program's import finds its source and shows its
    // item count.
    virtual void reset() { }
    // The chooser's chosen command name; empty without a valid choice.
    virtual QString selectorString() const { return {}; }
};
