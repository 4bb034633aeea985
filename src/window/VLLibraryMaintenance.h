#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class VLDocument;
class VLList;

// The library-wide rules of the maintenance commands and the stored sheet choices, apart from the
// window so that they can be checked on plain data.
class VLLibraryMaintenance
{
public:
    // An item's value for an attribute key, as text.
    using ValueOf = std::function<QString(const QString &oid, const QString &key)>;

    // The main list's oids, in its order, that none of the lists holds; a smart list's members count
    // as listed.
    static QStringList unlistedOids(const QStringList &mainOids, const QList<VLList *> &lists);

    // The oids, in the order given, of the items that share a value with another item under one of
    // the keys. Values are compared as exact text, case included; a blank value matches nothing.
    static QStringList duplicateOids(const QStringList &oids, const QStringList &keys, const ValueOf &valueOf);

    // Keeps the keys a sheet ended with as the document's choice under the display-settings key
    // (fileExportKeys, iPodExportKeys or backfillKeys), in the sheet's order, and writes
    // "display.plist". The same keys in another order are the same choice: nothing is written.
    // Answers whether the choice changed.
    static bool storeChosenKeys(VLDocument &document, const QString &settingsKey, const QStringList &sheetKeys);
};
