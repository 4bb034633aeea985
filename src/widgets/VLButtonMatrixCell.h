#pragma once

#include <QRect>
#include <QString>

class QPainter;
class VLButtonMatrix;

// One button of a button matrix: a title, an on or off state and whether it can be used. The matrix
// lays its cells out and each cell paints itself in the frame the matrix gives it.
class VLButtonMatrixCell
{
public:
    virtual ~VLButtonMatrixCell() = default;

    QString title() const { return m_title; }
    bool isOn() const { return m_on; }
    bool isEnabled() const { return m_enabled; }

    void setTitle(const QString &title) { m_title = title; }
    void setOn(bool on) { m_on = on; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    virtual void drawWithFrame(QPainter &painter, const QRect &frame, const VLButtonMatrix &matrix) const = 0;

private:
    QString m_title;
    bool m_on = false;
    bool m_enabled = true;
};
