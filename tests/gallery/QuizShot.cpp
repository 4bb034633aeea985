// Pictures of the quiz sheet over a sample book library whose books have authors and years, for a
// person to look at: the set-up tab, a question with two wrong answers gone while its countdown
// runs, and the results of a game stopped after two right answers. It compares nothing.
//
//   vellumo_quiz_shot <folder>
//
// Writes quiz-setup.png, quiz-question.png and quiz-results.png into <folder>; any failure is
// reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "game/VLGameController.h"
#include "game/VLGameMultipleChoiceView.h"
#include "game/VLGameSheets.h"
#include "game/VLScoreCountdownView.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetHost.h"

namespace {

using GalleryProgram::fail;

const QStringList authors {"Jane Austen", "George Eliot", "Frank Herbert", "Toni Morrison", "Joseph Heller",
    "James Joyce", "Walter Scott", "J. R. R. Tolkien", "Charles Dickens", "Émile Zola", "Ann Patchett", "Zadie Smith"};

void save(QDialog *sheet, const QDir &folder, const QString &name)
{
    QCoreApplication::processEvents();
    GalleryProgram::save(sheet->grab().toImage(), folder, name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_quiz_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    // The countdown and the pause between questions wait for the program.
    VLGameController::setTickInterval(60 * 60 * 1000);
    VLGameController::setNextQuestionDelay(60 * 60 * 1000);

    GalleryShell shell;
    VLGameSheets::registerSheets(VLSheetRegistry::shared());
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1000, 720));
    VLDocument *document = &window->document();
    const QStringList oids = window->displayedOids();
    for (int index = 0; index < oids.size(); ++index) {
        VLItem *book = document->itemForOid(oids.at(index));
        book->setValue(VLAttributeKey::authors, QStringList {authors.at(index % authors.size())});
        book->setValue(VLAttributeKey::originalDatePublished, QDateTime(QDate(1811 + 17 * index, 3, 1), QTime(12, 0)));
    }

    const QString setup = QStringLiteral("quiz-setup.png");
    GalleryProgram::making(setup);
    VLMainMenu::actionForTag(window->menuBar(), int(VLMenuTag::PlayGame))->trigger();
    auto *game = window->sheets().sheet<VLGameController>(VLSheetRegistry::gameControllerName);
    if (!game || !game->window()->isVisible())
        fail(QStringLiteral("Play Game opened no quiz"));
    if (!game->startButton()->isEnabled())
        fail(QStringLiteral("the quiz cannot start on the sample books"));
    save(game->window(), folder, setup);

    const QString question = QStringLiteral("quiz-question.png");
    GalleryProgram::making(question);
    game->startButton()->click();
    VLGameMultipleChoiceView *view = game->multipleChoiceView();
    for (int tick = 0; tick < 1000 && view->liveAnswers().size() > 2 && game->isQuestionRunning(); ++tick)
        game->tick();
    if (view->liveAnswers().size() != 2)
        fail(QStringLiteral("the countdown took no two answers away"));
    save(game->window(), folder, question);

    const QString results = QStringLiteral("quiz-results.png");
    GalleryProgram::making(results);
    for (int right = 0; right < 2; ++right) {
        view->answerButton(view->correctAnswer())->click();
        game->pickNextQuestion();
    }
    game->stopButton()->click();
    if (game->currentTab() != QStringLiteral("results"))
        fail(QStringLiteral("Stop showed no results"));
    save(game->window(), folder, results);
    game->quitButton()->click();
    QCoreApplication::processEvents();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
