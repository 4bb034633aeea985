#pragma once

#include <QList>

#include "GalleryEntry.h"

// The item table with its header (sort indicators, a pressed column) and its context menu.
QList<GalleryEntry> itemTableGalleryEntries();
