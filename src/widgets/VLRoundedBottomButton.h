#pragma once

#include <QPushButton>

// A push button rounded at its bottom edge, painted by its cell; it is on while it is checked.
class VLRoundedBottomButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLRoundedBottomButton(QWidget *parent = nullptr);
    explicit VLRoundedBottomButton(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
