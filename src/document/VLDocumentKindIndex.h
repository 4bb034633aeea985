#pragma once

#include "document/VLDocumentKind.h"

// The place of a kind among VLDocumentKind::all() (books 0, music 1, movies 2, comics 3): the
// per-kind tables of the document are arrays of four rows in that order. -1 for no kind.
inline qsizetype VLDocumentKindIndex(const VLDocumentKind *kind)
{
    return kind ? VLDocumentKind::all().indexOf(kind) : -1;
}
