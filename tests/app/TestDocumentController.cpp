/*
 * Runs a document controller against a scratch settings store and a folder of library packages
 * made for each test. The tests follow a document from opening by path through the open list, the
 * recent list and its window, and then through the archive of open libraries kept in the settings.
 * Archiving writes a list of small maps under one key and reopening reads the same form, so the
 * two halves must change together. Windows exist only where a test installs a window maker before
 * it asks for any.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "AppTestSupport.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "document/VLAlbumDocument.h"

namespace {

// Each document that needs a window gets a plain one, shown, as the program's own windows are.
class WindowMaker : public QObject
{
public:
    // The callback keeps a pointer to this object and a reference to the controller, so the maker
    // has to stay alive for as long as the controller may ask for a window.
    explicit WindowMaker(VLDocumentController &documents)
    {
        documents.setWindowMaker([this, &documents](VLDocument *document) {
            windows.push_back(std::make_unique<QWidget>());
            // The window is tied to its document before it is shown, so that events caused by
            // showing it already find the document it belongs to.
            documents.setWindowForDocument(document, windows.back().get());
            windows.back()->show();
        });
    }
    // Owns the windows, while the controller is handed bare pointers. Holding each by unique_ptr
    // keeps its address fixed when the vector grows.
    std::vector<std::unique_ptr<QWidget>> windows;
};

struct DocumentControllerTest : testing::Test
{
    ScratchDefaults scratch;
    LibraryFolder folder;
    // Declared after the settings because it is built from them; members are destroyed in reverse,
    // so the settings also outlast the controller.
    VLDocumentController documents {scratch.defaults};
};

TEST_F(DocumentControllerTest, APackageOpensOnceAsItsKindsDocument)
{
    const QString books = folder.makeLibrary(QStringLiteral("Books"));
    const QString music = folder.makeLibrary(QStringLiteral("Music"), VLDocumentKind::album());
    VLDocument *first = documents.openDocument(books);
    ASSERT_NE(first, nullptr);
    // A trailing slash names the same package, so this must give back the same object and not a
    // second document on the same files.
    EXPECT_EQ(documents.openDocument(books + QStringLiteral("/")), first);
    VLDocument *album = documents.openDocument(music);
    ASSERT_NE(album, nullptr);
    EXPECT_NE(dynamic_cast<VLAlbumDocument *>(album), nullptr);
    // Open documents are listed in the order of opening and recent paths newest first, so the same
    // two libraries appear in opposite orders. The second opening of Books has added no entry to
    // either list.
    EXPECT_EQ(documents.documents(), (QList<VLDocument *> {first, album}));
    EXPECT_EQ(documents.recentDocumentPaths(), (QStringList {music, books}));

    // From here on the closed document is looked up by its path only, and its old pointer is left
    // alone.
    documents.closeDocument(first);
    EXPECT_EQ(documents.documentForPath(books), nullptr);
    EXPECT_EQ(documents.documents(), QList<VLDocument *> {album});
}

TEST_F(DocumentControllerTest, WhatIsNoLibraryIsRefusedWithAReason)
{
    // A package that is not there, a name with a foreign extension, and a folder that exists but
    // is no package.
    const QStringList paths = {
        folder.path() + QStringLiteral("/Missing.vlbook"), folder.path() + QStringLiteral("/notes.txt"), folder.path()};
    for (const QString &path : paths) {
        // Fresh for each path, so a reason left by the previous path cannot satisfy the check.
        QString error;
        EXPECT_EQ(documents.openDocument(path, &error), nullptr) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(documents.documents().isEmpty());
    EXPECT_TRUE(documents.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, TemporarySharingCopiesAreNoUserDocumentsNorRecent)
{
    EXPECT_TRUE(documents.userDocuments().isEmpty());
    // Both packages are called Books; only the parent folder's name sets the sharing copy apart
    // from the user's own library.
    VLDocument *copy = documents.openDocument(folder.makeLibrary(QStringLiteral("VellumoTempSharingExport-1/Books")));
    VLDocument *own = documents.openDocument(folder.makeLibrary(QStringLiteral("Books")));
    ASSERT_TRUE(copy && own);
    // The copy counts as an open document like any other, and is left out only of the user's
    // documents and the recent paths.
    EXPECT_EQ(documents.documents().size(), 2);
    EXPECT_EQ(documents.userDocuments(), QList<VLDocument *> {own});
    EXPECT_EQ(documents.recentDocumentPaths(), QStringList {own->packagePath()});

    documents.clearRecentDocuments();
    EXPECT_TRUE(documents.recentDocumentPaths().isEmpty());
}

TEST_F(DocumentControllerTest, RecentListKeepsTheNewestTen)
{
    // Twelve libraries numbered 0 to 11 are opened. With ten kept, the list runs from 11 down to
    // 2, and 0 and 1 have dropped off the end.
    for (int index = 0; index < 12; ++index)
        documents.openDocument(folder.makeLibrary(QStringLiteral("Library %1").arg(index)));
    const QStringList recent = documents.recentDocumentPaths();
    ASSERT_EQ(recent.size(), VLDocumentController::maximumRecentDocuments);
    EXPECT_TRUE(recent.first().contains(QStringLiteral("Library 11")));
    // The dot closes the name before the extension, so the whole number is matched and not just
    // its first digit.
    EXPECT_TRUE(recent.last().contains(QStringLiteral("Library 2.")));
}

TEST_F(DocumentControllerTest, OpeningErrorsAreShownOnlyWithoutADescription)
{
    QSignalSpy shown(&documents, &VLDocumentController::presentGenericError);
    // The answer and the signal are separate results. An empty description answers false and sends
    // the signal once; one that names a file with a record extension answers true and sends
    // nothing; other texts answer false and send nothing. The extension counts only in lower case.
    const struct
    {
        QString description;
        bool answer;
        int shownCount;
    } cases[] = {
        {QString(), false, 1},
        {QStringLiteral("The file “Mine.vlbook” could not be opened."), true, 0},
        {QStringLiteral("Music.vlmusic is locked"), true, 0},
        {QStringLiteral("Movies.vlmovie"), true, 0},
        {QStringLiteral("x.vlcomic"), true, 0},
        {QStringLiteral("Mine.VLBOOK is damaged"), false, 0},
        // A library package's extension begins like its records' one.
        {QStringLiteral("“Films.vlmovielib” could not be opened."), false, 0},
        {QStringLiteral("Disk full"), false, 0},
    };
    for (const auto &[description, answer, shownCount] : cases) {
        // The spy keeps adding up over the loop, so it is emptied to count one case at a time.
        shown.clear();
        EXPECT_EQ(documents.presentError(description), answer) << description.toStdString();
        EXPECT_EQ(shown.size(), shownCount) << description.toStdString();
    }
}

TEST_F(DocumentControllerTest, ArchiveListsWindowedLibrariesWithTheActiveOneLast)
{
    WindowMaker maker(documents);
    VLDocument *first = documents.openDocument(folder.makeLibrary(QStringLiteral("First")));
    VLDocument *second = documents.openDocument(folder.makeLibrary(QStringLiteral("Second")));
    VLDocument *third = documents.openDocument(folder.makeLibrary(QStringLiteral("Third")));
    // Open but never given a window, so it must be missing from the archive: four documents are
    // open and three are archived.
    VLDocument *headless = documents.openDocument(folder.makeLibrary(QStringLiteral("Headless")));
    ASSERT_TRUE(first && second && third && headless);
    for (VLDocument *document : {first, second, third})
        documents.makeWindowForDocument(document);
    // Minimised before the first window is activated, so that the active window is the last thing
    // to change before archiving.
    documents.windowForDocument(third)->showMinimized();
    QWidget *active = documents.windowForDocument(first);
    active->activateWindow();
    // Activation arrives through the event loop, and the current document follows the active
    // window, so the test has to wait here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    EXPECT_EQ(documents.currentDocument(), first);

    documents.archiveOpenDocuments();
    const QVariantList archive = scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey);
    ASSERT_EQ(archive.size(), 3);
    // Opened as first, second, third; the active first moves to the end and the others keep their
    // order, which gives second, third, first. Only third was minimised.
    const QList<std::pair<VLDocument *, bool>> expected = {{second, false}, {third, true}, {first, false}};
    for (qsizetype index = 0; index < archive.size(); ++index) {
        const QVariantMap entry = archive.at(index).toMap();
        EXPECT_EQ(entry.size(), 2);
        EXPECT_EQ(entry.value("bookmarkData").toByteArray(), expected.at(index).first->bookmarkData()) << index;
        EXPECT_EQ(entry.value("isMiniaturized").toBool(), expected.at(index).second) << index;
    }
}

TEST_F(DocumentControllerTest, ReopeningSkipsLostLibrariesAndRestoresWindows)
{
    const QString kept = folder.makeLibrary(QStringLiteral("Kept"));
    const QString minimised = folder.makeLibrary(QStringLiteral("Minimised"));
    const QString main = folder.makeLibrary(QStringLiteral("Main"));
    const auto entry = [](const QString &path, bool miniaturized) {
        // The bookmark is given as the plain path in UTF-8, which reopening has to accept.
        return QVariantMap {{"bookmarkData", path.toUtf8()}, {"isMiniaturized", miniaturized}};
    };
    // Five entries, of which three can open: one names a path that is not there and one has no
    // bookmark at all. Main stands last, the place where archiving puts the active library.
    scratch.defaults.setObject(VLAppDefaults::openLibrariesKey,
        QVariantList {entry(kept, false), entry(folder.path() + QStringLiteral("/Gone.vlbook"), false),
            QVariantMap {{"isMiniaturized", false}}, entry(minimised, true), entry(main, false)});

    WindowMaker maker(documents);
    QSignalSpy failures(&documents, &VLDocumentController::archivedDocumentsFailedToOpen);
    documents.reopenArchivedDocuments();
    // A library that is gone is skipped without a word.
    EXPECT_EQ(failures.count(), 0);
    ASSERT_EQ(documents.documents().size(), 3);
    EXPECT_EQ(maker.windows.size(), 3u);
    QWidget *mainWindow = documents.windowForDocument(documents.documentForPath(main));
    // The window of the last entry ends up active, so the library that was in front when the list
    // was archived comes back in front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    EXPECT_TRUE(documents.windowForDocument(documents.documentForPath(minimised))->isMinimized());
    EXPECT_FALSE(documents.windowForDocument(documents.documentForPath(kept))->isMinimized());
    // Reading the archive leaves it as it was.
    EXPECT_EQ(scratch.defaults.arrayForKey(VLAppDefaults::openLibrariesKey).size(), 5);
}

// Libraries that are there but no longer open are reported together, once, and the others still
// open.
TEST_F(DocumentControllerTest, ReopeningReportsLibrariesThatExistButDoNotOpen)
{
    const QString kept = folder.makeLibrary(QStringLiteral("Kept"));
    const QString broken = folder.path() + QStringLiteral("/Broken.vlbooklib");
    const QString alsoBroken = folder.path() + QStringLiteral("/AlsoBroken.vlmovielib");
    // An empty folder with a package's extension exists but holds no library. That makes it a
    // failure to report, unlike a path where nothing is found.
    ASSERT_TRUE(QDir().mkpath(broken));
    ASSERT_TRUE(QDir().mkpath(alsoBroken));
    const auto entry = [](const QString &path) {
        return QVariantMap {{"bookmarkData", path.toUtf8()}, {"isMiniaturized", false}};
    };
    // The good library stands between the two broken ones, so a failure before it must not stop
    // the run, and neither may the missing path after it keep the last failure from being
    // reported.
    scratch.defaults.setObject(VLAppDefaults::openLibrariesKey,
        QVariantList {
            entry(broken), entry(kept), entry(folder.path() + QStringLiteral("/Gone.vlbooklib")), entry(alsoBroken)});

    WindowMaker maker(documents);
    QSignalSpy failures(&documents, &VLDocumentController::archivedDocumentsFailedToOpen);
    documents.reopenArchivedDocuments();
    ASSERT_EQ(failures.count(), 1);
    const QStringList reasons = failures.at(0).at(0).toStringList();
    // Two reasons for four entries, in the order of the archive: Kept opens, and Gone is passed
    // over silently.
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_TRUE(reasons.at(0).contains(QStringLiteral("Broken.vlbooklib"))) << reasons.at(0).toStdString();
    EXPECT_TRUE(reasons.at(1).contains(QStringLiteral("AlsoBroken.vlmovielib"))) << reasons.at(1).toStdString();
    ASSERT_EQ(documents.documents().size(), 1);
    EXPECT_NE(documents.documentForPath(kept), nullptr);
}

} // namespace
