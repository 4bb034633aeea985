/*
 * Runs the search for library packages against folders laid out for each test, and checks the
 * stored list of used libraries that the search merges in. Finder and registry are built on the
 * same scratch settings, so what a test notes in the registry is what the search starts from, and
 * what the search drops can be read back there. Results come twice by signal: in batches while the
 * search runs, then as one final ordered list. The tests therefore need a running event loop,
 * which gather() provides.
 */
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "LibraryHome.h"
#include "app/VLDocumentController.h"
#include "app/VLLibraryFinder.h"
#include "app/VLLibraryRegistry.h"
#include "document/VLDocumentKind.h"

namespace {

// An upper bound rather than a delay: the wait returns as soon as the end is signalled.
constexpr int gatheringTimeoutMilliseconds = 20000;

struct Gathering
{
    // Kept batch by batch in order of arrival, so that a test can tell what was reported first and
    // whether anything came twice.
    QList<QList<VLLibraryResult>> batches;
    QList<VLLibraryResult> results;
    bool batchesOnMainThread = true;
};

// Connects both signals before the start, so that neither an early batch nor the end is missed,
// then runs the event loop until the search finishes. A timeout records a failure but does not
// leave the function: the caller then gets empty results.
Gathering gather(VLLibraryFinder &finder)
{
    Gathering gathering;
    // The connection ends when this context object dies on return. Without it, a second search by
    // the same finder would call a lambda whose reference belongs to an earlier call.
    QObject receiver;
    QObject::connect(
        &finder, &VLLibraryQuery::gatheringProgressed, &receiver, [&gathering](const QList<VLLibraryResult> &batch) {
            gathering.batches.append(batch);
            gathering.batchesOnMainThread &= QThread::currentThread() == qApp->thread();
        });
    QSignalSpy finished(&finder, &VLLibraryQuery::gatheringFinished);
    finder.startQuery();
    EXPECT_TRUE(finished.wait(gatheringTimeoutMilliseconds));
    // After a timeout the spy is empty, and first() must not be called on an empty list.
    if (!finished.isEmpty())
        gathering.results = finished.first().first().value<QList<VLLibraryResult>>();
    EXPECT_FALSE(finder.isGathering());
    return gathering;
}

QStringList pathsOf(const QList<VLLibraryResult> &results)
{
    QStringList paths;
    for (const VLLibraryResult &result : results)
        paths.append(result.path);
    return paths;
}

// The registry is built from scratch.defaults, so scratch has to be declared before it.
struct LibraryFinderTest : testing::Test
{
    LibraryHome home;
    ScratchDefaults scratch;
    VLLibraryRegistry registry {scratch.defaults};
};

TEST_F(LibraryFinderTest, ScanReportsThePackagesItMayAndNoOther)
{
    struct Case
    {
        const char *path;
        bool found;
    };
    // The extension matches in any case (VLMOVIELIB) but only as a whole (vlbooklibx is refused).
    // A leading dot rules out a package itself as well as everything beneath a folder so named.
    const Case cases[] = {
        {"Books.vlbooklib", true},
        {"Documents/Records/Music.vlmusiclib", true},
        {"Documents/Films.VLMOVIELIB", true},
        {"Mail/Attachments/Sent.vlbooklib", false},
        {"snap/thunderbird/common/Sent.vlcomiclib", false},
        {"Archive/Kept.vlbooklib", false},
        {"Documents/.hidden/Secret.vlbooklib", false},
        {".Hidden.vlbooklib", false},
        {"Documents/VellumoTempSharingExport/Copy.vlbooklib", false},
        {"Documents/Other.vlbooklibx", false},
        {"Documents/Plain.lib", false},
        {"Outer.vlcomiclib/Inner.vlbooklib", false},
    };
    for (const Case &entry : cases)
        home.makePackage(QString::fromUtf8(entry.path));
    // A link loop and a link to a library out of the home folder lead nowhere.
    QTemporaryDir outside;
    // The package has to exist, or its absence from the results would say nothing about the link.
    QDir().mkpath(outside.filePath(QStringLiteral("Away.vlbooklib")));
    ASSERT_TRUE(QFile::link(home.path(), home.filePath(QStringLiteral("Documents/Loop"))));
    ASSERT_TRUE(QFile::link(outside.path(), home.filePath(QStringLiteral("Documents/Outside"))));
    ASSERT_TRUE(QFile::link(
        home.filePath(QStringLiteral("Books.vlbooklib")), home.filePath(QStringLiteral("Alias.vlbooklib"))));

    VLLibraryFinder finder(scratch.defaults);
    finder.setProgressInterval(0);
    // The setter takes a whole list, so Archive is appended to the present one to keep the
    // exclusions already in it.
    finder.setExcludedFolders(finder.excludedFolders() << home.filePath(QStringLiteral("Archive")));
    const QStringList found = pathsOf(gather(finder).results);
    for (const Case &entry : cases) {
        EXPECT_EQ(found.contains(home.filePath(QString::fromUtf8(entry.path))), entry.found) << entry.path;
    }
    // Three cases are marked true; the fourth is Outer.vlcomiclib, which exists only as the parent
    // of Inner.vlbooklib. The exact count also catches paths that the table does not list, such as
    // Alias.vlbooklib or anything reached through the two folder links.
    EXPECT_EQ(found.size(), 4) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.contains(home.filePath(QStringLiteral("Outer.vlcomiclib")))) << "a package is one library";
}

// Asks the filter directly, with results built by hand, so no package is made on disk. The Mail
// exclusion is tied to its place and to whole folder names: Mail/Sent.vlbooklib is refused, while
// Mailbox.vlbooklib, which merely begins alike, and Documents/Mail/Kept.vlbooklib are accepted.
TEST_F(LibraryFinderTest, CachesTrashAndMailStoresAreLeftOutWhereverTheyAre)
{
    // Asked of Qt instead of spelled out, because environment variables can move both folders.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    struct Case
    {
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        {cache + "/Vellumo/Cached.vlbooklib", false},
        {data + "/Trash/files/Thrown.vlmovielib", false},
        {data + "/evolution/mail/Sent.vlbooklib", false},
        {home.filePath("Mail/Sent.vlbooklib"), false},
        {home.filePath(".thunderbird/x.default/Sent.vlcomiclib"), false},
        {home.filePath("Mailbox.vlbooklib"), true},
        {home.filePath("Documents/Mail/Kept.vlbooklib"), true},
        {data + "/Kept.vlbooklib", true},
    };
    const QStringList excluded = VLLibraryFinder::standardExcludedFolders();
    for (const Case &entry : cases) {
        const VLLibraryResult result {"Library", entry.path, VLDocumentKind::book().libraryKindText, {}};
        EXPECT_EQ(VLLibraryFinder::acceptsResult(result, excluded), entry.accepted) << entry.path.toStdString();
    }
}

TEST_F(LibraryFinderTest, ResultNamesTheLibraryAndItsKind)
{
    const QDateTime modified = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    const QString path = home.makePackage(QStringLiteral("My.Comics.vlcomiclib"), modified);
    const std::optional<VLLibraryResult> result = VLLibraryFinder::resultForPackage(path);
    ASSERT_TRUE(result);
    // Only the last extension is cut off, so a dot within the name survives.
    EXPECT_EQ(result->displayName, QStringLiteral("My.Comics"));
    EXPECT_EQ(result->kind, QStringLiteral("Vellumo 2 Comic Library"));
    EXPECT_EQ(result->path, path);
    EXPECT_EQ(result->lastUsed, modified);
    EXPECT_FALSE(VLLibraryFinder::resultForPackage(home.filePath(QStringLiteral("Notes.txt"))));
}

// Each library has a different date, counted from one fixed day, so the expected order does not
// depend on when the test runs.
TEST_F(LibraryFinderTest, RegistryAndScanMergeWithoutDuplicatesMostRecentlyUsedFirst)
{
    const QDateTime day = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    const QString old = home.makePackage(QStringLiteral("Old.vlbooklib"), day.addDays(-30));
    const QString fresh = home.makePackage(QStringLiteral("Documents/Fresh.vlmusiclib"), day.addDays(-1));
    const QString used = home.makePackage(QStringLiteral("Used.vlbooklib"), day.addDays(-90));
    QTemporaryDir elsewhere;
    const QString away = QDir(elsewhere.path()).filePath(QStringLiteral("Away.vlmovielib"));
    QDir().mkpath(away);
    // Used long ago on disk but opened lately; the one elsewhere is only known to the registry.
    registry.noteLibraryUsed(used, day);
    registry.noteLibraryUsed(away, day.addDays(-10));

    VLLibraryFinder finder(scratch.defaults);
    finder.setProgressInterval(0);
    const Gathering gathering = gather(finder);
    // The dates that count are day 0 for used, -1 for fresh, -10 for away and -30 for old. Were
    // its disk date of -90 taken instead of the registry's, used would come last.
    ASSERT_EQ(pathsOf(gathering.results), (QStringList {used, fresh, away, old}));
    EXPECT_EQ(gathering.results.first().lastUsed, day);
    // The registry's libraries come first, before anything of the scan.
    ASSERT_FALSE(gathering.batches.isEmpty());
    EXPECT_EQ(pathsOf(gathering.batches.first()), (QStringList {used, away}));
    QStringList reported;
    for (const QList<VLLibraryResult> &batch : gathering.batches)
        reported += pathsOf(batch);
    // Two come from the registry and two, fresh and old, from the scan. The package called used is
    // known to both, so a missing check for duplicates would give five.
    EXPECT_EQ(reported.size(), 4) << "each library is reported once while gathering";
    EXPECT_TRUE(gathering.batchesOnMainThread);
}

TEST_F(LibraryFinderTest, VanishedRegistryEntryIsDropped)
{
    const QString kept = home.makePackage(QStringLiteral("Kept.vlbooklib"));
    // Only a path: this package is never made, so the registry knows a library that the disk does
    // not have.
    const QString gone = home.filePath(QStringLiteral("Gone.vlbooklib"));
    registry.noteLibraryUsed(kept);
    registry.noteLibraryUsed(gone);

    VLLibraryFinder finder(scratch.defaults);
    EXPECT_EQ(pathsOf(gather(finder).results), QStringList {kept});
    // The registry object was made before the search, yet it shows the removal, so the finder has
    // to write it back to the shared settings.
    ASSERT_EQ(registry.entries().size(), 1);
    EXPECT_EQ(registry.entries().first().path, kept);
}

TEST_F(LibraryFinderTest, StopEndsTheScanAndReportsNothingMore)
{
    // Many nested folders give the scan enough work that it is unlikely to be over before the
    // stop.
    for (int folder = 0; folder < 400; ++folder)
        home.makeFolder(QStringLiteral("Tree/%1/a/b/c").arg(folder));
    home.makePackage(QStringLiteral("Tree/399/a/b/c/Deep.vlbooklib"));
    VLLibraryFinder finder(scratch.defaults);
    finder.setProgressInterval(0);
    QSignalSpy progressed(&finder, &VLLibraryQuery::gatheringProgressed);
    QSignalSpy finished(&finder, &VLLibraryQuery::gatheringFinished);

    finder.startQuery();
    EXPECT_TRUE(finder.isGathering());
    finder.stopQuery();
    EXPECT_FALSE(finder.isGathering());
    // Gives anything posted to this thread before the stop a chance to arrive, so that the empty
    // spies mean something.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(progressed.isEmpty());
    EXPECT_TRUE(finished.isEmpty());

    // A new search after a stopped one runs to its end.
    EXPECT_EQ(gather(finder).results.size(), 1);
}

// The test never notes the library itself; the entry has to come from the document controller,
// which shares the scratch settings with the registry.
TEST_F(LibraryFinderTest, OpeningALibraryRegistersIt)
{
    LibraryFolder folder;
    const QString path = folder.makeLibrary(QStringLiteral("Opened"), VLDocumentKind::album());
    VLDocumentController documents(scratch.defaults);
    ASSERT_TRUE(documents.openDocument(path));
    ASSERT_EQ(registry.entries().size(), 1);
    EXPECT_EQ(registry.entries().first().path, path);
    EXPECT_TRUE(registry.entries().first().lastUsed.isValid());
}

TEST(LibraryRegistry, KeepsEachLibraryOnceNewestFirst)
{
    ScratchDefaults scratch;
    VLLibraryRegistry registry(scratch.defaults);
    const QDateTime day = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    registry.noteLibraryUsed(QStringLiteral("/libraries/A.vlbooklib"), day);
    registry.noteLibraryUsed(QStringLiteral("/libraries/B.vlbooklib"), day.addDays(1));
    // The same library as A, spelled differently. The path is cleaned before the comparison, so
    // A's entry gets the date of day 2 and moves ahead of B, which has day 1, instead of becoming
    // a third entry.
    registry.noteLibraryUsed(QStringLiteral("/libraries/./A.vlbooklib"), day.addDays(2));
    const QList<VLLibraryRegistry::Entry> entries = registry.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).path, QStringLiteral("/libraries/A.vlbooklib"));
    EXPECT_EQ(entries.at(0).lastUsed, day.addDays(2));
    EXPECT_EQ(entries.at(1).path, QStringLiteral("/libraries/B.vlbooklib"));
}

} // namespace
