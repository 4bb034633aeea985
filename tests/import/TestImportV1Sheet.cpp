/*
 * Checks the import of first-version libraries, once into a book library and once into a music
 * library. Tests write .vell files under the fixture's home, have them found by the search that
 * reset starts or drop one on the sheet, and then press a button. The archive from oldLibrary
 * holds the awkward cases: a cover on one book, a list naming a missing book, and a smart list
 * whose stored members differ from what its rule would pick. Import and cancel finish within the
 * click, so results are read right after it; the search needs the event loop, which waitForSearch
 * runs.
 */
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include "ImportWindow.h"
#include "KeyedArchiveWriter.h"
#include "LibraryHome.h"
#include "TestSupport.h"
#include "import/VLImportV1Controller.h"
#include "model/VLAttributeKeys.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLTemporaryFolder.h"
#include "widgets/VLAcceptFileDragView.h"
#include "widgets/VLIndeterminateProgressIndicator.h"

namespace {

// Bounds waitForSearch, so that a search that does not end fails a test instead of hanging the
// run.
constexpr int searchTimeoutMilliseconds = 20000;

QByteArray pngBytes(Qt::GlobalColor colour)
{
    return VLTest::pictureBytes(QSize(6, 9), colour);
}

// A first-version library of ten books "Old 0".."Old 9" (oids "b0".."b9", the first one with a
// cover), a list "Shelf" naming b3, a book the library lacks and b1, and a smart list of the books
// with more than 100 pages naming b2.
QByteArray oldLibrary()
{
    KeyedArchiveWriter writer;
    QList<KeyedArchiveWriter::Ref> books;
    QStringList oids;
    for (int index = 0; index < 10; ++index) {
        const QString oid = QStringLiteral("b%1").arg(index);
        // Pages run from 100 to 109, so b1 to b9 satisfy the smart list's rule of more than 100,
        // while b0 with exactly 100 does not. The smart list below still stores b2 alone, which
        // lets a test tell stored members from recomputed ones.
        QVariantMap keys {{"VellOidKey", oid}, {"VellTitleKey", QStringLiteral("Old %1").arg(index)},
            {"VellPagesKey", 100 + index}, {"VellCopiesKey", 3}};
        if (index == 0) {
            keys.insert("VellImageLargeKey", pngBytes(Qt::red));
            // Names under .invalid do not resolve, so a cover present after the import comes from
            // the stored bytes.
            keys.insert("VellImageLargeUrlKey", "http://covers.invalid/0.png");
        }
        books.append(writer.book(keys));
        oids.append(oid);
    }
    const QVariantList pagesRule {QVariantMap {{"lhs", "Pages"}, {"lhsKey", "pages"}, {"type", 1},
        {"operator", "is greater than"}, {"rhs", QVariantMap {{"value", 100}}}, {"toMany", 0}}};
    return writer.archive(writer.library(
        books, oids, {writer.list("Shelf", {"b3", "gone", "b1"}), writer.smartList("Long", {"b2"}, pagesRule)}));
}

// Returns names to compare before and after an import, so folders that were already in the shared
// place do not disturb the check.
QStringList privateCoverFolders()
{
    return QDir(VLTemporaryFolder::shared().path()).entryList({QStringLiteral("VellumoV1Import-*")}, QDir::Dirs);
}

class ImportV1Sheet : public ::testing::TestWithParam<const VLDocumentKind *>
{
protected:
    // Declared first, so the home is in place before the window and the controller are built and
    // goes after both.
    LibraryHome home;
    ImportWindow shown {*GetParam()};
    VLImportV1Controller sheet {*shown.library.document, shown.window};
    QDialog *dialog = sheet.window();

    // Runs the event loop in short turns until the controller reports the end of its search or the
    // time is up. The closing expectation turns a timeout into a failure but lets the test go on.
    void waitForSearch()
    {
        QElapsedTimer waited;
        waited.start();
        while (sheet.isSearching() && waited.elapsed() < searchTimeoutMilliseconds)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_FALSE(sheet.isSearching());
    }

    // Creates missing folders on the way and returns the full path. Without a valid date the file
    // keeps the time of its writing.
    QString writeHomeFile(const QString &relative, const QByteArray &bytes, const QDateTime &modified = {})
    {
        const QString path = home.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Written out before the time is set: bytes still buffered when the file closes would
        // make its modification time the moment of closing.
        EXPECT_TRUE(file.flush());
        if (modified.isValid()) {
            EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return path;
    }

    // Drops the file on the sheet's drop area as a file manager would.
    void drop(const QString &path)
    {
        auto *area = dialog->findChild<VLAcceptFileDragView *>("dropArea");
        // An ASSERT leaves only this method, not the test that called it, so the caller runs on
        // after the failure.
        ASSERT_NE(area, nullptr);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPointF centre(area->width() / 2.0, area->height() / 2.0);
        // The enter event goes first, as in a real drag, where a widget gets a drop only after
        // accepting the enter. Both events point to data without owning it; sendEvent delivers
        // before it returns, so a local is enough.
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }

    QStringList popUpTitles() const
    {
        auto *popUp = dialog->findChild<QComboBox *>("libraryPopUpButton");
        QStringList titles;
        for (int index = 0; index < popUp->count(); ++index)
            titles << popUp->itemText(index);
        return titles;
    }

    QString countText() const { return dialog->findChild<QLabel *>("itemCountField")->text(); }
    QPushButton *importButton() const { return dialog->findChild<QPushButton *>("importButton"); }
    QProgressBar *bar() const { return dialog->findChild<QProgressBar *>("progressIndicator"); }
    VLDocument &library() const { return *shown.library.document; }

    // Drops the old library and imports it.
    void importOldLibrary()
    {
        dialog->open();
        drop(writeHomeFile("Old.vell", oldLibrary()));
        // The spy has to exist before the click, because the sheet imports and closes before the
        // click returns.
        QSignalSpy finished(dialog, &QDialog::finished);
        importButton()->click();
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    }

    QStringList titlesOf(const QStringList &oids) const
    {
        QStringList titles;
        for (const QString &oid : oids)
            titles << shown.library.title(oid);
        return titles;
    }
};

const VLDocumentKind *const bookKind = &VLDocumentKind::book();
const VLDocumentKind *const musicKind = &VLDocumentKind::album();

// Four files are written and two are expected: the text file is left out, and so is the library in
// the hidden folder. Newer carries 2021 and Old 2015, so Newer comes first and is the one
// selected.
TEST_P(ImportV1Sheet, LibraryFilesUnderHomeAreListedNewestFirst)
{
    writeHomeFile("Old.vell", oldLibrary(), QDateTime(QDate(2015, 1, 1), QTime(9, 0)));
    writeHomeFile("Documents/Newer.vell", oldLibrary(), QDateTime(QDate(2021, 1, 1), QTime(9, 0)));
    writeHomeFile("Documents/Notes.txt", "not a library");
    writeHomeFile(".hidden/Secret.vell", oldLibrary());
    sheet.reset();
    EXPECT_TRUE(dialog->findChild<VLIndeterminateProgressIndicator *>("searchIndicator")->isSpinning());
    waitForSearch();
    EXPECT_FALSE(dialog->findChild<VLIndeterminateProgressIndicator *>("searchIndicator")->isSpinning());
    EXPECT_EQ(popUpTitles(), QStringList({"Newer", "Old"}));
    ASSERT_EQ(sheet.libraryArray().size(), 2);
    EXPECT_EQ(sheet.libraryArray().at(0).displayPath, "~/Documents/Newer");
    ASSERT_TRUE(sheet.selectedLibraryDictionary());
    EXPECT_EQ(sheet.selectedLibraryDictionary()->title, "Newer");
    EXPECT_TRUE(importButton()->isEnabled());
}

TEST_P(ImportV1Sheet, ADroppedFileReplacesTheListAndEndsTheSearch)
{
    writeHomeFile("Found.vell", oldLibrary());
    const QString dropped = writeHomeFile("Elsewhere/Dropped.vell", oldLibrary());
    sheet.reset();
    ASSERT_TRUE(sheet.isSearching());
    drop(dropped);
    EXPECT_FALSE(sheet.isSearching());
    EXPECT_FALSE(dialog->findChild<VLIndeterminateProgressIndicator *>("searchIndicator")->isSpinning());
    // Lets anything still queued by the ended search arrive; even then the list must hold the
    // dropped file alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(popUpTitles(), QStringList({"Dropped"}));
    EXPECT_EQ(sheet.selectedLibraryDictionary()->path, dropped);
}

// Lists count as items too: 10 books and 2 lists make 12 steps. The total is the same for a music
// library, although that one does not keep the smart list.
TEST_P(ImportV1Sheet, ALibraryOfTenBooksAndTwoListsCountsTwelveAndTheBarRunsToTwelve)
{
    dialog->open();
    drop(writeHomeFile("Old.vell", oldLibrary()));
    EXPECT_EQ(countText(), library().itemDescriptionStringForCount(12));
    EXPECT_EQ(sheet.itemCount(), 12);
    QList<int> shownValues;
    QObject scope; // ends the connection before the locals it writes to
    QObject::connect(bar(), &QProgressBar::valueChanged, &scope, [&shownValues](int value) { shownValues << value; });
    importButton()->click();
    EXPECT_EQ(bar()->maximum(), 12);
    EXPECT_EQ(bar()->value(), 12);
    // QProgressBar emits valueChanged only for a new value, so a first value of 1 shows a step of
    // one item rather than a jump to 12.
    EXPECT_EQ(shownValues.first(), 1);
    EXPECT_EQ(sheet.itemIndex(), 12);
}

TEST_P(ImportV1Sheet, BooksComeFirstInTheirOldOrderWithTheirOwnCopies)
{
    const QStringList before = library().mainList()->itemOids();
    // With an empty list beforehand, the check that the earlier items follow the ten new ones
    // would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    importOldLibrary();
    const QStringList after = library().mainList()->itemOids();
    ASSERT_EQ(after.size(), before.size() + 10);
    QStringList expected;
    for (int index = 0; index < 10; ++index)
        expected << QStringLiteral("Old %1").arg(index);
    EXPECT_EQ(titlesOf(after.first(10)), expected);
    EXPECT_EQ(after.sliced(10), before);
    EXPECT_EQ(library().itemForOid(after.first())->value(VLAttributeKey::copies).toInt(), 3);
    EXPECT_TRUE(library().isDocumentEdited());
}

TEST_P(ImportV1Sheet, ListMembersAreTheImportedBooksInStoredOrder)
{
    importOldLibrary();
    VLList *shelf = shown.library.list("Shelf");
    ASSERT_NE(shelf, nullptr);
    // Stored as b3, gone, b1: the unknown oid drops out and the others keep their order, unsorted.
    EXPECT_EQ(titlesOf(shelf->itemOids()), QStringList({"Old 3", "Old 1"}));
}

TEST_P(ImportV1Sheet, ASmartListOfBookSubjectsIsKeptOnlyInABookLibrary)
{
    importOldLibrary();
    VLList *smart = shown.library.list("Long");
    if (GetParam() == musicKind) {
        EXPECT_EQ(smart, nullptr);
        return;
    }
    ASSERT_NE(dynamic_cast<VLSmartList *>(smart), nullptr);
    // The rule would also pick b1 and b3 to b9; the stored b2 alone is expected.
    EXPECT_EQ(titlesOf(smart->itemOids()), QStringList({"Old 2"}));
    EXPECT_EQ(dynamic_cast<VLSmartList *>(smart)->qualifiers().size(), 1);
}

TEST_P(ImportV1Sheet, CoversOutliveSaveAndReopenAndThePrivateFolderIsGone)
{
    const QStringList foldersBefore = privateCoverFolders();
    importOldLibrary();
    EXPECT_EQ(privateCoverFolders(), foldersBefore);
    // Old 0 lands first, and it is the one book with a cover.
    const QString oid = library().mainList()->itemOids().first();
    VLItem *covered = library().itemForOid(oid);
    ASSERT_TRUE(covered->hasCoverImage());
    QString error;
    ASSERT_TRUE(library().saveDocument(&error)) << error.toStdString();

    // Reads the saved package afresh, so the cover must come from disk and not from the document
    // in memory.
    const auto reopened = shown.library.package.read();
    auto *stored = dynamic_cast<VLItem *>(reopened->objectForEntity(library().itemEntityName(), oid));
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->coverImage(), nullptr);
    EXPECT_TRUE(QFile::exists(QDir(reopened->imageFolderPath()).filePath(stored->coverImage()->filename())));
}

TEST_P(ImportV1Sheet, CancelLeavesTheLibraryUntouched)
{
    const QStringList before = library().mainList()->itemOids();
    const qsizetype lists = library().itemLists().size();
    dialog->open();
    drop(writeHomeFile("Old.vell", oldLibrary()));
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->findChild<QPushButton *>("cancelButton")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(library().mainList()->itemOids(), before);
    EXPECT_EQ(library().itemLists().size(), lists);
    EXPECT_FALSE(library().isDocumentEdited());
}

TEST_P(ImportV1Sheet, AFileThatIsNoLibraryIsSaidToBeNoneAndImportStaysOff)
{
    dialog->open();
    // Opens with the signature of a binary property list, so a look at the first bytes alone would
    // not turn it away.
    drop(writeHomeFile("Broken.vell", "bplist00 and then nothing"));
    EXPECT_EQ(countText(), VLLocalizedString("This file is not a library of the first version.", "ConfigImport"));
    EXPECT_FALSE(importButton()->isEnabled());
    EXPECT_EQ(sheet.itemCount(), 0);
}

TEST_P(ImportV1Sheet, WithNothingFoundImportIsOffAndChangesNothing)
{
    EXPECT_TRUE(sheet.libraryArray().isEmpty());
    EXPECT_FALSE(dialog->findChild<QComboBox *>("libraryPopUpButton")->isEnabled());
    EXPECT_FALSE(importButton()->isEnabled());
    EXPECT_EQ(countText(), library().itemDescriptionStringForCount(0));
    dialog->open();
    // Called directly because a disabled button ignores clicks; the method itself has to do
    // nothing when no library is selected.
    sheet.importItems();
    EXPECT_FALSE(library().isDocumentEdited());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportV1Sheet, ::testing::Values(bookKind, musicKind),
    [](const ::testing::TestParamInfo<const VLDocumentKind *> &info) {
        // Ends each test's name in Book or Music instead of an index; gtest needs these suffixes
        // to be unique.
        return info.param == bookKind ? std::string("Book") : std::string("Music");
    });

} // namespace
