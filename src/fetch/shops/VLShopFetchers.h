#pragma once

#include "fetch/VLFetcherFamily.h"

// The online bookshops that libraries list among their sites, one fetcher class each, as one
// family of VLFetcherFamilies. The second Australian bookshop is built but left out: no library
// lists it.
namespace VLShopFetchers {

VLFetcherFamily family();

} // namespace VLShopFetchers
