/*
 * Keeps oids in a table that answers 0 for an unknown one, so whatever stores an index adds one
 * and whatever reads it takes one off: index 0 is held as 1, and an unknown oid gives 0 - 1 = -1.
 */
#include "foundation/VLOidIndex.h"

void VLOidIndex::reserve(qsizetype count)
{
    m_table.reserve(count);
}

void VLOidIndex::insert(QStringView oid, int index)
{
    m_table.insert(oid, index + 1);
}

void VLOidIndex::insertNumbered(const std::vector<QStringView> &oids)
{
    m_table.insertEach(oids, [](std::size_t index) { return int(index) + 1; });
}

void VLOidIndex::clear()
{
    m_table.clear();
}

int VLOidIndex::indexOf(QStringView oid) const
{
    return m_table.value(oid) - 1;
}

int VLOidIndex::indexOf(const QString &oid) const
{
    return m_table.value(oid) - 1;
}

std::vector<int> VLOidIndex::indexesOf(const QStringList &oids) const
{
    std::vector<int> indexes = m_table.values(oids);
    for (int &index : indexes)
        --index;
    return indexes;
}
