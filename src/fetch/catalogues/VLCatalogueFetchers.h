#pragma once

#include "fetch/VLFetcherFamily.h"

// The library catalogues, one fetcher class each, as one family of VLFetcherFamilies.
namespace VLCatalogueFetchers {

VLFetcherFamily family();

} // namespace VLCatalogueFetchers
