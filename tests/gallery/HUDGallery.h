#pragma once

#include <QList>

#include "GalleryEntry.h"

// The gallery's pictures of the dark floating panels and their controls, the tool-tip bubble, the
// gradient panels with their header strips and the file-drop view.
QList<GalleryEntry> hudAndPanelEntries();
