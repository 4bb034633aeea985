#pragma once

#include <QTimer>
#include <QWidget>

#include "widgets/VLStepperCell.h"

// A stepper: a press on its upper half raises the value by the increment, one on its lower half
// lowers it, within the minimum and the maximum; held down, it repeats. The pressed half is drawn
// inverted until the button is let go.
class VLStepper : public QWidget
{
    Q_OBJECT

public:
    explicit VLStepper(QWidget *parent = nullptr);

    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double increment() const { return m_increment; }
    const VLStepperCell &cell() const { return m_cell; }

    QSize sizeHint() const override;

    // The value limited to the minimum and the maximum; the change signal comes only when it differs.
    void setValue(double value);
    // A maximum below the minimum is taken as the minimum.
    void setRange(double minimum, double maximum);
    void setIncrement(double increment) { m_increment = increment; }

    // How long a press waits before it repeats, and how often it then repeats, in milliseconds.
    static void setAutoRepeatTimes(int delayMilliseconds, int intervalMilliseconds);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void step();

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 59;
    double m_increment = 1;
    VLStepperCell m_cell;
    QTimer m_repeatTimer;
};
