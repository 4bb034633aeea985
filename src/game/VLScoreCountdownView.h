#pragma once

#include <QColor>
#include <QWidget>

// A share drawn as a circle: the part that remains coloured with the library's gradient and
// outlined, the part that has passed in grey, and a number in the middle with a stepped shadow.
// The quiz counts a question down with it (the number is the points still to be won) and shows the
// results' two percentages with it.
class VLScoreCountdownView : public QWidget
{
    Q_OBJECT

public:
    explicit VLScoreCountdownView(QWidget *parent = nullptr);

    bool shouldShowScore() const { return m_shouldShowScore; }
    bool shouldShowNumber() const { return m_shouldShowNumber; }
    qint64 initialPercent() const { return m_initialPercent; }
    qint64 initialScore() const { return m_initialScore; }
    qint64 score() const { return m_score; }
    double differential() const { return m_differential; }
    double percent() const { return m_percent; }
    double fontSize() const { return m_fontSize; }
    QColor gradientStartColor() const { return m_gradientStartColor; }
    QColor gradientEndColor() const { return m_gradientEndColor; }
    // The number as drawn: the score, or the percent as a percentage with two decimals.
    QString numberText() const;

    // These setters do not redraw.
    void setShouldShowScore(bool show) { m_shouldShowScore = show; }
    void setShouldShowNumber(bool show) { m_shouldShowNumber = show; }
    void setInitialPercent(qint64 percent) { m_initialPercent = percent; }
    void setInitialScore(qint64 score) { m_initialScore = score; }
    void setDifferential(double differential) { m_differential = differential; }
    void setPercent(double percent) { m_percent = percent; }
    void setFontSize(double size) { m_fontSize = size; }
    // The library's sidebar gradient, start colour at the bottom.
    void setGradientColors(const QColor &start, const QColor &end);

    // One step of the countdown: the elapsed share grows by the step (a negative one counts as 0)
    // and the percent and score follow; both are 0 once either would be.
    void handleDifferential(double step);
    void handleScore(qint64 score);
    void handlePercent(double percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shouldShowScore = true;
    bool m_shouldShowNumber = true;
    qint64 m_initialPercent = 0;
    qint64 m_initialScore = 0;
    qint64 m_score = 0;
    double m_differential = 0;
    double m_percent = 0;
    double m_fontSize = 48;
    QColor m_gradientStartColor;
    QColor m_gradientEndColor;
};
