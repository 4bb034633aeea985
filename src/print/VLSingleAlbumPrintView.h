#pragma once

#include "print/VLSingleItemPrintView.h"

// The printed page of a album.
class VLSingleAlbumPrintView : public VLSingleItemPrintView
{
public:
    VLSingleAlbumPrintView();
};
