#pragma once

#include <QString>
#include <QVariantMap>

// How long a fetched field may be. A page may be anything up to the page size limit, but no field
// of an item needs megabytes: a title of millions of characters only slows every list, search and
// save that meets it. Every result is cut to these lengths before it is handed over.
class VLFetchedFieldCaps
{
public:
    VLFetchedFieldCaps() = delete;

    // Characters of a description or notes, and of any other text (a title, a name, an address).
    static constexpr qsizetype longTextLength = 64 * 1024;
    static constexpr qsizetype textLength = 4 * 1024;
    // Entries of a list (authors, tracks, cast).
    static constexpr qsizetype listLength = 10000;

    static qsizetype lengthForKey(const QString &key);
    // The result with every text cut to the length of its key and every list to listLength
    // entries; the texts within a list or a dictionary are cut as those of the list's key or of
    // their own key in the dictionary. Pictures and numbers stay as they are.
    static QVariantMap capped(const QVariantMap &result);
};
