#pragma once

#include <QList>

#include "GalleryEntry.h"

// The gallery's pictures of the dissolving tab view, the detail pane's section chooser, the
// progress bars, the spinner and the gradient text view.
QList<GalleryEntry> tabViewGalleryEntries();
