#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

class QIODevice;

// The XML property list of a dictionary of texts, byte for byte as libplist writes the same
// dictionary (but for a carriage return, written as VLPropertyList writes it), kept with the place of every entry in its bytes. Entries stand sorted by key, an order
// only a new or removed key changes, so a change of a few entries of a large dictionary encodes those
// entries again and copies the rest of the bytes as they are.
class VLTextDictionaryXml
{
public:
    // The XML of the dictionary as last written; empty when nothing is written or a key or text held a
    // character XML cannot carry.
    const QByteArray &bytes() const { return m_xml; }

    // Writes the whole dictionary; false, leaving nothing written, when a key or text cannot be
    // carried. A map's values are taken as texts.
    bool assign(const QHash<QString, QString> &texts);
    bool assign(const QVariantMap &texts);
    // The dictionary is now `texts`, which differs from the one last written at most in the entries
    // under `changedKeys`: set, added or removed. Only those entries are written again; with nothing
    // written before, the whole dictionary is. False, leaving nothing written, when a key or text
    // cannot be carried.
    bool update(const QHash<QString, QString> &texts, const QSet<QString> &changedKeys);
    void clear();

    // The XML property list of a tree of dictionaries and arrays whose leaves are all texts, byte for
    // byte as libplist writes it; empty for any other value, an empty tree, or a text XML cannot
    // carry. Large lists of oids and their filter tables are written this way without the cost of
    // libplist's tree.
    static QByteArray treeBytes(const QVariant &value);
    // Whether treeBytes() writes the value: a tree of texts, not empty, that XML can carry.
    static bool isTree(const QVariant &value);
    // Writes the bytes treeBytes() gives for such a tree to the device as they are made, a piece at
    // a time; false when the device took less than it was given.
    static bool writeTree(QIODevice &device, const QVariant &value);

private:
    struct Entry
    {
        QString key;
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    // A changed entry and its new bytes; no bytes for a removed one.
    struct Change
    {
        const QString *key;
        bool removed;
        QByteArray entry;
    };

    void replaceEntries(const std::vector<Change> &changes, const std::vector<std::size_t> &places, qsizetype size);
    bool assignSorted(const std::vector<std::pair<const QString *, const QString *>> &entries);

    std::vector<Entry> m_entries;
    QByteArray m_xml;
};
