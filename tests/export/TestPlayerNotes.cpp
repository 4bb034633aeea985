/*
 * Writes a library's items and lists as small linked notes into a folder laid out like a music
 * player, then compares the notes' text and the folders' entries. Items become numbered notes
 * under Library, lists become .linx pages that link to those numbers, and an index in the kind's
 * folder and one above it lead down to them. makeLibrary() has to run before request() or write(),
 * which read the document and the oids it leaves in the fixture; makePlayer() supplies the folder
 * to write to. The failure test writes once, spoils later writes and expects the first notes
 * unchanged.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>

#include "ExportTesting.h"
#include "FolderExportTesting.h"
#include "TestSupport.h"
#include "export/writers/VLPlayerNotesWriter.h"
#include "model/VLList.h"

namespace {

// A single character, so a title cut to 29 characters and ended with it comes to 30.
const QString ellipsis = QString(QChar(0x2026));

// A folder made read-only by a read-only view of itself mounted on it, which even root cannot
// write through; mounting needs root, so a test skips where it cannot be made.
class ReadOnlyFolder
{
public:
    // Binding the folder onto itself gives it a mount of its own, which can then be made read-only
    // without touching the file system around it.
    explicit ReadOnlyFolder(const QString &folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        // The path is kept before the second mount is tried, so the destructor takes the first one
        // off even if the second fails.
        m_path = path;
        // A bind mount ignores the read-only flag when it is first made, so it takes a second call
        // that remounts it.
        if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_failed = true;
    }
    ~ReadOnlyFolder()
    {
        // A lazy unmount detaches the folder even while something still has it open, so that the
        // temporary folder around it can be deleted afterwards.
        if (!m_path.isEmpty())
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time, so the object can be neither copied nor
    // assigned.
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const { return !m_path.isEmpty() && !m_failed; }

private:
    // Empty as long as nothing is mounted, which tells the destructor that it has nothing to undo.
    QByteArray m_path;
    // Set when the folder is mounted but could not be made read-only, so that the mount is still
    // removed but the test does not rely on it.
    bool m_failed = false;
};

// Lists of a book library, each of the named items, and a player folder ("iPod_Control" and
// "Notes", with "Photos" when asked).
class PlayerNotes : public ::testing::Test
{
protected:
    struct ListSpec
    {
        QString name;
        // Positions in the titles given to makeLibrary(), counted from 0; they must lie within
        // that list.
        QList<int> items;
    };

    // Adds books of the titles (a cover for those marked) and the lists of them, then opens.
    void makeLibrary(const QStringList &titles, const QList<ListSpec> &lists, const QList<int> &withCovers = {})
    {
        package.change([&](VLManagedObjectContext &context) {
            for (qsizetype n = 0; n < titles.size(); ++n) {
                auto *item = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
                // A null title leaves the attribute unset, which is how a test gets an untitled
                // item; an empty string that is not null would be stored.
                if (!titles.at(n).isNull())
                    item->setValue(QStringLiteral("title"), titles.at(n));
                // The page count tells the notes apart: the first book has 100 pages, the third
                // 102.
                item->setValue(QStringLiteral("pages"), 100 + int(n));
                if (withCovers.contains(int(n))) {
                    EXPECT_TRUE(item->takeInCover(QImage(), VLTest::pictureBytes(QSize(30, 40), Qt::red)));
                }
                oids.append(item->oid());
            }
            // The lists come after all the books, because their positions are turned into oids
            // that the loop above has collected.
            for (qsizetype l = 0; l < lists.size(); ++l) {
                VLList *list = VLList::createInManagedObjectContext(context, int(l));
                list->setValue(VLList::nameKey, lists.at(l).name);
                QStringList listOids;
                for (int index : lists.at(l).items)
                    listOids.append(oids.at(index));
                list->setItemOids(listOids);
                list->updateListData();
            }
        });
        // The library is opened after the change, so the tests read what was stored and not the
        // objects used to make it.
        document = package.open();
        // ASSERT_NE needs a function that returns void, so the results are left in the fixture's
        // members; a failure ends this helper and not the test that called it.
        ASSERT_NE(document, nullptr);
    }

    // Each name gives a folder of its own under the temporary one, so a test can have several
    // players side by side.
    QString makePlayer(const QString &name, bool photos = false)
    {
        const QString path = players.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/iPod_Control")));
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/Notes")));
        if (photos) {
            EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/Photos")));
        }
        return path;
    }

    VLPlayerNotesWriter::Request request(const QString &player, const QStringList &keys = {"pages"}) const
    {
        VLPlayerNotesWriter::Request request;
        // The items go in the order in which they were added, so the book at position n gets the
        // note numbered n + 1.
        for (const QString &oid : oids)
            request.items.append(document->itemForOid(oid));
        for (const VLList *list : document->itemLists())
            request.lists.append(list);
        request.attributeKeys = keys;
        request.playerPath = player;
        return request;
    }

    bool write(const QString &player, const QStringList &keys = {"pages"}, QString *error = nullptr,
        QStringList *statuses = nullptr)
    {
        // Both the error and the statuses may be left out; the callback then drops the text, and
        // its number is ignored in either case.
        return VLPlayerNotesWriter(*document).write(
            request(player, keys),
            [statuses](const QString &status, int) {
                if (statuses)
                    statuses->append(status);
            },
            error);
    }

    static QString text(const QString &path) { return QString::fromUtf8(ExportTesting::readAll(path)); }

    LibraryPackage package;
    // Declared after the package, so it is destroyed first and the document is gone before the
    // package it was opened from.
    std::unique_ptr<VLDocument> document;
    QStringList oids;
    QTemporaryDir players;
};

} // namespace

TEST_F(PlayerNotes, AnUntitledItemAndALongTitleInTheNotesAndTheirLinks)
{
    const QString longTitle = QStringLiteral("A Title Of Exactly Forty Characters Long");
    // The test means something only if the title is over the limit of 30 characters, so its length
    // is checked before use.
    ASSERT_EQ(longTitle.size(), 40);
    makeLibrary({QString(), longTitle, QStringLiteral("Thirty Characters Title Fits!!")}, {{"Shelf", {0, 1, 2}}});
    const QString player = makePlayer("Pod");
    QString error;
    QStringList statuses;
    ASSERT_TRUE(write(player, {"pages"}, &error, &statuses)) << error.toStdString();
    const QString books = player + "/Notes/Vellumo/Books";
    EXPECT_EQ(text(books + "/Library/1"), "<TITLE>Untitled</TITLE>\nPages: 100\n");
    // The note's own title is written in full; only the links to it are shortened.
    EXPECT_EQ(text(books + "/Library/2"), "<TITLE>" + longTitle + "</TITLE>\nPages: 101\n");
    // The third title has exactly 30 characters and stays whole, while the one of 40 keeps 29 and
    // the ellipsis.
    EXPECT_EQ(text(books + "/Shelf.linx"),
        "<TITLE>Shelf</TITLE>\n<A HREF=\"Library/1\">Untitled</A><A HREF=\"Library/2\">" + longTitle.left(29) + ellipsis
            + "</A><A HREF=\"Library/3\">Thirty Characters Title Fits!!</A>");
    EXPECT_EQ(text(books + "/index.linx"),
        "<TITLE>Vellumo</TITLE><A HREF=\"Library\">Library</A><A HREF=\"Shelf.linx\">- Shelf</A>");
    EXPECT_EQ(text(player + "/Notes/Vellumo/index.linx"), "<TITLE>Vellumo</TITLE><A HREF=\"Books\">Books</A>");
    EXPECT_EQ(statuses.first(), "Clearing out temp files\u2026");
    EXPECT_TRUE(statuses.contains("Writing Untitled\u2026"));
    EXPECT_TRUE(statuses.contains("Writing list: Shelf\u2026"));
    EXPECT_EQ(statuses.last(), "Export complete.");
    // Nothing is left beside the kind's folder.
    EXPECT_EQ(FolderExportTesting::entries(player + "/Notes/Vellumo"), (QStringList {"Books", "index.linx"}));
}

TEST_F(PlayerNotes, ALongListIsSplitIntoPagesOfAtMostFourThousandCharacters)
{
    // The titles have 32 characters and are cut to 30 in links, so a link takes 54 to 56
    // characters with its number. The 150 links come to 8292, more than two pages hold and less
    // than three.
    QStringList titles;
    QList<int> all;
    for (int n = 0; n < 150; ++n) {
        titles.append(QStringLiteral("Book number %1 of the long list").arg(n, 3, 10, QLatin1Char('0')));
        all.append(n);
    }
    makeLibrary(titles, {{"Big", all}});
    const QString player = makePlayer("Pod");
    ASSERT_TRUE(write(player));
    const QString books = player + "/Notes/Vellumo/Books";
    QString links;
    const QStringList pages = {"Big.linx", "Big 1.linx", "Big 2.linx"};
    for (const QString &page : pages) {
        const QString note = text(books + "/" + page);
        EXPECT_TRUE(note.startsWith("<TITLE>Big</TITLE>\n")) << page.toStdString();
        EXPECT_LE(note.size(), 4000) << page.toStdString();
        // A page closes only when the next link would not fit.
        if (page != pages.last()) {
            // The longest link has 56 characters, so 60 is just above what the next one could have
            // needed.
            EXPECT_GT(note.size() + 60, 4000) << page.toStdString();
        }
        // With the titles taken off, the pages' links are joined again, so a link lost, repeated
        // or cut in two at a page break shows in the comparison below.
        links += note.mid(QStringLiteral("<TITLE>Big</TITLE>\n").size());
    }
    EXPECT_FALSE(QFileInfo::exists(books + "/Big 3.linx"));
    QString expected;
    for (int n = 0; n < 150; ++n)
        expected += QStringLiteral("<A HREF=\"Library/%1\">%2</A>")
                        .arg(n + 1)
                        .arg(VLPlayerNotesWriter::linkTitle(titles.at(n)));
    EXPECT_EQ(links, expected);
    EXPECT_EQ(text(books + "/index.linx"),
        "<TITLE>Vellumo</TITLE><A HREF=\"Library\">Library</A><A HREF=\"Big.linx\">- Big</A><A HREF=\"Big "
        "1.linx\">- Big 1</A><A HREF=\"Big 2.linx\">- Big 2</A>");
}

TEST_F(PlayerNotes, ListsNamedAlikeOrLikeTheIndexOrWithForbiddenCharactersEachGetAFile)
{
    // The names collide in different ways: three are equal, one is the index's own file name, two
    // differ only in case, and two hold characters that are replaced.
    makeLibrary({"One"},
        {{"Same", {0}}, {"Same", {0}}, {"Same", {0}}, {"index", {0}}, {"A/B: C", {0}}, {"Books", {0}}, {"books", {0}},
            {"a*b?\"c<d>e|f\\g\th", {0}}});
    const QString player = makePlayer("Pod");
    ASSERT_TRUE(write(player));
    const QString books = player + "/Notes/Vellumo/Books";
    // A taken name gets a space before its suffix until it is free, so the third "Same" has two.
    // Case does not tell names apart, so "books" gets a space after "Books".
    EXPECT_EQ(FolderExportTesting::entries(books),
        (QStringList {"A-B- C.linx", "Books.linx", "Library", "Same  .linx", "Same .linx", "Same.linx",
            "a-b--c-d-e-f-g-h.linx", "books .linx", "index .linx", "index.linx"}));
    // The labels keep the lists' names as they were given, and the links carry the changed file
    // names with their added spaces.
    EXPECT_EQ(text(books + "/index.linx"),
        "<TITLE>Vellumo</TITLE><A HREF=\"Library\">Library</A><A HREF=\"Same.linx\">- Same</A><A HREF=\"Same "
        ".linx\">- Same</A><A HREF=\"Same  .linx\">- Same</A><A HREF=\"index .linx\">- index</A><A HREF=\"A-B- "
        "C.linx\">- A/B: C</A><A HREF=\"Books.linx\">- Books</A><A HREF=\"books .linx\">- books</A><A "
        "HREF=\"a-b--c-d-e-f-g-h.linx\">- a*b?\"c<d>e|f\\g\th</A>");
    // The list named "index" has its links in a file of its own, so the kind's index is not
    // overwritten by it.
    EXPECT_EQ(text(books + "/index .linx"), "<TITLE>index</TITLE>\n<A HREF=\"Library/1\">One</A>");
}

TEST_F(PlayerNotes, TitlesOutsideAsciiAreWrittenAsUtf8)
{
    const QString title = QStringLiteral("\u00c6r\u00f8 \u2013 Stra\u00dfe \u65e5\u672c");
    makeLibrary({title}, {{QStringLiteral("L\u00e6selista"), {0}}});
    const QString player = makePlayer("Pod");
    ASSERT_TRUE(write(player));
    const QString books = player + "/Notes/Vellumo/Books";
    // The raw bytes are compared, so another encoding or a byte order mark at the start would fail
    // here.
    EXPECT_EQ(ExportTesting::readAll(books + "/Library/1"), ("<TITLE>" + title + "</TITLE>\nPages: 100\n").toUtf8());
    EXPECT_EQ(ExportTesting::readAll(books + QStringLiteral("/L\u00e6selista.linx")),
        (QStringLiteral("<TITLE>L\u00e6selista</TITLE>\n<A HREF=\"Library/1\">") + title + "</A>").toUtf8());
    EXPECT_TRUE(ExportTesting::readAll(books + "/index.linx").contains(QStringLiteral("- L\u00e6selista").toUtf8()));
}

TEST_F(PlayerNotes, CoversGoOnlyToAPlayerWithPhotos)
{
    // Only the first book has a cover; the second shows that asking for the cover of a book
    // without one writes no line.
    makeLibrary({"Red", "Plain"}, {}, {0});
    for (const bool photos : {false, true}) {
        SCOPED_TRACE(photos ? "with Photos" : "without Photos");
        const QString player = makePlayer(photos ? "WithPhotos" : "WithoutPhotos", photos);
        ASSERT_TRUE(write(player, {"pages", "cover", "title"}));
        const QString books = player + "/Notes/Vellumo/Books";
        // The link starts at the Notes folder and not at the note, and its line comes before the
        // attributes although "cover" is the second key.
        const QString cover
            = photos ? QStringLiteral("<A HREF=\"/Vellumo/Books/images/1.jpg\">Cover</A>\n") : QString();
        EXPECT_EQ(text(books + "/Library/1"), "<TITLE>Red</TITLE>\n" + cover + "Pages: 100\nTitle: Red\n");
        EXPECT_EQ(text(books + "/Library/2"), "<TITLE>Plain</TITLE>\nPages: 101\nTitle: Plain\n");
        EXPECT_EQ(QFileInfo(books + "/images").isDir(), photos);
        if (photos) {
            // A cover has the number of its item's note, so the picture of Library/1 is 1.jpg.
            EXPECT_EQ(FolderExportTesting::entries(books + "/images"), QStringList {"1.jpg"});
            EXPECT_EQ(QImage(books + "/images/1.jpg").size(), QSize(30, 40));
        }
    }
}

TEST_F(PlayerNotes, TheRootIndexListsBooksBeforeMusicAndKeepsTheOtherKindsFolder)
{
    makeLibrary({"Book"}, {});
    const QString player = makePlayer("Pod");
    // makeLibrary() makes books only, so the album gets a package of its own, of the other kind.
    LibraryPackage music(VLDocumentKind::album());
    QString albumOid;
    music.change([&albumOid](VLManagedObjectContext &context) {
        auto *album = context.insertNewObject<VLItem>(QStringLiteral("VLAlbum"));
        album->setValue(QStringLiteral("title"), QStringLiteral("Album"));
        albumOid = album->oid();
    });
    std::unique_ptr<VLDocument> musicDocument = music.open();
    ASSERT_NE(musicDocument, nullptr);
    // The item is fetched again by its oid, because the request needs the object that belongs to
    // the opened document.
    const VLItem *album = musicDocument->itemForOid(albumOid);
    ASSERT_NE(album, nullptr);
    // Music first, books next: the index still follows the kinds' order.
    VLPlayerNotesWriter::Request musicRequest;
    // This request is put together by hand, since request() reads the fixture's document, which
    // holds the books.
    musicRequest.items.append(album);
    musicRequest.attributeKeys = {"title"};
    musicRequest.playerPath = player;
    ASSERT_TRUE(VLPlayerNotesWriter(*musicDocument).write(musicRequest));
    ASSERT_TRUE(write(player));
    EXPECT_EQ(text(player + "/Notes/Vellumo/index.linx"),
        "<TITLE>Vellumo</TITLE><A HREF=\"Books\">Books</A><A HREF=\"Music\">Music</A>");
    EXPECT_EQ(text(player + "/Notes/Vellumo/Music/Library/1"), "<TITLE>Album</TITLE>\nTitle: Album\n");
    // A second book export replaces the books alone.
    ASSERT_TRUE(write(player, {"title"}));
    // The other key shows that the note was written anew: its line of pages is gone, while the
    // music's note stays.
    EXPECT_EQ(text(player + "/Notes/Vellumo/Books/Library/1"), "<TITLE>Book</TITLE>\nTitle: Book\n");
    EXPECT_TRUE(QFileInfo::exists(player + "/Notes/Vellumo/Music/Library/1"));
    EXPECT_EQ(FolderExportTesting::entries(player + "/Notes/Vellumo"), (QStringList {"Books", "Music", "index.linx"}));
}

TEST_F(PlayerNotes, APlayerWithoutNotesGetsNothingAndSaysSo)
{
    makeLibrary({"Book"}, {});
    const QString player = players.filePath("Bare");
    // The folder is made here and not with makePlayer(), which would add the Notes folder that
    // this player must lack.
    ASSERT_TRUE(QDir().mkpath(player + "/iPod_Control"));
    QString error;
    EXPECT_FALSE(write(player, {"pages"}, &error));
    EXPECT_TRUE(error.contains("Notes")) << error.toStdString();
    // The missing folder is reported and not created, so the player stays as it was.
    EXPECT_EQ(FolderExportTesting::entries(player), QStringList {"iPod_Control"});
}

TEST_F(PlayerNotes, AFailedCopyOrAReadOnlyNotesFolderLeavesTheOldNotes)
{
    makeLibrary({"Old"}, {});
    const QString player = makePlayer("Pod");
    ASSERT_TRUE(write(player));
    const QString vellumo = player + "/Notes/Vellumo";
    // The state after the good write is recorded here, and both failures below are measured
    // against it.
    const QString oldNote = text(vellumo + "/Books/Library/1");
    const QStringList oldEntries = FolderExportTesting::entries(vellumo + "/Books");

    const auto expectOldNotes = [&](const char *what) {
        EXPECT_EQ(text(vellumo + "/Books/Library/1"), oldNote) << what;
        EXPECT_EQ(FolderExportTesting::entries(vellumo + "/Books"), oldEntries) << what;
        EXPECT_EQ(FolderExportTesting::entries(vellumo), (QStringList {"Books", "index.linx"})) << what;
    };

    // The second file fails to copy, after the first went over.
    int copies = 0;
    VLPlayerNotesWriter::setFileCopier([&copies](const QString &source, const QString &target) {
        // The second call fails without copying anything; the others really copy, so the failure
        // comes in the middle of the work.
        return ++copies != 2 && QFile::copy(source, target);
    });
    QString error;
    QStringList statuses;
    // The extra key would change the note's text, so an old note that had been replaced could not
    // pass for the kept one.
    const bool written = write(player, {"pages", "title"}, &error, &statuses);
    // The copier refers to the local counter, so it has to be removed before the test ends, and
    // the write further down needs real copies.
    VLPlayerNotesWriter::setFileCopier({});
    EXPECT_FALSE(written);
    // At least two calls show that the refused copy was reached and that the export did not fail
    // earlier for another reason.
    EXPECT_GE(copies, 2);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(statuses.contains("Export complete."));
    expectOldNotes("failed copy");

    ReadOnlyFolder readOnly(player + "/Notes");
    // Without root the second half is skipped; the failed copy has been checked by then.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "a read-only view of a folder can be mounted only by root";
    error.clear();
    EXPECT_FALSE(write(player, {"pages", "title"}, &error));
    EXPECT_FALSE(error.isEmpty());
    expectOldNotes("read-only Notes");
}

TEST(PlayerNoteNames, LinkTitlesAndFileNames)
{
    const struct
    {
        QString title;
        QString link;
    } titles[] = {
        {QString(), "Untitled"},
        {"   ", "Untitled"},
        {QString(30, QLatin1Char('a')), QString(30, QLatin1Char('a'))},
        {QString(31, QLatin1Char('b')), QString(29, QLatin1Char('b')) + ellipsis},
    };
    for (const auto &t : titles)
        EXPECT_EQ(VLPlayerNotesWriter::linkTitle(t.title), t.link) << t.title.toStdString();
    EXPECT_EQ(VLPlayerNotesWriter::fileNameBase(QString()), "Untitled");
    EXPECT_EQ(VLPlayerNotesWriter::fileNameBase("A/B: C"), "A-B- C");
    // Control characters are replaced like the forbidden ones, one dash for each: both U+0001 and
    // U+007F.
    EXPECT_EQ(VLPlayerNotesWriter::fileNameBase(QStringLiteral("x\u0001y\u007fz")), "x-y-z");
    // Letters outside ASCII stay in a file name.
    EXPECT_EQ(VLPlayerNotesWriter::fileNameBase(QStringLiteral("\u00c6b\u00f8")), QStringLiteral("\u00c6b\u00f8"));
}
