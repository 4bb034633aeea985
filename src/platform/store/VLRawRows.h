#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/store/VLSqliteStatement.h"

// Rows as a statement gave them, kept apart from it: each cell's kind, its number, or the bytes of
// its text or data. Taking them needs the statement's connection; turning them into values does
// not, so that can happen on another thread while the connection reads on.
//
// A cell reads as the statement's own reading of it would: real() of a whole number, texts and
// data (an empty text stays an empty, non-null text).
class VLRawRows
{
public:
    explicit VLRawRows(int columns);

    // Keeps the row the statement stands on.
    void append(const VLSqliteStatement &statement);
    qsizetype size() const { return m_rows; }

    VLSqliteStatement::Kind kind(qsizetype row, int column) const { return cell(row, column).kind; }
    qint64 integer(qsizetype row, int column) const;
    double real(qsizetype row, int column) const;
    QString text(qsizetype row, int column) const;
    // A text's bytes as the statement gave them (UTF-8), valid while the rows are; empty for a
    // cell that is no text.
    QByteArrayView utf8(qsizetype row, int column) const;
    // A data cell's bytes, valid while the rows are; empty for a cell that is no data.
    QByteArrayView bytes(qsizetype row, int column) const;
    QVariant column(qsizetype row, int column) const;

private:
    struct Cell
    {
        VLSqliteStatement::Kind kind = VLSqliteStatement::Kind::Null;
        // The length of a text or data.
        int size = 0;
        union {
            qint64 integer = 0;
            double real;
            // Where a text's or data's bytes start.
            qsizetype offset;
        };
    };

    const Cell &cell(qsizetype row, int column) const { return m_cells[size_t(row * m_columns + column)]; }

    int m_columns;
    qsizetype m_rows = 0;
    std::vector<Cell> m_cells;
    QByteArray m_bytes;
};
