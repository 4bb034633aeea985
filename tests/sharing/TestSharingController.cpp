/*
 * Builds real library packages in a temporary folder, points a VLSharingController at them and
 * checks what it leaves behind. A test first writes any bookmarks and the sharing switch into the
 * defaults, then constructs the controller, whose constructor prunes the shared folder and writes
 * the list file. Later changes reach it through a save notification, exportedURL, receivedURL or
 * processSharingStatus. The results are read back from the list file, the library folders on disk
 * and the export controller's queue. Finished exports are placed as small files rather than
 * produced by running one.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "FakeServicePublisher.h"
#include "SharingFixture.h"
#include "document/VLDocument.h"
#include "foundation/URLCategory.h"
#include "net/VLWebRequest.h"
#include "net/VLWebServer.h"
#include "platform/VLNotificationCenter.h"
#include "sharing/VLSharingController.h"
#include "sharing/VLSharingExportController.h"

namespace {

using VLTest::SharedItem;
using VLTest::SharingHome;

// The number under which a library appears in the list file and which also names its folder below
// the shared folder. It is worked out from the path at run time, so expectations cannot hold
// literal ids.
qint64 idOf(const QString &library)
{
    return VLCategory::nodeID(QUrl::fromLocalFile(library));
}

// Puts an export's three files where a finished export leaves them.
void placeExport(const SharingHome &home, qint64 id, const QByteArray &zip = "zip bytes")
{
    // The folder and the zip carry the same id: for id 42 the files are 42/42.zip, 42/info.xml and
    // 42/manifest.xml.
    const QString folder = home.sharedPath(QString::number(id));
    // A fatal assertion in a helper ends the helper alone; the calling test runs on and meets the
    // failure again in its own checks.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto &[name, bytes] : {std::pair {QString::number(id) + QStringLiteral(".zip"), zip},
             std::pair {QStringLiteral("info.xml"), QByteArray("<plist/>")},
             std::pair {QStringLiteral("manifest.xml"), QByteArray("<plist/>")}}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of the pass,
        // before a controller measures it.
        file.write(bytes);
    }
}

class SharingService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings here are process-wide and have to stand before a test constructs its
        // controller, since with sharing on the constructor already starts the web server. The
        // loopback address keeps that server off the network.
        VLWebServer::setListenAddress(QHostAddress::LocalHost);
        VLTest::FakeServicePublisher::install();
    }
    void TearDown() override
    {
        // Static values outlive the test, so they are put back here; TearDown also runs after a
        // fatal assertion has cut a test short.
        VLWebServer::setListenAddress(QHostAddress::Any);
        VLSharingController::setItemCountBusyTimeout(VLSharingController::defaultItemCountBusyTimeout);
    }

    // gtest makes a new fixture object for each test, so no test sees another's settings or
    // folders. It outlives the controllers, which are locals of the test bodies and are handed its
    // defaults.
    SharingHome home;
};

// Five bookmarks give two records: the second mention of books, the folder with another extension
// and the path that does not exist are dropped, and the rest keep their bookmark order.
TEST_F(SharingService, RecordsFollowTheBookmarksAndTheListFileHasExactlyItsKeys)
{
    // The dot tells the two name fields apart: Home.Books stays whole as filename, while name is
    // cut to Home.
    const QString books = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Home.Books"),
        VLDocumentKind::book(), {{QStringLiteral("One")}, {QStringLiteral("Two")}, {QStringLiteral("Three")}});
    const QString movies
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Films"), VLDocumentKind::movie());
    const QString other = QDir(home.librariesFolder()).filePath(QStringLiteral("Notes.vlnotes"));
    ASSERT_TRUE(QDir().mkpath(other));
    home.share({books, other, books, movies, QStringLiteral("/no/such/library.vlbooklib")});

    VLSharingController service(home.defaults, home.sharedFolder());

    const QVariantList list = home.listFile();
    ASSERT_EQ(list.size(), 2);
    const QVariantMap first = list.at(0).toMap();
    // QVariantMap keeps its keys sorted by character code, so the expected list must be in that
    // order: fileSize comes before filename because a capital S sorts before a small n.
    EXPECT_EQ(first.keys(),
        (QStringList {QStringLiteral("fileSize"), QStringLiteral("filename"), QStringLiteral("id"),
            QStringLiteral("itemCount"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("type"),
            QStringLiteral("url")}));
    EXPECT_EQ(first.value(QStringLiteral("id")), QVariant(qlonglong(idOf(books))));
    EXPECT_EQ(first.value(QStringLiteral("filename")).toString(), QStringLiteral("Home.Books"));
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Home"));
    EXPECT_EQ(first.value(QStringLiteral("type")).toString(), QStringLiteral("book"));
    // No export lies in the folder yet, which gives status 0 and size 0; a complete one gives
    // status 1.
    EXPECT_EQ(first.value(QStringLiteral("status")), QVariant(qlonglong(0)));
    EXPECT_EQ(first.value(QStringLiteral("fileSize")), QVariant(qlonglong(0)));
    EXPECT_EQ(first.value(QStringLiteral("itemCount")), QVariant(qlonglong(3)));
    EXPECT_EQ(first.value(QStringLiteral("url")).toString(), QUrl::fromLocalFile(books).toString());
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("type")).toString(), QStringLiteral("movie"));
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("itemCount")), QVariant(qlonglong(0)));

    // The other extension's folder was made while reading its bookmark and pruned with the rest.
    EXPECT_FALSE(QFileInfo::exists(home.sharedPath(QString::number(idOf(other)))));
    // Listed by name, and node numbers come in no set order.
    QStringList expected {
        QString::number(idOf(books)), QString::number(idOf(movies)), QStringLiteral("sharedLibraries.xml")};
    // The ids are compared as text, so 1000 comes before 99, and digits come before the letters of
    // the list file's name.
    expected.sort();
    EXPECT_EQ(QDir(home.sharedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expected);
}

TEST_F(SharingService, NoSharedLibraryWritesAnEmptyList)
{
    VLSharingController service(home.defaults, home.sharedFolder());
    ASSERT_TRUE(QFileInfo::exists(home.sharedPath(QStringLiteral("sharedLibraries.xml"))));
    const QVariant list = VLPropertyList::fromFile(home.sharedPath(QStringLiteral("sharedLibraries.xml")));
    // An invalid variant also converts to an empty list, so the type check is what tells an empty
    // list from a file that could not be read.
    EXPECT_EQ(list.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(list.toList().isEmpty());
}

TEST_F(SharingService, PruningRemovesStrayEntriesAndALinkOnlyAsALink)
{
    const QString books
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book());
    home.share({books});
    QTemporaryDir outside;
    const QString marker = QDir(outside.path()).filePath(QStringLiteral("marker"));
    // Opening a temporary QFile for writing creates an empty file, which is closed again at the
    // end of the statement.
    QFile(marker).open(QIODevice::WriteOnly);
    QDir shared(home.sharedFolder());
    ASSERT_TRUE(shared.mkpath(QStringLiteral("12345/deep")));
    QFile(shared.filePath(QStringLiteral("stray.txt"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.path(), shared.filePath(QStringLiteral("link"))));
    // This name starts with a kept id, so pruning has to compare whole names; a prefix match would
    // leave the link standing.
    ASSERT_TRUE(QFile::link(outside.path(), shared.filePath(QString::number(idOf(books)) + QStringLiteral("x"))));

    VLSharingController service(home.defaults, home.sharedFolder());

    // Hidden and System widen the listing to dot files and to links whose target is gone, which
    // AllEntries alone leaves out.
    EXPECT_EQ(shared.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList {QString::number(idOf(books)), QStringLiteral("sharedLibraries.xml")}));
    // Had pruning followed either link and deleted what it leads to, the marker would be gone.
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(SharingService, AFinishedExportIsListedAndASaveRemovesItAtOnce)
{
    const QString books = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One")}});
    const qint64 id = idOf(books);
    // Placed before the controller exists, so the constructor finds the export complete, lists it
    // with its 1234 bytes and has nothing to queue although sharing is on.
    placeExport(home, id, QByteArray(1234, 'z'));
    home.share({books}, true);
    VLSharingController service(home.defaults, home.sharedFolder());
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("status")), QVariant(qlonglong(1)));
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("fileSize")), QVariant(qlonglong(1234)));
    EXPECT_TRUE(service.exportController().sharingQueue().isEmpty());

    // Another library's save changes nothing.
    VLNotificationCenter::defaultCenter().post(VLDocument::savedLibraryNotification, qint64(id + 1));
    EXPECT_TRUE(QFileInfo(home.sharedPath(QString::number(id))).isDir());

    // The export is gone at once; loading the records again makes the library's folder anew, empty.
    VLNotificationCenter::defaultCenter().post(VLDocument::savedLibraryNotification, qint64(id));
    // The event loop has not turned since the post, so the removal, the reload and the new list
    // file were all done within the post itself.
    EXPECT_TRUE(QFileInfo(home.sharedPath(QString::number(id))).isDir());
    EXPECT_TRUE(QDir(home.sharedPath(QString::number(id))).isEmpty());
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("status")), QVariant(qlonglong(0)));
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("fileSize")), QVariant(qlonglong(0)));
    // With sharing on, losing its export also puts the library back in the queue.
    EXPECT_EQ(service.exportController().sharingQueue(), QStringList {books});
}

TEST_F(SharingService, AnExportsEndListsWhatItsFolderHolds)
{
    const QString books
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book());
    const qint64 id = idOf(books);
    home.share({books});
    VLSharingController service(home.defaults, home.sharedFolder());

    // An export that failed leaves nothing complete: the record stays at 0.
    service.exportedURL(QUrl::fromLocalFile(books));
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("status")), QVariant(qlonglong(0)));

    placeExport(home, id, QByteArray(77, 'z'));
    service.exportedURL(QUrl::fromLocalFile(books));
    // The same call gave 0 before the files were placed: exportedURL carries no result, and the
    // status comes from what the folder holds.
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("status")), QVariant(qlonglong(1)));
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("fileSize")), QVariant(qlonglong(77)));

    // Without its manifest the export is not complete.
    QFile::remove(QDir(home.sharedPath(QString::number(id))).filePath(QStringLiteral("manifest.xml")));
    EXPECT_FALSE(service.isExportCompleteForId(id));
    // Size and completeness are judged apart: the zip still counts its 77 bytes while the export
    // no longer passes as complete.
    EXPECT_EQ(service.fileSizeForId(id), 77u);
}

// A package named with a character XML cannot carry, or a line break, keeps the list current for
// every library: the phone still learns that another library's export is ready.
TEST_F(SharingService, ALibraryNamedWithAControlCharacterOrACarriageReturnKeepsTheListCurrent)
{
    // XML 1.0 allows neither U+0001 nor U+001F, even as a character reference. A carriage return
    // is allowed, but a parser turns a raw one into a line feed, so it survives only when written
    // as a reference.
    const QString bad = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Bad\u0001Name\u001f"), VLDocumentKind::book());
    const QString lines
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Two\rLines"), VLDocumentKind::movie());
    const QString books
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book());
    home.share({bad, lines, books});
    VLSharingController service(home.defaults, home.sharedFolder());
    ASSERT_EQ(home.listFile().size(), 3);

    placeExport(home, idOf(books));
    service.exportedURL(QUrl::fromLocalFile(books));
    const QVariantList list = home.listFile();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("BadName"));
    // The id still belongs to the package under its real name on disk; the characters are dropped
    // from the written text alone.
    EXPECT_EQ(list.at(0).toMap().value(QStringLiteral("id")), QVariant(qlonglong(idOf(bad))));
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Two\rLines"));
    // Full encoding writes the carriage return in the path as %0D, so the url holds no raw line
    // break.
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("url")).toString(),
        QUrl::fromLocalFile(lines).toString(QUrl::FullyEncoded));
    EXPECT_EQ(list.at(2).toMap().value(QStringLiteral("status")), QVariant(qlonglong(1)));
}

TEST_F(SharingService, OnlyRequestsWhoseFirstEqualsSignNamesASharedLibraryQueueAnExport)
{
    const QString books
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book());
    const QByteArray id = QByteArray::number(idOf(books));
    home.share({books});
    VLSharingController service(home.defaults, home.sharedFolder());
    struct Case
    {
        QByteArray target;
        bool queues;
    };
    // The text after the first equals sign is read as a leading number. With id 42, " \t+42" and
    // "42abc" both give 42, while "-42" and "142" are other numbers, "b=42" starts with no digit
    // and the long run of nines does not fit 64 bits. A /value request queues nothing even though
    // its number matches.
    const Case cases[] = {
        {"/value=" + id, false},
        {"/info?library=" + id, true},
        {"/scan=" + id + "abc", true},
        {"/x= \t+" + id, true},
        {"/x=-" + id, false},
        {"/x=1" + id, false},
        {"/" + id + "/" + id + ".zip", false},
        {"/a=b=" + id, false},
        {"/x=99999999999999999999999", false},
    };
    for (const Case &test : cases) {
        // Empties the queue, so a case that should queue nothing is not judged by what the case
        // before it left there.
        service.exportController().stopSharing();
        VLWebRequest request;
        request.target = test.target;
        service.receivedURL(request);
        // Lets anything receivedURL left to the event loop happen before the queue is read, which
        // matters for the cases that expect it empty too.
        QCoreApplication::processEvents();
        EXPECT_EQ(service.exportController().sharingQueue(), test.queues ? QStringList {books} : QStringList())
            << test.target.toStdString();
    }
}

// A count that cannot be made comes out as 0, the same as for an empty table: here for an unknown
// table, a file that does not exist and a locked store.
TEST_F(SharingService, AStoreAnotherConnectionHoldsCountsNothing)
{
    const QString books = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"),
        VLDocumentKind::book(), {{QStringLiteral("One")}, {QStringLiteral("Two")}});
    const QString store = QDir(books).filePath(VLDocument::dataFileName);
    EXPECT_EQ(VLSharingController::itemCountFromDatabaseFile(store, QStringLiteral("VLBook")), 2u);
    EXPECT_EQ(VLSharingController::itemCountFromDatabaseFile(store, QStringLiteral("VLNoSuchTable")), 0u);
    EXPECT_EQ(VLSharingController::itemCountFromDatabaseFile(
                  books + QStringLiteral("/missing.sql"), QStringLiteral("VLBook")),
        0u);

    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &holder), SQLITE_OK);
    // The exclusive transaction on a second connection shuts the counting connection out until the
    // rollback.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short timeout makes the blocked count give up quickly instead of waiting out the default;
    // TearDown restores it.
    VLSharingController::setItemCountBusyTimeout(20);
    EXPECT_EQ(VLSharingController::itemCountFromDatabaseFile(store, QStringLiteral("VLBook")), 0u);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST_F(SharingService, SharingOnServesUnderItsTypeWithAFreshNameEachStart)
{
    home.share({}, true);
    VLSharingController service(home.defaults, home.sharedFolder());
    ASSERT_TRUE(service.webServer() && service.webServer()->isStarted());
    // Kept as a copy, because the next start gives the server another name.
    const QString firstName = service.webServer()->name();
    EXPECT_EQ(service.webServer()->type(), QStringLiteral("_vellumo2._tcp."));
    EXPECT_TRUE(firstName.startsWith(QStringLiteral("Vellumo Sharing [")));
    // Sharing is already on here, so this is a second start, and it has to pick a new name rather
    // than keep the running one.
    service.startSharing();
    EXPECT_NE(service.webServer()->name(), firstName);

    home.defaults.setObject(VLSharingService::sharingStateKey, false);
    service.processSharingStatus();
    // Turning sharing off stops the server but keeps the object, so webServer() can still be
    // asked.
    EXPECT_FALSE(service.webServer()->isStarted());
}

} // namespace
