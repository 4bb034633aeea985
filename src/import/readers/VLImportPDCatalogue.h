#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "import/readers/VLImportReading.h"

// The catalogue the PD program keeps for one kind of item: its store "Database.pediadata" (entries,
// the tracks of albums and the cast of movies) or its property list "info.xml", with the covers in
// "Covers" beside either. Each entry is one record.
class VLImportPDCatalogue
{
public:
    // Where a catalogue was found: its folder and its file (the store or the property list).
    struct Location
    {
        QString folderPath;
        QString filePath;
    };

    // The catalogue of an item type ("Book", "Album", "Movie"): in the folder the program's
    // preferences name as its "Store Folder" ("~" for the home folder), else in the program's folder
    // among the searched data folders; in either, the store before the property list.
    static std::optional<Location> find(const QString &itemType);
    // The catalogue in a given folder, the store before the property list.
    static std::optional<Location> findIn(const QString &folder);

    // The number of entries; nothing (and a reason) when the catalogue cannot be read.
    static std::optional<qint64> count(const Location &location, QString *failure = nullptr);
    // Every entry's record, read in full before anything lands.
    static VLImportReading read(const Location &location, const QString &itemType);

    static bool isPropertyList(const Location &location);

private:
    // The record of one entry of the property list (a dictionary); its cover is looked up in the
    // folder's "Covers". Values of the wrong type are left out.
    static VLImportRecord propertyListRecord(const QVariantMap &entry, const QString &folder, const QString &itemType);
};
