#pragma once

#include <QSlider>

// A horizontal slider with a given number of evenly spread tick marks, which need not match its
// steps, and the choice whether it stops only on them.
class VLTickSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VLTickSlider(QWidget *parent = nullptr);

    int numberOfTickMarks() const { return m_numberOfTickMarks; }
    bool allowsTickMarkValuesOnly() const { return m_allowsTickMarkValuesOnly; }

    void setNumberOfTickMarks(int count);
    // Recorded for the reader; with one mark per value, the whole-number steps stop on the marks.
    void setAllowsTickMarkValuesOnly(bool only) { m_allowsTickMarkValuesOnly = only; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numberOfTickMarks = 0;
    bool m_allowsTickMarkValuesOnly = false;
};
