#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>

#include "game/VLQuizQuestionBuilder.h"

class QLabel;
class QPushButton;

// The question of the moment: its text, fitted to a dark panel, over five answer buttons. It builds
// each question through its builder, takes wrong answers away as the countdown runs down and
// judges the answer the player picks, or the time running out, once per question.
class VLGameMultipleChoiceView : public QWidget
{
    Q_OBJECT

public:
    explicit VLGameMultipleChoiceView(QWidget *parent = nullptr);

    VLQuizQuestionBuilder &builder() { return m_builder; }
    QString question() const { return m_question.question; }
    QString correctOid() const { return m_question.correctOid; }
    int correctAnswer() const { return m_question.correctAnswer; }
    // The tags of the wrong answers still enabled.
    const QList<int> &liveAnswers() const { return m_liveAnswers; }
    QPushButton *answerButton(int tag) const;
    QLabel *questionView() const { return m_questionView; }

    // A new game on the chosen items with the game's own copy of the templates.
    void reset(QList<VLQuizItem> items, QList<VLQuizQuestionTemplate> templates);
    bool isListValid() { return m_builder.isListValid(); }
    // Builds the next question and shows it; false when no template can give one any more.
    bool pickNextQuestion();
    // Takes one wrong answer away at 80, 60 and 40 percent of the time left, at most one a call.
    void handlePercent(double percent);
    // The answer button with the tag was picked.
    void selectAnswer(int tag);
    // The time ran out: the question is judged wrong.
    void timesUp();

    // The largest of the sizes 1, 3, 5 ... at which the text fits the box, never below 1.
    static int fittingFontSize(const QString &text, const QSize &box);

Q_SIGNALS:
    void answerJudged(bool correct);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void judge(bool correct);
    void setAnswerTitle(QPushButton *button, const QString &title);
    void layOut();

    VLQuizQuestionBuilder m_builder;
    VLQuizQuestion m_question;
    QList<int> m_liveAnswers;
    bool m_judged = true;
    QLabel *m_questionView;
    std::array<QPushButton *, VLQuizQuestionBuilder::answerCount> m_answerMatrix {};
};
