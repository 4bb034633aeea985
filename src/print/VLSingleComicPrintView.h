#pragma once

#include "print/VLSingleItemPrintView.h"

// The printed page of a comic.
class VLSingleComicPrintView : public VLSingleItemPrintView
{
public:
    VLSingleComicPrintView();
};
