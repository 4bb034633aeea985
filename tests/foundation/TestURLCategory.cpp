#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/DataCategory.h"
#include "foundation/URLCategory.h"
#include "foundation/VLRange.h"

namespace {

TEST(URLCategory, EnsureSecureUpgradesHttpOnly)
{
    struct Case
    {
        const char *url;
        const char *expected;
    };
    const Case cases[] = {
        {"http://www.example.com/dp/0345391802?tag=x#top", "https://www.example.com/dp/0345391802?tag=x#top"},
        {"HTTP://www.example.com:8080/a%20b", "https://www.example.com:8080/a%20b"},
        {"https://www.example.com/", "https://www.example.com/"},
        {"ftp://files.example.com/a", "ftp://files.example.com/a"},
        {"file:///home/ann/library.vlbooklib", "file:///home/ann/library.vlbooklib"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLCategory::ensureSecure(QUrl(QString::fromUtf8(c.url))), QUrl(QString::fromUtf8(c.expected)))
            << c.url;
}

class FileURL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryPath = folder.filePath(QStringLiteral("Bücher.vlbooklib"));
        QFile file(libraryPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir folder;
    QString libraryPath;
};

TEST_F(FileURL, BookmarkIsThePathAndLeadsBackToTheFile)
{
    const QByteArray bookmark = VLCategory::bookmarkData(QUrl::fromLocalFile(libraryPath));
    EXPECT_EQ(bookmark, libraryPath.toUtf8());
    EXPECT_EQ(VLCategory::fileURLFromBookmark(bookmark), QUrl::fromLocalFile(libraryPath));
}

TEST_F(FileURL, NoBookmarkForAMissingOrRemoteFile)
{
    EXPECT_TRUE(VLCategory::bookmarkData(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone")))).isEmpty());
    EXPECT_TRUE(VLCategory::bookmarkData(QUrl(QStringLiteral("https://example.com/a"))).isEmpty());
    EXPECT_TRUE(VLCategory::bookmarkData(QUrl()).isEmpty());
}

TEST_F(FileURL, NodeIDIsTheInodeAndFollowsARename)
{
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(libraryPath).constData(), &status), 0);
    const qint64 node = VLCategory::nodeID(QUrl::fromLocalFile(libraryPath));
    EXPECT_EQ(node, static_cast<qint64>(status.st_ino));

    const QString renamed = folder.filePath(QStringLiteral("Renamed.vlbooklib"));
    ASSERT_TRUE(QFile::rename(libraryPath, renamed));
    EXPECT_EQ(VLCategory::nodeID(QUrl::fromLocalFile(renamed)), node);
    EXPECT_EQ(VLCategory::nodeID(QUrl::fromLocalFile(libraryPath)), VLNotFound);
    EXPECT_EQ(VLCategory::nodeID(QUrl(QStringLiteral("https://example.com/a"))), VLNotFound);
}

TEST_F(FileURL, PersistentIDsForExistingLocalFilesOnly)
{
    EXPECT_TRUE(VLCategory::supportsPersistentIDs(QUrl::fromLocalFile(libraryPath)));
    EXPECT_FALSE(VLCategory::supportsPersistentIDs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone")))));
    EXPECT_FALSE(VLCategory::supportsPersistentIDs(QUrl(QStringLiteral("https://example.com/a"))));
}

TEST_F(FileURL, BookmarksThatLeadNowhereResolveToNothing)
{
    const QByteArray bookmarks[] = {
        QByteArray(),
        folder.filePath(QStringLiteral("gone")).toUtf8(),
        QByteArray("relative/library.vlbooklib"),
        libraryPath.toUtf8() + QByteArray("\0/etc/passwd", 12),
        QByteArray("/tmp/\xff\xfe"),
    };
    for (const QByteArray &bookmark : bookmarks)
        EXPECT_TRUE(VLCategory::fileURLFromBookmark(bookmark).isEmpty()) << bookmark.toStdString();
}

} // namespace
