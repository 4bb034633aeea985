#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class VLList;

// One format of the export chooser, answering the command name that writes it. The members that
// only some formats answer do nothing by default.
class VLExportFormat
{
public:
    virtual ~VLExportFormat() = default;

    // The window command that writes this format ("exportItemsToFile" ...).
    virtual QString selectorString() const = 0;
    // The format's class name, which controllerForClassNamed() of the chooser matches.
    virtual QString className() const = 0;

    virtual QStringList attributesToExport() const { return {}; }
    virtual void setOids(const QStringList &oids) { (void)oids; }
    virtual QString exportString() const { return {}; }
    virtual QVariantMap exportToHTMLDictionary() const { return {}; }
    // Writes the export to the path; answers whether it was written, with the reason otherwise.
    virtual bool exportToFile(const QString &path, QString *error = nullptr)
    {
        (void)path;
        (void)error;
        return false;
    }
    // Whether exportToFile() may replace what stands at the path: the save panel has asked the
    // user. A format that makes a folder refuses an existing one otherwise.
    virtual void setReplacesExisting(bool replaces) { (void)replaces; }
    virtual void setExportAll(bool exportAll) { (void)exportAll; }
    virtual void setLists(const QList<VLList *> &lists) { (void)lists; }
};
