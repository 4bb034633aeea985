#pragma once

#include <QSlider>

// A slider whose bar is the style's and whose knob is the program's own, pointing down.
class VLSlider : public QSlider
{
    Q_OBJECT

public:
    explicit VLSlider(QWidget *parent = nullptr);
    explicit VLSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Where the style puts the knob now.
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
