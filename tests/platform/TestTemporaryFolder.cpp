#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/VLTemporaryFolder.h"

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(TemporaryFolder, IsPrivateToItsOwner)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    EXPECT_EQ(modeOf(folder.path()), mode_t(0700));
}

TEST(TemporaryFolder, ALinkInItsPlaceIsNeverUsed)
{
    QTemporaryDir parent;
    const QString elsewhere = parent.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString planned = parent.filePath(QStringLiteral("Vellumo"));
    ASSERT_TRUE(QFile::link(elsewhere, planned));

    VLTemporaryFolder folder(planned);
    EXPECT_NE(folder.path(), planned);
    EXPECT_TRUE(folder.path().startsWith(planned + QLatin1Char('-')));
    EXPECT_EQ(modeOf(folder.path()), mode_t(0700));
    folder.subfolder(QStringLiteral("VellumoImages"));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(TemporaryFolder, DefaultPathFollowsTheRuntimeFolder)
{
    EXPECT_EQ(VLTemporaryFolder::defaultPath(), qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Vellumo"));
}

TEST(TemporaryFolder, SubfolderIsMadeAndRemovedWhenAlone)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    const QString images = folder.subfolder(QStringLiteral("VellumoImages"));
    ASSERT_FALSE(images.isEmpty());
    QFile file(images + QStringLiteral("/cover.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(folder.isSoleInstance());
    EXPECT_TRUE(folder.removeSubfolder(QStringLiteral("VellumoImages")));
    EXPECT_FALSE(QDir(images).exists());
}

TEST(TemporaryFolder, AnotherRunningInstanceKeepsTheSubfolder)
{
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("Vellumo"));
    VLTemporaryFolder mine(path);
    VLTemporaryFolder theirs(path);
    const QString images = mine.subfolder(QStringLiteral("VellumoImages"));

    EXPECT_FALSE(mine.isSoleInstance());
    EXPECT_FALSE(mine.removeSubfolder(QStringLiteral("VellumoImages")));
    EXPECT_TRUE(QDir(images).exists());
}

TEST(TemporaryFolder, LockOfAnEndedInstanceIsCleared)
{
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("Vellumo"));
    VLTemporaryFolder mine(path);
    // A lock left on this host by a process that no longer runs.
    QFile stale(path + QStringLiteral("/999999-dead.instance-lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483646\nVellumo\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n");
    stale.close();

    EXPECT_TRUE(mine.isSoleInstance());
    EXPECT_FALSE(QFile::exists(stale.fileName()));
}

TEST(TemporaryFolder, SubfolderNamesArePlainNames)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b")}) {
        EXPECT_TRUE(folder.subfolder(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(folder.removeSubfolder(name)) << name.toStdString();
    }
    EXPECT_TRUE(QDir(parent.path()).exists());
}

} // namespace
