#pragma once

#include <QList>

#include "GalleryEntry.h"

// The tables of the widget library with selections (focused and not) and drop highlights.
QList<GalleryEntry> tableGalleryEntries();
