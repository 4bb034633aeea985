/*
 * Exports cover pictures to a folder and tests the parts beneath: the folder writer, which builds
 * a whole folder or leaves things as they were, and the namer, which turns book codes into file
 * names. The cover tests fill a library, hand its oids and a format to the controller and inspect
 * the folder it makes. The folder tests drive the writer directly, where the first failure sticks:
 * later writes and the commit are refused. An existing folder is refused by the cover export, but
 * replaced at commit when the writer is told to.
 */
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "FolderExportTesting.h"
#include "ScopedTmpfs.h"
#include "export/VLExportCoverImagesController.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLImageNamer.h"

using namespace FolderExportTesting;

namespace {

struct CoverCase
{
    const char *name;
    // The fields are title, ISBN, LCCN and cover colour, in that order. A book without a colour
    // has no cover.
    QList<Book> books;
    // The pop-up item: 0 TIFF, 1 JPEG, 2 PNG.
    int format;
    // The files written, sorted, and the format each decodes as.
    QStringList files;
    QByteArray decodedFormat;
};

} // namespace

TEST(CoverImageExport, FilesAreNamedByCodeInTheChosenFormat)
{
    // Names come from the ISBN, else the LCCN, else a running number. A repeated name gets a
    // suffix, so the second 9780261102217 becomes 9780261102217_1. In the last case book D holds
    // the code "1", so book E, which has no code, moves on to 2.
    const QList<CoverCase> cases = {
        {"the same ISBN twice and a book without codes",
            {{"A", "9780261102217", {}, Qt::red}, {"B", "9780261102217", {}, Qt::green}, {"C", {}, {}, Qt::blue}}, 2,
            {"1.png", "9780261102217.png", "9780261102217_1.png"}, "png"},
        {"a blank ISBN gives way to the LCCN", {{"A", "  ", "2001012345", Qt::red}}, 1, {"2001012345.jpg"}, "jpeg"},
        {"the first item is TIFF", {{"A", "0261102214", {}, Qt::red}}, 0, {"0261102214.tiff"}, "tiff"},
        {"no covers give an empty folder", {{"A", "0261102214"}, {"B"}}, 2, {}, {}},
        {"hostile codes stay inside the folder",
            {{"A", "../x", {}, Qt::red}, {"B", "a/b", {}, Qt::red}, {"C", "..", {}, Qt::red}, {"D", "1", {}, Qt::red},
                {"E", {}, {}, Qt::red}},
            2, {".._x.png", "1.png", "2.png", "__.png", "a_b.png"}, "png"},
    };
    for (const CoverCase &c : cases) {
        LibraryPackage package;
        const QStringList oids = addBooks(package, c.books);
        const std::unique_ptr<VLDocument> books = package.open();
        ASSERT_TRUE(books) << c.name;
        VLExportCoverImagesController kind(*books);
        kind.formatPopUpButton()->setCurrentIndex(c.format);
        // The extra oid belongs to no book. It must neither fail the export nor use up a file
        // name.
        kind.setOids(oids + QStringList {QStringLiteral("no-such-oid")});
        QTemporaryDir parent;
        // The folder is only named here and not created, because the export refuses a destination
        // that exists.
        const QString destination = parent.filePath(QStringLiteral("Covers"));
        QString error;
        ASSERT_TRUE(kind.exportToFile(destination, &error)) << c.name << ": " << error.toStdString();
        // The parent holds the finished folder alone, so no working folder is left beside it.
        EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Covers")}) << c.name;
        EXPECT_EQ(entries(destination), c.files) << c.name;
        for (const QString &file : c.files) {
            QImageReader reader(QDir(destination).filePath(file));
            // By default the reader tries the format of the file's extension first. Going by
            // content alone shows that the data really is in the chosen format and not just named
            // so.
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), c.decodedFormat) << c.name << ": " << file.toStdString();
            // A picture that cannot be decoded is null and measures 0 by 0, so the size also
            // proves that the data is readable.
            EXPECT_EQ(reader.read().size(), QSize(40, 60)) << c.name << ": " << file.toStdString();
        }
    }
}

TEST(CoverImageExport, ResetChoosesTIFFAgain)
{
    LibraryPackage package;
    const std::unique_ptr<VLDocument> books = package.open();
    ASSERT_TRUE(books);
    VLExportCoverImagesController kind(*books);
    EXPECT_EQ(kind.extension(), "tiff");
    // Moves away from the default first, so that the reset has something to undo.
    kind.formatPopUpButton()->setCurrentIndex(2);
    EXPECT_EQ(kind.extension(), "png");
    kind.reset();
    EXPECT_EQ(kind.extension(), "tiff");
}

TEST(CoverImageExport, AnExistingDestinationIsRefusedAndLeftUntouched)
{
    LibraryPackage package;
    const QStringList oids = addBooks(package, {{"A", "0261102214", {}, Qt::red}});
    const std::unique_ptr<VLDocument> books = package.open();
    ASSERT_TRUE(books);
    VLExportCoverImagesController kind(*books);
    kind.setOids(oids);
    QTemporaryDir parent;
    const QString destination = parent.filePath(QStringLiteral("Covers"));
    ASSERT_TRUE(QDir().mkdir(destination));
    // A file of the user's inside the folder shows whether a refused export touches what was
    // there.
    QFile kept(QDir(destination).filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();

    QString error;
    EXPECT_FALSE(kind.exportToFile(destination, &error));
    // The message has to name the destination, so that the user knows which folder is in the way.
    EXPECT_TRUE(error.contains(QStringLiteral("Covers"))) << error.toStdString();
    EXPECT_EQ(entries(destination), QStringList {QStringLiteral("kept.txt")});
    EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Covers")});
}

// Each a folder of its own file system: read-only, and too small for the covers.
TEST(CoverImageExport, AReadOnlyOrFullDiskGivesFalseAndLeavesNoFolderBehind)
{
    LibraryPackage package;
    QList<Book> books;
    // Steps of 30 keep the hue between 0 and 330, within the range fromHsv accepts. The books have
    // no codes, so their files are named by number.
    for (int n = 0; n < 12; ++n)
        books.append({QStringLiteral("Book %1").arg(n), {}, {}, QColor::fromHsv(n * 30, 255, 255), {300, 300}});
    const QStringList oids = addBooks(package, books);
    const std::unique_ptr<VLDocument> library = package.open();
    ASSERT_TRUE(library);
    VLExportCoverImagesController kind(*library);
    // TIFF is chosen for its size: at three bytes a pixel a single 300x300 picture takes 270,000
    // bytes, already more than the 262,144 of the disk below.
    kind.formatPopUpButton()->setCurrentIndex(0);
    kind.setOids(oids);
    const struct
    {
        const char *name;
        ScopedTmpfs::Access access;
    } disks[] = {{"read-only", ScopedTmpfs::Access::ReadOnly}, {"full", ScopedTmpfs::Access::ReadWrite}};
    // The same controller serves both disks, so a failed export must also leave it fit for another
    // try.
    for (const auto &disk : disks) {
        // Declared before the mount and so destroyed after it: the folder can only be removed once
        // nothing is mounted on it.
        QTemporaryDir parent;
        // Twelve uncompressed 300x300 pictures need far more than this.
        const ScopedTmpfs mounted(parent.path(), 256 * 1024, disk.access);
        // The skip leaves the whole test, so the second disk is not tried either.
        if (!mounted.isMounted())
            GTEST_SKIP() << mounted.skipReason();
        QString error;
        EXPECT_FALSE(kind.exportToFile(parent.filePath(QStringLiteral("Covers")), &error)) << disk.name;
        EXPECT_FALSE(error.isEmpty()) << disk.name;
        // Looked at while the disk is still mounted. Afterwards the listing would show the empty
        // folder beneath it and prove nothing.
        EXPECT_TRUE(entries(parent.path()).isEmpty())
            << disk.name << ": " << entries(parent.path()).join(", ").toStdString();
    }
}

TEST(ExportFolder, AFailedWriteRemovesTheFreshFolderAndKeepsTheOldOne)
{
    QTemporaryDir parent;
    const QString destination = parent.filePath(QStringLiteral("Site"));
    ASSERT_TRUE(QDir().mkdir(destination));
    {
        // The block ends the writer's life before the checks below, since the unfinished folder
        // has to be gone by then.
        VLExportFolder folder(destination, VLExportFolder::Existing::Replace);
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        EXPECT_TRUE(folder.writeFile(QStringLiteral("index.html"), "<html>"));
        // No such subfolder: the write fails, and so does everything after it.
        EXPECT_FALSE(folder.writeFile(QStringLiteral("missing/page.html"), "<html>"));
        EXPECT_FALSE(folder.makeSubfolder(QStringLiteral("images")));
        // A commit after a failed write must be refused, or a half-written folder would take the
        // place of the old one.
        EXPECT_FALSE(folder.commit());
        EXPECT_FALSE(folder.error().isEmpty());
    }
    // Only the old folder is left, still empty: the index.html that was written went away with the
    // unfinished one.
    EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Site")});
    EXPECT_TRUE(entries(destination).isEmpty());
}

TEST(ExportFolder, ManyEntriesAtOnceReportTheFirstThatFailedInTheirOrder)
{
    QTemporaryDir parent;
    VLExportFolder folder(parent.filePath(QStringLiteral("Site")));
    ASSERT_TRUE(folder.makeSubfolder(QStringLiteral("items")));
    QList<VLExportFolder::File> pages;
    // Each page is as long as its number, so the size of page 42 shows that contents and names
    // were not mixed up between entries.
    for (int index = 0; index < 100; ++index)
        pages.append({QStringLiteral("items/%1.html").arg(index), QByteArray(index, 'x')});
    EXPECT_TRUE(folder.writeFiles(pages)) << folder.error().toStdString();
    EXPECT_EQ(entries(folder.filePath(QStringLiteral("items"))).size(), 100);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("items/42.html"))).size(), 42);

    // Two pictures fail, one for its encoder and one for its missing folder: the first one listed
    // is named, as a single write would name it.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A good picture goes first, to show that the encoder works and that the failure below comes
    // from the entries themselves.
    EXPECT_TRUE(folder.writeImages({{QStringLiteral("a.jpg"), picture, "jpg"}}));
    EXPECT_FALSE(folder.writeImages({{QStringLiteral("b.jpg"), picture, "jpg"},
        {QStringLiteral("missing/c.jpg"), picture, "jpg"}, {QStringLiteral("d.jpg"), picture, "no-such-format"}}));
    EXPECT_TRUE(folder.error().startsWith(QStringLiteral("The picture \u201cmissing/c.jpg\u201d could not be saved: ")))
        << folder.error().toStdString();
    // The path and data are fine here. The write is refused only because the folder has already
    // failed.
    EXPECT_FALSE(folder.writeFiles({{QStringLiteral("index.html"), "<html>"}}));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("index.html"))));

    // A fresh writer is needed, because the first one keeps its error and would not report a new
    // one.
    VLExportFolder pagesFolder(parent.filePath(QStringLiteral("Pages")));
    EXPECT_FALSE(pagesFolder.writeFiles({{QStringLiteral("index.html"), "<html>"},
        {QStringLiteral("missing/1.html"), "<html>"}, {QStringLiteral("missing/2.html"), "<html>"}}));
    EXPECT_TRUE(pagesFolder.error().startsWith(QStringLiteral("The file \u201cmissing/1.html\u201d could not be saved: ")))
        << pagesFolder.error().toStdString();
}

// Entries made on the threads that write them: each written as made, a picture entry of several
// pictures named by the first of them that failed, the first failed entry in order reported, and
// none after it needed; the calling thread's own work is done once on it.
TEST(ExportFolder, EntriesMadeWhereTheyAreWrittenReportTheFirstThatFailedInTheirOrder)
{
    QTemporaryDir parent;
    VLExportFolder folder(parent.filePath(QStringLiteral("Site")));
    ASSERT_TRUE(folder.makeSubfolder(QStringLiteral("items")));
    // This form takes a count and a function that makes the entry for an index, so the pages need
    // not all be held in memory beforehand.
    EXPECT_TRUE(folder.writeFiles(200, [](qsizetype index) {
        return VLExportFolder::File {QStringLiteral("items/%1.html").arg(index), QByteArray(index, 'x')};
    })) << folder.error().toStdString();
    EXPECT_EQ(entries(folder.filePath(QStringLiteral("items"))).size(), 200);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("items/150.html"))).size(), 150);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const std::thread::id caller = std::this_thread::get_id();
    // A plain int will do, because beside runs on the calling thread alone. The function that
    // makes the pictures runs on several threads and so only reads what it captures.
    int besides = 0;
    const auto pictures = [&](qsizetype index) {
        const QString name = QStringLiteral("items/%1").arg(index);
        // The second picture of entry 120 goes into a folder that is not there, and so does every
        // picture of each entry from 150 on.
        const QString second
            = index == 120 ? QStringLiteral("missing/%1_L.jpg").arg(index) : name + QStringLiteral("_L.jpg");
        const QString first
            = index >= 150 ? QStringLiteral("missing/%1.jpg").arg(index) : name + QStringLiteral(".jpg");
        // The order within the entry counts. For 120 the first picture, items/120.jpg, is written
        // and the second fails. For 150 and later the first one fails already.
        return QList<VLExportFolder::Image> {{first, picture, "jpg"}, {second, picture, "jpg"}};
    };
    const auto beside = [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++besides;
    };
    // Entries from 150 on may fail earlier in time than 120, depending on the threads. The error
    // must still name 120, the lowest index that failed.
    EXPECT_FALSE(folder.writeImages(200, pictures, beside));
    EXPECT_EQ(besides, 1);
    EXPECT_TRUE(
        folder.error().startsWith(QStringLiteral("The picture \u201cmissing/120_L.jpg\u201d could not be saved: ")))
        << folder.error().toStdString();
    // Every entry before the failed one was written whole, and the failed one up to its failure.
    for (const int index : {0, 64, 119})
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("items/%1_L.jpg").arg(index)))) << index;
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("items/120.jpg"))));
    // The error sticks for this form of writing too, so a good entry is refused after the failure.
    EXPECT_FALSE(folder.writeFiles(
        1, [](qsizetype) { return VLExportFolder::File {QStringLiteral("late.html"), "<html>"}; }));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("late.html"))));
}

TEST(ExportFolder, AReplacedFolderGoesToTheTrashOnlyOnceTheNewOneIsComplete)
{
    QTemporaryDir parent;
    QTemporaryDir trashFolder;
    QStringList trashed;
    // The trash is set for the whole class and not for one writer. A rename into a second
    // temporary folder stands in for the system's trash, so the test can look at what was thrown
    // away.
    VLExportFolder::setTrash([&](const QString &path) {
        trashed.append(QFileInfo(path).fileName());
        return QDir().rename(path, trashFolder.filePath(QFileInfo(path).fileName()));
    });
    const QString destination = parent.filePath(QStringLiteral("Site"));
    ASSERT_TRUE(QDir().mkdir(destination));
    ASSERT_TRUE(QDir(destination).mkdir(QStringLiteral("old")));
    {
        VLExportFolder folder(destination, VLExportFolder::Existing::Replace);
        EXPECT_TRUE(folder.writeFile(QStringLiteral("index.html"), "<html>"));
        // Until the commit the new page exists only in the writer's own folder, and the
        // destination still shows the old content.
        EXPECT_TRUE(trashed.isEmpty());
        EXPECT_EQ(entries(destination), QStringList {QStringLiteral("old")});
        EXPECT_TRUE(folder.commit()) << folder.error().toStdString();
    }
    // The handler refers to locals of this test, so it is taken back before they go out of scope
    // and before another test can call it.
    VLExportFolder::setTrash({});
    EXPECT_EQ(trashed, QStringList {QStringLiteral("Site")});
    EXPECT_EQ(entries(destination), QStringList {QStringLiteral("index.html")});
    // The old folder was moved as a whole, with its content, and not emptied in place.
    EXPECT_EQ(entries(trashFolder.filePath(QStringLiteral("Site"))), QStringList {QStringLiteral("old")});
    EXPECT_EQ(entries(parent.path()), QStringList {QStringLiteral("Site")});
    // The export is the user's to open and share, not private like a temporary folder.
    EXPECT_TRUE(QFileInfo(destination).permissions() & QFile::ReadOther);
}

TEST(ImageNamer, CodesBecomeNamesThatStayInsideTheFolder)
{
    const struct
    {
        const char *code;
        const char *name;
    } cases[] = {
        {"9780261102217", "9780261102217"},
        {" 0-261-10221-4 ", "0-261-10221-4"},
        {"../x", ".._x"},
        {"a/b\\c", "a_b_c"},
        {".", "_"},
        {"..", "__"},
        {"caf\u00e9 au lait", "caf__au_lait"},
        {"A_b.1", "A_b.1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLImageNamer::safeName(QString::fromUtf8(c.code)), QString::fromLatin1(c.name)) << c.code;
}
