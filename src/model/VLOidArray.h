#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>

// The stored form of an ordered list of oids (an item's keywords, authors, tracks...; the items of
// a list): a binary property list whose root is an array of texts.
class VLOidArray
{
public:
    // The oids of stored data, in order, duplicates kept. Missing data, data that is no property
    // list and a root that is no array give an empty list; elements that are no texts are left out.
    static QStringList fromData(const QVariant &data);
    static QByteArray toData(const QStringList &oids);
};
