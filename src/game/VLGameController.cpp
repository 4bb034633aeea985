/*
 * Runs a timed multiple-choice quiz in one dialog with a page each for setup, game and results.
 * reset() prepares the setup page; start() reads the settings, clears the counters and asks the
 * first question. Then two timers take turns: the question timer drives tick(), which runs the
 * countdown down, and the single-shot timer brings the next question after a pause. Verdicts
 * arrive through the answerJudged signal in setAnswerIsCorrect(), which scores them and switches
 * from the first timer to the second. stop() ends the round and fills the results page from the
 * same counters.
 */
#include "game/VLGameController.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "document/VLDocument.h"
#include "document/VLDocumentListColors.h"
#include "foundation/VLFont.h"
#include "game/VLGameMultipleChoiceView.h"
#include "game/VLQuizItem.h"
#include "game/VLScoreCountdownView.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLPanelHeaderView.h"
#include "widgets/VLStepper.h"
#include "window/VLListPickerController.h"

namespace {

// Both are in milliseconds and shared by all controllers. They are read again whenever a timer is
// started, so a change reaches a running game with its next question or pause. tick() takes a
// fixed step per call, so this interval decides how fast the countdown runs; at 100 it keeps pace
// with real seconds.
int tickInterval = 100;
int nextQuestionDelay = 4000;

constexpr QSize sheetSize {660, 600};
constexpr int headerIconSize = 48;
constexpr int countdownSide = 120;
constexpr int chartSide = 110;
constexpr qreal verdictFontSize = 48;
constexpr qreal resultsFontSize = 16;

// These names become the object names of the pages, and showTab() finds a page by them.
const QString startTab = QStringLiteral("start");
const QString gameTab = QStringLiteral("game");
const QString resultsTab = QStringLiteral("results");

struct StepperRange
{
    int minimum;
    int maximum;
    int initial;
};
// A game has at least one question and one second per question.
constexpr StepperRange questionsRange {1, 100, 10};
constexpr StepperRange secondsRange {1, 60, 15};

QLabel *labelOf(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(VLGameController::labelForKey(key), parent);
    label->setObjectName(key);
    return label;
}

QPushButton *buttonOf(const QString &name, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(VLLocalizedString(title), parent);
    button->setObjectName(name);
    // In a dialog, Enter presses an auto-default button, so typing a number and confirming it with
    // Enter could otherwise set off a button.
    button->setAutoDefault(false);
    return button;
}

// A number field with its stepper: each follows the other, within the stepper's range.
void pair(QLineEdit *field, VLStepper *stepper, const StepperRange &range)
{
    stepper->setRange(range.minimum, range.maximum);
    stepper->setValue(range.initial);
    // The validator is a child of the field and is deleted with it.
    field->setValidator(new QIntValidator(range.minimum, range.maximum, field));
    field->setText(QString::number(range.initial));
    QObject::connect(stepper, &VLStepper::valueChanged, field,
        [field](double value) { field->setText(QString::number(qRound(value))); });
    // textEdited is sent for the user's typing but not for setText(), so the text written by the
    // stepper's handler above does not come back here and start a loop.
    QObject::connect(field, &QLineEdit::textEdited, stepper, [field, stepper] {
        bool isNumber = false;
        const int value = field->text().toInt(&isNumber);
        // An empty or unreadable field leaves the stepper at its last value, which fieldValue()
        // falls back on.
        if (isNumber)
            stepper->setValue(value);
    });
}

// The field's whole number within the stepper's range; the stepper's value when the field holds none.
qint64 fieldValue(const QLineEdit *field, const VLStepper *stepper)
{
    bool isNumber = false;
    const int value = field->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        return qRound(stepper->value());
    // The validator allows unfinished input, so an out-of-range number can still stand in the
    // field: "0" with a range of 1 to 100 is read as 1.
    return std::clamp<qint64>(value, qint64(stepper->minimum()), qint64(stepper->maximum()));
}

} // namespace

VLGameController::VLGameController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_parent(parent)
{
    m_questionTimer.setInterval(tickInterval);
    m_nextQuestionTimer.setSingleShot(true);
    m_nextQuestionTimer.setInterval(nextQuestionDelay);
    connect(&m_questionTimer, &QTimer::timeout, this, [this] { tick(); });
    connect(&m_nextQuestionTimer, &QTimer::timeout, this, [this] { pickNextQuestion(); });
    // build() creates the header and the countdown views that setVlDocument() writes to, so it has
    // to run first.
    build();
    setVlDocument(&document);
}

VLGameController::~VLGameController()
{
    // The observer added in build() captures this controller, so it is taken off before the
    // controller is gone.
    VLNotificationCenter::defaultCenter().removeObserver(this);
    // The window has m_parent as its Qt parent but ends with the controller, as its buttons act on
    // the controller.
    delete m_window.data();
}

void VLGameController::setTickInterval(int milliseconds)
{
    // A negative interval is held at 0, with which a QTimer fires as often as the event loop
    // allows.
    tickInterval = std::max(0, milliseconds);
}

void VLGameController::setNextQuestionDelay(int milliseconds)
{
    nextQuestionDelay = std::max(0, milliseconds);
}

QString VLGameController::labelForKey(const QString &key)
{
    // A key needs a leading underscore and at least one more character; anything else gives an
    // empty text. "_Number_of_Questions" becomes "Number of Questions", and "_YesCOMMA_please"
    // becomes "Yes, please" before the translation is looked up.
    if (key.size() < 2 || !key.startsWith(u'_'))
        return {};
    QString text = key.mid(1).split(u'_').join(u' ');
    text.replace(QStringLiteral("COMMA"), QStringLiteral(","));
    text.replace(QStringLiteral("PERIOD"), QStringLiteral("."));
    return VLLocalizedString(text);
}

void VLGameController::setVlDocument(VLDocument *document)
{
    // A null document is ignored and the earlier one stays in use.
    if (!document)
        return;
    m_document = document;
    m_panelHeaderView->setIcon(
        VLNamedImages::image(QStringLiteral("Game-") + document->itemType(), QSize(headerIconSize, headerIconSize)));
    // A document without list colours leaves the gradients of the three views as they were.
    if (const VLDocumentListColors *colors = document->listColors()) {
        for (VLScoreCountdownView *view : {m_countDownView, m_answersView, m_pointsView})
            view->setGradientColors(colors->gradientStartColor, colors->gradientEndColor);
    }
}

QDialog *VLGameController::window()
{
    return m_window;
}

void VLGameController::build()
{
    m_window = new VLGradientPanel(m_parent);
    m_window->setObjectName(QStringLiteral("VLGameView"));
    m_window->setFixedSize(sheetSize);
    m_window->setGradientHeaderHeight(setupHeaderHeight);
    m_tabView = new QStackedWidget(m_window);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabView);
    // The three builders create the buttons and views that the connections below refer to, so they
    // come before them.
    m_tabView->addWidget(buildStartTab());
    m_tabView->addWidget(buildGameTab());
    m_tabView->addWidget(buildResultsTab());

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { quit(); });
    connect(m_startButton, &QPushButton::clicked, this, [this] { start(); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { stop(); });
    connect(m_gameSetupButton, &QPushButton::clicked, this, [this] { setup(); });
    connect(m_playAgainButton, &QPushButton::clicked, this, [this] { playAgain(); });
    connect(m_quitButton, &QPushButton::clicked, this, [this] { quit(); });
    connect(m_multipleChoiceView, &VLGameMultipleChoiceView::answerJudged, this,
        [this](bool correct) { setAnswerIsCorrect(correct); });
    // The picker reports while it changes its own state: the start rule is applied once it is done.
    VLNotificationCenter::defaultCenter().addObserver(
        VLListPickerController::itemCountChangedNotification, this, [this](const VLNotification &notification) {
            // Other pickers can send a notification of the same name, so only the one from this
            // dialog's own picker counts. With this controller as the timer's context, Qt drops
            // the delayed call if the controller is destroyed first.
            if (notification.object.value<QObject *>() == m_listPickerController)
                QTimer::singleShot(0, this, [this] { setListCount(); });
        });
}

QWidget *VLGameController::buildStartTab()
{
    // Created without a parent: the stacked widget takes ownership when build() adds the page. The
    // other two builders do the same.
    auto *tab = new QWidget;
    tab->setObjectName(startTab);
    m_panelHeaderView = new VLPanelHeaderView(tab);
    m_panelHeaderView->setObjectName(QStringLiteral("panelHeaderView"));
    m_panelHeaderView->setFixedHeight(int(setupHeaderHeight));
    m_panelHeaderView->setTitle(VLLocalizedString(QStringLiteral("Game Setup")));
    m_panelHeaderView->setDescriptor(
        VLLocalizedString(QStringLiteral("Select the items, number of questions, and seconds per question below.")));
    m_listPickerController = new VLListPickerController(tab);
    m_listPickerController->setObjectName(QStringLiteral("listPickerController"));

    m_numberOfQuestionsField = new QLineEdit(tab);
    m_numberOfQuestionsField->setObjectName(QStringLiteral("numberOfQuestionsField"));
    m_numberOfQuestionsStepper = new VLStepper(tab);
    m_numberOfQuestionsStepper->setObjectName(QStringLiteral("numberOfQuestionsStepper"));
    pair(m_numberOfQuestionsField, m_numberOfQuestionsStepper, questionsRange);
    m_questionTimeField = new QLineEdit(tab);
    m_questionTimeField->setObjectName(QStringLiteral("questionTimeField"));
    m_questionTimeStepper = new VLStepper(tab);
    m_questionTimeStepper->setObjectName(QStringLiteral("questionTimeStepper"));
    pair(m_questionTimeField, m_questionTimeStepper, secondsRange);
    m_cancelButton = buttonOf(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), tab);
    m_startButton = buttonOf(QStringLiteral("startButton"), QStringLiteral("Start"), tab);

    auto *settings = new QGridLayout;
    settings->addWidget(labelOf(QStringLiteral("_Number_of_Questions"), tab), 0, 0);
    settings->addWidget(m_numberOfQuestionsField, 0, 1);
    settings->addWidget(m_numberOfQuestionsStepper, 0, 2);
    settings->addWidget(labelOf(QStringLiteral("_Seconds_per_Question"), tab), 1, 0);
    settings->addWidget(m_questionTimeField, 1, 1);
    settings->addWidget(m_questionTimeStepper, 1, 2);
    // Column 3 is empty and takes the spare width, which keeps the label, field and stepper
    // together on the left.
    settings->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_startButton);
    // Both buttons get the width of the wider one, whatever the length of their translated titles.
    const int buttonWidth = std::max(m_cancelButton->sizeHint().width(), m_startButton->sizeHint().width());
    m_cancelButton->setMinimumWidth(buttonWidth);
    m_startButton->setMinimumWidth(buttonWidth);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panelHeaderView);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 12, 20, 20);
    body->addWidget(m_listPickerController, 1);
    body->addLayout(settings);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    return tab;
}

QWidget *VLGameController::buildGameTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(gameTab);
    m_questionProgressIndicator = new QProgressBar(tab);
    m_questionProgressIndicator->setObjectName(QStringLiteral("questionProgressIndicator"));
    // The value of this bar is the question number, so it starts at 1. With a maximum of 10,
    // question 1 shows an empty bar and question 10 a full one.
    m_questionProgressIndicator->setMinimum(1);
    m_questionProgressIndicator->setTextVisible(false);
    m_stopButton = buttonOf(QStringLiteral("stopButton"), QStringLiteral("Stop"), tab);
    m_contentView = new QWidget(tab);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_multipleChoiceView = new VLGameMultipleChoiceView(m_contentView);
    m_multipleChoiceView->setObjectName(QStringLiteral("multipleChoiceView"));
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_multipleChoiceView);

    m_countDownView = new VLScoreCountdownView(tab);
    m_countDownView->setObjectName(QStringLiteral("countDownView"));
    m_countDownView->setFixedSize(countdownSide, countdownSide);
    m_resultsTextView = new QLabel(tab);
    m_resultsTextView->setObjectName(QStringLiteral("resultsTextView"));
    m_resultsTextView->setAlignment(Qt::AlignCenter);
    m_resultsTextView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), verdictFontSize));
    m_resultsTextView->setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(m_resultsTextView);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(2);
    shadow->setColor(Qt::gray);
    m_resultsTextView->setGraphicsEffect(shadow);
    m_coverView = new QLabel(tab);
    m_coverView->setObjectName(QStringLiteral("coverView"));
    m_coverView->setFixedSize(countdownSide, countdownSide + 30);
    m_coverView->setAlignment(Qt::AlignCenter);
    m_percentField = new QLabel(QStringLiteral("0"), tab);
    m_percentField->setObjectName(QStringLiteral("percentField"));
    m_percentField->setAlignment(Qt::AlignCenter);
    m_scoreProgressIndicator = new QProgressBar(tab);
    m_scoreProgressIndicator->setObjectName(QStringLiteral("scoreProgressIndicator"));
    m_scoreProgressIndicator->setTextVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_questionProgressIndicator, 1);
    top->addWidget(m_stopButton);
    auto *side = new QVBoxLayout;
    side->addWidget(m_countDownView, 0, Qt::AlignHCenter);
    side->addWidget(m_resultsTextView);
    side->addWidget(m_coverView, 0, Qt::AlignHCenter);
    side->addStretch();
    side->addWidget(labelOf(QStringLiteral("_Score"), tab), 0, Qt::AlignHCenter);
    side->addWidget(m_percentField);
    side->addWidget(m_scoreProgressIndicator);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_contentView, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    return tab;
}

QWidget *VLGameController::buildResultsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(resultsTab);
    auto field = [tab](const QString &name) {
        auto *label = new QLabel(tab);
        label->setObjectName(name);
        label->setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), resultsFontSize));
        return label;
    };
    m_correctAnswersField = field(QStringLiteral("correctAnswersField"));
    m_totalAnswersField = field(QStringLiteral("totalAnswersField"));
    m_correctPointsField = field(QStringLiteral("correctPointsField"));
    m_totalPointsField = field(QStringLiteral("totalPointsField"));
    m_answersView = new VLScoreCountdownView(tab);
    m_answersView->setObjectName(QStringLiteral("answersView"));
    m_pointsView = new VLScoreCountdownView(tab);
    m_pointsView->setObjectName(QStringLiteral("pointsView"));
    for (VLScoreCountdownView *chart : {m_answersView, m_pointsView})
        chart->setFixedSize(chartSide, chartSide);
    m_gameSetupButton = buttonOf(QStringLiteral("gameSetupButton"), QStringLiteral("Game Setup"), tab);
    m_playAgainButton = buttonOf(QStringLiteral("playAgainButton"), QStringLiteral("Play Again"), tab);
    m_quitButton = buttonOf(QStringLiteral("quitButton"), QStringLiteral("Quit"), tab);
    // The three buttons share the width of the widest.
    int buttonWidth = 0;
    for (QPushButton *button : {m_gameSetupButton, m_playAgainButton, m_quitButton})
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());

    auto *figures = new QGridLayout;
    // Each entry keeps a caption together with its two figures and its chart, and the order of the
    // entries gives the grid rows.
    const struct
    {
        QString key;
        QLabel *correct;
        QLabel *total;
        VLScoreCountdownView *chart;
    } rows[] = {
        {QStringLiteral("_Correct_Answers"), m_correctAnswersField, m_totalAnswersField, m_answersView},
        {QStringLiteral("_Points"), m_correctPointsField, m_totalPointsField, m_pointsView},
    };
    int row = 0;
    for (const auto &line : rows) {
        figures->addWidget(labelOf(line.key, tab), row, 0);
        figures->addWidget(line.correct, row, 1, Qt::AlignRight);
        figures->addWidget(labelOf(QStringLiteral("_out_of"), tab), row, 2);
        figures->addWidget(line.total, row, 3);
        figures->addWidget(line.chart, row, 4);
        ++row;
    }
    figures->setColumnStretch(5, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_gameSetupButton, m_playAgainButton, m_quitButton}) {
        button->setMinimumWidth(buttonWidth);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(40, 40, 20, 20);
    layout->addLayout(figures);
    layout->addStretch();
    layout->addLayout(buttons);
    return tab;
}

QString VLGameController::currentTab() const
{
    // Gives the object name set by the page's builder, the same text that showTab() takes.
    return m_tabView->currentWidget() ? m_tabView->currentWidget()->objectName() : QString();
}

// Looks a page up by object name, so callers do not depend on the order in which build() adds the
// pages. A name that matches no page leaves the current one showing, with only the header height
// changed.
void VLGameController::showTab(const QString &name, qreal headerHeight)
{
    m_window->setGradientHeaderHeight(headerHeight);
    for (int index = 0; index < m_tabView->count(); ++index) {
        if (m_tabView->widget(index)->objectName() == name)
            m_tabView->setCurrentIndex(index);
    }
}

QStringList VLGameController::itemOids() const
{
    return m_listPickerController->itemOids();
}

// This is more than a query: it reads the picked items again and reloads the multiple-choice view
// with them and a fresh set of templates before asking whether they can make a quiz. Questions
// already in the view are replaced, so the check belongs to the setup page; start() loads the view
// again for the game.
bool VLGameController::isListValid()
{
    if (!m_document)
        return false;
    const QList<VLQuizQuestionTemplate> templates = m_document->questionTemplateArray();
    m_multipleChoiceView->reset(VLQuizItem::read(*m_document, itemOids(), templates), templates);
    return m_multipleChoiceView->isListValid();
}

void VLGameController::setListCount()
{
    // The count is tested first, so a list that is too short is turned down without reading its
    // items and templates.
    m_startButton->setEnabled(itemOids().size() >= minimumItemCount && isListValid());
}

void VLGameController::reset()
{
    // Both timers stop first; otherwise a pending tick or next question would carry on the old
    // round behind the setup page.
    m_questionTimer.stop();
    m_nextQuestionTimer.stop();
    m_listPickerController->setVlDocument(m_document);
    m_listPickerController->reset();
    // Hands each field's number, held within its range, to its stepper, so the settings of the
    // last round stay for the next one.
    m_numberOfQuestionsStepper->setValue(double(fieldValue(m_numberOfQuestionsField, m_numberOfQuestionsStepper)));
    m_questionTimeStepper->setValue(double(fieldValue(m_questionTimeField, m_questionTimeStepper)));
    // Comes after the picker's reset, because the start button depends on the items the picker
    // then holds.
    setListCount();
    showTab(startTab, setupHeaderHeight);
    m_countDownView->handleScore(pointsPerQuestion);
    m_countDownView->handlePercent(0);
}

void VLGameController::setup()
{
    reset();
}

void VLGameController::start()
{
    if (!m_document)
        return;
    // The two settings are fixed here for the whole round; later changes to the fields do not
    // touch it.
    m_numberOfQuestions = fieldValue(m_numberOfQuestionsField, m_numberOfQuestionsStepper);
    m_secondsPerQuestion = fieldValue(m_questionTimeField, m_questionTimeStepper);
    m_questionProgressIndicator->setMaximum(int(m_numberOfQuestions));
    // The counters are cleared before updateScoreBar(), which draws from two of them, and before
    // pickNextQuestion(), which counts on from m_questionNumber.
    m_score = 0;
    m_correctAnswers = 0;
    m_questionNumber = 0;
    m_totalPossibleScore = 0;
    updateScoreBar();
    m_questionProgressIndicator->setValue(1);
    m_percentField->setText(QStringLiteral("0"));
    // The game's own copy of the kind's templates carries its marks.
    const QList<VLQuizQuestionTemplate> templates = m_document->questionTemplateArray();
    m_multipleChoiceView->reset(VLQuizItem::read(*m_document, itemOids(), templates), templates);
    showTab(gameTab, 0);
    pickNextQuestion();
}

void VLGameController::pickNextQuestion()
{
    m_nextQuestionTimer.stop();
    // m_questionNumber counts the questions already asked. In a round of 10, the call after the
    // tenth finds 10 < 10 false and goes on to stop().
    if (m_questionNumber < m_numberOfQuestions) {
        m_coverView->clear();
        m_resultsTextView->clear();
        // The countdown is put back to full before the question timer starts; otherwise the first
        // tick would go on from what the last question left.
        m_countDownView->setPercent(100.0);
        m_countDownView->setInitialPercent(100);
        m_countDownView->setDifferential(0.0);
        m_countDownView->setInitialScore(pointsPerQuestion);
        m_countDownView->handleScore(pointsPerQuestion);
        if (m_multipleChoiceView->pickNextQuestion()) {
            // Counted only once the view has really produced a question, so a failed pick does not
            // raise the number that the score is measured against.
            m_questionNumber += 1;
            m_questionProgressIndicator->setValue(int(m_questionNumber));
            m_questionTimer.start(tickInterval);
            return;
        }
    }
    // Over, or no template can give another question: what was not asked counts as wrong.
    stop();
}

void VLGameController::tick()
{
    // Each tick takes the share of the question time that 100 ms stand for. With 15 seconds this
    // is 0.1 / 15, about 0.0067, so 150 ticks add up to 1. The lower bound of 1 keeps the divisor
    // from being zero.
    m_countDownView->handleDifferential(0.1 / double(std::max<qint64>(m_secondsPerQuestion, 1)));
    // Read after the step above, so the choice view gets the percentage of this tick and not of
    // the one before.
    m_multipleChoiceView->handlePercent(m_countDownView->percent());
    // With less than one point left, the view is told that time is up. The timer is not stopped
    // here; setAnswerIsCorrect() does that when a verdict arrives.
    if (m_countDownView->score() < 1)
        m_multipleChoiceView->timesUp();
}

void VLGameController::setAnswerIsCorrect(bool correct)
{
    // A running question timer means that a question is open. A second verdict on the same
    // question, or one that arrives after stop() or quit(), is dropped, so no question is scored
    // twice.
    if (!m_questionTimer.isActive())
        return;
    m_questionTimer.stop();
    m_resultsTextView->setText(correct ? QStringLiteral("%1!").arg(VLLocalizedString(QStringLiteral("Yes")))
                                       : VLLocalizedString(QStringLiteral("No")));
    if (correct) {
        // The points still on the countdown are the reward, so a quicker answer earns more. A
        // wrong answer adds nothing but still raises the possible total below.
        m_score += m_countDownView->score();
        m_correctAnswers += 1;
    }
    // Counts the questions asked so far, not the whole round, so the bar shows how well the player
    // has done up to now. The results page measures against the full round instead.
    m_totalPossibleScore = m_questionNumber * pointsPerQuestion;
    updateScoreBar();
    // Multiplied before dividing, because this is integer division and a score below the maximum
    // would otherwise give 0. If a question were worth 100 points, a score of 150 after two
    // questions would give 150 * 100 / 200 = 75.
    const qint64 percent = m_questionNumber < 1 ? 0 : m_score * 100 / (m_questionNumber * pointsPerQuestion);
    m_percentField->setText(QString::number(percent));
    showCover();
    // The verdict and the cover stay visible during this pause; pickNextQuestion() clears them.
    m_nextQuestionTimer.start(nextQuestionDelay);
}

void VLGameController::updateScoreBar()
{
    // A bar whose range is empty would show as busy: before the first verdict it stands empty.
    m_scoreProgressIndicator->setRange(0, int(std::max<qint64>(m_totalPossibleScore, 1)));
    // The range is set first, since QProgressBar ignores a value outside its current range.
    m_scoreProgressIndicator->setValue(int(m_score));
}

void VLGameController::showCover()
{
    // Shows the cover of the right answer, whether or not the player chose it. A missing item or
    // image data that cannot be read both end in a null image, which clears the view so that no
    // earlier cover remains.
    const VLItem *item = m_document ? m_document->itemForOid(m_multipleChoiceView->correctOid()) : nullptr;
    const QImage cover = item ? QImage::fromData(item->largestImageAvailable()) : QImage();
    if (cover.isNull()) {
        m_coverView->clear();
        return;
    }
    // Scaled to fit inside the 120 by 150 view without distortion: a cover of 600 by 900 becomes
    // 100 by 150.
    m_coverView->setPixmap(
        QPixmap::fromImage(cover.scaled(m_coverView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Ends a round both for the stop button and for pickNextQuestion() when no question follows.
// Stopping the timers first keeps a waiting next question from replacing the results page with a
// new countdown.
void VLGameController::stop()
{
    m_questionTimer.stop();
    m_nextQuestionTimer.stop();
    // The totals come from the chosen number of questions, not from those asked: a round of 10
    // stopped after 4 questions with 3 right shows 3 out of 10, which is 30 percent.
    handleCorrectAnswers(m_correctAnswers, m_numberOfQuestions, m_score, m_numberOfQuestions * pointsPerQuestion);
    showTab(resultsTab, 0);
}

void VLGameController::handleCorrectAnswers(
    qint64 correctAnswers, qint64 totalAnswers, qint64 correctPoints, qint64 totalPoints)
{
    // These charts stand for a percentage only, so their score text is switched off before the
    // values are set.
    for (VLScoreCountdownView *chart : {m_answersView, m_pointsView}) {
        chart->setShouldShowScore(false);
        chart->setFontSize(resultsFontSize);
    }
    // Worked out in floating point, so 1 of 3 gives about 33.3 and not 33. A total of zero gives 0
    // instead of a division by zero.
    m_answersPercent = totalAnswers > 0 ? double(correctAnswers) * 100.0 / double(totalAnswers) : 0;
    m_pointsPercent = totalPoints > 0 ? double(correctPoints) * 100.0 / double(totalPoints) : 0;
    // The default locale writes the figures with the digit grouping the user is used to.
    const QLocale locale;
    m_correctAnswersField->setText(locale.toString(correctAnswers));
    m_totalAnswersField->setText(locale.toString(totalAnswers));
    m_correctPointsField->setText(locale.toString(correctPoints));
    m_totalPointsField->setText(locale.toString(totalPoints));
    m_answersView->handlePercent(m_answersPercent);
    m_pointsView->handlePercent(m_pointsPercent);
}

void VLGameController::quit()
{
    // The controller can outlive the closed dialog, so the timers are stopped here; otherwise the
    // game would run on unseen.
    m_questionTimer.stop();
    m_nextQuestionTimer.stop();
    // Closes the dialog with result 0, which QDialog treats as rejected.
    if (m_window)
        m_window->done(0);
}
