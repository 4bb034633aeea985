/*
 * Turns a mouse press into steps of the value. The press marks one half in the cell, steps once
 * and starts the timer; each timeout steps again for the marked half, and the release stops the
 * timer and clears both marks. The marks thus decide both the painting and the direction, and must
 * be set before step() runs.
 */
#include "widgets/VLStepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Shared by all steppers, not kept for each one.
int autoRepeatDelay = 500;
int autoRepeatInterval = 100;

} // namespace

VLStepper::VLStepper(QWidget *parent)
    : QWidget(parent)
{
    connect(&m_repeatTimer, &QTimer::timeout, this, [this] {
        // The first wait is the delay, later ones the interval: with 500 and 100, steps come at
        // about 0, 500, 600 and 700 ms.
        m_repeatTimer.setInterval(autoRepeatInterval);
        step();
    });
}

QSize VLStepper::sizeHint() const
{
    return QSize(19, 27);
}

void VLStepper::setValue(double value)
{
    const double limited = std::clamp(value, m_minimum, m_maximum);
    if (limited == m_value)
        return;
    m_value = limited;
    Q_EMIT valueChanged(m_value);
}

void VLStepper::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    // std::clamp in setValue() needs a maximum that is not below the minimum.
    m_maximum = std::max(minimum, maximum);
    // Pulls the value into the new limits: 59 under a range of 0 to 23 becomes 23, and the change
    // is signalled.
    setValue(m_value);
}

void VLStepper::setAutoRepeatTimes(int delayMilliseconds, int intervalMilliseconds)
{
    autoRepeatDelay = std::max(0, delayMilliseconds);
    autoRepeatInterval = std::max(1, intervalMilliseconds);
}

void VLStepper::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    m_cell.drawInteriorWithFrame(painter, rect(), isEnabled());
}

void VLStepper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The dividing line itself belongs to the upper half.
    const QPointF point = event->position();
    const bool upper = point.y() <= height() / 2.0;
    m_cell.setClickingTop(upper);
    m_cell.setClickingBottom(!upper && point.y() <= height());
    step();
    m_repeatTimer.start(autoRepeatDelay);
    repaint();
}

void VLStepper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_repeatTimer.stop();
    m_cell.setClickingTop(false);
    m_cell.setClickingBottom(false);
    repaint();
}

void VLStepper::step()
{
    if (m_cell.clickingTop())
        setValue(m_value + m_increment);
    else if (m_cell.clickingBottom())
        setValue(m_value - m_increment);
}
