#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "window/VLGameSheet.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class VLDocument;
class VLGameMultipleChoiceView;
class VLGradientPanel;
class VLListPickerController;
class VLPanelHeaderView;
class VLScoreCountdownView;
class VLStepper;

// The quiz sheet: the set-up tab ("start") where the player chooses the items, the number of
// questions and the seconds per question; the game ("game"), where each question counts down from
// 100 points and a verdict stands for a pause before the next; and the results ("results"). Made
// once per library window and reset at each opening.
class VLGameController : public QObject, public VLGameSheet
{
    Q_OBJECT

public:
    static constexpr int minimumItemCount = 5;
    static constexpr qreal setupHeaderHeight = 72;
    static constexpr int pointsPerQuestion = 100;

    VLGameController(VLDocument &document, QWidget *parent);
    ~VLGameController() override;

    // VLSheet and VLGameSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override;
    void reset() override;

    // The label of a "_" key: "_Number_of_QuestionsCOMMA" reads "Number of Questions,"; any other key
    // reads as nothing.
    static QString labelForKey(const QString &key);
    // The countdown's step and the pause between a verdict and the next question, in milliseconds.
    static void setTickInterval(int milliseconds);
    static void setNextQuestionDelay(int milliseconds);

    QStringList itemOids() const;
    // Whether a template can serve with the chosen items.
    bool isListValid();
    // Start is on with at least five chosen items and a usable template.
    void setListCount();

    void setup();
    void start();
    void playAgain() { start(); }
    // The next question, or the results when the game is over or no question can be found.
    void pickNextQuestion();
    void tick();
    // The verdict on the current question; only the first one while the question runs counts.
    void setAnswerIsCorrect(bool correct);
    void stop();
    void handleCorrectAnswers(qint64 correctAnswers, qint64 totalAnswers, qint64 correctPoints, qint64 totalPoints);
    void quit();

    qint64 score() const { return m_score; }
    qint64 totalPossibleScore() const { return m_totalPossibleScore; }
    qint64 correctAnswers() const { return m_correctAnswers; }
    qint64 questionNumber() const { return m_questionNumber; }
    qint64 numberOfQuestions() const { return m_numberOfQuestions; }
    qint64 secondsPerQuestion() const { return m_secondsPerQuestion; }
    double answersPercent() const { return m_answersPercent; }
    double pointsPercent() const { return m_pointsPercent; }
    bool isQuestionRunning() const { return m_questionTimer.isActive(); }
    bool isWaitingForNextQuestion() const { return m_nextQuestionTimer.isActive(); }
    // The name of the tab shown: "start", "game" or "results".
    QString currentTab() const;

    QStackedWidget *tabView() const { return m_tabView; }
    VLPanelHeaderView *panelHeaderView() const { return m_panelHeaderView; }
    VLListPickerController *listPickerController() const { return m_listPickerController; }
    QLineEdit *numberOfQuestionsField() const { return m_numberOfQuestionsField; }
    QLineEdit *questionTimeField() const { return m_questionTimeField; }
    VLStepper *numberOfQuestionsStepper() const { return m_numberOfQuestionsStepper; }
    VLStepper *questionTimeStepper() const { return m_questionTimeStepper; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *gameSetupButton() const { return m_gameSetupButton; }
    QPushButton *playAgainButton() const { return m_playAgainButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    VLGameMultipleChoiceView *multipleChoiceView() const { return m_multipleChoiceView; }
    VLScoreCountdownView *countDownView() const { return m_countDownView; }
    VLScoreCountdownView *answersView() const { return m_answersView; }
    VLScoreCountdownView *pointsView() const { return m_pointsView; }
    QLabel *resultsTextView() const { return m_resultsTextView; }
    QLabel *percentField() const { return m_percentField; }
    QLabel *coverView() const { return m_coverView; }
    QProgressBar *questionProgressIndicator() const { return m_questionProgressIndicator; }
    QProgressBar *scoreProgressIndicator() const { return m_scoreProgressIndicator; }
    QLabel *correctAnswersField() const { return m_correctAnswersField; }
    QLabel *totalAnswersField() const { return m_totalAnswersField; }
    QLabel *correctPointsField() const { return m_correctPointsField; }
    QLabel *totalPointsField() const { return m_totalPointsField; }

private:
    void build();
    QWidget *buildStartTab();
    QWidget *buildGameTab();
    QWidget *buildResultsTab();
    void showTab(const QString &name, qreal headerHeight);
    void showCover();
    void updateScoreBar();

    QPointer<VLDocument> m_document;
    QWidget *m_parent;
    QPointer<VLGradientPanel> m_window;
    QTimer m_questionTimer;
    QTimer m_nextQuestionTimer;
    qint64 m_score = 0;
    qint64 m_totalPossibleScore = 0;
    qint64 m_correctAnswers = 0;
    qint64 m_questionNumber = 0;
    qint64 m_numberOfQuestions = 0;
    qint64 m_secondsPerQuestion = 0;
    double m_answersPercent = 0;
    double m_pointsPercent = 0;

    QStackedWidget *m_tabView = nullptr;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    VLListPickerController *m_listPickerController = nullptr;
    QLineEdit *m_numberOfQuestionsField = nullptr;
    QLineEdit *m_questionTimeField = nullptr;
    VLStepper *m_numberOfQuestionsStepper = nullptr;
    VLStepper *m_questionTimeStepper = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_gameSetupButton = nullptr;
    QPushButton *m_playAgainButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    QWidget *m_contentView = nullptr;
    VLGameMultipleChoiceView *m_multipleChoiceView = nullptr;
    VLScoreCountdownView *m_countDownView = nullptr;
    VLScoreCountdownView *m_answersView = nullptr;
    VLScoreCountdownView *m_pointsView = nullptr;
    QLabel *m_resultsTextView = nullptr;
    QLabel *m_percentField = nullptr;
    QLabel *m_coverView = nullptr;
    QProgressBar *m_questionProgressIndicator = nullptr;
    QProgressBar *m_scoreProgressIndicator = nullptr;
    QLabel *m_correctAnswersField = nullptr;
    QLabel *m_totalAnswersField = nullptr;
    QLabel *m_correctPointsField = nullptr;
    QLabel *m_totalPointsField = nullptr;
};
