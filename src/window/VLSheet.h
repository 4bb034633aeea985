#pragma once

class QDialog;
class VLDocument;

// What every sheet of a neighbouring subsystem answers: its document and its dialog. The library
// window opens the dialog window-modal with open() and acts on its finished(int): 1 is OK, 0 is
// Cancel. A sheet is made on first use through VLSheetRegistry and kept for the window's lifetime,
// so it keeps its last settings between openings except what its clear() or reset() resets.
class VLSheet
{
public:
    virtual ~VLSheet() = default;

    virtual void setVlDocument(VLDocument *document) = 0;
    // The sheet's dialog, a child of the window it runs on.
    virtual QDialog *window() = 0;
};
