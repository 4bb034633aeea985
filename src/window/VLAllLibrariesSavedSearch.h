#pragma once

#include <QByteArray>
#include <QStringList>

// The saved search that finds every library on the computer by the kinds the desktop search
// reports for library packages. "Show All Libraries" shows our own search of all libraries (the
// library manager) instead of writing this file; the text is kept for whatever opens a search by
// file.
class VLAllLibrariesSavedSearch
{
public:
    // The four kinds, books, music, movies, comics.
    static QStringList kindTexts();
    // The raw query: any of the kinds, by content type or by kind.
    static QString rawQuery();
    // The whole file, UTF-8, without line breaks.
    static QByteArray text();
};
