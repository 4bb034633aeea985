/*
 * Paints a share of a circle as two complementary sectors with a number over them, and counts that
 * share down step by step. The percent sets the sectors' angle, while the number shows either the
 * score or the percent. A countdown needs the initial percent and score set first, as each step
 * works both values out afresh from them and the accumulated differential.
 */
#include "game/VLScoreCountdownView.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "foundation/VLFont.h"
#include "foundation/VLNumberFormatter.h"

namespace {

const VLNumberFormatter &percentFormatter()
{
    static const VLNumberFormatter formatter(QStringLiteral("#,##0.00%"));
    return formatter;
}

// The sector's angle in degrees, brought into 0..360.
double sweepOf(double percent)
{
    // As adding or taking away whole turns would, without a loop that a huge percent keeps busy;
    // whole turns above a full circle still draw it full.
    double angle = percent / 100.0 * 360.0;
    // 450 becomes 90, while 720 leaves a remainder of 0 and is put back to 360, since 0 would draw
    // as empty.
    if (angle > 360) {
        angle = std::fmod(angle, 360.0);
        if (angle == 0)
            angle = 360;
    } else if (angle < 0) {
        // fmod keeps the sign of its first operand, so -450 gives -90 and then 270.
        angle = std::fmod(angle, 360.0);
        if (angle < 0)
            angle += 360;
    }
    return angle;
}

} // namespace

VLScoreCountdownView::VLScoreCountdownView(QWidget *parent)
    : QWidget(parent)
    , m_gradientStartColor(Qt::darkBlue)
    , m_gradientEndColor(Qt::blue)
{
}

void VLScoreCountdownView::setGradientColors(const QColor &start, const QColor &end)
{
    m_gradientStartColor = start;
    m_gradientEndColor = end;
    update();
}

QString VLScoreCountdownView::numberText() const
{
    if (m_shouldShowScore)
        return QString::number(m_score);
    return percentFormatter().stringFromNumber(m_percent);
}

void VLScoreCountdownView::handleDifferential(double step)
{
    m_differential += std::max(step, 0.0);
    m_percent = (1.0 - m_differential) * double(m_initialPercent);
    // With an initial percent of 100, an initial score of 10 and a differential of 0.25, the
    // percent is 75 and the score 7. At 0.95 the score truncates to 0 and takes the remaining 5
    // percent with it.
    m_score = qint64(std::trunc((1.0 - m_differential) * double(m_initialScore)));
    if (m_percent <= 0 || m_score <= 0) {
        m_percent = 0;
        m_score = 0;
    }
    update();
}

void VLScoreCountdownView::handleScore(qint64 score)
{
    m_score = score;
    update();
}

void VLScoreCountdownView::handlePercent(double percent)
{
    m_percent = percent;
    update();
}

void VLScoreCountdownView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const double height = this->height();
    const double angle = sweepOf(m_percent);
    // The inset of 1 leaves room for the half of the 2 wide outline that falls outside the path.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPointF centre(width / 2, height / 2);
    const double radius = width / 2 - 1;
    const QRectF arcBounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    // Qt's angles run counter-clockwise from three o'clock as seen, so 90 degrees is the top.
    QPainterPath remaining;
    // A full share is a plain ellipse, because a sector of 360 degrees would also get a line from
    // the centre to the top when outlined.
    if (angle >= 360) {
        remaining.addEllipse(circle);
    } else if (angle > 0) {
        remaining.moveTo(centre);
        remaining.arcTo(arcBounds, 90, angle);
        remaining.closeSubpath();
    }
    if (!remaining.isEmpty())
        VLCategory::linearGradientFillWithStartColor(remaining, painter, m_gradientStartColor, m_gradientEndColor);

    QPainterPath passed;
    if (angle <= 0) {
        passed.addEllipse(circle);
    } else if (angle < 360) {
        passed.moveTo(centre);
        // The negative sweep runs clockwise from the top, so both sectors meet at the same edge.
        // At 25 percent the remaining one covers 90 degrees to nine o'clock and this one the other
        // 270.
        passed.arcTo(arcBounds, 90, -(360 - angle));
        passed.closeSubpath();
    }
    if (!passed.isEmpty()) {
        VLCategory::linearGradientFillWithStartColor(
            passed, painter, QColor::fromRgbF(0.5, 0.5, 0.5, 0.75), QColor::fromRgbF(0.5, 0.5, 0.5, 0.25));
    }

    // Outlined after both fills, so that the translucent grey does not tint the line.
    if (!remaining.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawPath(remaining);
    }

    if (!m_shouldShowNumber)
        return;
    const QString text = numberText();
    painter.setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), m_fontSize));
    const QRectF textBounds = painter.fontMetrics().boundingRect(text);
    // A rectangle of the text's size, centred in the widget: 40 wide text in a width of 100 moves
    // each side in by 30. Text larger than the widget makes it reach past the edges.
    const QRectF middle = QRectF(rect()).adjusted((width - textBounds.width()) / 2, (height - textBounds.height()) / 2,
        -(width - textBounds.width()) / 2, -(height - textBounds.height()) / 2);
    // A stepped shadow towards the lower right, then the number itself.
    const struct
    {
        int offset;
        double alpha;
    } shadows[] = {{3, 0.25}, {2, 0.5}, {1, 0.75}};
    // The faintest and farthest copy comes first, so the darker, nearer ones lie over it.
    for (const auto &shadow : shadows) {
        painter.setPen(QColor::fromRgbF(0, 0, 0, shadow.alpha));
        painter.drawText(middle.translated(shadow.offset, shadow.offset), Qt::AlignCenter, text);
    }
    painter.setPen(Qt::white);
    painter.drawText(middle, Qt::AlignCenter, text);
}
