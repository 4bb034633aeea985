#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/store/VLSqliteDatabase.h"

namespace {

// Makes the folder the working folder for the life of the object.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// A package path is a file name, whatever it looks like; SQLite would read "file:" names as URIs
// and take "?mode=..." as options.
TEST(SqliteDatabase, OpensRelativePathsThatLookLikeUris)
{
    QTemporaryDir folder;
    const WorkingFolder working(folder.path());
    for (const QString &name : {QStringLiteral("file:data.sql"), QStringLiteral("file:other.sql?mode=memory")}) {
        SCOPED_TRACE(name.toStdString());
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(name)) << database.lastError().toStdString();
        ASSERT_TRUE(database.execute(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        database.close();
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name)));
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("data.sql"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("other.sql"))));
}

// The page cache grows to hold a long value and never shrinks while the connection is open; a new
// connection starts at SQLite's own size again.
TEST(SqliteDatabase, PageCacheGrowsForLongValuesOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.sql"));
    const auto cacheSize = [](VLSqliteDatabase &database) {
        VLSqliteStatement query = database.prepare(QStringLiteral("PRAGMA cache_size"));
        return query.step() == VLSqliteStatement::Step::Row ? query.column(0).toLongLong() : 0;
    };
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(path)) << database.lastError().toStdString();
    const qint64 usual = cacheSize(database);
    EXPECT_EQ(usual, -2000);

    database.reservePageCache(8 * 1024 * 1024);
    EXPECT_EQ(cacheSize(database), -(2000 + 8 * 1024));
    database.reservePageCache(1024 * 1024);
    EXPECT_EQ(cacheSize(database), -(2000 + 8 * 1024));
    database.reservePageCache(9 * 1024 * 1024 + 1);
    EXPECT_EQ(cacheSize(database), -(2000 + 9 * 1024 + 1));

    database.close();
    ASSERT_TRUE(database.open(path));
    EXPECT_EQ(cacheSize(database), usual);
    database.reservePageCache(1024 * 1024);
    EXPECT_EQ(cacheSize(database), -(2000 + 1024));
}

} // namespace
