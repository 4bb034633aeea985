/*
 * Checks how file paths reach the program: a library package is opened, and a record file leads to
 * its library and to the item it stands for. The opener does neither itself but calls two
 * functions, one to open a package and one to select an item, and the fixture logs both kinds of
 * call. A record is read together with the document.xml beside it, which names the library, and
 * yields the item's oid. Single records go through openFile, while openPaths takes a mixed list
 * and reports what it refuses.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLDocumentController.h"
#include "app/VLFileOpener.h"
#include "platform/VLPropertyList.h"

namespace {

struct FileOpenerTest : testing::Test
{
    ScratchDefaults scratch;
    LibraryFolder libraries;
    QTemporaryDir caches;
    // Built from the folder declared just above and passed to the opener below, so these members
    // have to stay in this order.
    QString recordRoot = caches.filePath(QStringLiteral("Metadata/Vellumo"));
    VLDocumentController documents {scratch.defaults};
    QStringList openRequests;
    QList<QPair<VLDocument *, QString>> selections;
    // The program opens the package when asked, as the shell does.
    VLFileOpener opener {documents, recordRoot,
        [this](const QString &path) {
            // Logged apart from the opening itself, so a test can tell a library opened at the
            // opener's request from one that was open before.
            openRequests.append(path);
            return documents.openDocument(path);
        },
        [this](VLDocument *document, const QString &oid) {
            selections.append({document, oid});
        }};
    QString library = libraries.makeLibrary(QStringLiteral("Books"));
    QSignalSpy refusals {&opener, &VLFileOpener::pathsRefused};

    // Returns nothing because the fatal assertions need a void function; a failure ends this
    // helper but not the test that called it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A record in a folder whose "document.xml" names the library; answers its path.
    QString makeRecord(
        const QString &folder, const QString &name, const QByteArray &content, const QString &named = QString()) const
    {
        const QString folderPath = QDir(folder).filePath(QStringLiteral("4711"));
        write(folderPath + QStringLiteral("/document.xml"),
            VLPropertyList::toData(
                QVariantMap {{QStringLiteral("document"), (named.isNull() ? library : named).toUtf8()}},
                VLPropertyList::Format::Xml));
        write(folderPath + QLatin1Char('/') + name, content);
        return folderPath + QLatin1Char('/') + name;
    }
    // The oid is put in exactly as given, so that tests can pass one with blanks around it or one
    // that is nothing but blanks.
    static QByteArray recordWithOid(const QByteArray &oid)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n     <title>Emma</title>\n     <oid>" + oid
            + "</oid>\n     <libraryName>Books</libraryName>\n</book>\n";
    }
};

TEST_F(FileOpenerTest, ARecordOfAClosedLibraryOpensItAtTheItem)
{
    const QString record = makeRecord(recordRoot, QStringLiteral("Emma.vlbook"), recordWithOid("12 "));
    // The library is closed, so it has to be opened first; the selection then gets the document
    // that this opening produced.
    EXPECT_TRUE(opener.openFile(record));
    ASSERT_EQ(openRequests.size(), 1);
    EXPECT_EQ(openRequests.at(0), library);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).first, documents.documentForPath(library));
    // Exactly as written between the markers.
    EXPECT_EQ(selections.at(0).second, QStringLiteral("12 "));
}

TEST_F(FileOpenerTest, ARecordOfAnOpenLibrarySelectsTheItemInIt)
{
    // Opened through the controller and not the callback, so the request log stays empty unless
    // the opener asks for the package again.
    VLDocument *open = documents.openDocument(library);
    ASSERT_TRUE(open);
    const QString record = makeRecord(recordRoot, QStringLiteral("Emma.vlbook"), recordWithOid("12"));
    EXPECT_TRUE(opener.openFile(record));
    EXPECT_EQ(openRequests.size(), 0);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).first, open);
}

TEST_F(FileOpenerTest, RecordsThatLeadNowhereOpenNothingButAreStillAnswered)
{
    QTemporaryDir elsewhere;
    // True means that the path was taken as a record, not that anything was opened. The extension
    // decides it, so even a record file that does not exist is answered with true.
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"no oid marker", makeRecord(recordRoot, QStringLiteral("A.vlbook"), "<book>\n</book>\n")},
        {"a blank oid", makeRecord(recordRoot, QStringLiteral("B.vlbook"), recordWithOid(" \n "))},
        {"no closing marker", makeRecord(recordRoot, QStringLiteral("C.vlbook"), "<oid>12")},
        {"outside the record folders", makeRecord(elsewhere.path(), QStringLiteral("D.vlbook"), recordWithOid("12"))},
        {"library gone", makeRecord(recordRoot, QStringLiteral("E.vlbook"), recordWithOid("12"), library + "x")},
        {"names no library", makeRecord(recordRoot, QStringLiteral("F.vlbook"), recordWithOid("12"), elsewhere.path())},
        {"missing file", recordRoot + QStringLiteral("/4711/Missing.vlmusic")},
    };
    for (const auto &record : cases)
        EXPECT_TRUE(opener.openFile(record.path)) << record.name;
    EXPECT_EQ(openRequests.size(), 0);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_TRUE(documents.documents().isEmpty());
}

TEST_F(FileOpenerTest, OnlyTheFourExtensionsAsWrittenMakeARecord)
{
    // Its contents and place are those of a good record, so only the capitals in the extension can
    // make openFile answer false.
    const QString upper = makeRecord(recordRoot, QStringLiteral("Emma.VLBOOK"), recordWithOid("12"));
    EXPECT_FALSE(opener.openFile(upper));
    EXPECT_FALSE(opener.openFile(QStringLiteral("/a/b.vlbooklib")));
    // Only the path's text is looked at, so the files need not exist.
    for (const QString extension : {"vlbook", "vlmusic", "vlmovie", "vlcomic"})
        EXPECT_TRUE(VLFileOpener::isRecordPath(QStringLiteral("/a/b.") + extension)) << extension.toStdString();
    EXPECT_EQ(selections.count(), 0);
}

TEST_F(FileOpenerTest, PathsFromOutsideOpenLibrariesAndRecordsAndRefuseTheRest)
{
    const QString record = makeRecord(recordRoot, QStringLiteral("Emma.vlbook"), recordWithOid("12"));
    const QString other = caches.filePath(QStringLiteral("notes.txt"));
    write(other, "text");
    // A folder that bears a record's extension is neither a record file nor a library package, so
    // it ends up among the refused.
    const QString plainFolder = caches.filePath(QStringLiteral("Folder.vlbook"));
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    // Six paths: the library and the record are accepted, and the other four are refused without
    // holding up the record that comes last.
    opener.openPaths({QStringLiteral("relative/Books.vlbooklib"), library, other, library + QStringLiteral("-gone"),
        plainFolder, record});

    // One request serves both accepted paths. The library is opened from its own path, so it is
    // already open when its record's turn comes and only the item has to be selected.
    ASSERT_EQ(openRequests.size(), 1);
    EXPECT_EQ(openRequests.at(0), library);
    EXPECT_EQ(selections.count(), 1);
    // All refused at once, each with its reason.
    ASSERT_EQ(refusals.count(), 1);
    // The refused paths are reported in the order in which they were given.
    EXPECT_EQ(refusals.at(0).at(0).toStringList(),
        (QStringList {
            QStringLiteral("relative/Books.vlbooklib"), other, library + QStringLiteral("-gone"), plainFolder}));
    // The second list runs parallel to the first, with one reason for each refused path.
    EXPECT_EQ(refusals.at(0).at(1).toStringList().size(), 4);
    // A relative path is refused here and not completed from the current folder; a caller that
    // wants that uses absolutePaths first.
    EXPECT_EQ(refusals.at(0).at(1).toStringList().first(), QStringLiteral("Only a full path can be opened."));
}

TEST(FileOpenerPaths, RelativePathsAreTakenFromTheCurrentFolder)
{
    // Only the relative path changes; a full one passes through as it is, and the order is kept.
    EXPECT_EQ(VLFileOpener::absolutePaths({QStringLiteral("a/b"), QStringLiteral("/c")}),
        (QStringList {QDir::current().absoluteFilePath(QStringLiteral("a/b")), QStringLiteral("/c")}));
}

} // namespace
