/*
 * Checks on a throwaway caches folder which record folders are cleared away and which one a
 * library is given. The tests lay out folders under "Metadata/Vellumo", with or without a
 * "document.xml" that names a library by its path, call VLSearchRecordFolders and look at what is
 * left or which path comes back. The libraries are made on disk, since the answers turn on whether
 * they exist and on their node numbers.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "app/VLSearchRecordFolders.h"
#include "platform/VLPropertyList.h"

namespace {

struct SearchRecordFoldersTest : testing::Test
{
    QTemporaryDir caches;
    LibraryFolder libraries;

    // An empty name gives the record root itself, with a slash at its end.
    QString recordFolder(const QString &name) const
    {
        return caches.filePath(QStringLiteral("Metadata/Vellumo/") + name);
    }
    // A record folder with "document.xml" holding the given bytes, or none when they are null.
    void makeRecord(const QString &name, const QByteArray &contents) const
    {
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(QDir().mkpath(recordFolder(name)));
        if (contents.isNull())
            return;
        QFile file(recordFolder(name) + QStringLiteral("/document.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    static QByteArray recordNaming(const QVariantMap &dictionary)
    {
        return VLPropertyList::toData(dictionary, VLPropertyList::Format::Xml);
    }
};

TEST_F(SearchRecordFoldersTest, RecordsOfLostLibrariesGoAndUnreadableOnesStay)
{
    const QString library = libraries.makeLibrary(QStringLiteral("Books"));
    // A folder goes when it has no record or its record names a path that is gone. One whose
    // record can't be understood stays, since nothing shows that its library is lost.
    const struct
    {
        QString name;
        QByteArray contents;
        bool kept;
    } cases[] = {
        {QStringLiteral("no record"), QByteArray(), false},
        {QStringLiteral("library exists"), recordNaming({{"document", library.toUtf8()}}), true},
        {QStringLiteral("library gone"), recordNaming({{"document", (library + QStringLiteral("-gone")).toUtf8()}}),
            false},
        {QStringLiteral("not a property list"), QByteArrayLiteral("<html>"), true},
        {QStringLiteral("not a dictionary"), VLPropertyList::toData(QVariantList {1}, VLPropertyList::Format::Xml),
            true},
        {QStringLiteral("no document entry"), recordNaming({{"other", 1}}), true},
    };
    for (const auto &record : cases)
        makeRecord(record.name, record.contents);
    // The same two folder names the other way round: this tree must go whole, with what it holds.
    ASSERT_TRUE(QDir().mkpath(caches.filePath(QStringLiteral("Vellumo/Metadata/old"))));

    VLSearchRecordFolders::removeStaleRecords(caches.path());
    for (const auto &record : cases)
        EXPECT_EQ(QDir(recordFolder(record.name)).exists(), record.kept) << record.name.toStdString();
    EXPECT_FALSE(QDir(caches.filePath(QStringLiteral("Vellumo/Metadata"))).exists());
}

TEST_F(SearchRecordFoldersTest, ALibrarysRecordFolderIsNeverOneAnotherExistingLibraryHolds)
{
    const QString library = libraries.makeLibrary(QStringLiteral("Books"));
    const QString other = libraries.makeLibrary(QStringLiteral("Other"));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(library).constData(), &status), 0);
    // For a node number 1234 on device 56 the two candidate names are "1234" and "1234-56".
    const QString node = QString::number(status.st_ino);
    const QString nodeAndDevice = node + QLatin1Char('-') + QString::number(status.st_dev);
    const QByteArray naming = recordNaming({{"document", library.toUtf8()}});
    const QByteArray unreadable = QByteArrayLiteral("<html>");
    // In these cases the node number's folder is taken unless its record is unreadable or the
    // second folder already names this library. A record naming a library with another node number
    // doesn't hold the folder, for that library's own records belong under its own number. With
    // both folders unreadable the answer is an empty string.
    const struct
    {
        const char *name;
        // What "document.xml" holds in the folder of the node number and in the one of node and
        // device; a null one: no folder; an empty one: a folder without "document.xml".
        QByteArray byNode;
        QByteArray byNodeAndDevice;
        QString expected;
    } cases[] = {
        {"no folder yet", {}, {}, node},
        {"the folder names the library", naming, {}, node},
        {"a folder without its record", "", {}, node},
        {"the folder names a library that is gone",
            recordNaming({{"document", (library + QStringLiteral("-gone")).toUtf8()}}), {}, node},
        {"the folder names a library of another node number", recordNaming({{"document", other.toUtf8()}}), {}, node},
        {"the folder's record cannot be read", unreadable, {}, nodeAndDevice},
        {"the second folder already names the library", recordNaming({{"document", other.toUtf8()}}), naming,
            nodeAndDevice},
        {"neither folder can be taken", unreadable, unreadable, QString()},
    };
    const QString root = recordFolder(QString());
    for (const auto &test : cases) {
        QDir(root).removeRecursively();
        for (const auto &[name, contents] :
            {std::pair(node, test.byNode), std::pair(nodeAndDevice, test.byNodeAndDevice)}) {
            // An empty array that isn't null becomes a null one here, which makes makeRecord stop
            // after creating the folder.
            if (!contents.isNull())
                makeRecord(name, contents.isEmpty() ? QByteArray() : contents);
        }
        // QDir::filePath with an empty name would give the root, so an empty expectation is passed
        // on as it is.
        EXPECT_EQ(VLSearchRecordFolders::libraryFolder(root, library),
            test.expected.isEmpty() ? QString() : QDir(root).filePath(test.expected))
            << test.name;
    }
    // Without a package on disk there is no node number to name a folder by.
    EXPECT_TRUE(VLSearchRecordFolders::libraryFolder(root, library + QStringLiteral("-gone")).isEmpty());
}

TEST_F(SearchRecordFoldersTest, MissingCachesFolderIsLeftAlone)
{
    const QString missing = caches.filePath(QStringLiteral("absent"));
    VLSearchRecordFolders::removeStaleRecords(missing);
    VLSearchRecordFolders::removeStaleRecords(QString());
    EXPECT_FALSE(QDir(missing).exists());
}

} // namespace
