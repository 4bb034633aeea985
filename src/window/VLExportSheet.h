#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "window/VLSheet.h"

class VLExportFormat;
class VLList;

// The export chooser and the music-player export. "Export" (or saving) finishes with 1, "Cancel"
// with 0. The members that only one of the two answers do nothing by default.
class VLExportSheet : public VLSheet
{
public:
    virtual void reset() = 0;
    // Empties the sheet (music-player export).
    virtual void clear() { }
    virtual bool shouldExport() const { return true; }
    // The chosen format's command name.
    virtual QString selectorString() const { return {}; }
    // The first of the chooser's formats of that class; none for a blank name or none of it.
    virtual VLExportFormat *controllerForClassNamed(const QString &className)
    {
        (void)className;
        return nullptr;
    }
    // The oids of the items of the lists chosen in the list picker; empty without a picker.
    virtual QStringList oidsToExport() const { return {}; }
    // The picker's choice to export everything; true without a picker.
    virtual bool exportAll() const { return true; }
    virtual QList<VLList *> lists() const { return {}; }
    // The attribute keys chosen for the music-player export.
    virtual QStringList attributesToExport() const { return {}; }
};
