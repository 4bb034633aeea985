#pragma once

#include <QSlider>

// A slider on the dark floating panels, drawn by VLHUDSliderCell where the style places its groove and
// knob.
class VLHUDSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VLHUDSlider(QWidget *parent = nullptr);
    explicit VLHUDSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The groove, at most 5 pixels thick, centred across the style's groove.
    QRect barRect() const;
    // The largest square in the style's knob, centred in it.
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
