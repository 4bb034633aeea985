/*
 * Writes small SQLite stores into a temporary folder and reads them through VLStoreQuery, by
 * callbacks per row, by counts and by a prepared lookup. Some tests hold a second connection open
 * in the part of the program that owns the store, to see how the query copes with a log or a lock.
 * Others compare the folder's contents before and after, or check that the query's copy folder
 * goes away with it. Failures are expected as return values together with a message in failure().
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StoreFiles.h"
#include "platform/store/VLStoreQuery.h"

namespace {

using namespace StoreFiles;

// The folder must be declared before the store, whose path is made from it. The path alone creates
// no file; each test writes the store it needs.
class StoreQuery : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString store = folder.filePath("Catalogue.data");

    // The time-out is static and outlasts a query, so a test that shortens it would affect the
    // ones after it. Restoring it here works even when a test stops at a failed ASSERT.
    void TearDown() override { VLStoreQuery::setBusyTimeout(5000); }

    // Reads the titles in key order, with "(none)" for NULL. A failed query is recorded as a test
    // failure, and the titles read so far are still returned.
    QStringList titles(VLStoreQuery &query)
    {
        QStringList titles;
        EXPECT_TRUE(query.forEachRow("SELECT * FROM ZITEM ORDER BY Z_PK",
            [&](const VLStoreQuery::Row &row) { titles.append(row.text("ztitle").value_or("(none)")); }));
        return titles;
    }
};

TEST_F(StoreQuery, FindsColumnsByTheirLowerCaseNames)
{
    writeStore(store,
        "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY, ZTitle VARCHAR, ZCOUNT INTEGER);"
        "INSERT INTO ZITEM VALUES (1, 'Dune', 7); INSERT INTO ZITEM VALUES (2, NULL, NULL);"
        "INSERT INTO ZITEM VALUES (3, '', 99999999999);");
    VLStoreQuery query(store);
    ASSERT_TRUE(query.isOpen()) << query.failure().toStdString();
    QList<std::tuple<std::optional<QString>, int, bool>> rows;
    ASSERT_TRUE(query.forEachRow("SELECT * FROM ZITEM ORDER BY Z_PK", [&](const VLStoreQuery::Row &row) {
        // A column the result does not have reads as no text, just as NULL does.
        EXPECT_FALSE(row.text("zmissing"));
        rows.append({row.text("ztitle"), row.integer("zcount"), row.has("zcount")});
    }));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(std::get<0>(rows.at(0)), "Dune");
    EXPECT_EQ(std::get<1>(rows.at(0)), 7);
    // NULL is no text and the integer 0.
    EXPECT_FALSE(std::get<0>(rows.at(1)));
    EXPECT_EQ(std::get<1>(rows.at(1)), 0);
    EXPECT_FALSE(std::get<2>(rows.at(1)));
    // An empty text is a text.
    EXPECT_EQ(std::get<0>(rows.at(2)), "");
    EXPECT_EQ(query.count("SELECT COUNT(*) AS CNT FROM ZITEM"), 3);
    EXPECT_TRUE(query.failure().isEmpty());
}

TEST_F(StoreQuery, BindsValuesAndLooksUpRowsThroughOneStatement)
{
    // X'C328' is not valid UTF-8: C3 opens a two-byte sequence and 28 cannot continue it. Row 2
    // therefore has a title that validText must refuse.
    writeStore(store,
        "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY, ZTYPE VARCHAR, ZTITLE VARCHAR, ZRATING FLOAT, ZDATA BLOB);"
        "INSERT INTO ZITEM VALUES (1, 'Book', 'Dune', 3.75, X'00FF10');"
        "INSERT INTO ZITEM VALUES (2, 'Music', X'C328', NULL, NULL);"
        "INSERT INTO ZITEM VALUES (3, 'Book', 'Emma', -2, X'');");
    VLStoreQuery query(store);
    ASSERT_TRUE(query.isOpen()) << query.failure().toStdString();
    // A value that would end the statement's text stays a value.
    EXPECT_EQ(query.count("SELECT COUNT(*) AS CNT FROM ZITEM WHERE ZTYPE = ?", {"Book"}), 2);
    // Pasted into the SQL, this value would make the condition true for all three rows; bound, it
    // equals no type and the count is 0.
    EXPECT_EQ(query.count("SELECT COUNT(*) AS CNT FROM ZITEM WHERE ZTYPE = ?", {"Book' OR '1'='1"}), 0);
    QStringList titles;
    EXPECT_TRUE(query.forEachRow("SELECT * FROM ZITEM WHERE ZTYPE = ? ORDER BY Z_PK", {"Book"},
        [&](const VLStoreQuery::Row &row) { titles.append(*row.text("ztitle")); }));
    EXPECT_EQ(titles, QStringList({"Dune", "Emma"}));

    VLStoreQuery::Lookup lookup = query.prepareLookup("SELECT * FROM ZITEM WHERE Z_PK = ?");
    ASSERT_TRUE(lookup.isValid());
    // Key 1 comes first and last, so the statement has to work again after other keys and after
    // key 4, which finds nothing. NULL is expected as the rating 0.0, and NULL and empty data both
    // compare equal to an empty QByteArray.
    const struct
    {
        int key;
        bool found;
        std::optional<QString> validText;
        double rating;
        QByteArray data;
    } cases[] = {
        {1, true, QStringLiteral("Dune"), 3.75, QByteArray("\x00\xff\x10", 3)},
        {2, true, std::nullopt, 0.0, {}},
        {3, true, QStringLiteral("Emma"), -2.0, {}},
        {4, false, std::nullopt, 0.0, {}},
        {1, true, QStringLiteral("Dune"), 3.75, QByteArray("\x00\xff\x10", 3)},
    };
    for (const auto &entry : cases) {
        bool found = false;
        // Finding no row is no failure: for key 4 the call still returns true, and only the
        // callback staying silent tells that nothing was found.
        EXPECT_TRUE(lookup.findFirst(entry.key, [&](const VLStoreQuery::Row &row) {
            found = true;
            EXPECT_EQ(row.validText("ztitle"), entry.validText) << entry.key;
            EXPECT_DOUBLE_EQ(row.real("zrating"), entry.rating) << entry.key;
            EXPECT_EQ(row.data("zdata"), entry.data) << entry.key;
        }));
        EXPECT_EQ(found, entry.found) << entry.key;
    }
    // Has to come before the lookup on ZNONE, which leaves a message behind.
    EXPECT_TRUE(query.failure().isEmpty());

    VLStoreQuery::Lookup missing = query.prepareLookup("SELECT * FROM ZNONE WHERE Z_PK = ?");
    EXPECT_FALSE(missing.isValid());
    // An invalid lookup returns false without calling back, unlike a valid one that finds no row.
    EXPECT_FALSE(missing.findFirst(1, [](const VLStoreQuery::Row &) { ADD_FAILURE(); }));
    EXPECT_TRUE(query.failure().contains("ZNONE")) << query.failure().toStdString();
}

TEST_F(StoreQuery, AWriteAheadLogStoreIsReadWithItsUncheckpointedRowsAndLeftUntouched)
{
    writeStore(store,
        "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR); INSERT INTO ZITEM VALUES (1, 'Old');",
        Journal::WriteAheadLog);
    // The program is still running: its last rows are only in the log.
    VLSqliteDatabase program;
    // This connection stays open until the test ends, because SQLite moves the log into the store
    // and deletes it when the last connection closes.
    ASSERT_TRUE(program.open(store));
    ASSERT_TRUE(program.execute("PRAGMA wal_autocheckpoint = 0; INSERT INTO ZITEM VALUES (2, 'New');"));
    ASSERT_TRUE(QFileInfo::exists(store + "-wal"));
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    // Declared outside the block so that the path can still be checked once the query is gone.
    QString copy;
    {
        VLStoreQuery query(store);
        EXPECT_EQ(titles(query), QStringList({"Old", "New"}));
        copy = query.copyFolder();
        EXPECT_TRUE(QFileInfo::exists(copy));
    }
    // Compared after the query is destroyed, so whatever closing it does to the folder is covered
    // too.
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(StoreQuery, ARollbackStoreIsLeftUntouched)
{
    writeStore(
        store, "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR); INSERT INTO ZITEM VALUES (1, 'Only');");
    // Taken before the query opens, so a journal or other file left beside the store would show as
    // a difference.
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    {
        VLStoreQuery query(store);
        EXPECT_EQ(titles(query), QStringList({"Only"}));
    }
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_F(StoreQuery, AStoreItsProgramKeepsWriteLockedIsReportedAfterTheTimeOut)
{
    writeStore(store, "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR);");
    VLSqliteDatabase program;
    ASSERT_TRUE(program.open(store));
    // In a store without a write-ahead log, an exclusive transaction keeps readers out as well as
    // writers.
    ASSERT_TRUE(program.execute("BEGIN EXCLUSIVE; INSERT INTO ZITEM VALUES (1, 'Half-written');"));
    // Must come before the query is made, since the constructor already tries the store and would
    // otherwise wait for the usual time-out.
    VLStoreQuery::setBusyTimeout(50);
    VLStoreQuery query(store);
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(query.failure().contains("Catalogue.data")) << query.failure().toStdString();
    EXPECT_TRUE(query.failure().contains("locked")) << query.failure().toStdString();
    // A query that did not open can still be asked for rows; it answers false.
    EXPECT_FALSE(query.forEachRow("SELECT * FROM ZITEM", [](const VLStoreQuery::Row &) {}));
    program.rollback();
}

TEST_F(StoreQuery, WhatIsNoStoreOrNoQueryIsAFailureThatSaysWhy)
{
    // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database.
    writeFile(folder.filePath("junk.data"), QByteArray(4096, 'x'));
    const struct
    {
        QString path;
        QString sql;
    } cases[] = {
        {folder.filePath("junk.data"), "SELECT 1"},
        {folder.filePath("absent.data"), "SELECT 1"},
        {folder.path(), "SELECT 1"},
        {store, "SELECT * FROM ZNOTHERE"},
    };
    // The table above holds only paths, so the store can be written after it, as long as that is
    // before the loop.
    writeStore(store, "CREATE TABLE ZITEM (Z_PK INTEGER PRIMARY KEY);");
    for (const auto &failing : cases) {
        QString copy;
        {
            VLStoreQuery query(failing.path);
            copy = query.copyFolder();
            EXPECT_FALSE(query.forEachRow(failing.sql, [](const VLStoreQuery::Row &) {})) << failing.path.toStdString();
            EXPECT_TRUE(query.failure().contains(QFileInfo(failing.path).fileName())) << query.failure().toStdString();
            // Only the real store can count its rows, and it does so right after a failed
            // statement: one bad query does not spoil the ones that follow.
            EXPECT_EQ(query.count("SELECT COUNT(*) AS CNT FROM ZITEM").has_value(), failing.path == store);
        }
        // The copy folder must be gone after a failure as well as after a success.
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

} // namespace
