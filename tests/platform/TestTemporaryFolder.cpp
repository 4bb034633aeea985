/*
 * Checks VLTemporaryFolder against a real file system: what it accepts as its folder, how it falls
 * back, how instances notice each other, and how subfolders are made and removed. Apart from the
 * default path test, the tests work under a QTemporaryDir declared first, so it is destroyed last,
 * after the folder objects using it. Several tests plant links or other folders by hand and then
 * look at the link targets, because a wrong step would show there and not in the returned path.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/VLTemporaryFolder.h"

namespace {

// Follows links, so for a link this is the mode of its target. The mask drops the file type bits,
// turning 040700 into 0700.
mode_t modeOf(const QString &path)
{
    // The keyword is needed because the function stat hides the type of that name. Zeroing makes a
    // failed call give 0, which matches no expected mode.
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

TEST(TemporaryFolder, WhereSomethingElseStandsEveryStartTakesTheOneFallbackOrNone)
{
    QTemporaryDir parent;
    const QString elsewhere = parent.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString link = parent.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString others = parent.filePath(QStringLiteral("others"));
    ASSERT_TRUE(QDir().mkpath(others));
    // Only root can give a folder to another user here.
    const bool othersIsAnotherUsers = ::chown(QFile::encodeName(others).constData(), 65534, 65534) == 0;
    const QString own = parent.filePath(QStringLiteral("own"));
    const QString fallback = parent.filePath(QStringLiteral("fallback"));
    // The cases share folders and run in order: the second one creates the fallback, and the last
    // one, when run as root, must accept that same folder again.
    const struct
    {
        const char *name;
        QString path;
        QString fallbackPath;
        QString expected;
    } cases[] = {
        {"a folder of its own", own, fallback, own},
        {"a link in its place", link, fallback, fallback},
        {"a link in the fallback's place too", link, link, QString()},
        {"no fallback", link, QString(), QString()},
        {"a folder of another user", others, fallback, othersIsAnotherUsers ? fallback : others},
    };
    for (const auto &test : cases) {
        // Two starts meet in the same folder.
        VLTemporaryFolder folder(test.path, test.fallbackPath);
        VLTemporaryFolder later(test.path, test.fallbackPath);
        EXPECT_EQ(folder.path(), test.expected) << test.name;
        EXPECT_EQ(later.path(), test.expected) << test.name;
        if (!test.expected.isEmpty()) {
            EXPECT_EQ(modeOf(folder.path()), mode_t(0700)) << test.name;
            // The second object is still alive here, so neither can be alone.
            EXPECT_FALSE(folder.isSoleInstance()) << test.name;
        }
        // The path is not checked here; the call is a probe. Had the folder been taken through a
        // link, VellumoImages would turn up in the link's target and fail the emptiness checks
        // below.
        folder.subfolder(QStringLiteral("VellumoImages"));
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // Without root the folder stays our own and is rightly used, so it is not empty and the check
    // is waived.
    EXPECT_TRUE(QDir(others).isEmpty() || !othersIsAnotherUsers);
}

TEST(TemporaryFolder, ASubfolderIsNeverALink)
{
    QTemporaryDir parent;
    const QString elsewhere = parent.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    const QString planted = folder.path() + QStringLiteral("/VellumoImages");
    const struct
    {
        const char *name;
        QString target;
    } cases[] = {
        {"a link to a folder", elsewhere},
        {"a link to nothing", parent.filePath(QStringLiteral("missing"))},
    };
    for (const auto &test : cases) {
        // Clears what the case before left, normally a real folder. The link removal comes first
        // so that a link still standing is unlinked itself and not emptied through. On the first
        // pass there is nothing to remove.
        QFile::remove(planted);
        QDir(planted).removeRecursively();
        ASSERT_TRUE(QFile::link(test.target, planted)) << test.name;
        const QString images = folder.subfolder(QStringLiteral("VellumoImages"));
        EXPECT_EQ(images, planted) << test.name;
        EXPECT_FALSE(QFileInfo(images).isSymLink()) << test.name;
        EXPECT_TRUE(QFileInfo(images).isDir()) << test.name;
        // The mode is read through links, so it means something only together with the link check
        // above.
        EXPECT_EQ(modeOf(images), mode_t(0700)) << test.name;
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // Making a folder through the dangling link would have created this target.
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("missing"))));
}

TEST(TemporaryFolder, DefaultPathFollowsTheRuntimeFolder)
{
    // The expected value comes from the same environment: a runtime folder of /run/user/1000 gives
    // /run/user/1000/Vellumo.
    EXPECT_EQ(VLTemporaryFolder::defaultPath(), qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Vellumo"));
}

TEST(TemporaryFolder, SubfolderIsMadeAndRemovedWhenAlone)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    const QString images = folder.subfolder(QStringLiteral("VellumoImages"));
    ASSERT_FALSE(images.isEmpty());
    // A file inside makes the removal below deal with a folder that is not empty.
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
    // Refusal shows both in the result and in the folder still standing.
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
    // The lines follow QLockFile's layout: process id, application name, host name. The id is far
    // above those Linux hands out, and the host must be this one, since a process id says nothing
    // about another machine.
    stale.write("2147483646\nVellumo\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n");
    stale.close();

    // The question itself does the clearing: the lock was written after the object was made, and
    // nothing else runs before the file is found gone.
    EXPECT_TRUE(mine.isSoleInstance());
    EXPECT_FALSE(QFile::exists(stale.fileName()));
}

TEST(TemporaryFolder, SubfolderNamesArePlainNames)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    // These would name the folder itself, its parent or something deeper, so both calls must
    // refuse them.
    for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b")}) {
        EXPECT_TRUE(folder.subfolder(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(folder.removeSubfolder(name)) << name.toStdString();
    }
    EXPECT_TRUE(QDir(parent.path()).exists());
}

// Something a user keeps, with one file in it.
QString folderWithOneFile(const QTemporaryDir &parent, const QString &name)
{
    const QString folder = parent.filePath(name);
    QDir().mkpath(folder);
    // Opening creates the file and the destructor closes it. It stays empty, as only its existence
    // is checked.
    QFile file(folder + QStringLiteral("/keep.txt"));
    file.open(QIODevice::WriteOnly);
    return folder;
}

TEST(TemporaryFolder, RemovingASubfolderNeverFollowsALink)
{
    QTemporaryDir parent;
    VLTemporaryFolder folder(parent.filePath(QStringLiteral("Vellumo")));
    const QString kept = folderWithOneFile(parent, QStringLiteral("kept"));
    const QString keptInside = folderWithOneFile(parent, QStringLiteral("keptInside"));
    // One link planted in the subfolder's place, one inside a real subfolder.
    ASSERT_TRUE(QFile::link(kept, folder.path() + QStringLiteral("/VellumoImages")));
    const QString scan = folder.subfolder(QStringLiteral("VellumoScan"));
    ASSERT_TRUE(QFile::link(keptInside, scan + QStringLiteral("/link")));

    EXPECT_TRUE(folder.removeSubfolder(QStringLiteral("VellumoImages")));
    EXPECT_TRUE(folder.removeSubfolder(QStringLiteral("VellumoScan")));
    // Asks about the link itself; an existence check would follow it to its target.
    EXPECT_FALSE(QFileInfo(folder.path() + QStringLiteral("/VellumoImages")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(scan));
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(keptInside + QStringLiteral("/keep.txt")));
}

TEST(TemporaryFolder, NoFolderMeansNoLockAndNoSubfolders)
{
    QTemporaryDir parent;
    const QString file = folderWithOneFile(parent, QStringLiteral("parent")) + QStringLiteral("/keep.txt");
    // The lock files of this process, wherever they would go.
    const QStringList ourLocks {QStringLiteral("%1-*").arg(QCoreApplication::applicationPid())};
    // With an empty folder path, a lock name joined by a slash would land in the root, so that is
    // where to look. Process 4321 would be searched for as 4321-*.
    const QDir root(QStringLiteral("/"));

    // Nothing can be made under a file.
    VLTemporaryFolder folder(file + QStringLiteral("/Vellumo"));
    EXPECT_TRUE(folder.path().isEmpty());
    EXPECT_TRUE(folder.subfolder(QStringLiteral("VellumoImages")).isEmpty());
    // Without a folder there is no lock to compare, so being alone cannot be claimed.
    EXPECT_FALSE(folder.isSoleInstance());
    EXPECT_TRUE(root.entryList(ourLocks, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
