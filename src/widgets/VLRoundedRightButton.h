#pragma once

#include <QPushButton>

// A push button rounded on its right side and square on the left, to sit beside another as a
// pair: a light (or, in the dark look, dark) body under the usual title and icon.
class VLRoundedRightButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLRoundedRightButton(QWidget *parent = nullptr);
    explicit VLRoundedRightButton(const QString &title, QWidget *parent = nullptr);

    // The outline of the body: the bounds less 1 at the sides and 2 at the top and bottom.
    QPainterPath bodyPath() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
