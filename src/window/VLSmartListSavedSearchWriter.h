#pragma once

#include <QString>

class VLSmartList;

// Writes a smart list as a saved-search file that the desktop search can open: the list's own
// search text for the library's record type, as UTF-8, in a file named after the list. Used by
// "save as smart folder" and by the list drag for the files it promises.
class VLSmartListSavedSearchWriter
{
public:
    static const QString extension;

    // The file name, without extension, for a list's name: every "/" becomes ":" (a file name
    // holds no "/"), and a leading "." gets "_" in front so that the file is not hidden.
    static QString baseNameForListName(const QString &listName);
    // The first of name, name-1, name-2 ... with the extension for which the folder holds nothing.
    static QString firstFreePath(const QString &folder, const QString &baseName);

    // Writes the list's file into the folder and answers its path; empty when the list or the folder
    // is missing. A file that cannot be written is not reported: the path is answered all the same.
    static QString filenameOfSavedSmartFolderFromSmartList(
        const VLSmartList *smartList, const QString &mediaType, const QString &folder);
};
