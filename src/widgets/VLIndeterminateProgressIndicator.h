#pragma once

#include <QLineF>
#include <QWidget>

class QTimer;

// A spinner: a circle with a line through its centre that turns 30 degrees clockwise on every tick of
// its timer. It is shown only while it spins.
class VLIndeterminateProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    // Hidden and still.
    explicit VLIndeterminateProgressIndicator(QWidget *parent = nullptr);

    bool isSpinning() const { return m_spinning; }
    // The running timer; nullptr while still.
    QTimer *animationTimer() const { return m_timer; }
    // Seconds between ticks, 1/24 unless set.
    double delay() const { return m_delay; }
    // The position of the line, 0 to 11.
    unsigned counter() const { return m_counter; }

    void setDelay(double seconds);
    // Taken modulo 12.
    void setCounter(unsigned counter);

    // Shows the spinner and starts its timer; a spinner that already turns keeps its one timer.
    void startAnimation();
    // Hides the spinner and ends its timer; the line stays where it is until the spinner draws while
    // still.
    void stopAnimation();

    // The line for a counter in a widget of a size, as the user sees it (y grows downwards); the
    // shadow's is one lower.
    static QLineF lineForCounter(unsigned counter, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    bool m_spinning = false;
    QTimer *m_timer = nullptr;
    double m_delay = 1.0 / 24.0;
    unsigned m_counter = 0;
};
