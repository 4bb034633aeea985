#pragma once

#include <QList>

#include "fetch/VLFetcherFamily.h"

// The one list of fetcher families. The program registers them all at start, from main.cpp: a
// static library drops objects that only register themselves, since nothing refers to them.
// Main thread only.
namespace VLFetcherFamilies {

// Every family registerAll() registers: those of this layer, then any added with add().
QList<VLFetcherFamily> list();
// Adds a family of fetchers written outside this layer (a test's scripted ones) to the list.
void add(VLFetcherFamily family);
// Makes every class of every listed family known to VLFetcherFactory, and lets the code rules
// read shop pages through this layer's requests.
void registerAll();

} // namespace VLFetcherFamilies
