#include "widgets/VLIndeterminateProgressIndicator.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "widgets/VLNamedColors.h"

namespace {

constexpr unsigned positions = 12;
constexpr qreal inset = 3;
constexpr qreal strokeWidth = 3;
constexpr qreal cos30 = 0.866;

// The centre circle's rectangle: as high as c, at its left when c is wider than high.
QRectF circleRect(const QRectF &c)
{
    const qreal side = std::min(c.width(), c.height());
    return QRectF(c.x(), c.center().y() - side / 2, side, side);
}

} // namespace

VLIndeterminateProgressIndicator::VLIndeterminateProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

void VLIndeterminateProgressIndicator::setDelay(double seconds)
{
    m_delay = seconds;
    if (m_timer)
        m_timer->setInterval(int(std::lround(m_delay * 1000)));
}

void VLIndeterminateProgressIndicator::setCounter(unsigned counter)
{
    m_counter = counter % positions;
    update();
}

void VLIndeterminateProgressIndicator::startAnimation()
{
    m_spinning = true;
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &VLIndeterminateProgressIndicator::advance);
    }
    // A timer that runs already goes on; only the interval follows the present delay.
    m_timer->setInterval(int(std::lround(m_delay * 1000)));
    if (!m_timer->isActive())
        m_timer->start();
    show();
}

void VLIndeterminateProgressIndicator::stopAnimation()
{
    hide();
    m_spinning = false;
    delete m_timer;
    m_timer = nullptr;
}

// The counter moves on the timer's ticks only: Qt paints more often than that, for exposure and
// resizing, and those paints must not turn the line.
void VLIndeterminateProgressIndicator::advance()
{
    m_counter = (m_counter + 1) % positions;
    repaint();
}

QLineF VLIndeterminateProgressIndicator::lineForCounter(unsigned counter, const QSizeF &size)
{
    // The drawing is laid out with y growing upwards and mirrored once here, so that the line turns
    // clockwise as the user sees it.
    const QRectF c = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    const qreal radius = c.height() / 2;
    const qreal cx = c.x() + std::min(c.width(), c.height()) / 2;
    const qreal cy = c.y() + c.height() / 2;
    QLineF upward;
    switch (counter % 6) {
    case 0:
        upward = QLineF(cx, c.height() + 2, cx, c.y() - 1);
        break;
    case 1:
        upward = QLineF(cx + 0.5 * radius, cy + cos30 * radius, cx - 0.5 * radius, cy - cos30 * radius);
        break;
    case 2:
        upward = QLineF(cx + cos30 * radius, cy + 0.5 * radius, cx - cos30 * radius, cy - 0.5 * radius);
        break;
    case 3:
        upward = QLineF(c.x(), cy, c.x() + c.width(), cy);
        break;
    case 4:
        upward = QLineF(cx - cos30 * radius, cy + 0.5 * radius, cx + cos30 * radius, cy - 0.5 * radius);
        break;
    default:
        upward = QLineF(cx - 0.5 * radius, cy + cos30 * radius, cx + 0.5 * radius, cy - cos30 * radius);
        break;
    }
    const qreal height = size.height();
    return QLineF(upward.x1(), height - upward.y1(), upward.x2(), height - upward.y2());
}

void VLIndeterminateProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!m_spinning) {
        m_counter = 0;
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF c = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QLineF line = lineForCounter(m_counter, size());
    const QPointF shadowOffset(0, 1);

    painter.setPen(QPen(VLNamedColors::color(VLNamedColors::Name::TertiaryLabel), strokeWidth));
    painter.drawLine(line.translated(shadowOffset));
    painter.drawEllipse(circleRect(c.translated(shadowOffset)));

    painter.setPen(QPen(VLNamedColors::color(VLNamedColors::Name::Label), strokeWidth));
    painter.drawLine(line);
    painter.drawEllipse(circleRect(c));
}
