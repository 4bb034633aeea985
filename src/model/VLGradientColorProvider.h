#pragma once

#include <optional>

#include "model/VLGradientColors.h"

// Whoever holds the colours of a library's tables: the library document, and the window and sheet
// controllers whose windows hold gradient tables. Tables look for one among their data source, the
// data source's document and their window. It lives below both the document and the widgets, so
// that the one can answer what the other asks.
class VLGradientColorProvider
{
public:
    virtual ~VLGradientColorProvider() = default;

    // The selection colours; nothing when this owner has none.
    virtual std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() { return std::nullopt; }
};
