#pragma once

#include <QWidget>

// A determinate progress bar of our own drawing: a thin flat bar under 10 high, otherwise a rounded
// bar in the style of the sidebar's percent bar. The value always lies between 0 and the maximum.
class VLProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit VLProgressIndicator(QWidget *parent = nullptr);

    double doubleValue() const { return m_value; }
    double maxValue() const { return m_maximum; }

    // Limited to 0 and the maximum; with a maximum of 0 or less the value is 0.
    void setDoubleValue(double value);
    // Limits the present value to the new maximum.
    void setMaxValue(double maximum);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawThinBar(QPainter &painter, const QRectF &rect, bool light) const;
    void drawRoundedBar(QPainter &painter, bool light) const;
    // Whether the indicator has begun and not yet reached its maximum.
    bool isInProgress() const;

    double m_value = 0;
    double m_maximum = 100;
};
