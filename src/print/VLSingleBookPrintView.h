#pragma once

#include "print/VLSingleItemPrintView.h"

// The printed page of a book.
class VLSingleBookPrintView : public VLSingleItemPrintView
{
public:
    VLSingleBookPrintView();
};
