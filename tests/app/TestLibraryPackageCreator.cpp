/*
 * Checks how a new, empty library package is made, how a failure is reported and how an existing
 * package is replaced. The creator works on the disk through a set of replaceable functions, so a
 * test can keep the real ones and make a single step fail. Besides the result and the message, the
 * tests look at the parent folder, where a half-made package or a working copy would show up.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

#include "AppTestSupport.h"
#include "app/VLLibraryPackageCreator.h"
#include "platform/VLPropertyList.h"

namespace {

using FileSystem = VLLibraryPackageCreator::FileSystem;

TEST(LibraryPackageCreator, MakesTheFolderWithImagesStoreAndVersionOnly)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Films.vlmovielib"));
    QString error;
    ASSERT_TRUE(VLLibraryPackageCreator().create(package, false, &error)) << error.toStdString();
    // Nothing may be left beside the package, such as a folder used while it was being made.
    EXPECT_EQ(folderEntries(folder.path()), QStringList {"Films.vlmovielib"});
    EXPECT_EQ(folderEntries(package), (QStringList {".version.xml", "data.sql", "images"}));
    EXPECT_TRUE(folderEntries(QDir(package).filePath("images")).isEmpty());
    const QVariantMap version = VLPropertyList::fromFile(QDir(package).filePath(".version.xml")).toMap();
    // The whole map is compared, so an additional key would fail as well as a wrong version.
    EXPECT_EQ(version, (QVariantMap {{"version", VLLibraryPackageCreator::buildVersion()}}));
    EXPECT_TRUE(QFile(QDir(package).filePath(".version.xml")).open(QIODevice::ReadOnly));
    EXPECT_TRUE(VLLibraryPackageCreator::versionFileData().startsWith("<?xml"));
}

TEST(LibraryPackageCreator, AFailingStepLeavesNothingAndSaysWhichStepAndWhy)
{
    // Builds a function that fits each of the replaceable steps, whatever its parameters. It
    // relies on the last argument being a valid pointer to the reason, which it picks by position:
    // with three arguments, index 2.
    const auto failing = [](const char *why) {
        return [why](auto &&...arguments) {
            QString *reason = std::get<sizeof...(arguments) - 1>(std::forward_as_tuple(arguments...));
            *reason = QString::fromUtf8(why);
            return false;
        };
    };
    int folderCalls = 0;
    const struct
    {
        const char *step;
        std::function<void(FileSystem &)> fault;
        const char *message;
    } cases[] = {
        {"package folder", [&](FileSystem &fs) { fs.makeFolder = failing("Permission denied"); },
            "The folder of the new library could not be made in"},
        {"images folder",
            [&](FileSystem &fs) {
                folderCalls = 0;
                // The capture copies the current function before the assignment replaces it. The
                // first call, for the package folder, therefore still reaches the disk, and only
                // the second, for the images folder, fails.
                fs.makeFolder = [&folderCalls, real = fs.makeFolder](const QString &path, QString *reason) {
                    if (++folderCalls == 2) {
                        *reason = QStringLiteral("No space left on device");
                        return false;
                    }
                    return real(path, reason);
                };
            },
            "The “images” folder of the new library could not be made. (No space left on device)"},
        {"store", [&](FileSystem &fs) { fs.makeStore = failing("disk I/O error"); },
            "The empty library store could not be written. (disk I/O error)"},
        {"version file", [&](FileSystem &fs) { fs.writeFile = failing("No space left on device"); },
            "The version file of the new library could not be written. (No space left on device)"},
        {"putting in place", [&](FileSystem &fs) { fs.rename = failing("Read-only file system"); },
            "The new library could not be put in place as “Films.vlmovielib”. (Read-only file system)"},
    };
    for (const auto &[step, fault, message] : cases) {
        QTemporaryDir folder;
        // Each case starts from a fresh set of functions, so the fault of one does not carry over
        // to the next.
        FileSystem fileSystem = VLLibraryPackageCreator::standardFileSystem();
        fault(fileSystem);
        VLLibraryPackageCreator creator;
        creator.setFileSystem(fileSystem);
        QString error;
        EXPECT_FALSE(creator.create(folder.filePath("Films.vlmovielib"), false, &error)) << step;
        // Only the beginning is compared, because the first message goes on with the temporary
        // folder, whose path differs from run to run.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(message))) << step << ": " << error.toStdString();
        EXPECT_TRUE(folderEntries(folder.path()).isEmpty()) << step;
    }
}

TEST(LibraryPackageCreator, APlaceWhereNoFolderCanBeMadeIsReportedWithTheSystemsReason)
{
    QTemporaryDir folder;
    // A plain file where the parent folder should be makes the system itself refuse, which needs
    // no replaced function and does not depend on the user's permissions.
    QFile notAFolder(folder.filePath("Documents"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    QString error;
    EXPECT_FALSE(VLLibraryPackageCreator().create(folder.filePath("Documents/Films.vlmovielib"), false, &error));
    EXPECT_TRUE(error.contains("could not be made in")) << error.toStdString();
    EXPECT_TRUE(error.contains("Not a directory")) << error.toStdString();
    EXPECT_EQ(folderEntries(folder.path()), QStringList {"Documents"});
}

// Three attempts on the same package, in an order that matters: the first two must leave it
// untouched for the third, which replaces it.
TEST(LibraryPackageCreator, AnExistingPackageIsReplacedOnlyThroughTheTrash)
{
    LibraryFolder libraries;
    QTemporaryDir trash;
    const QString old = libraries.makeLibrary("Films", VLDocumentKind::movie());
    ASSERT_TRUE(QDir(old).mkpath("images"));
    // Tells the old package from a new one, whose images folder is empty.
    QFile marker(QDir(old).filePath("images/cover.jpg"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    QString error;
    EXPECT_FALSE(VLLibraryPackageCreator().create(old, false, &error));
    EXPECT_EQ(error, QStringLiteral("“Films.vlmovielib” already exists."));

    VLLibraryPackageCreator withoutTrash;
    withoutTrash.setFileSystem(fileSystemWithTrash({}));
    EXPECT_FALSE(withoutTrash.create(old, true, &error));
    EXPECT_EQ(error,
        QStringLiteral(
            "“Films.vlmovielib” could not be moved to the trash, so it was not replaced. (there is no trash)"));
    EXPECT_EQ(folderEntries(libraries.path()), QStringList {"Films.vlmovielib"});
    EXPECT_TRUE(QFile::exists(QDir(old).filePath("images/cover.jpg")));

    VLLibraryPackageCreator withTrash;
    withTrash.setFileSystem(fileSystemWithTrash(trash.path()));
    ASSERT_TRUE(withTrash.create(old, true, &error)) << error.toStdString();
    // An empty images folder shows that a new package is in place, and the cover found in the
    // trash shows that the old one was moved there with its contents.
    EXPECT_TRUE(folderEntries(QDir(old).filePath("images")).isEmpty());
    EXPECT_TRUE(QFile::exists(trash.filePath("Films.vlmovielib/images/cover.jpg")));
    EXPECT_EQ(folderEntries(libraries.path()), QStringList {"Films.vlmovielib"});
}

} // namespace
