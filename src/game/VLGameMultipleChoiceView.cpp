/*
 * Shows one question at a time and lets it be judged once. pickNextQuestion takes a question from
 * the builder, fills the buttons and opens judging; from then on handlePercent may disable wrong
 * answers, until selectAnswer or timesUp reaches judge, which closes the question and emits
 * answerJudged. m_judged is the gate shared by these steps: while it is true, percentages and
 * picks have no effect. Button tags, positions in the question's answers and the entries of
 * m_liveAnswers are the same numbers.
 */
#include "game/VLGameMultipleChoiceView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"

namespace {

constexpr int margin = 10;
constexpr int questionHeight = 110;
constexpr int buttonHeight = 34;
constexpr int buttonGap = 6;
constexpr int textInset = 8;
constexpr qreal panelRadius = 10;
constexpr qreal answerFontSize = 13;
constexpr qreal rightAnswerFontSize = 20;

// The share of time left at which the fourth, third and second wrong answer goes.
constexpr struct
{
    // Wrong answers that must still be enabled for the step to apply, so each step can fire once
    // per question.
    qsizetype liveAnswers;
    double percent;
} eliminations[] = {{4, 80}, {3, 60}, {2, 40}};

QFont helvetica(qreal size, bool bold = false)
{
    return VLFont::fontWithName(bold ? QStringLiteral("Helvetica-Bold") : QStringLiteral("Helvetica"), size);
}

} // namespace

VLGameMultipleChoiceView::VLGameMultipleChoiceView(QWidget *parent)
    : QWidget(parent)
    , m_questionView(new QLabel(this))
{
    m_questionView->setObjectName(QStringLiteral("questionView"));
    m_questionView->setWordWrap(true);
    m_questionView->setAlignment(Qt::AlignCenter);
    m_questionView->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    for (int tag = 0; tag < int(m_answerMatrix.size()); ++tag) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("answer%1").arg(tag));
        button->setAutoDefault(false);
        button->setFont(helvetica(answerFontSize));
        connect(button, &QPushButton::clicked, this, [this, tag] { selectAnswer(tag); });
        m_answerMatrix[size_t(tag)] = button;
    }
    // With five buttons the height is 20 + 110 + 5 * 40 = 330; layOut ends the last button at 326,
    // so the column fits.
    setMinimumSize(360, margin * 2 + questionHeight + int(m_answerMatrix.size()) * (buttonHeight + buttonGap));
    layOut();
}

QPushButton *VLGameMultipleChoiceView::answerButton(int tag) const
{
    return tag >= 0 && tag < int(m_answerMatrix.size()) ? m_answerMatrix[size_t(tag)] : nullptr;
}

void VLGameMultipleChoiceView::reset(QList<VLQuizItem> items, QList<VLQuizQuestionTemplate> templates)
{
    m_builder.reset(std::move(items), std::move(templates));
    // No question is open yet, so clicks and percentages are ignored until pickNextQuestion
    // succeeds.
    m_judged = true;
}

bool VLGameMultipleChoiceView::pickNextQuestion()
{
    // On failure everything below is skipped, so the previous question and its verdict stay as
    // they are.
    std::optional<VLQuizQuestion> next = m_builder.nextQuestion();
    if (!next)
        return false;
    m_question = *next;
    m_liveAnswers.clear();
    for (int tag = 0; tag < int(m_answerMatrix.size()); ++tag) {
        if (tag != m_question.correctAnswer)
            m_liveAnswers << tag;
        QPushButton *button = m_answerMatrix[size_t(tag)];
        // The font goes first because setAnswerTitle measures the title with the button's own
        // font, and judge may have left a larger bold one.
        button->setFont(helvetica(answerFontSize));
        setAnswerTitle(button, m_question.answers.value(tag));
        // Undoes the disabling done by handlePercent and judge for the last question.
        button->setEnabled(true);
        button->setDown(false);
    }
    // The label already sits textInset inside the panel; the same inset is taken off again, so the
    // text is fitted to 78 of the label's 94 points of height.
    const QSize box = m_questionView->size() - QSize(2 * textInset, 2 * textInset);
    m_questionView->setFont(helvetica(fittingFontSize(m_question.question, box)));
    m_questionView->setText(m_question.question);
    m_judged = false;
    return true;
}

int VLGameMultipleChoiceView::fittingFontSize(const QString &text, const QSize &box)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setPlainText(text);
    auto fits = [&](int size) {
        document.setDefaultFont(helvetica(size));
        document.setTextWidth(box.width());
        // The height alone is not enough: a long word that cannot wrap leaves the height small but
        // pushes the ideal width past the box.
        return document.size().height() <= box.height() && document.idealWidth() <= box.width();
    };
    // No size above the box's height can fit, which ends the trials for any text.
    int size = 1;
    while (size <= box.height() && fits(size))
        size += 2;
    // The loop stops one step past the last size that fitted: if 1, 3 and 5 fit and 7 does not,
    // the result is 5. If even 1 fails, the subtraction gives -1 and the lower bound makes it 1.
    return std::max(1, size - 2);
}

void VLGameMultipleChoiceView::handlePercent(double percent)
{
    // The last wrong answer is left enabled, so the player still has two buttons to choose from
    // when time is short.
    if (m_judged || m_liveAnswers.size() < 2)
        return;
    percent = std::clamp(percent, 0.0, 100.0);
    for (const auto &step : eliminations) {
        // The count of live answers picks the step, so a jump in time is caught up one answer per
        // call. At 50 percent with four live, the first call leaves three (50 <= 80), the second
        // leaves two (50 <= 60), and a third does nothing because 50 > 40.
        if (m_liveAnswers.size() == step.liveAnswers && percent <= step.percent) {
            const int tag = m_liveAnswers.takeAt(m_builder.randomBelow(m_liveAnswers.size()));
            m_answerMatrix[size_t(tag)]->setEnabled(false);
            return;
        }
    }
}

void VLGameMultipleChoiceView::selectAnswer(int tag)
{
    judge(tag == m_question.correctAnswer);
}

void VLGameMultipleChoiceView::timesUp()
{
    // A button held down when the time ends is let go, so it does not stay drawn as pressed.
    for (QPushButton *button : m_answerMatrix)
        button->setDown(false);
    judge(false);
}

void VLGameMultipleChoiceView::judge(bool correct)
{
    if (m_judged)
        return;
    // Set before the signal, so a slot that calls back into the view cannot cause a second
    // verdict.
    m_judged = true;
    for (int tag = 0; tag < int(m_answerMatrix.size()); ++tag) {
        QPushButton *button = m_answerMatrix[size_t(tag)];
        const bool right = tag == m_question.correctAnswer;
        button->setFont(helvetica(right ? rightAnswerFontSize : answerFontSize, right));
        setAnswerTitle(button, m_question.answers.value(tag));
        // The right answer stays enabled and stands out from the greyed wrong ones; a click on it
        // now stops at the check above.
        if (!right)
            button->setEnabled(false);
    }
    // Emitted last, because a slot may go straight on to pickNextQuestion, whose new fonts and
    // states must not be overwritten here.
    Q_EMIT answerJudged(correct);
}

void VLGameMultipleChoiceView::setAnswerTitle(QPushButton *button, const QString &title)
{
    // The tooltip keeps the full title, as the button text may be cut with an ellipsis.
    button->setToolTip(title);
    button->setText(QFontMetrics(button->font()).elidedText(title, Qt::ElideRight, button->width() - 2 * textInset));
}

void VLGameMultipleChoiceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void VLGameMultipleChoiceView::layOut()
{
    const int width = this->width() - 2 * margin;
    m_questionView->setGeometry(
        margin + textInset, margin + textInset, width - 2 * textInset, questionHeight - 2 * textInset);
    // The gap under the panel is twice the one between buttons: 10 + 110 + 12 puts the first
    // button at 132.
    int top = margin + questionHeight + buttonGap * 2;
    for (QPushButton *button : m_answerMatrix) {
        button->setGeometry(margin, top, width, buttonHeight);
        top += buttonHeight + buttonGap;
    }
}

void VLGameMultipleChoiceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Edges and midpoints on whole points keep the outline crisp.
    const QRectF panel = QRectF(m_questionView->geometry().adjusted(-textInset, -textInset, textInset, textInset))
                             .adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = VLCategory::bezierPathWithRoundedRect(panel, panelRadius);
    VLCategory::linearGradientFillWithStartColor(path, painter, Qt::darkGray, Qt::black);
    painter.setPen(QPen(Qt::lightGray, 1.5));
    painter.drawPath(path);
}
