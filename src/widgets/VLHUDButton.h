#pragma once

#include <QPushButton>

// A push button of the dark floating panels, drawn by VLHUDButtonCell.
class VLHUDButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLHUDButton(QWidget *parent = nullptr);
    explicit VLHUDButton(const QString &title, QWidget *parent = nullptr);

    // Where the title is drawn: the whole button.
    QRect titleRect() const { return rect(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
