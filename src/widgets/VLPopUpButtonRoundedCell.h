#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The painting of the rounded pop-up button: a light (or, in the dark look, dark) capsule holding the
// selected title and the up-down arrows. The mini size is squared off on the left, to sit against a
// neighbour; HUD mode only chooses the light arrows.
class VLPopUpButtonRoundedCell
{
public:
    enum class ControlSize { Mini, Small, Regular };

    // Small bold type of the system font, 10 high, at the small size.
    VLPopUpButtonRoundedCell();

    bool usingHUD() const { return m_usingHUD; }
    ControlSize controlSize() const { return m_controlSize; }
    QFont font() const { return m_font; }

    void setUsingHUD(bool usingHUD) { m_usingHUD = usingHUD; }
    void setControlSize(ControlSize size) { m_controlSize = size; }
    void setFont(const QFont &font) { m_font = font; }

    QRectF bodyRect(const QRectF &frame) const;
    QRectF titleRect(const QRectF &frame) const;
    // The arrows scaled to the title's line height less 4, centred in the body's height.
    QRectF arrowRect(const QRectF &frame, const QString &title) const;

    // The title is that of the selected item, empty when there is none.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title, bool enabled) const;

private:
    QString arrowName() const;

    bool m_usingHUD = false;
    ControlSize m_controlSize = ControlSize::Small;
    QFont m_font;
};
