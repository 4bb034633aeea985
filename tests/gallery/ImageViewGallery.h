#pragma once

#include <QList>

#include "GalleryEntry.h"

// The gallery's pictures of the fetch-progress grid, the cover well and the rating view.
QList<GalleryEntry> fetchGridAndImageViewEntries();
