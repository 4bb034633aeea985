#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

class VLListDocument;

// The plain values of a library's items that work on another thread needs (the sharing export's
// filter indexes), taken on the main thread. Stored objects, the object context and its oid
// dictionary belong to the main thread, which changes them at any moment; no other thread touches
// them. The main thread takes a snapshot and hands it over instead: it holds only texts, lists of
// texts, flags and oids, in Qt's implicitly shared containers, so a copy may go to another thread
// and is read there while the library changes on.
//
//     const VLLibrarySnapshot library(document, mainList->itemOids());   // main thread
//     ... hand library and each list's itemOids() to the export's thread ...
//     VLListFilterIndex::filterDictionary(listOids, library);          // any thread
class VLLibrarySnapshot
{
public:
    // How the filter index reads an attribute's values: the groups of the document's
    // cacheableAttributesDictionary().
    enum class Group { String, Array, Number, Boolean };

    struct Attribute
    {
        QString name;
        Group group;
    };

    VLLibrarySnapshot() = default;
    // Reads the document, its main list and the items of the oids (each once). Call it on the
    // thread that owns the document's objects, the main thread.
    VLLibrarySnapshot(const VLListDocument &document, const QStringList &itemOids);

    // The cacheable attributes of the library, group by group ("string", "array", "number",
    // "boolean"), each group in the document's order.
    const QList<Attribute> &attributes() const { return m_attributes; }
    // The item's values, one per attribute in the order of attributes(): for "string" its text or
    // nothing; for "array" its elements as texts; for "number" its text form or nothing; for
    // "boolean" a flag. Nothing for an oid the snapshot does not cover or whose item was missing.
    const QVariantList *valuesOfItem(const QString &oid) const;
    // The people who have borrowed items of the library's main list ("lentToName").
    const QSet<QString> &borrowerNames() const { return m_borrowerNames; }

private:
    QList<Attribute> m_attributes;
    QHash<QString, QVariantList> m_valuesByOid;
    QSet<QString> m_borrowerNames;
};
