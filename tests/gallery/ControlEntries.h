#pragma once

#include <QList>

#include "GalleryEntry.h"

// The gallery's buttons, check boxes, matrix, stepper, slider, pop-ups and combo box.
QList<GalleryEntry> controlEntries();
