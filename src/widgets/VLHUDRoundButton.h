#pragma once

#include <QPushButton>

// A round button of the dark floating panels: a white ring (grey when disabled) around its title or
// icon, with a grey disc while it is held down.
class VLHUDRoundButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLHUDRoundButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
