#pragma once

#include "print/VLSingleItemPrintView.h"

// The printed page of a movie.
class VLSingleMoviePrintView : public VLSingleItemPrintView
{
public:
    VLSingleMoviePrintView();
};
