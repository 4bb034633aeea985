/*
 * Prepares a book library for quiz tests and drives the quiz sheet through its own widgets.
 * Construction edits the package, slows the game's timers and registers the sheet; a test then
 * opens the library, opens the game, and uses the typing, clicking and ticking helpers. Timer
 * settings and the sheet registry are shared across the process, so destruction sets the intervals
 * again and takes the sheet out of the registry.
 */
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>

#include "WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "game/VLGameController.h"
#include "game/VLGameMultipleChoiceView.h"
#include "game/VLGameSheets.h"
#include "game/VLScoreCountdownView.h"
#include "model/VLAttributeKeys.h"
#include "widgets/VLStepper.h"
#include "window/VLListPickerController.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

// The sample book library with an author and an original year for every book and two more lists,
// "Five" and "Four", in its window with the quiz registered as the program does it. The countdown
// and the pause between questions wait for the test, which ticks and moves on itself.
class GameLibrary : public WindowLibrary
{
public:
    // Changes the books before the library opens; the default gives each its own author and year.
    using Answers = std::function<void(int index, VLItem &book)>;

    explicit GameLibrary(Answers answers = ownAuthorAndYear)
    {
        // An hour in milliseconds, longer than a test runs, so the countdown moves only by tick()
        // and the next question comes only by pickNextQuestion().
        VLGameController::setTickInterval(60 * 60 * 1000);
        VLGameController::setNextQuestionDelay(60 * 60 * 1000);
        package.change([&answers](VLManagedObjectContext &context) {
            QList<VLItem *> books;
            for (VLStoredObject *object : context.fetch({VLDocumentKind::book().itemEntityName()}))
                books << static_cast<VLItem *>(object);
            // Sorting by oid ties each index to the same book, whatever order the fetch gives, so
            // the authors, years and lists below are repeatable.
            std::sort(books.begin(), books.end(), [](VLItem *one, VLItem *other) { return one->oid() < other->oid(); });
            QStringList oids;
            for (int index = 0; index < books.size(); ++index) {
                answers(index, *books.at(index));
                oids << books.at(index)->oid();
            }
            // "Five" takes indexes 0 to 4 and "Four" 5 to 8, so the lists share no book and need
            // nine books to be full. Five items are just enough to start a game, four are one too
            // few.
            VLList *five = VLList::createInManagedObjectContext(context, 3);
            five->setValue(VLList::nameKey, QStringLiteral("Five"));
            five->setItemOids(oids.mid(0, 5));
            five->updateListData();
            VLList *four = VLList::createInManagedObjectContext(context, 4);
            four->setValue(VLList::nameKey, QStringLiteral("Four"));
            four->setItemOids(oids.mid(5, 4));
            four->updateListData();
        });
        VLGameSheets::registerSheets(VLSheetRegistry::shared());
    }
    ~GameLibrary()
    {
        // The sheet is closed while the window still exists: the base class, which holds the
        // window, is destroyed only after this body.
        if (dialog() && dialog()->isVisible())
            dialog()->reject();
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::gameControllerName);
        // Both settings are static and would otherwise stay at an hour for later tests in the same
        // process.
        VLGameController::setTickInterval(100);
        VLGameController::setNextQuestionDelay(4000);
    }

    // Index 3 gets "Author 3" and 1953, so no two books share an answer. A date in the middle of
    // the year keeps its year in whatever time zone it is read.
    static void ownAuthorAndYear(int index, VLItem &book)
    {
        book.setValue(VLAttributeKey::authors, QStringList {QStringLiteral("Author %1").arg(index)});
        book.setValue(VLAttributeKey::originalDatePublished, QDateTime(QDate(1950 + index, 6, 1), QTime(12, 0)));
    }

    QAction *playGameCommand() const { return VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::PlayGame)); }
    // Opens the sheet as the menu command does.
    VLGameController *openGame()
    {
        playGameCommand()->trigger();
        QCoreApplication::processEvents();
        return game();
    }
    VLGameController *game() const
    {
        return window->sheets().sheet<VLGameController>(VLSheetRegistry::gameControllerName);
    }
    // Null before the window is opened or before the sheet has been made.
    QDialog *dialog() const { return window ? window->findChild<QDialog *>(QStringLiteral("VLGameView")) : nullptr; }

    // Only the named list chosen in the sheet's picker.
    void chooseList(const QString &name)
    {
        VLListPickerController *picker = game()->listPickerController();
        picker->selectedListsButton()->click();
        // Clears an earlier choice first: "Four" after "Five" must give four items, not nine. A
        // name that matches no row leaves every list unticked.
        picker->selectNoLists();
        auto *rows = static_cast<QStandardItemModel *>(picker->listTableView()->model());
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->item(row, VLListPickerController::listNameColumn)->text() == name)
                rows->item(row, VLListPickerController::checkboxColumn)->setCheckState(Qt::Checked);
        }
        QCoreApplication::processEvents();
    }

    void setField(QLineEdit *field, int value)
    {
        // The typed digits replace the selected text; without the selection a 3 could be added to
        // the "10" already there.
        field->selectAll();
        QTest::keyClicks(field, QString::number(value));
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QPushButton *answerButton(bool right) const
    {
        VLGameMultipleChoiceView *view = game()->multipleChoiceView();
        const int correct = view->correctAnswer();
        for (int tag = 0; tag < VLQuizQuestionBuilder::answerCount; ++tag) {
            // With the correct answer at 0, true gives button 0 and false gives the first enabled
            // button after it. Null means that no fitting button is enabled, so answer() needs a
            // question that can still be answered.
            if ((tag == correct) == right && view->answerButton(tag)->isEnabled())
                return view->answerButton(tag);
        }
        return nullptr;
    }
    void answer(bool right) { click(answerButton(right)); }
    // Ticks until the countdown shows at most the score.
    void tickDownTo(qint64 score)
    {
        // A finished question ends the loop as well, and the limit on ticks keeps a countdown that
        // never falls from hanging the test.
        for (int tick = 0; tick < 100000 && game()->countDownView()->score() > score && game()->isQuestionRunning();
             ++tick)
            game()->tick();
    }
};
