/*
 * Plays the quiz sheet in a library window and checks its tabs, fields, points and final
 * percentages. Most tests share a fixture that opens the sheet on the set-up tab; startGame()
 * types the settings and presses start, then the test answers, ticks or moves on by itself.
 * Because no time passes on its own, points are exact: an answer before the first tick earns 100.
 * The remaining tests build their own library, for an unregistered quiz, books that allow no
 * question, or two games at once.
 */
#include <gtest/gtest.h>

#include "GameLibrary.h"
#include "window/VLLibraryToolbar.h"

namespace {

// Gives each test a fresh library with the game sheet already open. A failed assertion in SetUp()
// keeps the test body from running, so tests may use game without checking it for null.
class GameSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(library.open(), nullptr);
        game = library.openGame();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(library.dialog()->isVisible());
    }

    // Starts a game of the number of questions and seconds, as typed into the set-up tab.
    void startGame(int questions, int seconds)
    {
        library.setField(game->numberOfQuestionsField(), questions);
        library.setField(game->questionTimeField(), seconds);
        ASSERT_TRUE(game->startButton()->isEnabled());
        library.click(game->startButton());
        ASSERT_EQ(game->currentTab(), "game");
    }

    GameLibrary library;
    // Borrowed from the library's sheets and not deleted here.
    VLGameController *game = nullptr;
};

// Uses the plain WindowLibrary because GameLibrary registers the quiz in its constructor.
TEST(GameRegistration, PlayGameIsOffUntilTheQuizIsRegistered)
{
    WindowLibrary library;
    ASSERT_NE(library.open(), nullptr);
    // The registry is shared by the whole process, so the test makes sure of the unregistered
    // state instead of assuming it.
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::gameControllerName);
    QAction *toolbarItem = library.window->libraryToolbar()->actionForIdentifier(VLLibraryToolbar::playGameIdentifier);
    library.window->libraryToolbar()->validateItems();
    EXPECT_FALSE(library.window->isMenuCommandEnabled(VLMenuTag::PlayGame));
    EXPECT_FALSE(toolbarItem && toolbarItem->isEnabled());
    VLGameSheets::registerSheets(VLSheetRegistry::shared());
    // The toolbar item is read after validateItems() each time the registry changes, while the
    // menu command's state is asked for directly.
    library.window->libraryToolbar()->validateItems();
    EXPECT_TRUE(library.window->isMenuCommandEnabled(VLMenuTag::PlayGame));
    if (toolbarItem) {
        EXPECT_TRUE(toolbarItem->isEnabled());
    }
    VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::gameControllerName);
}

TEST(GameLabels, UnderscoreKeysReadAsLabels)
{
    struct Case
    {
        const char *key;
        const char *label;
    };
    // A leading underscore marks a key that has a label; without it the label is empty, as for
    // "Plain". Later underscores become spaces, and the capital words COMMA and PERIOD become
    // punctuation, while small "comma" stays. The space before a mark is kept, so "_End_PERIOD"
    // gives "End .".
    const Case cases[] = {
        {"_Number_of_QuestionsCOMMA", "Number of Questions,"},
        {"_Seconds_per_Question", "Seconds per Question"},
        {"_End_PERIOD", "End ."},
        {"_COMMAPERIODcomma", ",.comma"},
        {"_x", "x"},
        {"_", ""},
        {"Plain", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLGameController::labelForKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.label)) << c.key;
}

TEST_F(GameSheet, OpensOnTheSetUpTabWithTenQuestionsOfFifteenSeconds)
{
    EXPECT_EQ(game->currentTab(), "start");
    EXPECT_EQ(game->numberOfQuestionsField()->text(), "10");
    EXPECT_EQ(game->questionTimeField()->text(), "15");
    EXPECT_TRUE(game->startButton()->isEnabled());
    EXPECT_EQ(game->countDownView()->score(), 100);
    EXPECT_EQ(game->countDownView()->percent(), 0);
}

// "Five" sits exactly on the limit and "Four" just below it. The second choice replaces the first,
// which the count of 4 confirms.
TEST_F(GameSheet, StartNeedsFiveItems)
{
    library.chooseList("Five");
    EXPECT_EQ(game->itemOids().size(), 5);
    EXPECT_TRUE(game->startButton()->isEnabled());
    library.chooseList("Four");
    EXPECT_EQ(game->itemOids().size(), 4);
    EXPECT_FALSE(game->startButton()->isEnabled());
}

TEST_F(GameSheet, StepperAndFieldKeepAtLeastOneQuestionAndOneSecond)
{
    // The question stepper stops at 1 when given 0, and the time stepper at 60 when given 61.
    game->numberOfQuestionsStepper()->setValue(0);
    EXPECT_EQ(game->numberOfQuestionsField()->text(), "1");
    game->questionTimeStepper()->setValue(61);
    EXPECT_EQ(game->questionTimeField()->text(), "60");
    // setText() puts in text that the steppers would not give, and start() has to cope with it:
    // "0" becomes one question, and the blank time leaves the 60 seconds set just before.
    game->numberOfQuestionsField()->setText("0");
    game->questionTimeField()->setText("");
    game->start();
    EXPECT_EQ(game->numberOfQuestions(), 1);
    EXPECT_EQ(game->secondsPerQuestion(), 60);
}

TEST_F(GameSheet, ARightAnswerAddsThePointsTheCountdownShows)
{
    startGame(10, 10);
    EXPECT_EQ(game->questionNumber(), 1);
    library.tickDownTo(37);
    // tickDownTo() stops at or below its target, so the exact 37 is confirmed before the points
    // are compared with it.
    ASSERT_EQ(game->countDownView()->score(), 37);
    library.answer(true);
    EXPECT_EQ(game->score(), 37);
    EXPECT_EQ(game->correctAnswers(), 1);
    EXPECT_EQ(game->resultsTextView()->text(), "Yes!");
    // One question has been finished, so this is 37 of 100 possible points.
    EXPECT_EQ(game->percentField()->text(), "37");
    EXPECT_FALSE(game->isQuestionRunning());
    EXPECT_TRUE(game->isWaitingForNextQuestion());
}

TEST_F(GameSheet, ATimeOutSaysNoAndAddsNothingAndALaterAnswerChangesNothing)
{
    startGame(10, 2);
    library.tickDownTo(0);
    EXPECT_FALSE(game->isQuestionRunning());
    EXPECT_EQ(game->resultsTextView()->text(), "No");
    EXPECT_EQ(game->score(), 0);
    // A missed question still adds its 100 points to what could have been scored.
    EXPECT_EQ(game->totalPossibleScore(), 100);
    // The right answer, picked after the verdict, counts for nothing.
    game->multipleChoiceView()->selectAnswer(game->multipleChoiceView()->correctAnswer());
    // Tries the second way in as well: neither picking an answer nor setting the verdict directly
    // may change a question that is already decided.
    game->setAnswerIsCorrect(true);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->correctAnswers(), 0);
    EXPECT_EQ(game->resultsTextView()->text(), "No");
}

TEST_F(GameSheet, StopDuringTheThirdQuestionCountsTheRestAsWrong)
{
    startGame(10, 15);
    library.answer(true);
    // Stands in for the pause between questions, which would last an hour here.
    game->pickNextQuestion();
    library.answer(true);
    game->pickNextQuestion();
    EXPECT_EQ(game->questionNumber(), 3);
    library.click(game->stopButton());
    EXPECT_EQ(game->currentTab(), "results");
    // Two right answers at 100 points each make 200. The other eight of the ten count as wrong, so
    // the total is 1,000 points and both percentages are 20.
    EXPECT_EQ(game->correctAnswersField()->text(), "2");
    EXPECT_EQ(game->totalAnswersField()->text(), "10");
    EXPECT_DOUBLE_EQ(game->answersPercent(), 20);
    EXPECT_EQ(game->correctPointsField()->text(), "200");
    EXPECT_EQ(game->totalPointsField()->text(), "1,000");
    EXPECT_DOUBLE_EQ(game->pointsPercent(), 20);
    EXPECT_EQ(game->answersView()->numberText(), "20.00%");
    EXPECT_FALSE(game->isQuestionRunning());
    EXPECT_FALSE(game->isWaitingForNextQuestion());
}

TEST_F(GameSheet, PlayAgainReusesTheFieldsWithTheCountsBackAtZero)
{
    startGame(3, 5);
    library.answer(true);
    library.click(game->stopButton());
    // Goes straight to the game without the set-up tab, so the 3 questions and 5 seconds must come
    // from what was typed before.
    library.click(game->playAgainButton());
    EXPECT_EQ(game->currentTab(), "game");
    EXPECT_EQ(game->numberOfQuestions(), 3);
    EXPECT_EQ(game->secondsPerQuestion(), 5);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->correctAnswers(), 0);
    EXPECT_EQ(game->questionNumber(), 1);
    EXPECT_EQ(game->percentField()->text(), "0");
    library.click(game->gameSetupButton());
    EXPECT_EQ(game->currentTab(), "start");
}

TEST_F(GameSheet, AWholeGamePlayedWithClicksEndsWithTheResults)
{
    // Has to follow the fixture's constructor, which sets an hour. With no delay the game moves on
    // by itself once events are processed.
    VLGameController::setNextQuestionDelay(0);
    startGame(3, 15);
    for (int question = 1; question <= 3; ++question) {
        ASSERT_EQ(game->questionNumber(), question);
        EXPECT_FALSE(game->multipleChoiceView()->question().isEmpty());
        // Only the second question is answered wrongly, which gives 2 of 3 answers and 200 of 300
        // points below.
        library.answer(question != 2);
        // Processes events until the game has moved on. After the third question the number rises
        // no further, so reaching the results tab counts too.
        QTRY_VERIFY(game->questionNumber() > question || game->currentTab() == "results");
    }
    EXPECT_EQ(game->currentTab(), "results");
    EXPECT_EQ(game->correctAnswersField()->text(), "2");
    EXPECT_EQ(game->totalAnswersField()->text(), "3");
    EXPECT_EQ(game->correctPointsField()->text(), "200");
    EXPECT_EQ(game->totalPointsField()->text(), "300");
    library.click(game->quitButton());
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.dialog()->result(), 0);
}

// Closing the sheet does not discard its controller: opening it again returns the same pointer,
// back on the set-up tab.
TEST_F(GameSheet, CancelFinishesTheSheet)
{
    library.click(game->cancelButton());
    EXPECT_FALSE(library.dialog()->isVisible());
    EXPECT_EQ(library.dialog()->result(), 0);
    // It opens again on the set-up tab.
    EXPECT_EQ(library.openGame(), game);
    EXPECT_TRUE(library.dialog()->isVisible());
    EXPECT_EQ(game->currentTab(), "start");
}

TEST(GameWithoutQuestions, ALibraryNoTemplateCanServeEndsItsGameWithTheResults)
{
    // Four names are enough for the author templates to pass validation, but every book holds all
    // four, so no book can supply a wrong answer. The game can be started and ends at once, with
    // all ten questions still counted in the total.
    GameLibrary library([](int, VLItem &book) {
        book.setValue(VLAttributeKey::authors, QStringList {"A", "B", "C", "D"});
    });
    ASSERT_NE(library.open(), nullptr);
    VLGameController *game = library.openGame();
    ASSERT_TRUE(game->startButton()->isEnabled());
    library.click(game->startButton());
    EXPECT_EQ(game->currentTab(), "results");
    EXPECT_EQ(game->correctAnswersField()->text(), "0");
    EXPECT_EQ(game->totalAnswersField()->text(), "10");
    EXPECT_FALSE(game->isQuestionRunning());
}

TEST(TwoGames, TwoBookLibrariesPlayingAtOnceKeepTheirOwnMarks)
{
    // Twelve books share four authors, three books each. A right author leaves only three other
    // names, one short of the four wrong answers needed.
    GameLibrary poor([](int index, VLItem &book) {
        book.setValue(VLAttributeKey::authors, QStringList {QStringLiteral("Author %1").arg(index % 4)});
    });
    GameLibrary rich;
    ASSERT_NE(poor.open(), nullptr);
    ASSERT_NE(rich.open(), nullptr);
    VLGameController *poorGame = poor.openGame();
    VLGameController *richGame = rich.openGame();
    poor.click(poorGame->startButton());
    rich.click(richGame->startButton());
    // Every book of the poor library shares its author with two others: its author questions are given up.
    VLQuizQuestionBuilder &poorBuilder = poorGame->multipleChoiceView()->builder();
    VLQuizQuestionBuilder &richBuilder = richGame->multipleChoiceView()->builder();
    // A failed try does not give up every book at once, so it is repeated until the template has
    // none left; all twelve books are then in its blacklist.
    while (!poorBuilder.isExhausted(0))
        EXPECT_FALSE(poorBuilder.questionFromTemplate(0));
    EXPECT_EQ(poorBuilder.questionTemplates().at(0).blacklist.size(), 12);
    EXPECT_TRUE(richBuilder.questionTemplates().at(0).blacklist.isEmpty());
    // Twenty rounds are more than the twelve books, so the rich game also has to start its asking
    // over, untouched by the poor one.
    for (int round = 0; round < 20; ++round)
        EXPECT_TRUE(richBuilder.questionFromTemplate(0));
}

} // namespace
