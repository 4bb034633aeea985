#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class VLListDocument;

// The filter index of a list, which the sharing export writes as "filter.xml" so that the phone
// app can filter a shared list without reading its items. For every cacheable attribute of the
// library: the values found on the list's items (sorted), and per value how many items carry it and
// which (in list order); items without a value are counted under the empty tag. Besides:
// "personName", the people who have borrowed items of the library, and "allLanguages", the values
// of "language" and "originalLanguage" together.
//
// Everything in the index is texts, arrays and dictionaries; counts are decimal texts. Building it
// reads the items and changes nothing, so it may run on the export's thread.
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

    static QVariantMap filterDictionary(const QStringList &itemOids, const VLListDocument &document);

    // The names under "personName": every borrower ("lentToName") of an item of the library's main
    // list, each once, sorted. The address book is never read, so that the index served to phones
    // holds no one who has no loan from this library.
    static QStringList borrowerNames(const VLListDocument &document);
};
