#pragma once

#include "fetch/VLFetcherFamily.h"

// The two online comic databases, the comic kind's only sites, one fetcher class each, as one
// family of VLFetcherFamilies.
namespace VLComicFetchers {

VLFetcherFamily family();

} // namespace VLComicFetchers
