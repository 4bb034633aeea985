#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

class VLList;
class VLManagedObject;

// What a list asks of the library it belongs to: its items by oid, its main list, the attributes
// its filter index covers and the text that counts its items. The library document answers it;
// nothing here owns the objects it hands out.
//
// Asked on the main thread only, which owns the objects handed out and changes them at any moment;
// work on another thread (the sharing export) reads a VLLibrarySnapshot taken here instead.
class VLListDocument
{
public:
    virtual ~VLListDocument() = default;

    // The item of the library's kind with that oid; nothing when no such item is loaded.
    virtual VLManagedObject *itemForOid(const QString &oid) const = 0;
    // The list whose "libraryFlag" is set, which holds every item of the library; nothing before
    // the library is loaded.
    virtual VLList *mainList() const = 0;
    // "string", "array", "number" and "boolean": the item attribute names of each group (texts,
    // arrays of texts, numbers, flags); "all": the four joined in that order.
    virtual QVariantMap cacheableAttributesDictionary() const = 0;
    // The count with grouping, a space and the kind's singular or plural item noun ("1 book",
    // "1,204 books").
    virtual QString itemDescriptionStringForCount(qint64 count) const = 0;
};
