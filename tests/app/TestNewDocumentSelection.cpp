/*
 * Drives the dialog that picks a library type, from the first key press to the finished package on
 * disk. Chooser opens the dialog, replaces its save panel with one that answers a fixed path, and
 * records the libraryCreated signal. OK then runs the save step and the package creator, whose
 * file system some tests replace to make a step fail or to choose the trash. The outcome is read
 * from three places: whether the dialog is still visible, whether the signal came, and what lies
 * in the folder.
 */
#include <QButtonGroup>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLDocumentController.h"
#include "app/VLNewDocumentSelectionController.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include "widgets/VLInfoHeaderView.h"

namespace {

// The chooser as a person meets it: shown, starting on books, with its save step answered by the
// test.
struct Chooser
{
    QTemporaryDir folder;
    VLNewDocumentSelectionController dialog;
    QStringList askedExtensions;
    // Connects to dialog as it is constructed, so it has to be declared after it.
    QSignalSpy created {&dialog, &VLNewDocumentSelectionController::libraryCreated};

    explicit Chooser(const QString &name = QStringLiteral("Films"))
    {
        // An empty path is the fake panel's way of saying that the save step was cancelled, so an
        // empty name must not be joined to the folder.
        answerSaveWith(name.isEmpty() ? QString() : folder.filePath(name));
        dialog.run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void answerSaveWith(const QString &path)
    {
        dialog.setSavePanel(std::make_unique<FakeSavePanel>(path, &askedExtensions));
    }
    // Keys go where a person's keys go: to the chooser's focus.
    void press(Qt::Key key, int times = 1)
    {
        // The focus is looked up again for each press because an arrow key moves it to another
        // button.
        for (int time = 0; time < times; ++time)
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
    }
    QMessageBox *message()
    {
        QMessageBox *box = nullptr;
        // The box may appear only after events have run, so this polls. A box that was just
        // answered may still be a child of the dialog, but it is no longer visible, so the wait
        // goes on to the next one.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            box = dialog.findChild<QMessageBox *>();
            return box && box->isVisible();
        }));
        return box;
    }
};

TEST(NewDocumentSelection, ShowsTheFourKindsUnderTheHeaderWithCancelLeftOfOK)
{
    Chooser chooser;
    QStringList labels;
    for (int tag = 0; tag < 4; ++tag)
        labels.append(chooser.dialog.documentTypeMatrix()->button(tag)->text());
    EXPECT_EQ(labels, (QStringList {"Books", "Music", "Movies", "Comics"}));
    EXPECT_EQ(chooser.dialog.windowTitle(), QStringLiteral("New Library"));
    EXPECT_EQ(chooser.dialog.headerView()->title(), QStringLiteral("Select Library Type"));
    EXPECT_TRUE(chooser.dialog.isModal());
    QPushButton *cancel = chooser.dialog.cancelButton();
    QPushButton *ok = chooser.dialog.okButton();
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_GE(cancel->width(), 90);
    EXPECT_GE(ok->width(), 90);
    EXPECT_LT(cancel->x(), ok->x());
}

TEST(NewDocumentSelection, KeysMoveTheChoiceRoundTheFourKinds)
{
    Chooser chooser;
    // Up and Left step back, Down, Right and Tab step forward, and both directions wrap: from 0,
    // Up gives 3, and from 3, Down gives 0. With nothing chosen, Up and Down both land on 0. A
    // letter changes nothing.
    const struct
    {
        int from; // -1: nothing chosen
        Qt::Key key;
        int to;
    } cases[] = {
        {0, Qt::Key_Up, 3},
        {3, Qt::Key_Down, 0},
        {1, Qt::Key_Down, 2},
        {2, Qt::Key_Up, 1},
        {3, Qt::Key_Tab, 0},
        {0, Qt::Key_Tab, 1},
        {2, Qt::Key_Left, 1},
        {0, Qt::Key_Left, 3},
        {2, Qt::Key_Right, 3},
        {3, Qt::Key_Right, 0},
        {-1, Qt::Key_Up, 0},
        {-1, Qt::Key_Down, 0},
        {1, Qt::Key_A, 1},
    };
    QButtonGroup *matrix = chooser.dialog.documentTypeMatrix();
    for (const auto &[from, key, to] : cases) {
        if (from < 0) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted for a moment. There is a checked button to clear because the case before
            // ended on a choice.
            matrix->setExclusive(false);
            matrix->checkedButton()->setChecked(false);
            matrix->setExclusive(true);
        } else {
            matrix->button(from)->setChecked(true);
            // Checking a button does not give it the focus, and press sends the key to whatever
            // has the focus.
            matrix->button(from)->setFocus();
        }
        chooser.press(key);
        EXPECT_EQ(chooser.dialog.selectedTag(), to) << "from " << from << " key " << key;
        // The focus stays on the choice, so the next key goes on from there.
        EXPECT_EQ(chooser.dialog.focusWidget(), matrix->button(to)) << "from " << from << " key " << key;
    }
}

TEST(NewDocumentSelection, EachRunStartsOnBooks)
{
    Chooser chooser;
    // Up from 0 wraps to 3, so the second run has a choice to reset.
    chooser.press(Qt::Key_Up);
    EXPECT_EQ(chooser.dialog.selectedTag(), 3);
    chooser.dialog.cancelButton()->click();
    chooser.dialog.run();
    EXPECT_EQ(chooser.dialog.selectedTag(), 0);
}

TEST(NewDocumentSelection, CancelClosesAndCreatesNothing)
{
    Chooser chooser;
    chooser.dialog.cancelButton()->click();
    EXPECT_FALSE(chooser.dialog.isVisible());
    // The fake panel notes the extension it is asked for, so an empty list shows that the save
    // step was never reached.
    EXPECT_TRUE(chooser.askedExtensions.isEmpty());
    EXPECT_TRUE(chooser.created.isEmpty());
    EXPECT_TRUE(folderEntries(chooser.folder.path()).isEmpty());

    // Escape is Cancel too.
    chooser.dialog.run();
    chooser.press(Qt::Key_Escape);
    EXPECT_FALSE(chooser.dialog.isVisible());
    EXPECT_TRUE(chooser.askedExtensions.isEmpty());
}

TEST(NewDocumentSelection, CancellingTheSaveStepKeepsTheChooserAndItsChoice)
{
    Chooser chooser(QString {});
    // Two steps down from 0 give 2, movies, which is the choice that has to survive the cancelled
    // save step.
    chooser.press(Qt::Key_Down, 2);
    chooser.dialog.okButton()->click();
    EXPECT_EQ(chooser.askedExtensions, QStringList {"vlmovielib"});
    EXPECT_TRUE(chooser.dialog.isVisible());
    EXPECT_EQ(chooser.dialog.selectedTag(), 2);
    EXPECT_TRUE(chooser.created.isEmpty());
    EXPECT_TRUE(folderEntries(chooser.folder.path()).isEmpty());
}

TEST(NewDocumentSelection, MoviesNamedFilmsMakesAnEmptyMovieLibraryThatOpens)
{
    Chooser chooser;
    chooser.press(Qt::Key_Down, 2);
    chooser.dialog.okButton()->click();
    // The panel answered with plain "Films", so the extension was added after the save step.
    const QString package = chooser.folder.filePath("Films.vlmovielib");
    // The next line takes the first signal, so the test has to end here if none came.
    ASSERT_EQ(chooser.created.size(), 1);
    EXPECT_EQ(chooser.created.first().first().toString(), package);
    EXPECT_FALSE(chooser.dialog.isVisible());
    EXPECT_EQ(chooser.dialog.extension(), QStringLiteral("vlmovielib"));

    EXPECT_EQ(folderEntries(chooser.folder.path()), QStringList {"Films.vlmovielib"});
    // The listing includes the hidden version file and must match exactly, so a file left over
    // from building the package would fail here.
    EXPECT_EQ(folderEntries(package), (QStringList {".version.xml", "data.sql", "images"}));
    EXPECT_TRUE(folderEntries(QDir(package).filePath("images")).isEmpty());
    EXPECT_EQ(VLPropertyList::fromFile(QDir(package).filePath(".version.xml")).toMap(),
        (QVariantMap {{"version", VLLibraryPackageCreator::buildVersion()}}));

    // The right file names do not prove a usable library, so the package is opened as well. It
    // must report the movie item type and have a main list, and that list must be empty.
    ScratchDefaults scratch;
    VLDocumentController documents(scratch.defaults);
    QString error;
    VLDocument *document = documents.openDocument(package, &error);
    ASSERT_NE(document, nullptr) << error.toStdString();
    EXPECT_EQ(document->itemType(), VLDocumentKind::movie().itemType);
    ASSERT_NE(document->mainList(), nullptr);
    EXPECT_EQ(document->mainList()->count(), 0);
}

TEST(NewDocumentSelection, AFailingStepIsToldAndLeavesNothing)
{
    Chooser chooser;
    // Starts from the standard file system and replaces only the writing of files, so the other
    // steps run for real and the folder check at the end covers what they made.
    VLLibraryPackageCreator::FileSystem fileSystem = VLLibraryPackageCreator::standardFileSystem();
    fileSystem.writeFile = [](const QString &, const QByteArray &, QString *reason) {
        *reason = QStringLiteral("No space left on device");
        return false;
    };
    VLLibraryPackageCreator creator;
    creator.setFileSystem(fileSystem);
    chooser.dialog.setPackageCreator(creator);
    chooser.dialog.okButton()->click();

    QMessageBox *message = chooser.message();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("The library could not be created."));
    EXPECT_EQ(message->informativeText(),
        QStringLiteral("The version file of the new library could not be written. (No space left on device)"));
    EXPECT_TRUE(chooser.dialog.isVisible());
    EXPECT_TRUE(chooser.created.isEmpty());
    EXPECT_TRUE(folderEntries(chooser.folder.path()).isEmpty());
}

TEST(NewDocumentSelection, AnExistingNameIsAskedAboutAndReplacedThroughTheTrash)
{
    LibraryFolder libraries;
    QTemporaryDir trash;
    const QString old = libraries.makeLibrary("Films", VLDocumentKind::movie());
    // The cases share one trash and run in this order for a reason: the last one puts the old
    // package there, and the earlier ones expect the trash to hold none. The middle case has no
    // trash folder, so the move fails.
    const struct
    {
        const char *answer;
        QString trashFolder;
        bool replaced;
        bool toldWhy;
    } cases[] = {
        {"Cancel", trash.path(), false, false},
        {"Replace", {}, false, true},
        {"Replace", trash.path(), true, false},
    };
    for (const auto &[answer, trashFolder, replaced, toldWhy] : cases) {
        Chooser chooser;
        // This path already ends in the extension. The question below names Films.vlmovielib, so
        // the extension is not added twice.
        chooser.answerSaveWith(old);
        VLLibraryPackageCreator creator;
        creator.setFileSystem(fileSystemWithTrash(trashFolder));
        chooser.dialog.setPackageCreator(creator);
        chooser.press(Qt::Key_Down, 2);
        chooser.dialog.okButton()->click();

        QMessageBox *question = chooser.message();
        ASSERT_NE(question, nullptr) << answer;
        EXPECT_EQ(question->text(), QStringLiteral("“Films.vlmovielib” already exists. Do you want to replace it?"));
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        QAbstractButton *button = nullptr;
        for (QAbstractButton *candidate : question->buttons()) {
            if (candidate->text() == QString::fromUtf8(answer))
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << answer;
        // The box may be deleted once it closes. The guarded pointer then turns null, where the
        // plain one would dangle in the wait below.
        const QPointer<QMessageBox> asked = question;
        button->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }));

        EXPECT_EQ(chooser.created.size(), replaced ? 1 : 0) << answer;
        // Only a finished replacement closes the chooser. After Cancel or a failed move it stays
        // open for another try.
        EXPECT_EQ(chooser.dialog.isVisible(), !replaced) << answer;
        EXPECT_EQ(QFileInfo::exists(trash.filePath("Films.vlmovielib")), replaced) << answer;
        // Holds in all three cases: either the old package is still in place or the new one has
        // taken its name.
        EXPECT_EQ(folderEntries(libraries.path()), QStringList {"Films.vlmovielib"}) << answer;
        if (toldWhy) {
            QMessageBox *message = chooser.message();
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->informativeText().contains("could not be moved to the trash"));
        }
    }
}

} // namespace
