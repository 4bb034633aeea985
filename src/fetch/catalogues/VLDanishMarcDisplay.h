#pragma once

#include <QString>
#include <optional>

#include "fetch/catalogues/VLMarcFieldTable.h"

// The MARC display of a record in the Danish catalogue: an HTML table with one row per field, the
// tag and its indicators in one cell ("24500") and the value in the next, its subfields each
// begun by "|" and the subfield code ("|a Titel |c undertitel"). A value without "|" is kept
// whole under "indicator".
class VLDanishMarcDisplay
{
public:
    // The table of the page's rows, under their tag cells as written; nothing for a blank text.
    static std::optional<VLMarcFieldTable> read(const QString &text);

    static const QString indicatorKey;
};
