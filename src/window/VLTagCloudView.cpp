/*
 * Paints tags at given frames and toggles the one under a click. Painting and hit testing share
 * one search: firstTagReaching() finds by bisection the first tag that can matter, and the walk
 * from there stops once m_tallest shows that later lines lie too low. This needs the tags in flow
 * order, and both setters work out m_tallest anew from the frames they take. A press remembers its
 * tag; a release on the same tag flips it and then emits tagClicked().
 */
#include "window/VLTagCloudView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/ApplicationCategory.h"
#include "widgets/VLTagButtonCell.h"

namespace {

constexpr qreal offTitleAlpha = 0.8;

} // namespace

VLTagCloudView::VLTagCloudView(QWidget *parent)
    : QWidget(parent)
{
    // The tags do not cover the whole view, so Qt must not assume that every pixel gets painted.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QColor VLTagCloudView::titleColor(bool on)
{
    const bool light = VLCategory::isLightAppearance();
    if (on)
        return light ? QColor(Qt::white) : QColor(Qt::black);
    QColor color = light ? QColor(Qt::black) : QColor(Qt::white);
    color.setAlphaF(offTitleAlpha);
    return color;
}

void VLTagCloudView::setTags(const QList<Tag> &tags)
{
    m_tags = tags;
    // The index belongs to the old list; without the reset, a release could toggle an unrelated
    // tag.
    m_pressed = -1;
    m_tallest = 0;
    for (const Tag &tag : std::as_const(m_tags))
        m_tallest = std::max(m_tallest, tag.frame.height());
    update();
}

void VLTagCloudView::setFrames(const QList<QRectF> &frames)
{
    m_tallest = 0;
    for (qsizetype index = 0; index < m_tags.size() && index < frames.size(); ++index) {
        m_tags[index].frame = frames.at(index);
        m_tallest = std::max(m_tallest, frames.at(index).height());
    }
    update();
}

void VLTagCloudView::setOn(int index, bool on)
{
    if (index < 0 || index >= m_tags.size() || m_tags.at(index).on == on)
        return;
    m_tags[index].on = on;
    // toAlignedRect() rounds outwards, and paintEvent() draws in the same rectangle, so the whole
    // tag is redrawn.
    update(m_tags.at(index).frame.toAlignedRect());
}

qsizetype VLTagCloudView::firstTagReaching(qreal y) const
{
    // The bottom edges never decrease in flow order: a line's values share theirs, and lines follow
    // one another downwards.
    const auto found
        = std::partition_point(m_tags.cbegin(), m_tags.cend(), [y](const Tag &tag) { return tag.frame.bottom() < y; });
    // Equals the number of tags when all of them end above y, and the callers' loops then do not
    // run.
    return found - m_tags.cbegin();
}

int VLTagCloudView::tagAt(const QPointF &point) const
{
    for (qsizetype index = firstTagReaching(point.y()); index < m_tags.size(); ++index) {
        const QRectF &frame = m_tags.at(index).frame;
        // Tags on a line differ in height, so one that starts below the point does not end the
        // search; a later, taller one may still reach up to it. With m_tallest 30 and the point at
        // 100, a bottom of 125 goes on (95) and one of 131 stops (101).
        if (frame.bottom() - m_tallest > point.y())
            break;
        if (frame.contains(point))
            return int(index);
    }
    return -1;
}

void VLTagCloudView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF exposed = event->rect();
    for (qsizetype index = firstTagReaching(exposed.top()); index < m_tags.size(); ++index) {
        const Tag &tag = m_tags.at(index);
        // Past the exposed area once even the tallest value of a line could not reach into it.
        if (tag.frame.bottom() - m_tallest > exposed.bottom())
            break;
        if (!tag.frame.intersects(exposed))
            continue;
        const QRect frame = tag.frame.toAlignedRect();
        VLTagButtonCell::drawWithFrame(painter, frame, tag.on, [&painter, &tag, &frame] {
            if (!tag.picture.isNull()) {
                const QSizeF size = tag.picture.deviceIndependentSize();
                const QPointF origin(
                    frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2);
                painter.drawImage(QRectF(origin, size), tag.picture);
                return;
            }
            painter.setFont(tag.font);
            painter.setPen(titleColor(tag.on));
            painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, tag.title);
        });
    }
}

void VLTagCloudView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Holds -1 when the press hits no tag, and the release then toggles nothing.
    m_pressed = tagAt(event->position());
}

void VLTagCloudView::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before the checks, so any release ends the press, even one of another button or off
    // the tag.
    m_pressed = -1;
    if (event->button() != Qt::LeftButton || pressed < 0 || tagAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setOn(pressed, !m_tags.at(pressed).on);
    Q_EMIT tagClicked(pressed);
}
