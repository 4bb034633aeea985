/*
 * Checks what the preview window shows of a library package and what its static helpers read from
 * disk. The fixture makes an empty comic library in a folder of its own, and the tests then change
 * it from outside, with rows put straight into the store and files put into the images folder.
 * Covers and count are read separately, so each can fail or be empty without the other.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLLibraryPreviewWindow.h"
#include "platform/store/VLSqliteDatabase.h"

namespace {

struct LibraryPreviewTest : testing::Test
{
    LibraryFolder folder;
    // Built from folder, and members are initialised in declaration order, so it has to stay below
    // it.
    QString package = folder.makeLibrary(QStringLiteral("Comics"), VLDocumentKind::comic());

    QString store() const { return QDir(package).filePath(VLDocument::dataFileName); }
    void addItems(int count) const
    {
        VLSqliteDatabase database;
        ASSERT_TRUE(database.open(store(), VLSqliteDatabase::OpenMode::ReadWrite));
        for (int item = 0; item < count; ++item)
            ASSERT_TRUE(database.execute(QStringLiteral("INSERT INTO \"VLComic\" DEFAULT VALUES")));
    }
    void addPictures(int count) const
    {
        const QDir images(QDir(package).filePath(VLDocument::imagesFolderName));
        ASSERT_TRUE(QDir().mkpath(images.path()));
        for (int picture = 0; picture < count; ++picture) {
            QImage image(40, 300, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(images.filePath(QStringLiteral("cover%1.png").arg(picture))));
        }
        // This file does not decode as a picture. It must neither count as a cover nor stop the
        // others from being read.
        QFile broken(images.filePath(QStringLiteral("broken.jpg")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
};

TEST_F(LibraryPreviewTest, ShowsNameKindPathCountAndAtMostSixCovers)
{
    addItems(3);
    addPictures(8);
    VLLibraryPreviewWindow preview;
    preview.showLibrary(package, VLDocumentKind::comic());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.nameText(), QStringLiteral("Comics"));
    EXPECT_EQ(preview.kindText(), QStringLiteral("Vellumo 2 Comic Library"));
    EXPECT_EQ(preview.pathText(), package);
    EXPECT_EQ(preview.countText(), QStringLiteral("3 comics"));
    EXPECT_EQ(preview.coverCount(), VLLibraryPreviewWindow::maximumCovers);
    const QList<QImage> covers = VLLibraryPreviewWindow::coverImages(package);
    ASSERT_FALSE(covers.isEmpty());
    EXPECT_EQ(covers.first().height(), VLLibraryPreviewWindow::coverHeight) << "read no larger than shown";
}

TEST_F(LibraryPreviewTest, PicturesBehindAnImagesFolderThatIsALinkAreNotShown)
{
    addPictures(2);
    const QString images = QDir(package).filePath(VLDocument::imagesFolderName);
    const QString elsewhere = folder.path() + QStringLiteral("/elsewhere");
    // The pictures stay readable through the link, so an empty result means the link itself was
    // refused.
    ASSERT_TRUE(QDir().rename(images, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, images));
    EXPECT_TRUE(VLLibraryPreviewWindow::coverImages(package).isEmpty());
}

TEST_F(LibraryPreviewTest, LockedOrUnreadableStoreShowsNoCount)
{
    // With no wait the locked read fails at once. The setting is static and outlives this test,
    // which is why it is set again at the end.
    VLLibraryPreviewWindow::setBusyTimeout(0);
    VLSqliteDatabase writer;
    ASSERT_TRUE(writer.open(store(), VLSqliteDatabase::OpenMode::ReadWrite));
    ASSERT_TRUE(writer.execute(QStringLiteral("BEGIN EXCLUSIVE")));
    // No value means the count could not be read. Once the lock is gone the same call gives 0, a
    // real count of an empty library.
    EXPECT_FALSE(VLLibraryPreviewWindow::itemCount(package, VLDocumentKind::comic()));
    writer.rollback();
    EXPECT_EQ(VLLibraryPreviewWindow::itemCount(package, VLDocumentKind::comic()), 0);

    QFile garbage(store());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Without the SQLite header the file is no database, yet the window must still open, with an
    // empty count text.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    VLLibraryPreviewWindow preview;
    preview.showLibrary(package, VLDocumentKind::comic());
    EXPECT_EQ(preview.countText(), QString());
    EXPECT_EQ(preview.coverCount(), 0);
    EXPECT_FALSE(VLLibraryPreviewWindow::itemCount(
        folder.path() + QStringLiteral("/Missing.vlcomiclib"), VLDocumentKind::comic()));
    VLLibraryPreviewWindow::setBusyTimeout(500);
}

} // namespace
