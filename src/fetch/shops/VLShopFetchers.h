#pragma once

#include "fetch/VLFetcherFamily.h"

// The online shops that libraries list among their sites, one fetcher class for each shop and kind
// of goods, as one family of VLFetcherFamilies. The second Australian bookshop is built but left out: no library
// lists it.
namespace VLShopFetchers {

VLFetcherFamily family();

} // namespace VLShopFetchers
