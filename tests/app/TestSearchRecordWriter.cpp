/*
 * Writes the search records of small throwaway libraries and reads the record folder back. The
 * usual path is to build a SearchRecordLibrary from titles, write it, change items or files, write
 * again, then compare the name map, the folder's entries and the records' bytes. A record folder
 * holds one file per item, named by its title, plus the name map ".filenames.xml" and
 * "document.xml", which names the library. Other tests call the name rules or the file writing
 * directly, or go through the progress window or a document's save.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ScopedTmpfs.h"
#include "SearchRecordLibrary.h"
#include "app/VLDocumentController.h"
#include "app/VLSearchRecordFolders.h"
#include "app/VLSearchRecordWriter.h"
#include "app/VLSpotlightController.h"
#include "document/VLBookDocument.h"
#include "document/VLDocumentSettings.h"
#include "platform/VLUserDefaults.h"

namespace {

// The bytes go to a temporary file that takes the path's place on commit, so the path holds a new
// file afterwards, not the old one changed.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

TEST(SearchRecordWriter, RecordsAreNamedByTitleMadeSafeAndUnique)
{
    // Titles are trimmed first, so " Emma\t" is a third Emma and gets two spaces before the
    // extension. A slash, a colon and a control character each become a hyphen: "AC/DC: Live"
    // gives "AC-DC- Live". A title that is blank once trimmed gives way to the item's oid.
    const struct
    {
        const char *name;
        const VLDocumentKind &kind;
        QStringList titles;
        QStringList expected; // "#n" stands for the oid of item n
    } cases[] = {
        {"equal titles", VLDocumentKind::book(), {"Emma", "Emma", " Emma\t"},
            {"Emma.vlbook", "Emma .vlbook", "Emma  .vlbook"}},
        {"slash and colon", VLDocumentKind::album(), {"AC/DC: Live"}, {"AC-DC- Live.vlmusic"}},
        {"blank or no title", VLDocumentKind::movie(), {"", "  \n", QString()},
            {"#0.vlmovie", "#1.vlmovie", "#2.vlmovie"}},
        {"control characters", VLDocumentKind::comic(), {QStringLiteral("A\nB\tC") + QChar(0x7f)}, {"A-B-C-.vlcomic"}},
    };
    for (const auto &test : cases) {
        SearchRecordLibrary library(test.titles, test.kind);
        library.write();
        QStringList expected;
        for (QString name : test.expected) {
            // For "#1.vlmovie" the single digit after the sign picks item 1's oid and the rest,
            // ".vlmovie", follows it; item numbers above 9 would need another form.
            if (name.startsWith(u'#'))
                name = library.oids().at(name.mid(1, 1).toInt()) + name.mid(2);
            expected.append(name);
        }
        EXPECT_EQ(library.names(), expected) << test.name;
        for (const QString &name : expected)
            EXPECT_TRUE(QFile::exists(library.recordPath(name))) << test.name << " " << name.toStdString();
    }
}

// Titles read from binary property lists may hold lone surrogates, which the file system's
// encoding makes alike: each item still keeps a record of its own, and the name map lists them.
TEST(SearchRecordWriter, TitlesThatDifferOnlyByLoneSurrogatesKeepARecordEach)
{
    SearchRecordLibrary library({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    // Two high surrogates and a low one, each at the end of its own title, so none can pair up
    // into a whole character.
    const char16_t lone[] = {0xD800, 0xDBFF, 0xDC00};
    for (int index = 0; index < 3; ++index)
        library.item(index)->setValue(VLItem::titleKey, QStringLiteral("Title") + QChar(lone[index]));
    library.write();
    const QStringList names = library.names();
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 3) << names.join(u'|').toStdString();
    for (const QString &name : names)
        EXPECT_TRUE(QFile::exists(library.recordPath(name))) << name.toStdString();
    // Three records, the name map and the folder's own record.
    EXPECT_EQ(library.entries().size(), 5) << library.entries().join(u'|').toStdString();
}

TEST(SearchRecordWriter, LongTitlesAreCutOnACharacterWithin255Bytes)
{
    // The extension ".vlbook" takes 7 of the 255 bytes, which leaves 248 for the first name; the
    // second also needs a space, which leaves 247. Two-byte letters fit 124 times into 248 but
    // only 123 times into 247, so 246 bytes; four-byte emoji fit 62 and 61 times, so 248 and 244.
    const struct
    {
        const char *name;
        QString title;
        // Bytes of the first name without extension, and of the colliding second.
        qsizetype firstBytes;
        qsizetype secondBytes;
    } cases[] = {
        {"ASCII", QString(300, u'a'), 248, 247},
        {"two-byte letters", QString(200, QChar(0xe9)), 248, 246},
        {"four-byte emoji", QString::fromUtf8(QByteArray(100, 'x').replace("x", "\xF0\x9F\x98\x80")), 248, 244},
    };
    for (const auto &test : cases) {
        SearchRecordLibrary library({test.title, test.title});
        library.write();
        const QStringList names = library.names();
        ASSERT_EQ(names.size(), 2) << test.name;
        EXPECT_NE(names.at(0), names.at(1)) << test.name;
        for (int index = 0; index < 2; ++index) {
            const QByteArray bytes = names.at(index).toUtf8();
            EXPECT_LE(bytes.size(), 255) << test.name;
            EXPECT_TRUE(bytes.endsWith(".vlbook")) << test.name;
            // Whole characters only: the name reads back as it was written.
            QStringDecoder decoder(QStringDecoder::Utf8);
            EXPECT_EQ(QString(decoder.decode(bytes)), names.at(index)) << test.name;
            EXPECT_FALSE(decoder.hasError()) << test.name;
            EXPECT_TRUE(QFile::exists(library.recordPath(names.at(index)))) << test.name;
        }
        EXPECT_EQ(names.at(0).toUtf8().size() - 7, test.firstBytes) << test.name;
        // The second name has a space before the extension.
        EXPECT_EQ(names.at(1).toUtf8().size() - 8, test.secondBytes) << test.name;
        EXPECT_TRUE(names.at(1).endsWith(QStringLiteral(" .vlbook"))) << test.name;
    }
}

TEST(SearchRecordWriter, EveryItemOfATitleManyShareGetsARecordWithin255Bytes)
{
    // A thousand equal titles can't all be told apart by spaces, so from the fifth on the oid
    // joins the name. The second title must be cut as well, and the cut has to leave room for
    // whatever makes the name unique.
    const struct
    {
        const char *name;
        QString title;
        int count;
        // The first names, "%4" standing for the oid of item 4.
        QStringList firstNames;
    } cases[] = {
        {"a short title", QStringLiteral("Emma"), 1000,
            {"Emma.vlbook", "Emma .vlbook", "Emma  .vlbook", "Emma   .vlbook", "Emma %4.vlbook"}},
        {"a title too long for a file name", QString(300, QChar(0xe9)), 300, {}},
    };
    for (const auto &test : cases) {
        SearchRecordLibrary library(QStringList(test.count, test.title));
        library.write();
        const QStringList names = library.names();
        EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), test.count) << test.name;
        // Counted over all names and checked once, so that a broken rule shows as one failure, not
        // a thousand.
        qsizetype tooLong = 0;
        qsizetype missing = 0;
        for (const QString &name : names) {
            tooLong += name.toUtf8().size() > 255;
            missing += !QFile::exists(library.recordPath(name));
        }
        EXPECT_EQ(tooLong, 0) << test.name;
        EXPECT_EQ(missing, 0) << test.name;
        QStringList expected = test.firstNames;
        expected.replaceInStrings(QStringLiteral("%4"), library.oids().at(4));
        EXPECT_EQ(names.mid(0, expected.size()), expected) << test.name;
        EXPECT_EQ(library.entries().size(), test.count + 2) << test.name;
    }
}

TEST(SearchRecordWriter, NamesPastTheSpacesTakeTheOidThenANumber)
{
    const QStringList emma(5, QStringLiteral("Emma"));
    const QStringList spaced {"Emma.vlbook", "Emma .vlbook", "Emma  .vlbook", "Emma   .vlbook"};
    // Items with an equal title get the plain name, then one to three spaces, then their own oid,
    // and last a number from 2 up. An oid of 100 letters is passed over, and so is a name another
    // title took. In the last case "Emma 2" is a title itself, so the sixth item gets 3, and the
    // eleventh, whose oid is too long again, gets 4.
    const struct
    {
        const char *name;
        QStringList titles;
        QStringList oids;
        QStringList expected;
    } cases[] = {
        {"the fifth of a title", emma, {"a", "b", "c", "d", "e"}, spaced + QStringList {"Emma e.vlbook"}},
        {"an oid made safe", emma, {"a", "b", "c", "d", "x/y:z"}, spaced + QStringList {"Emma x-y-z.vlbook"}},
        {"an oid too long for a name", emma, {"a", "b", "c", "d", QString(100, u'o')},
            spaced + QStringList {"Emma 2.vlbook"}},
        {"an oid name another title took", QStringList {"Emma e"} + emma, {"z", "a", "b", "c", "d", "e"},
            QStringList {"Emma e.vlbook"} + spaced + QStringList {"Emma 2.vlbook"}},
        {"a number another title took", QStringList {"Emma 2"} + emma + emma,
            {"z", "a", "b", "c", "d", QString(100, u'o'), "f", "g", "h", "i", QString(100, u'p')},
            QStringList {"Emma 2.vlbook"} + spaced
                + QStringList {"Emma 3.vlbook", "Emma f.vlbook", "Emma g.vlbook", "Emma h.vlbook", "Emma i.vlbook",
                    "Emma 4.vlbook"}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(VLSearchRecordWriter::recordNames(test.titles, test.oids, QStringLiteral("vlbook")), test.expected)
            << test.name;
}

// Two libraries whose packages share a node number on two file systems keep a record folder each,
// which holds their own files alone, however often they write in turns.
TEST(SearchRecordWriter, LibrariesOfOneNodeNumberOnTwoFileSystemsKeepTheirOwnRecords)
{
    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;
    // Declared after the folders they are mounted on and before the libraries that live in them,
    // so that destruction runs the other way: libraries, mounts, folders.
    ScopedTmpfs first(firstFolder.path(), 8 << 20);
    ScopedTmpfs second(secondFolder.path(), 8 << 20);
    if (!first.isMounted() || !second.isMounted())
        GTEST_SKIP() << (first.isMounted() ? second : first).skipReason();
    const SearchRecordLibrary one(
        {QStringLiteral("Emma")}, VLDocumentKind::book(), QStringLiteral("One"), firstFolder.path());
    const SearchRecordLibrary other(
        {QStringLiteral("Persuasion")}, VLDocumentKind::book(), QStringLiteral("Other"), secondFolder.path());
    // Without equal node numbers the libraries wouldn't compete for one folder name, and the test
    // would prove nothing.
    if (one.document->nodeID() != other.document->nodeID())
        GTEST_SKIP() << "the two new file systems gave their first folders different node numbers";
    // Both write into one record root, in turns, as the libraries of one user do.
    const QString root = one.recordRoot;
    // In the first round "one" takes the folder named by the node number, and "other", finding it
    // held by a library that exists, takes the one with the device added. The second round shows
    // that each finds its own folder again. A new writer is made for each turn, so no writer
    // object carries the choice over.
    for (int round = 0; round < 2; ++round) {
        for (const SearchRecordLibrary *library : {&one, &other})
            VLSearchRecordWriter(root).processSpotlightFiles(*library->document, {});
    }
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 2);
    for (const auto &[library, record] :
        {std::pair(&one, QStringLiteral("Emma.vlbook")), std::pair(&other, QStringLiteral("Persuasion.vlbook"))}) {
        const QString folder = VLSearchRecordFolders::libraryFolder(root, library->path());
        // Sorted as the other tests list folders: capitals before small letters.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList {".filenames.xml", record, "document.xml"}))
            << record.toStdString();
        EXPECT_EQ(VLPropertyList::fromFile(QDir(folder).filePath(QStringLiteral("document.xml")))
                      .toMap()
                      .value(QStringLiteral("document")),
            library->path().toUtf8());
    }
}

TEST(SearchRecordWriter, ARecordEndsWithTheOidAndTheLibrarysEscapedName)
{
    // The name holds an ampersand, a less-than and a greater-than sign: the first two must be
    // escaped, the last stays as it is.
    SearchRecordLibrary library({QStringLiteral("Emma")}, VLDocumentKind::book(), QStringLiteral("Tom & Jerry <1>"));
    library.write();
    const QByteArray record = library.record(QStringLiteral("Emma.vlbook"));
    ASSERT_FALSE(record.isEmpty());
    const QList<QByteArray> lines = record.split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.first(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(lines.at(1), "<book>");
    EXPECT_TRUE(record.contains("     <title>Emma</title>\n"));
    // The text ends with a line feed, so the last piece is empty.
    EXPECT_EQ(lines.at(lines.size() - 4), "     <oid>" + library.oids().first().toUtf8() + "</oid>");
    EXPECT_EQ(lines.at(lines.size() - 3), "     <libraryName>Tom &amp; Jerry &lt;1></libraryName>");
    EXPECT_EQ(lines.at(lines.size() - 2), "</book>");
    EXPECT_EQ(lines.last(), "");
    // The oid and library name stand inside the element, ahead of its one closing tag.
    EXPECT_EQ(record.count("</book>"), 1);

    const QVariantMap folderRecord
        = VLPropertyList::fromFile(library.recordPath(VLSearchRecordWriter::folderRecordName)).toMap();
    EXPECT_EQ(folderRecord.value(QStringLiteral("document")).toByteArray(), library.path().toUtf8());
    // No other library competes for the number here, so the folder is named by it alone, without
    // the device.
    EXPECT_EQ(QFileInfo(library.folder()).fileName(), QString::number(library.document->nodeID()));
}

TEST(SearchRecordWriter, ARenamedItemsRecordIsReplaced)
{
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion")});
    library.write();
    library.item(0)->setValue(VLItem::titleKey, QStringLiteral("Emma, a Novel"));
    library.saveAndWrite();
    // The old "Emma.vlbook" must be gone. Entries come sorted, capitals before small letters,
    // while names() follows the order of the items.
    EXPECT_EQ(library.entries(),
        (QStringList {".filenames.xml", "Emma, a Novel.vlbook", "Persuasion.vlbook", "document.xml"}));
    EXPECT_EQ(library.names(), (QStringList {"Emma, a Novel.vlbook", "Persuasion.vlbook"}));
    EXPECT_TRUE(library.record(QStringLiteral("Emma, a Novel.vlbook")).contains("<title>Emma, a Novel</title>"));
}

TEST(SearchRecordWriter, ItemsThatSwapTitlesKeepBothFreshRecords)
{
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion")});
    library.write();
    // Each item's new name is the other's old one, so removing the old names after the new records
    // are written would delete a fresh record. The oid in each file shows whose record it is.
    library.item(0)->setValue(VLItem::titleKey, QStringLiteral("Persuasion"));
    library.item(1)->setValue(VLItem::titleKey, QStringLiteral("Emma"));
    library.saveAndWrite();
    EXPECT_EQ(library.names(), (QStringList {"Persuasion.vlbook", "Emma.vlbook"}));
    EXPECT_TRUE(library.record(QStringLiteral("Persuasion.vlbook")).contains("<oid>" + library.oids().at(0).toUtf8()));
    EXPECT_TRUE(library.record(QStringLiteral("Emma.vlbook")).contains("<oid>" + library.oids().at(1).toUtf8()));
}

TEST(SearchRecordWriter, EntriesNoItemNamesAreRemoved)
{
    SearchRecordLibrary library({QStringLiteral("Emma")});
    // Laid out before the first write, so the writer meets a folder that already exists, with a
    // nested folder, a visible file and a hidden one that belong to no item.
    ASSERT_TRUE(QDir().mkpath(library.folder() + QStringLiteral("/stray folder/inner")));
    replaceFile(library.recordPath(QStringLiteral("Gone.vlbook")), "old");
    replaceFile(library.recordPath(QStringLiteral(".hidden")), "old");
    library.write();
    EXPECT_EQ(library.entries(), (QStringList {".filenames.xml", "Emma.vlbook", "document.xml"}));
}

TEST(SearchRecordWriter, RecordsOfUnchangedItemsAreNotRewrittenButMissingOnesAre)
{
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion")});
    library.write();
    // The planted bytes act as a marker: they survive if the record is left alone. The other
    // record is missing from disk while its item is unchanged, so the writer must look at the
    // folder as well as at the changed items.
    replaceFile(library.recordPath(QStringLiteral("Emma.vlbook")), "kept as it was");
    QFile::remove(library.recordPath(QStringLiteral("Persuasion.vlbook")));
    library.write();
    EXPECT_EQ(library.record(QStringLiteral("Emma.vlbook")), "kept as it was");
    EXPECT_TRUE(library.record(QStringLiteral("Persuasion.vlbook")).contains("<title>Persuasion</title>"));

    // A changed item's record is written afresh.
    library.write({library.oids().first()});
    EXPECT_TRUE(library.record(QStringLiteral("Emma.vlbook")).contains("<title>Emma</title>"));
}

// The file at the path, told apart from a new file written in its place.
quint64 fileIdentity(const QString &path)
{
    struct stat status
    {
    };
    // The node number serves as the identity: a new file renamed over the old one exists beside it
    // first, so the two can't share a number. A path with no file gives 0.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

TEST(SearchRecordWriter, TheNameMapAndFolderRecordAreRewrittenOnlyWhenTheyWouldChange)
{
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion")});
    library.write();
    const QString map = library.recordPath(VLSearchRecordWriter::fileNamesName);
    const QString folderRecord = library.recordPath(VLSearchRecordWriter::folderRecordName);
    const quint64 mapFile = fileIdentity(map);
    const quint64 folderRecordFile = fileIdentity(folderRecord);

    // An ISBN is part of the record but of neither the name map nor the folder record, so those
    // two must stay the same files.
    library.item(0)->setValue(QStringLiteral("isbn"), QStringLiteral("9780141439587"));
    library.saveAndWrite();
    EXPECT_EQ(fileIdentity(map), mapFile);
    EXPECT_EQ(fileIdentity(folderRecord), folderRecordFile);
    EXPECT_TRUE(library.record(QStringLiteral("Emma.vlbook")).contains("9780141439587"));

    library.item(0)->setValue(VLItem::titleKey, QStringLiteral("Emma, a Novel"));
    library.saveAndWrite();
    EXPECT_NE(fileIdentity(map), mapFile);
    EXPECT_EQ(library.names(), (QStringList {"Emma, a Novel.vlbook", "Persuasion.vlbook"}));

    // A map removed by someone else is written again, though it would say the same.
    QFile::remove(map);
    // No item changed, so the loss must be noticed from the folder itself.
    library.write();
    EXPECT_EQ(library.names(), (QStringList {"Emma, a Novel.vlbook", "Persuasion.vlbook"}));
}

TEST(SearchRecordWriter, RecordsChangedBySomeoneElseRightAfterARunAreSeenByTheNext)
{
    // Each change follows the run at once, within one tick of the file system's clock.
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion")});
    for (int round = 0; round < 5; ++round) {
        library.write();
        // One entry goes and one comes, so the folder holds four entries before and after, and its
        // modification time may be the same too: neither the count nor the time alone gives the
        // change away. Several rounds make it likelier that a run and the change after it fall
        // within one tick.
        QFile::remove(library.recordPath(QStringLiteral("Persuasion.vlbook")));
        replaceFile(library.recordPath(QStringLiteral("Stray.vlbook")), "stray");
        library.write();
        EXPECT_EQ(
            library.entries(), (QStringList {".filenames.xml", "Emma.vlbook", "Persuasion.vlbook", "document.xml"}))
            << "round " << round;
    }
}

TEST(SearchRecordWriter, RenamesGiveTheNamesAWholeRunWouldGive)
{
    // Each step renames items and saves; the names written must be those a run over a fresh copy
    // of the titles gives, whether a rename stands alone or meets other items' names.
    const QString longTitle = QString(300, QLatin1Char('a'));
    // The steps build on each other and can't be reordered. Some move an item that isn't renamed:
    // once item 0 leaves "Emma, a Novel", item 1 drops its space and takes the plain name. Later
    // item 0 gets a title with the same cut as item 3's and, standing first, takes the unspaced
    // name, so item 3 must move to the spaced one. A run told only of the renamed items has to
    // catch these moves too.
    const struct
    {
        const char *what;
        QList<std::pair<int, QString>> renames;
    } steps[] = {
        {"a rename that meets no other name", {{0, QStringLiteral("Emma, a Novel")}}},
        {"into another item's title", {{1, QStringLiteral("Emma, a Novel")}}},
        {"out of a shared title again", {{0, QStringLiteral("Emma")}}},
        {"onto the name a shared title gave with a space", {{2, QStringLiteral("Emma, a Novel ")}}},
        {"two items that swap titles", {{0, QStringLiteral("Persuasion")}, {3, QStringLiteral("Emma")}}},
        {"two items to one new title", {{1, QStringLiteral("Sanditon")}, {2, QStringLiteral("Sanditon")}}},
        {"a title too long for a file name", {{3, longTitle}}},
        {"another with the same cut", {{0, longTitle + QStringLiteral("b")}}},
        {"a blank title", {{1, QString()}}},
        {"titles needing escapes in the name map",
            {{0, QStringLiteral("Tom & Jerry <Live> >")}, {2, QStringLiteral("\u00c9mile \u2192 \U0001F4DA")}}},
        {"back to plain titles", {{0, QStringLiteral("Emma")}, {2, QStringLiteral("Mansfield Park")}}},
    };
    SearchRecordLibrary library({QStringLiteral("Emma"), QStringLiteral("Persuasion"), QStringLiteral("Mansfield Park"),
        QStringLiteral("Northanger Abbey")});
    library.write();
    for (const auto &step : steps) {
        // All renames of a step come before one save, so that a swap reaches the writer as one
        // change.
        for (const auto &[index, title] : step.renames)
            library.item(index)->setValue(VLItem::titleKey, title);
        library.saveAndWrite();
        QStringList titles;
        // Prepares the titles by the same rules: trimmed, with the oid in place of a blank one.
        // "Emma, a Novel " thus counts as an equal title, not as the spaced name.
        for (const QString &oid : library.oids()) {
            const QString title = library.document->itemForOid(oid)->title().trimmed();
            titles.append(title.isEmpty() ? oid : title);
        }
        const QStringList expected
            = VLSearchRecordWriter::recordNames(titles, library.oids(), QStringLiteral("vlbook"));
        EXPECT_EQ(library.names(), expected) << step.what;
        // The map's bytes are those of the whole map written afresh.
        QHash<QString, QString> map;
        for (qsizetype index = 0; index < expected.size(); ++index)
            map.insert(library.oids().at(index), expected.at(index));
        EXPECT_EQ(library.record(VLSearchRecordWriter::fileNamesName), VLPropertyList::xmlOfTexts(map)) << step.what;
        QStringList entries = expected;
        entries << QStringLiteral(".filenames.xml") << QStringLiteral("document.xml");
        entries.sort();
        EXPECT_EQ(library.entries(), entries) << step.what;
    }
}

TEST(SearchRecordWriter, AFileIsReplacedWholeButAFolderInItsPlaceIsLeftAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Emma.vlbook"));
    const auto read = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(VLSearchRecordWriter::writeFile(path, "first"));
    EXPECT_EQ(read(), "first");
    EXPECT_TRUE(VLSearchRecordWriter::writeFile(path, "second, longer"));
    EXPECT_EQ(read(), "second, longer");

    const QString taken = folder.filePath(QStringLiteral("Taken.vlbook"));
    // A file can't be renamed over a folder, so the write has to report failure; the inner folder
    // shows that nothing was cleared away to make room.
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inner")));
    EXPECT_FALSE(VLSearchRecordWriter::writeFile(taken, "record"));
    EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inner")).isDir());
    // Nothing of the writes is left beside the files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList {"Emma.vlbook", "Taken.vlbook"}));
}

TEST(SearchRecordWriter, NothingIsWrittenForALibraryWithoutAPackage)
{
    QTemporaryDir caches;
    // A document that was never opened or saved has no package, hence no node number to name a
    // record folder by.
    VLBookDocument unopened;
    VLSearchRecordWriter(caches.filePath(QStringLiteral("Metadata/Vellumo"))).processSpotlightFiles(unopened, {});
    // Passes as well if the root was never created, since the listing of a missing folder is
    // empty.
    EXPECT_TRUE(QDir(caches.filePath(QStringLiteral("Metadata/Vellumo")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

TEST(SearchRecordWriter, TheProgressWindowFollowsTheRunAndCloses)
{
    QStringList titles;
    for (int index = 0; index < 25; ++index)
        titles.append(QStringLiteral("Book %1").arg(index));
    SearchRecordLibrary library(titles);
    VLSpotlightController progress(library.recordRoot);
    EXPECT_EQ(progress.titleField()->text(), QStringLiteral("Spotlight updating…"));
    // The call returns when the run is done, so the window can be checked straight away: hidden,
    // with the bar's maximum and value both at the number of items, 25.
    progress.processSpotlightFiles(*library.document, {});
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.indicator()->maximum(), 25);
    EXPECT_EQ(progress.indicator()->value(), 25);
    EXPECT_EQ(library.names().size(), 25);
    EXPECT_TRUE(QFile::exists(library.recordPath(QStringLiteral("Book 24.vlbook"))));
}

TEST(SearchRecordWriter, ASaveWritesRecordsWhileTheUserAllowsThem)
{
    SearchRecordLibrary made({QStringLiteral("Emma")});
    const QString path = made.path();
    made.document->close();
    ScratchDefaults scratch;
    VLDocumentController documents(scratch.defaults);
    documents.setSearchRecordRoot(made.recordRoot);
    // The standard defaults are shared by the whole process, so the key set in the loop is removed
    // at the end.
    VLUserDefaults &standard = VLUserDefaults::standardUserDefaults();
    // The refusal comes first, before the test has set the key, so records must be off until the
    // user allows them.
    for (const bool allowed : {false, true}) {
        if (allowed)
            standard.setObject(VLDocumentSettings::allowSpotlightKey, 1);
        VLDocument *document = documents.openDocument(path);
        ASSERT_TRUE(document);
        // Called after the key is set and before the save, so that the document goes by the
        // current setting.
        document->reloadDefaults();
        VLItem *item = document->itemForOid(document->mainList()->itemOids().first());
        item->setValue(VLItem::titleKey, allowed ? QStringLiteral("Allowed") : QStringLiteral("Not allowed"));
        document->updateOid(item->oid());
        ASSERT_TRUE(document->saveDocument());
        const QString folder = QDir(made.recordRoot).filePath(QString::number(document->nodeID()));
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("/Allowed.vlbook")), allowed);
        // Holds in both rounds: the first writes no record, and by the second save the item has
        // its new title.
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Not allowed.vlbook")));
        // Closed so that the next round opens the package again, after the setting has changed.
        documents.closeDocument(document);
    }
    standard.removeObject(VLDocumentSettings::allowSpotlightKey);
}

} // namespace
