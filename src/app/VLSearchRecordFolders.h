#pragma once

#include <QString>

// The folders of the desktop-search records in the user's caches folder: one folder per library
// under "Metadata/Vellumo", each with the "document.xml" that names its library.
class VLSearchRecordFolders
{
public:
    // The user's caches folder (~/.cache).
    static QString standardCachesFolder();
    // The folder of the record folders in the caches folder ("Metadata/Vellumo").
    static QString recordRoot(const QString &cachesFolder);
    // The record folder of the library at the package path: named by the package's node number, or,
    // where another library that still exists holds that folder (one on another file system with
    // the same number), by the node and device numbers. A folder that already names this library is
    // kept, one whose library is gone is taken over. Empty when the package cannot be read or both
    // folders belong to other libraries, so that no run ever removes another library's records.
    static QString libraryFolder(const QString &recordRoot, const QString &packagePath);

    // Removes the folder of an earlier layout ("Vellumo/Metadata") and every record folder whose
    // library is gone or that has no "document.xml". A record that cannot be read stays, as it may
    // be one a newer program wrote. Does nothing when the caches folder does not exist; removal
    // errors are ignored.
    static void removeStaleRecords(const QString &cachesFolder);
};
