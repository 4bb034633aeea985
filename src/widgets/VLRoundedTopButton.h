#pragma once

#include <QPushButton>

// A push button rounded at its top edge, painted by its cell; it is on while it is checked.
class VLRoundedTopButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLRoundedTopButton(QWidget *parent = nullptr);
    explicit VLRoundedTopButton(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
