/*
 * Looks objects up in a vector indexed by row and in a hash for rows far out. insert() keeps a row
 * in one of the two at most, so m_count is the number of filled slots plus the size of the hash.
 */
#include "platform/store/VLRowIndex.h"

namespace {

constexpr qint64 firstStretch = 1024;

} // namespace

VLStoredObject *VLRowIndex::value(qint64 row) const
{
    if (row >= 0 && row < qint64(m_byRow.size())) {
        if (VLStoredObject *object = m_byRow[size_t(row)])
            return object;
    }
    // A far row stays in the hash when the vector grows past it later.
    return m_farRows.isEmpty() ? nullptr : m_farRows.value(row, nullptr);
}

void VLRowIndex::insert(qint64 row, VLStoredObject *object)
{
    if (!object) {
        remove(row);
        return;
    }
    if (!m_farRows.isEmpty() && m_farRows.remove(row))
        --m_count;
    if (!isNear(row)) {
        if (row >= 0 && row < qint64(m_byRow.size()) && m_byRow[size_t(row)]) {
            m_byRow[size_t(row)] = nullptr;
            --m_count;
        }
        m_farRows.insert(row, object);
        ++m_count;
        return;
    }
    if (row >= qint64(m_byRow.size()))
        m_byRow.resize(size_t(row) + 1, nullptr);
    VLStoredObject *&slot = m_byRow[size_t(row)];
    if (!slot)
        ++m_count;
    slot = object;
}

void VLRowIndex::remove(qint64 row)
{
    if (row >= 0 && row < qint64(m_byRow.size()) && m_byRow[size_t(row)]) {
        m_byRow[size_t(row)] = nullptr;
        --m_count;
    }
    if (!m_farRows.isEmpty() && m_farRows.remove(row))
        --m_count;
}

bool VLRowIndex::isNear(qint64 row) const
{
    // With nothing filed, rows up to 1024 are near; with 1000 filed, rows up to 3024. A row the
    // vector already covers stays near even when removals lower the count.
    return row >= 0 && (row < qint64(m_byRow.size()) || row <= 2 * qint64(m_count) + firstStretch);
}
