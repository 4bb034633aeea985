/*
 * Drives a multiple-choice question view through countdown ticks, clicks and a timeout, then reads
 * back its buttons, its live wrong answers and its answerJudged signal. Each fixture test starts
 * with its own view and a freshly picked question, so no state passes between tests. The text
 * fitting test needs no view, because it calls the static size function directly.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "QuizItems.h"
#include "foundation/VLFont.h"
#include "game/VLGameMultipleChoiceView.h"

namespace {

using namespace QuizItems;

// A question view over six books with one author each, a question on screen.
class QuestionView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(480, 360);
        view.builder() = VLQuizQuestionBuilder(9);
        view.reset(booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}), bookTemplates());
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // question.
        ASSERT_TRUE(view.pickNextQuestion());
    }

    int enabledButtons() const
    {
        int enabled = 0;
        for (int tag = 0; tag < 5; ++tag)
            enabled += view.answerButton(tag)->isEnabled() ? 1 : 0;
        return enabled;
    }

    VLGameMultipleChoiceView view;
};

TEST_F(QuestionView, WrongAnswersGoAtEightySixtyAndFortyPercentOneATick)
{
    struct Tick
    {
        double percent;
        int live;
    };
    // A tick removes at most one wrong answer, and the limits are inclusive: 81 keeps four, 80
    // leaves three. The first 10 is already below both 60 and 40 but leaves two; only the second
    // 10 leaves one. That last wrong answer stays, even at 0 and below.
    const Tick ticks[] = {{100, 4}, {81, 4}, {80, 3}, {79, 3}, {10, 2}, {10, 1}, {0, 1}, {-20, 1}};
    for (const Tick &tick : ticks) {
        view.handlePercent(tick.percent);
        EXPECT_EQ(view.liveAnswers().size(), tick.live) << tick.percent;
        // liveAnswers() holds wrong answers only, so the right one adds one enabled button.
        EXPECT_EQ(enabledButtons(), tick.live + 1) << tick.percent;
        EXPECT_TRUE(view.answerButton(view.correctAnswer())->isEnabled()) << tick.percent;
        EXPECT_FALSE(view.liveAnswers().contains(view.correctAnswer()));
    }
}

TEST_F(QuestionView, APercentBelowZeroCountsAsZero)
{
    view.handlePercent(-5);
    EXPECT_EQ(view.liveAnswers().size(), 3);
}

TEST_F(QuestionView, AQuestionAnsweredBeforeEightyPercentKeepsAllFive)
{
    // A spy records only signals emitted after its construction, so it comes before the click.
    QSignalSpy verdicts(&view, &VLGameMultipleChoiceView::answerJudged);
    view.answerButton(view.correctAnswer())->click();
    // 10 is below all three limits, yet the four wrong answers stay, because the question is
    // already judged.
    view.handlePercent(10);
    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_TRUE(verdicts.at(0).at(0).toBool());
    EXPECT_EQ(view.liveAnswers().size(), 4);
}

TEST_F(QuestionView, TheVerdictComesOnceAndShowsTheRightAnswer)
{
    QSignalSpy verdicts(&view, &VLGameMultipleChoiceView::answerJudged);
    // The modulo keeps the tag within 0 to 4: if the right answer is 4, the wrong one is 0.
    const int wrong = (view.correctAnswer() + 1) % 5;
    view.answerButton(wrong)->click();
    // Neither the timeout nor a later right answer may emit again or overturn the first verdict.
    view.timesUp();
    view.selectAnswer(view.correctAnswer());
    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_FALSE(verdicts.at(0).at(0).toBool());
    QPushButton *right = view.answerButton(view.correctAnswer());
    EXPECT_TRUE(right->isEnabled());
    EXPECT_EQ(right->font(), VLFont::fontWithName("Helvetica-Bold", 20));
    EXPECT_FALSE(view.answerButton(wrong)->isEnabled());
    EXPECT_EQ(view.answerButton(wrong)->font(), VLFont::fontWithName("Helvetica", 13));
    // The next question opens every button again.
    ASSERT_TRUE(view.pickNextQuestion());
    EXPECT_EQ(enabledButtons(), 5);
}

TEST_F(QuestionView, TheTimeRunningOutIsAWrongAnswer)
{
    QSignalSpy verdicts(&view, &VLGameMultipleChoiceView::answerJudged);
    view.timesUp();
    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_FALSE(verdicts.at(0).at(0).toBool());
}

TEST_F(QuestionView, TheQuestionIsShownInTheLargestSizeThatFits)
{
    EXPECT_EQ(view.questionView()->text(), view.question());
    const int size = view.questionView()->font().pixelSize();
    EXPECT_GT(size, 13);
    EXPECT_EQ(size % 2, 1);
}

TEST(QuestionTextFitting, SizesAreOddFromOneUpAndNeverBelowOne)
{
    const QString text = QStringLiteral("Who is the author of \"The Hobbit, or There and Back Again\"?");
    const int small = VLGameMultipleChoiceView::fittingFontSize(text, QSize(200, 60));
    const int large = VLGameMultipleChoiceView::fittingFontSize(text, QSize(440, 120));
    EXPECT_EQ(small % 2, 1);
    EXPECT_GT(large, small);
    // A box too small for any text, even an empty one, still yields 1, which is a usable pixel
    // size.
    EXPECT_EQ(VLGameMultipleChoiceView::fittingFontSize(text, QSize(2, 2)), 1);
    EXPECT_EQ(VLGameMultipleChoiceView::fittingFontSize(text, QSize(0, 0)), 1);
    EXPECT_GE(VLGameMultipleChoiceView::fittingFontSize(QString(), QSize(100, 40)), 1);
}

} // namespace
