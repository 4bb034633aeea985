/*
 * Shows a date pattern as a label and turns left clicks into steps through the precisions. A click
 * asks the delegate for permission, updates the field, then reports the new value. Entering and
 * leaving with the pointer set and clear the rollover path, and that path is the single hover
 * state: painting draws the capsule and picks the text colour by whether it is empty.
 */
#include "widgets/VLDateFormatSelectTextField.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "foundation/ApplicationCategory.h"
#include "foundation/BezierPathCategory.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLFont.h"
#include "widgets/VLDateFormatSelectTextFieldDelegate.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr qint64 yearDateBit = 2;
constexpr qreal capsuleAlpha = 0.8;
constexpr qreal capsuleLineWidth = 0.5;
constexpr qreal dimmedTextAlpha = 0.4;
constexpr qreal hintFontSize = 11;

QColor capsuleColor(VLNamedColors::Name name)
{
    QColor color = VLNamedColors::color(name);
    color.setAlphaF(float(capsuleAlpha));
    return color;
}

} // namespace

VLDateFormatSelectTextField::VLDateFormatSelectTextField(QWidget *parent)
    : QLabel(parent)
{
    setFont(VLFont::systemFontOfSize(hintFontSize));
    setAlignment(Qt::AlignCenter);
}

bool VLDateFormatSelectTextField::canEdit()
{
    if (!m_delegate)
        return true;
    // Asked afresh at each click, pointer entry and text colour choice, so the owner's answer may
    // change at any time without notifying the field.
    return m_delegate->canEditDateFormatTextField(this).value_or(true);
}

QColor VLDateFormatSelectTextField::textColor()
{
    QColor color = VLNamedColors::color(VLNamedColors::Name::SecondaryLabel);
    // With the capsule showing, the text needs to contrast with the capsule instead of the window:
    // white in the light look, black in the dark one.
    if (!m_rolloverPath.isEmpty())
        color = VLCategory::isLightAppearance() ? QColor(Qt::white) : QColor(Qt::black);
    if (!canEdit())
        color.setAlphaF(float(dimmedTextAlpha));
    return color;
}

// Does not tell the delegate, so an owner can load a stored precision through it without getting a
// message back.
void VLDateFormatSelectTextField::handleDateBit(qint64 dateBit)
{
    m_dateBit = dateBit;
    setText(VLDateUtil::standardDateFormatStringForDateBit(dateBit));
}

void VLDateFormatSelectTextField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The click is the field's own: it never starts editing, and a refused one goes nowhere else.
    event->accept();
    if (!canEdit())
        return;
    // Stored precisions outside 0 to 2 start again at the full date.
    const qint64 next = m_dateBit < yearDateBit && m_dateBit + 1 >= 0 ? m_dateBit + 1 : 0;
    // The cycle runs 0, 1, 2, 0; a stored 7 or -3 goes to 0. The field is updated before the
    // delegate hears of it, so dateBit() already returns the new value inside that call.
    handleDateBit(next);
    if (m_delegate)
        m_delegate->setDateBit(next, this);
}

void VLDateFormatSelectTextField::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (!canEdit())
        return;
    // The path stays empty when changes are refused, so such a field shows no hover effect.
    m_rolloverPath = capsule();
    update();
}

void VLDateFormatSelectTextField::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    // This merely schedules a repaint, which runs after the path below has been cleared.
    update();
    m_rolloverPath = QPainterPath();
}

void VLDateFormatSelectTextField::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (!m_rolloverPath.isEmpty()) {
        const bool light = VLCategory::isLightAppearance();
        const QColor dark = capsuleColor(VLNamedColors::Name::DarkGray);
        const QColor pale = capsuleColor(VLNamedColors::Name::LightGray);
        // The capsule's first colour belongs at the top of the field, where the shared fill ends.
        const QColor top = light ? dark : pale;
        const QColor bottom = light ? pale : dark;
        painter.setRenderHint(QPainter::Antialiasing);
        VLCategory::linearGradientFillWithStartColor(m_rolloverPath, painter, bottom, top);
        painter.setPen(QPen(light ? QColor(Qt::black) : QColor(Qt::white), capsuleLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_rolloverPath);
    }
    drawFrame(&painter);
    // A copy, so the colour applies to this drawing and the widget's own palette stays as it was.
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText, textColor());
    const int inset = margin();
    // QLabel's own painting is not called, so its margin, alignment and right-to-left mirroring
    // are applied here.
    style()->drawItemText(&painter, contentsRect().adjusted(inset, inset, -inset, -inset),
        int(QStyle::visualAlignment(layoutDirection(), alignment())), textPalette, isEnabled(), text(),
        QPalette::WindowText);
}

QPainterPath VLDateFormatSelectTextField::capsule() const
{
    const qreal w = width();
    const qreal r = height() / 2.0;
    QPainterPath path;
    path.moveTo(r, 0);
    // Positive sweeps run anticlockwise: this arc goes from the top round the left to the bottom,
    // the next from the bottom round the right to the top. At 100 by 20 the radius is 10 and the
    // right circle starts at x 80. The joining line makes the bottom edge, closing the path the
    // top one.
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 90, 180);
    path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 270, 180);
    path.closeSubpath();
    return path;
}
