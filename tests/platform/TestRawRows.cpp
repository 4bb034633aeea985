/*
 * Puts one SQL literal per row into both columns of a table in memory, then reads the table once,
 * copying each row into a VLRawRows while noting what the live statement gives for it. The
 * comparison comes after the statement has stepped past its last row, so the kept cells must stand
 * on their own.
 */
#include <QList>
#include <gtest/gtest.h>

#include "platform/store/VLRawRows.h"
#include "platform/store/VLSqliteDatabase.h"

namespace {

// Rows kept apart from their statement read as the statement itself reads them, cell by cell.
TEST(RawRows, CellsReadAsTheStatementReadsThem)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: kept as a double it would come
    // back as 9007199254740992. '12' and X'3132' hold the same two bytes and differ only in kind.
    const char *const cells[] = {"NULL", "0", "-7", "9007199254740993", "3.75", "-0.5", "1.7e308", "''", "'Dune'",
        "'\u00e9t\u00e9 \U0001F4DA'", "'12'", "X''", "X'00ff00'", "X'3132'"};
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(QStringLiteral(":memory:")));
    ASSERT_TRUE(database.execute(QStringLiteral("CREATE TABLE t (a, b)")));
    for (const char *cell : cells) {
        ASSERT_TRUE(
            database.execute(QStringLiteral("INSERT INTO t (a, b) VALUES (%1, %1)").arg(QString::fromUtf8(cell))));
    }

    VLRawRows kept(2);
    QList<QVariant> expected;
    QList<VLSqliteStatement::Kind> kinds;
    QList<double> reals;
    VLSqliteStatement select = database.prepare(QStringLiteral("SELECT a, b FROM t ORDER BY rowid"));
    while (select.step() == VLSqliteStatement::Step::Row) {
        kept.append(select);
        expected << select.column(0);
        kinds << select.kind(0);
        // Text, data and NULL are expected to read as 0.0, so the text '12' must not turn into 12.
        reals << (select.kind(0) == VLSqliteStatement::Kind::Integer || select.kind(0) == VLSqliteStatement::Kind::Real
                ? select.real(0)
                : 0.0);
    }
    ASSERT_EQ(kept.size(), qsizetype(std::size(cells)));
    for (qsizetype row = 0; row < kept.size(); ++row) {
        SCOPED_TRACE(cells[row]);
        for (int column = 0; column < 2; ++column) {
            const QVariant value = kept.column(row, column);
            EXPECT_EQ(kept.kind(row, column), kinds.at(row));
            EXPECT_EQ(value.metaType(), expected.at(row).metaType());
            EXPECT_EQ(value, expected.at(row));
            EXPECT_EQ(value.isNull(), expected.at(row).isNull());
            EXPECT_EQ(kept.real(row, column), reals.at(row));
        }
    }
}

} // namespace
