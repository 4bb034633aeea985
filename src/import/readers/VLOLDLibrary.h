#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// What a library file of the first version holds, from the root of its keyed archive: its books'
// old oids in library order, its books by old oid, and its lists and smart lists in sidebar order.
// Counting decodes no book, list or loan (each stands as a placeholder) and writes no file.
struct VLOLDLibrary
{
    QStringList bookOids;
    QVariantMap bookDictionary;
    QVariantList bookLists;

    // What an import of the library steps through: its books and its lists.
    qint64 itemCount() const { return bookOids.size() + bookLists.size(); }

    // Nothing for a file that is no library of the first version: a broken archive, a root that is
    // no plain dictionary (a book or a list is none, counted or read), or a root key of the wrong kind (a key it lacks counts as empty). Reading fully
    // writes the books' covers into the cover folder.
    static std::optional<VLOLDLibrary> count(const QByteArray &data);
    static std::optional<VLOLDLibrary> read(const QByteArray &data, const QString &coverFolder);

private:
    static std::optional<VLOLDLibrary> decode(const QByteArray &data, bool fully, const QString &coverFolder);
};
