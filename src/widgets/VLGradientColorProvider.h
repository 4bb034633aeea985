#pragma once

#include <optional>

#include "widgets/VLGradientColors.h"

// Whoever holds the colours of a library's tables: the library document, and the window and sheet
// controllers whose windows hold gradient tables. Tables look for one among their data source, the
// data source's document and their window.
class VLGradientColorProvider
{
public:
    virtual ~VLGradientColorProvider() = default;

    // The selection colours; nothing when this owner has none.
    virtual std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() { return std::nullopt; }
};
