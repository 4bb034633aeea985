/*
 * Copies a statement's rows into two growing stores, a flat list of cells in row-major order and
 * one byte array shared by the texts and blobs, and turns cells back into values on request.
 * append() is the step that reads the statement; the readers look a cell up by position and check
 * its kind before they use its content.
 */
#include "platform/store/VLRawRows.h"

VLRawRows::VLRawRows(int columns)
    : m_columns(columns)
{
}

void VLRawRows::append(const VLSqliteStatement &statement)
{
    using Kind = VLSqliteStatement::Kind;
    for (int column = 0; column < m_columns; ++column) {
        Cell &cell = m_cells.emplace_back();
        cell.kind = statement.kind(column);
        switch (cell.kind) {
        case Kind::Integer:
            cell.integer = statement.integer(column);
            break;
        case Kind::Real:
            cell.real = statement.real(column);
            break;
        case Kind::Text:
        case Kind::Blob: {
            const QByteArrayView bytes = statement.bytes(column);
            // An offset is kept, not a pointer, because m_bytes may move its buffer as it grows.
            // After a text of 3 bytes and a blob of 5, the next text starts at offset 8.
            cell.offset = m_bytes.size();
            cell.size = int(bytes.size());
            m_bytes.append(bytes);
            break;
        }
        case Kind::Null:
            break;
        }
    }
    ++m_rows;
}

qint64 VLRawRows::integer(qsizetype row, int column) const
{
    const Cell &kept = cell(row, column);
    // The kind decides which union member holds a value: in a text cell the same memory is an
    // offset, which must not be read as a number.
    return kept.kind == VLSqliteStatement::Kind::Integer ? kept.integer : 0;
}

double VLRawRows::real(qsizetype row, int column) const
{
    const Cell &kept = cell(row, column);
    switch (kept.kind) {
    case VLSqliteStatement::Kind::Real:
        return kept.real;
    case VLSqliteStatement::Kind::Integer:
        return double(kept.integer);
    default:
        return 0.0;
    }
}

QString VLRawRows::text(qsizetype row, int column) const
{
    if (kind(row, column) != VLSqliteStatement::Kind::Text)
        return {};
    return VLSqliteStatement::textOf(utf8(row, column));
}

QByteArrayView VLRawRows::utf8(qsizetype row, int column) const
{
    const Cell &kept = cell(row, column);
    if (kept.kind != VLSqliteStatement::Kind::Text)
        return {};
    return QByteArrayView(m_bytes.constData() + kept.offset, kept.size);
}

QByteArrayView VLRawRows::bytes(qsizetype row, int column) const
{
    const Cell &kept = cell(row, column);
    if (kept.kind != VLSqliteStatement::Kind::Blob)
        return {};
    return QByteArrayView(m_bytes.constData() + kept.offset, kept.size);
}

QVariant VLRawRows::column(qsizetype row, int column) const
{
    switch (kind(row, column)) {
    case VLSqliteStatement::Kind::Integer:
        return qlonglong(integer(row, column));
    case VLSqliteStatement::Kind::Real:
        return real(row, column);
    case VLSqliteStatement::Kind::Text:
        return text(row, column);
    case VLSqliteStatement::Kind::Blob:
        return VLSqliteStatement::dataOf(bytes(row, column));
    case VLSqliteStatement::Kind::Null:
        break;
    }
    return {};
}
