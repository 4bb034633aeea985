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

} // namespace
