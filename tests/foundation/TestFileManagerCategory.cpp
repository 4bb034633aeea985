/*
 * Tests the search for an unused file path and the creation of the shared cache folder, using real
 * files in temporary folders. A free path is returned as it is; a taken one gets -1, -2 and so on
 * until a name is unused. The folder test points HOME elsewhere while it makes its calls and then
 * puts it back.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/FileManagerCategory.h"

namespace {

void touch(const QString &path)
{
    // Opening for writing creates the file, and its mere presence is what makes a name taken.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class UniquePath : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(UniquePath, FreePathComesBackUnchanged)
{
    EXPECT_EQ(VLCategory::uniquePathForPath(path(QStringLiteral("Lists.savedSearch"))),
        path(QStringLiteral("Lists.savedSearch")));
    EXPECT_TRUE(VLCategory::uniquePathForPath(QString()).isNull());
}

TEST_F(UniquePath, NumbersTheNameBeforeItsExtension)
{
    struct Case
    {
        QStringList taken;
        QString expected;
    };
    // The number goes before the last dot, so archive.tar.gz becomes archive.tar-1.gz. A dot at
    // the very start begins no extension, which gives .hidden-1. The first name in the list is the
    // one asked for.
    const Case cases[] = {
        {{QStringLiteral("Lists.savedSearch")}, QStringLiteral("Lists-1.savedSearch")},
        {{QStringLiteral("Lists.savedSearch"), QStringLiteral("Lists-1.savedSearch")},
            QStringLiteral("Lists-2.savedSearch")},
        {{QStringLiteral("Notes")}, QStringLiteral("Notes-1")},
        {{QStringLiteral(".hidden")}, QStringLiteral(".hidden-1")},
        {{QStringLiteral("archive.tar.gz")}, QStringLiteral("archive.tar-1.gz")},
    };
    for (const Case &c : cases) {
        // A new folder per case keeps the files of one case from counting as taken in the next.
        QTemporaryDir caseFolder;
        for (const QString &name : c.taken)
            touch(caseFolder.filePath(name));
        EXPECT_EQ(VLCategory::uniquePathForPath(caseFolder.filePath(c.taken.first())), caseFolder.filePath(c.expected));
    }
}

TEST_F(UniquePath, DanglingLinkCountsAsTaken)
{
    // The target does not exist, and a plain existence test follows the link and reports nothing
    // there, yet the name is in use.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("cover.jpg"))));
    EXPECT_EQ(VLCategory::uniquePathForPath(path(QStringLiteral("cover.jpg"))), path(QStringLiteral("cover-1.jpg")));
}

TEST(SharedDirectory, IsMadeInTheCachesFolder)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString shared = VLCategory::sharedDirectoryPath();
    // Restored before the checks, since a failed ASSERT leaves the test at once and would keep
    // HOME pointing at a deleted folder.
    qputenv("HOME", savedHome);

    ASSERT_FALSE(caches.isEmpty());
    EXPECT_TRUE(caches.startsWith(home.path()));
    EXPECT_EQ(shared, caches + QStringLiteral("/Vellumo/Shared"));
    EXPECT_TRUE(QDir(shared).exists());
}

} // namespace
