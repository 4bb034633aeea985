#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/VLOidTable.h"

// Finds the dense index of an item by its oid, by the oid's bits where it is a lower-case UUID
// (see VLOidTable).
class VLOidIndex
{
public:
    // Makes room for this many oids; call before the first insert().
    void reserve(qsizetype count);
    // Gives the oid this index; an oid inserted again takes the new index.
    void insert(QStringView oid, int index);
    // Gives each oid its place in `oids` as its index, as insert() one after another would.
    void insertNumbered(const std::vector<QStringView> &oids);
    void clear();

    // The oid's index, or -1.
    int indexOf(QStringView oid) const;
    // The same, finding a text that is no lower-case UUID without a copy of it.
    int indexOf(const QString &oid) const;
    // The index of each oid, as indexOf() of one after another would answer.
    std::vector<int> indexesOf(const QStringList &oids) const;

private:
    // Each index is kept one higher, so that no index is the table's 0 for none.
    VLOidTable<int> m_table;
};
