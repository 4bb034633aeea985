#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Where other cataloguing programs keep their data, as the shipped table resources/importSources.json
// describes it (each program's name, folder, store and file names, and per kind the preferences
// domain), and the folders searched for it: the user's data folder and "~/Library/Application
// Support" (data copied from another machine) when it exists. Two layers replace the searched
// folders, so that data can be found anywhere and tests use folders of their own:
//   - the user setting "Import Folders Key", a dictionary {"dataFolders": [paths], "preferencesFolder": path};
//   - the environment variable VELLUMO_IMPORT_FOLDERS, naming a JSON file of the same shape, which
//     wins over both.
// The other programs' data is only ever read.
class VLImportSourceLocations
{
public:
    static const QString userDefaultsKey;
    static const char environmentVariable[];

    // The table's entry of a source ("BK", "PD").
    static QVariantMap source(const QString &name);
    // One text of a source's entry ("storeName"...).
    static QString value(const QString &source, const QString &key);
    // A source's entry for a library's item type ("Book", "Album", "Movie"); empty for a kind it
    // does not catalogue.
    static QVariantMap kind(const QString &source, const QString &itemType);
    static QVariantMap pdKind(const QString &itemType) { return kind(QStringLiteral("PD"), itemType); }

    // The folders searched for the programs' folders, in order.
    static QStringList dataFolders();
    // The folder that holds the programs' preference files.
    static QString preferencesFolder();
    // The first searched folder that holds a folder of the name; empty when none does.
    static QString findFolder(const QString &folderName);
};
