#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class VLLibrarySnapshot;

// The filter index of a list, which the sharing export writes as "filter.xml" so that the phone
// app can filter a shared list without reading its items. For every cacheable attribute of the
// library: the values found on the list's items (sorted), and per value how many items carry it and
// which (in list order); items without a value are counted under the empty tag. Besides:
// "personName", the people who have borrowed items of the library, and "allLanguages", the values
// of "language" and "originalLanguage" together.
//
// Everything in the index is texts, arrays and dictionaries; counts are decimal texts. It is built
// from a snapshot of the library's values that the main thread took, never from the items
// themselves, so it may be built on any thread.
class VLListFilterIndex
{
public:
    static const QString emptyTag;
    static const QString countKey;
    static const QString oidKey;
    static const QString personNameKey;
    static const QString allLanguagesKey;
    static const QString yes;
    static const QString no;

    // The index of the items of the oids, in their order; an oid the snapshot has no values for
    // counts as an item without any. "personName" lists the snapshot's borrowers, sorted: the
    // address book is never read, so that the index served to phones holds no one who has no loan
    // from this library.
    static QVariantMap filterDictionary(const QStringList &itemOids, const VLLibrarySnapshot &library);
};
