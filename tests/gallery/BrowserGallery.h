#pragma once

#include <QList>

#include "GalleryEntry.h"

// The gallery's pictures of the column browser.
QList<GalleryEntry> browserGalleryEntries();
