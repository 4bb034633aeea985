#pragma once

#include <QString>
#include <QStringList>

#include "window/VLSheet.h"

class QFileDialog;
class QMessageBox;

// The export sheet and the music-player export. "Export" (or saving) finishes with 1, "Cancel"
// with 0. The export sheet then runs the whole export itself: the save panel, the writing and the
// warning when it fails. The members that only one of the two answers do nothing by default.
class VLExportSheet : public VLSheet
{
public:
    virtual void reset() = 0;
    // Empties the sheet (music-player export).
    virtual void clear() { }
    // Exports the items chosen in the sheet as the kind chosen when it ended with Export; nothing
    // after Cancel.
    virtual void exportChosenKind() { }
    // Exports the items chosen in the sheet as the kind that answers to the command name
    // ("exportItemsToXML" ...); nothing when no kind of the sheet does.
    virtual void exportWithCommand(const QString &selectorString) { (void)selectorString; }
    // The save panel and the failure warning of the last export, while they are open.
    virtual QFileDialog *savePanel() const { return nullptr; }
    virtual QMessageBox *exportWarning() const { return nullptr; }
    // The attribute keys chosen for the music-player export.
    virtual QStringList attributesToExport() const { return {}; }
};
