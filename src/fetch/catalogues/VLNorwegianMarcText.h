#pragma once

#include <QString>
#include <optional>

#include "fetch/catalogues/VLMarcFieldTable.h"

// A record of the Norwegian catalogue in its MARC text form, inside the "<pre>" block of the
// answer page: one field a line, "*", the tag, two indicator characters and the subfields, each
// begun by "$" and its code ("*24510$aTitel$bundertittel"). A line that does not begin with "*"
// continues the one before it.
class VLNorwegianMarcText
{
public:
    // The fields under their tags, each with "_indicator1" and "_indicator2" for the indicators
    // that are not blank; nothing for a blank text or one without the "<pre>" block.
    static std::optional<VLMarcFieldTable> read(const QString &text);

    static const QString firstIndicatorKey;
    static const QString secondIndicatorKey;
};
