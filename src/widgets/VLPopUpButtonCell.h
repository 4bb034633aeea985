#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The painting of the borderless pop-up button: only the selected title and the up-down arrows, the
// arrows just after the title or pinned to the right edge. In HUD mode (on dark panels) the title is
// white and the arrows are the light ones. Tables paint their pop-up columns with it too.
class VLPopUpButtonCell
{
public:
    // Small bold type of the system font, 10 high.
    VLPopUpButtonCell();

    bool usingHUD() const { return m_usingHUD; }
    bool shouldPinArrows() const { return m_shouldPinArrows; }
    // Invalid while the mode's own colour is used.
    QColor textColor() const { return m_textColor; }
    QFont font() const { return m_font; }

    void setUsingHUD(bool usingHUD) { m_usingHUD = usingHUD; }
    void setShouldPinArrows(bool pin) { m_shouldPinArrows = pin; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setFont(const QFont &font) { m_font = font; }

    // The title's width in the cell's font plus 6, and 14 high, whatever the font. The title is
    // that of the selected item, empty when there is none.
    QSizeF cellSize(const QString &title) const;

    // The colour of the title, faint when disabled.
    QColor titleColor(bool enabled) const;
    QRectF titleRect(const QRectF &frame) const;
    // Where the arrows go: scaled to the title's line height less 4, their bottom edge just below it.
    QRectF arrowRect(const QRectF &frame, const QString &title) const;

    void drawWithFrame(QPainter &painter, const QRectF &frame, const QString &title, bool enabled) const;

private:
    QString arrowName() const;

    bool m_usingHUD = false;
    bool m_shouldPinArrows = false;
    QColor m_textColor;
    QFont m_font;
};
