#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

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

// A statement reads the texts and data bound to it where it keeps them: what it writes is what was
// bound, whatever the caller does with its values after binding, across a reset and a statement
// moved to another owner; an empty text stays a text and empty data stays data.
TEST(SqliteDatabase, BoundValuesAreWrittenAsTheyWereBound)
{
    QTemporaryDir folder;
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(folder.filePath(QStringLiteral("data.sql")))) << database.lastError().toStdString();
    ASSERT_TRUE(database.execute(QStringLiteral("CREATE TABLE t (a, b)")));
    VLSqliteStatement insert = database.prepare(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
    const QByteArray large(3 * 1024 * 1024, 'x');
    struct Case
    {
        QVariant text;
        QVariant data;
    };
    const Case cases[] = {
        {QStringLiteral("Ann Lee"), QByteArray("\x00\x01\x02", 3)},
        {QStringLiteral(""), QByteArray("")},
        {QStringLiteral("Ünïcödé ✓"), large},
    };
    for (const Case &c : cases) {
        {
            QVariant text = c.text;
            // Bytes of the caller's own, gone once it drops them.
            const QByteArray shared = c.data.toByteArray();
            QVariant data = QVariant(QByteArray(shared.constData(), shared.size()));
            ASSERT_TRUE(insert.bind(1, text));
            ASSERT_TRUE(insert.bind(2, data));
            text = QStringLiteral("changed");
            data = QVariant();
        }
        VLSqliteStatement moved = std::move(insert);
        ASSERT_TRUE(moved.run()) << database.lastError().toStdString();
        moved.reset();
        insert = std::move(moved);
    }
    VLSqliteStatement select
        = database.prepare(QStringLiteral("SELECT a, b, typeof(a), typeof(b) FROM t ORDER BY rowid"));
    for (const Case &c : cases) {
        ASSERT_EQ(select.step(), VLSqliteStatement::Step::Row);
        EXPECT_EQ(select.column(0), c.text);
        EXPECT_EQ(select.column(1).toByteArray(), c.data.toByteArray());
        EXPECT_EQ(select.column(2).toString(), QStringLiteral("text"));
        EXPECT_EQ(select.column(3).toString(), QStringLiteral("blob"));
    }
    EXPECT_EQ(select.step(), VLSqliteStatement::Step::Done);
}

// Values made ready for binding ahead are written as bind() writes each alone, of the same kind;
// a value bind() refuses is refused and leaves the values taken before it as they were.
TEST(SqliteDatabase, ValuesReadyForBindingAreWrittenAsBindWritesThem)
{
    QTemporaryDir folder;
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(folder.filePath(QStringLiteral("data.sql")))) << database.lastError().toStdString();
    ASSERT_TRUE(database.execute(QStringLiteral("CREATE TABLE t (a)")));
    struct Case
    {
        QVariant value;
        const char *kind;
    };
    const Case cases[] = {
        {QVariant(), "null"},
        {QStringLiteral(""), "text"},
        {QStringLiteral("Ünïcödé ✓"), "text"},
        {QByteArray(""), "blob"},
        {QByteArray("\x00\x01", 2), "blob"},
        {true, "integer"},
        {qlonglong(-7), "integer"},
        {quint64(12), "integer"},
        {2.5, "real"},
        {QVariant(QMetaType(QMetaType::QString)), "null"},
    };
    const qsizetype count = std::size(cases);
    VLSqliteStatement::Values ready;
    for (const Case &c : cases)
        ASSERT_TRUE(ready.append(c.value)) << c.value.typeName();
    ASSERT_FALSE(ready.append(std::numeric_limits<quint64>::max()));
    ASSERT_FALSE(ready.append(QPoint(1, 2)));
    EXPECT_EQ(ready.size(), count);
    // Taken and dropped again, as a row that cannot be written is.
    ASSERT_TRUE(ready.append(QStringLiteral("dropped")));
    ready.truncate(count);

    const QStringList places(count, QStringLiteral("(?)"));
    VLSqliteStatement together
        = database.prepare(QStringLiteral("INSERT INTO t (a) VALUES %1").arg(places.join(QLatin1Char(','))));
    ASSERT_TRUE(together.bindAll(ready) && together.run()) << database.lastError().toStdString();
    VLSqliteStatement alone = database.prepare(QStringLiteral("INSERT INTO t (a) VALUES (?)"));
    for (const Case &c : cases) {
        ASSERT_TRUE(alone.bind(1, c.value) && alone.run()) << c.value.typeName();
        alone.reset();
    }
    VLSqliteStatement select = database.prepare(QStringLiteral("SELECT a, typeof(a) FROM t ORDER BY rowid"));
    QList<std::pair<QVariant, QString>> written;
    while (select.step() == VLSqliteStatement::Step::Row)
        written.append({select.column(0), select.column(1).toString()});
    ASSERT_EQ(written.size(), 2 * count);
    for (qsizetype index = 0; index < count; ++index) {
        EXPECT_EQ(written.at(index), written.at(index + count)) << index;
        EXPECT_EQ(written.at(index).second, QLatin1String(cases[index].kind)) << index;
    }
}

} // namespace
