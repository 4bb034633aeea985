/*
 * Runs exports of real library packages and opens the published zip to check what is inside. An
 * export goes in two steps: prepare makes a job from the library, the shared folder and the work
 * folder, and run builds the package, zips and publishes it and answers an Outcome with
 * completeness and size. Failures are provoked with a broken store or with guard objects that
 * change the PATH or the file size limit of the whole process, so those guards live in blocks of
 * their own. The last test goes through the export controller instead, with its queue and its end
 * notification.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "SharingFixture.h"
#include "foundation/URLCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLNotificationCenter.h"
#include "platform/store/VLSqliteDatabase.h"
#include "sharing/VLSharingExport.h"
#include "sharing/VLSharingExportController.h"

namespace {

using VLTest::SharedItem;
using VLTest::SharedList;
using VLTest::SharingHome;

// An invalid variant converts to an empty list or map, so callers check sizes, values or isValid()
// rather than take a successful read for granted.
QVariant plistAt(const QString &folder, const QString &relative)
{
    return VLPropertyList::fromFile(QDir(folder).filePath(relative));
}

// A zip first on the PATH that leaves a part-written archive and fails, while the test lives.
class FailingZip
{
    QTemporaryDir m_folder;
    // Read while the members are initialised, before the constructor body changes the PATH. The
    // destructor body puts it back before m_folder deletes the script.
    QByteArray m_path = qgetenv("PATH");

public:
    FailingZip()
    {
        QFile script(m_folder.filePath(QStringLiteral("zip")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes to its fourth argument, so it relies on the export passing the
        // archive's path in that place; a change to the order of zip's arguments has to be
        // followed here.
        script.write("#!/bin/sh\necho partial > \"$4\"\nexit 12\n");
        // Closed before anything runs it: this flushes the text, and a file still open for writing
        // can be refused for execution.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new folder, so programs other than zip are still found.
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~FailingZip() { qputenv("PATH", m_path); }
};

// While it lives, no file of this process grows past a size: a write beyond it fails.
class FileSizeLimit
{
    rlimit m_before {};
    sighandler_t m_handler;

public:
    // Going past the limit raises SIGXFSZ, which ends the process by default. It is ignored before
    // the limit is set, so that the write returns an error instead. Child processes started
    // meanwhile inherit both the limit and the ignored signal.
    explicit FileSizeLimit(rlim_t bytes)
        : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit is lowered. The hard limit keeps its value, because without it the
        // destructor could not raise the soft one again unprivileged.
        const rlimit limit {bytes, m_before.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        // The limit goes first: with the old handler back while the limit still held, a large
        // write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
};

class SharingExport : public ::testing::Test
{
protected:
    // Runs both steps in the calling thread and answers when the export has ended. The check is an
    // EXPECT because gtest's fatal assertions need a function returning void; callers therefore
    // assert on the outcome themselves.
    VLSharingExport::Outcome exportLibrary(const QString &library) const
    {
        const auto job = VLSharingExport::prepare(library, home.sharedFolder(), home.workFolder());
        EXPECT_TRUE(job.has_value());
        return job ? VLSharingExport::run(*job) : VLSharingExport::Outcome {};
    }
    // The library's published zip unpacked into a folder of its own; the package folder in it.
    QString unpacked(const QString &library)
    {
        const QString id = QString::number(VLCategory::nodeID(QUrl::fromLocalFile(library)));
        auto folder = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(
            VLTest::unzip(home.sharedPath(id + QLatin1Char('/') + id + QStringLiteral(".zip")), folder->path()));
        // The path is taken before the move below, which leaves folder null.
        const QString package = QDir(folder->path()).filePath(id);
        m_unpacked.push_back(std::move(folder));
        return package;
    }

    SharingHome home;

private:
    // Keeps the unpacked folders alive until the test ends. A QTemporaryDir deletes its folder
    // when destroyed, so the paths unpacked returned hold no longer than these entries.
    std::vector<std::unique_ptr<QTemporaryDir>> m_unpacked;
};

TEST_F(SharingExport, APackageHoldsEveryFileTheManifestNamesInWriteOrder)
{
    // The second item has a null title but a cover, the third a title but no cover, so the title
    // and image dictionaries can be told apart. The lists name items by position: Read holds the
    // first and third.
    const QString library = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Home.Books"),
        VLDocumentKind::book(), {{QStringLiteral("Dune"), true}, {QString(), true}, {QStringLiteral("Emma"), false}},
        {{QStringLiteral("Read"), {0, 2}}, {QStringLiteral("Unread"), {1}}, {QStringLiteral("Smart"), {2}, true}});
    const qint64 id = VLCategory::nodeID(QUrl::fromLocalFile(library));
    const VLSharingExport::Outcome outcome = exportLibrary(library);
    ASSERT_TRUE(outcome.complete);

    const QString idText = QString::number(id);
    const QDir published(home.sharedPath(idText));
    EXPECT_EQ(published.entryList(QDir::Files),
        (QStringList {idText + QStringLiteral(".zip"), QStringLiteral("info.xml"), QStringLiteral("manifest.xml")}));
    // The reported size is that of the zip alone, without the two property lists beside it.
    EXPECT_EQ(outcome.fileSize, quint64(QFileInfo(published.filePath(idText + QStringLiteral(".zip"))).size()));
    // This outer manifest names the two files published beside it; the one inside the package,
    // checked further down, names the package's own files.
    EXPECT_EQ(plistAt(published.path(), QStringLiteral("manifest.xml")).toList(),
        (QVariantList {QStringLiteral("info.xml"), idText + QStringLiteral(".zip")}));
    EXPECT_FALSE(QFileInfo::exists(home.workFolder()));

    const QString package = unpacked(library);
    const QVariantMap info = plistAt(package, QStringLiteral("info.xml")).toMap();
    EXPECT_EQ(info,
        (QVariantMap {{QStringLiteral("filename"), QStringLiteral("Home.Books")},
            {QStringLiteral("name"), QStringLiteral("Home")}, {QStringLiteral("itemCount"), qlonglong(3)},
            {QStringLiteral("id"), qlonglong(id)}, {QStringLiteral("type"), QStringLiteral("book")}}));
    EXPECT_EQ(plistAt(published.path(), QStringLiteral("info.xml")).toMap(), info);

    const QVariantList lists = plistAt(package, QStringLiteral("lists.xml")).toList();
    // The main list comes first, followed by the three made above in their order.
    ASSERT_EQ(lists.size(), 4);
    // The whole map is compared, so this also shows that the main list's entry has no oid; its
    // items are in the top-level items.xml.
    EXPECT_EQ(lists.at(0).toMap(),
        (QVariantMap {{QStringLiteral("name"), QStringLiteral("Library")}, {QStringLiteral("count"), qlonglong(3)},
            {QStringLiteral("type"), QStringLiteral("library")}}));
    QStringList listOids;
    const QList<std::tuple<QString, qlonglong, QString>> expectedLists {
        {QStringLiteral("Read"), 2, QStringLiteral("list")}, {QStringLiteral("Unread"), 1, QStringLiteral("list")},
        {QStringLiteral("Smart"), 1, QStringLiteral("smartList")}};
    for (int index = 0; index < 3; ++index) {
        const QVariantMap entry = lists.at(index + 1).toMap();
        EXPECT_EQ(entry.value(QStringLiteral("name")).toString(), std::get<0>(expectedLists.at(index)));
        EXPECT_EQ(entry.value(QStringLiteral("count")), QVariant(std::get<1>(expectedLists.at(index))));
        EXPECT_EQ(entry.value(QStringLiteral("type")).toString(), std::get<2>(expectedLists.at(index)));
        // Collected because each list's oid names its folder in the package, and for the
        // comparison with the second export at the end.
        listOids << entry.value(QStringLiteral("oid")).toString();
        EXPECT_EQ(listOids.last().size(), 36);
    }

    const QStringList oids = plistAt(package, QStringLiteral("items.xml")).toStringList();
    ASSERT_EQ(oids.size(), 3);
    // Positions 0 and 2 of the Read list come out as the first and third oid of the main list.
    EXPECT_EQ(plistAt(package, listOids.at(0) + QStringLiteral("/items.xml")).toStringList(),
        (QStringList {oids.at(0), oids.at(2)}));

    QStringList expected {QStringLiteral("info.xml"), QStringLiteral("lists.xml"), QStringLiteral("items.xml"),
        QStringLiteral("filter.xml"), QStringLiteral("search.sql")};
    for (const QString &oid : oids)
        expected << QStringLiteral("items/%1.xml").arg(oid);
    expected << QStringLiteral("titleDict.xml") << QStringLiteral("subtitleDict.xml")
             << QStringLiteral("imageFilenameDict.xml");
    // Image file names are not known beforehand, so they are read from the folder; sorting them by
    // name gives the order the manifest must have.
    QStringList images = QDir(QDir(package).filePath(QStringLiteral("images"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(images.size(), 2);
    for (const QString &image : images)
        expected << QStringLiteral("images/") + image;
    for (const QString &oid : listOids)
        expected << oid + QStringLiteral("/items.xml") << oid + QStringLiteral("/filter.xml");
    expected << QStringLiteral("layoutDict.xml") << QStringLiteral("localizedStringsDict.xml");
    const QStringList manifest = plistAt(package, QStringLiteral("manifest.xml")).toStringList();
    // The order counts here. There are 21 names: 5 leading files, 3 items, 3 dictionaries, 2
    // images, 2 files for each of 3 lists, and the last 2.
    EXPECT_EQ(manifest, expected);
    QStringList sortedManifest = manifest;
    // The manifest does not name itself, so it is added before the comparison with the folder.
    // Equality then works both ways: no named file is absent and no file goes unnamed.
    sortedManifest << QStringLiteral("manifest.xml");
    sortedManifest.sort();
    EXPECT_EQ(VLTest::filesBelow(package), sortedManifest);

    const QVariantMap titles = plistAt(package, QStringLiteral("titleDict.xml")).toMap();
    EXPECT_EQ(titles.value(oids.at(0)).toString(), QStringLiteral("Dune"));
    // value() gives an empty string for an absent key too, so contains is needed to show that the
    // untitled item has an entry.
    EXPECT_TRUE(titles.contains(oids.at(1)));
    EXPECT_EQ(titles.value(oids.at(1)).toString(), QString());
    const QVariantMap covers = plistAt(package, QStringLiteral("imageFilenameDict.xml")).toMap();
    EXPECT_EQ(covers.size(), 2);
    // Unlike the title dictionary, this one has no entry for an item that lacks a cover.
    EXPECT_FALSE(covers.contains(oids.at(2)));
    EXPECT_TRUE(images.contains(covers.value(oids.at(0)).toString()));

    for (const QString &oid : oids) {
        QFile item(QDir(package).filePath(QStringLiteral("items/%1.xml").arg(oid)));
        ASSERT_TRUE(item.open(QIODevice::ReadOnly));
        EXPECT_EQ(item.readLine(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    }

    VLSqliteDatabase index;
    ASSERT_TRUE(index.open(QDir(package).filePath(QStringLiteral("search.sql")), VLSqliteDatabase::OpenMode::ReadOnly));
    // Ordering by rowid shows that the rows went in as items.xml lists the items, which the loop
    // below relies on as it steps once for each oid.
    VLSqliteStatement rows = index.prepare(QStringLiteral("SELECT OID, ITEM_TEXT FROM INDEXED_ITEM ORDER BY rowid"));
    // The library is opened again so that the expected index text comes from the item itself
    // rather than from a copy of its format in the test.
    VLManagedObjectContext context;
    context.setDocumentPath(library);
    LibraryFixture::open(context);
    for (const QString &oid : oids) {
        ASSERT_EQ(rows.step(), VLSqliteStatement::Step::Row);
        EXPECT_EQ(rows.text(0), oid);
        const auto *item = dynamic_cast<VLItem *>(context.objectForEntity(QStringLiteral("VLBook"), oid));
        ASSERT_TRUE(item);
        EXPECT_EQ(rows.text(1), item->indexedString());
    }
    // One further step must find nothing, or the index would hold rows for more than the three
    // items.
    EXPECT_EQ(rows.step(), VLSqliteStatement::Step::Done);

    EXPECT_EQ(plistAt(package, QStringLiteral("localizedStringsDict.xml"))
                  .toMap()
                  .value(QStringLiteral("en"))
                  .toMap()
                  .value(QStringLiteral("LANGUAGE")),
        QVariant(QStringLiteral("en")));
    EXPECT_TRUE(plistAt(package, QStringLiteral("filter.xml")).toMap().contains(QStringLiteral("personName")));

    // A second export makes new list oids.
    ASSERT_TRUE(exportLibrary(library).complete);
    const QVariantList again = plistAt(unpacked(library), QStringLiteral("lists.xml")).toList();
    ASSERT_EQ(again.size(), 4);
    // Starts at 1 because the main list's entry has no oid to compare.
    for (int index = 1; index < 4; ++index)
        EXPECT_FALSE(listOids.contains(again.at(index).toMap().value(QStringLiteral("oid")).toString()));
}

TEST_F(SharingExport, AMovieLibraryDescribesItsWideTextAsDescription)
{
    const QString library = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Films"), VLDocumentKind::movie(), {{QStringLiteral("Alien")}});
    ASSERT_TRUE(exportLibrary(library).complete);
    const QVariantMap layout = plistAt(unpacked(library), QStringLiteral("layoutDict.xml")).toMap();
    const QStringList wide = layout.value(QStringLiteral("wideAttributes")).toStringList();
    EXPECT_TRUE(wide.contains(QStringLiteral("description")));
    // Checked along with the line above, so the model's key has to be replaced and not merely
    // joined by the exported one.
    EXPECT_FALSE(wide.contains(QStringLiteral("productDescription")));
    EXPECT_EQ(layout.keys(),
        (QStringList {QStringLiteral("lineAttributes"), QStringLiteral("multipleAttributes"),
            QStringLiteral("subtitleKey"), QStringLiteral("wideAttributes")}));
}

// A title may hold what XML cannot carry (a text import, a fetched "&#1;"); the export drops it
// and is whole, with every list read back.
TEST_F(SharingExport, ATitleWithACharacterXmlCannotCarryIsExportedWithoutIt)
{
    // Covers both kinds of character that XML 1.0 rules out: control characters below the space,
    // such as U+0001 and U+001B, and the noncharacter U+FFFF.
    const QString library = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"),
        VLDocumentKind::book(), {{QStringLiteral("Du\u0001ne\u001b")}, {QStringLiteral("Emma\uffff")}},
        {{QStringLiteral("Read\u0002"), {0}}});
    ASSERT_TRUE(exportLibrary(library).complete);
    const QString package = unpacked(library);
    const QVariantMap titles = plistAt(package, QStringLiteral("titleDict.xml")).toMap();
    QStringList shown;
    for (const QVariant &title : titles)
        shown << title.toString();
    // The dictionary is keyed by oid, whose order says nothing about the order of the items, so
    // the titles are sorted before comparing.
    shown.sort();
    EXPECT_EQ(shown, (QStringList {QStringLiteral("Dune"), QStringLiteral("Emma")}));
    const QVariantList lists = plistAt(package, QStringLiteral("lists.xml")).toList();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists.at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Read"));
    // One forbidden character would make its whole file unreadable, so each file is checked for
    // reading back at all.
    for (const QString &file : {QStringLiteral("items.xml"), QStringLiteral("filter.xml"),
             QStringLiteral("subtitleDict.xml"), QStringLiteral("manifest.xml")})
        EXPECT_TRUE(plistAt(package, file).isValid()) << file.toStdString();
}

TEST_F(SharingExport, OidsThatNameNoItemAndCoversThatAreLinksAreLeftOut)
{
    QTemporaryDir outside;
    QFile secret(QDir(outside.path()).filePath(QStringLiteral("secret.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    const QString library = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One"), true}});
    // The link sits among the library's real images while the file it points to lies outside the
    // library.
    ASSERT_TRUE(QFile::link(secret.fileName(), QDir(library).filePath(QStringLiteral("images/linked.png"))));
    {
        // The block ends the context, and with it this hold on the store, before the export
        // begins.
        VLManagedObjectContext context;
        context.setDocumentPath(library);
        LibraryFixture::open(context);
        auto *main = dynamic_cast<VLList *>(
            context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)}).value(0));
        ASSERT_TRUE(main);
        // The saved list has three oids: the real one, a well-formed one that no item has, and one
        // that would lead out of the items folder if it were used as a file name.
        main->setItemOids(main->itemOids()
            << QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100") << QStringLiteral("../../escape"));
        main->updateListData();
        ASSERT_TRUE(context.save());
    }
    ASSERT_TRUE(exportLibrary(library).complete);
    const QString package = unpacked(library);
    EXPECT_EQ(plistAt(package, QStringLiteral("items.xml")).toStringList().size(), 1);
    // The count follows the items that were found, 1, and not the 3 oids the list holds.
    EXPECT_EQ(plistAt(package, QStringLiteral("info.xml")).toMap().value(QStringLiteral("itemCount")),
        QVariant(qlonglong(1)));
    // The ten are info, lists, items, filter, manifest, layoutDict, localizedStringsDict and the
    // title, subtitle and image name dictionaries. The list folders are not searched.
    EXPECT_EQ(QDir(package).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name).size(), 10);
    EXPECT_EQ(QDir(QDir(package).filePath(QStringLiteral("items"))).entryList(QDir::Files).size(), 1);
    const QStringList images = QDir(QDir(package).filePath(QStringLiteral("images"))).entryList(QDir::Files);
    EXPECT_EQ(images.size(), 1);
    EXPECT_FALSE(images.contains(QStringLiteral("linked.png")));
}

TEST_F(SharingExport, AFailingZipPublishesNothingAndLeavesAnEarlierExportWhole)
{
    const QString library = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One")}});
    const QString id = QString::number(VLCategory::nodeID(QUrl::fromLocalFile(library)));
    {
        // Lives until the end of the block; the export after it needs the real zip back on the
        // PATH.
        FailingZip failing;
        const VLSharingExport::Outcome first = exportLibrary(library);
        EXPECT_FALSE(first.complete);
        EXPECT_EQ(first.fileSize, 0u);
        // The script did leave a partial archive, so this shows that a zip's output is not
        // published before zip has succeeded.
        EXPECT_FALSE(QFileInfo::exists(home.sharedPath(id + QLatin1Char('/') + id + QStringLiteral(".zip"))));
        EXPECT_FALSE(QFileInfo::exists(home.workFolder()));
    }
    ASSERT_TRUE(exportLibrary(library).complete);
    const QString zip = home.sharedPath(id + QLatin1Char('/') + id + QStringLiteral(".zip"));
    QFile before(zip);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Read in full now, so the later comparison is against bytes in memory and not against a file
    // the second attempt might have touched.
    const QByteArray earlier = before.readAll();
    {
        FailingZip failing;
        EXPECT_FALSE(exportLibrary(library).complete);
    }
    // Opened anew by path, because the earlier handle could still show the old file if a new one
    // had been put in its place.
    QFile after(zip);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), earlier);
    EXPECT_TRUE(QFileInfo::exists(home.sharedPath(id + QStringLiteral("/info.xml"))));
    EXPECT_TRUE(QFileInfo::exists(home.sharedPath(id + QStringLiteral("/manifest.xml"))));
}

TEST_F(SharingExport, AStoreThatDoesNotOpenGivesSizeZero)
{
    const QString library
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book());
    QFile store(QDir(library).filePath(QStringLiteral("data.sql")));
    // The store is spoiled but the package stays where it was, so prepare still gives a job and
    // the failure has to come out of run.
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write("not a store at all, just some bytes that go on for a while");
    store.close();
    const VLSharingExport::Outcome outcome = exportLibrary(library);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.fileSize, 0u);
    EXPECT_FALSE(QFileInfo::exists(home.workFolder()));
}

// A file of the package that cannot be written fails the export rather than publishing a package
// without it. Files of this process are held under a size that the store copy fits and the item's
// text, five times larger once its ampersands are written out, does not.
TEST_F(SharingExport, AnItemFileThatCannotBeWrittenPublishesNothing)
{
    const QString library = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One")}});
    {
        VLManagedObjectContext context;
        context.setDocumentPath(library);
        LibraryFixture::open(context);
        auto *item = dynamic_cast<VLItem *>(context.fetch({QStringLiteral("VLBook")}).value(0));
        ASSERT_TRUE(item);
        // Each ampersand takes one byte as plain text but five as &amp; in XML: 100000 of them
        // become 500000 bytes, past the limit of 400000.
        item->setValue(VLAttributeKey::notes, QString(100000, QLatin1Char('&')));
        ASSERT_TRUE(context.save());
    }
    // Guards the test's own premise: with a store at or above the limit, copying it would fail
    // first and the item file would not be what is tested.
    ASSERT_LT(QFileInfo(QDir(library).filePath(QStringLiteral("data.sql"))).size(), 400000);
    {
        // Set after the library has been saved and lifted at the end of the block, so it bears on
        // the export alone.
        const FileSizeLimit limit(400000);
        const VLSharingExport::Outcome outcome = exportLibrary(library);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.fileSize, 0u);
    }
    const QString id = QString::number(VLCategory::nodeID(QUrl::fromLocalFile(library)));
    // The library had no earlier export, so a failed one must not leave even an empty folder under
    // its id.
    EXPECT_FALSE(QFileInfo::exists(home.sharedPath(id)));
    EXPECT_FALSE(QFileInfo::exists(home.workFolder()));
}

TEST_F(SharingExport, TheControllerExportsEachQueuedLibraryOnceAndAlwaysReportsTheEnd)
{
    // The interval is static and is put back right after the controller is built, so this relies
    // on the constructor taking it over. It must therefore be set before that line.
    VLSharingExportController::setPollInterval(std::chrono::milliseconds(10));
    const QString books = VLTest::makeSharedLibrary(
        home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One")}});
    const QString broken
        = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Broken"), VLDocumentKind::book());
    // Without its store the package can still be queued, but its export has to fail.
    QFile::remove(QDir(broken).filePath(QStringLiteral("data.sql")));
    VLSharingExportController exports(home.sharedFolder());
    VLSharingExportController::setPollInterval(VLSharingExportController::defaultPollInterval);
    QList<std::pair<QUrl, bool>> ends;
    QObject observer;
    // The callback writes to ends by reference, so the observer is removed before the test
    // returns. It serves merely as the identity under which to remove it.
    VLNotificationCenter::defaultCenter().addObserver(
        VLSharingExportController::exportedURLNotification, &observer, [&ends](const VLNotification &notification) {
            ends.append(
                {notification.object.toUrl(), notification.userInfo.value(QStringLiteral("complete")).toBool()});
        });
    exports.exportLibrary(QUrl::fromLocalFile(books));
    exports.exportLibrary(QUrl::fromLocalFile(broken));
    exports.exportLibrary(QUrl::fromLocalFile(books));
    // Asking for books again moves it to the back instead of adding it twice. The queue is worked
    // from the back, which is why books ends first below.
    EXPECT_EQ(exports.sharingQueue(), (QStringList {broken, books}));
    // Waiting runs the event loop, which the polling needs; the 60000 milliseconds are an upper
    // bound, and the wait ends as soon as both ends are in.
    ASSERT_TRUE(QTest::qWaitFor([&ends] { return ends.size() == 2; }, 60000));
    EXPECT_EQ(ends.at(0), std::pair(QUrl::fromLocalFile(books), true));
    // A failed export is announced as well, with complete false, so a listener can count on one
    // notification for each queued library here.
    EXPECT_EQ(ends.at(1), std::pair(QUrl::fromLocalFile(broken), false));
    EXPECT_FALSE(exports.isExporting());
    VLNotificationCenter::defaultCenter().removeObserver(&observer);
}

} // namespace
