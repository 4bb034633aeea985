#pragma once

#include <QColor>

struct VLDocumentKind;

// The colours of a kind's tables: the four of a focused selection and of drop highlights in the
// gradient tables, list sidebar rows and browser cells, and the light-look background of the list
// sidebar. Music is red, books blue, comics violet, movies grey.
struct VLDocumentListColors
{
    // The one-pixel lines at the top of a selected block of rows.
    QColor topLineColor;
    // Also the colour of drop highlights and highlighted text cells.
    QColor bottomLineColor;
    // The gradient over the rest of the block.
    QColor gradientStartColor;
    QColor gradientEndColor;
    QColor backgroundColor;

    // The kind's colours, made on first request and kept for the run; all black for a kind the
    // table does not name.
    static const VLDocumentListColors &forKind(const VLDocumentKind &kind);
    static VLDocumentListColors make(const VLDocumentKind &kind);
};
