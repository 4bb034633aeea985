#pragma once

#include <QHash>
#include <QtGlobal>
#include <vector>

class VLStoredObject;

// The saved objects of one entity by their row. A store hands rows out one after the other and
// seldom removes one, so most rows are found by position in a vector: opening a library finds
// every row it reads and every link it follows here, and a hash of all of them costs more than
// reading the rows. A row far beyond the others (a table whose early rows were all deleted) goes to
// a hash instead, so that one large row number never makes room for every row before it.
class VLRowIndex
{
public:
    // The object of the row; nothing when the index has none.
    VLStoredObject *value(qint64 row) const;
    // Files the object under the row, in place of any other; nothing removes the row.
    void insert(qint64 row, VLStoredObject *object);
    void remove(qint64 row);
    // The number of rows with an object.
    qsizetype size() const { return m_count; }
    // Lets go of the room kept for rows to come.
    void shrinkToFit() { m_byRow.shrink_to_fit(); }

private:
    // Rows up to twice the number filed (and a first stretch) are kept by position.
    bool isNear(qint64 row) const;

    std::vector<VLStoredObject *> m_byRow;
    QHash<qint64, VLStoredObject *> m_farRows;
    qsizetype m_count = 0;
};
