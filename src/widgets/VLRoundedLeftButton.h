#pragma once

#include <QPushButton>

// A push button rounded on its left side and square on the right, to sit beside another as a
// pair: a light (or, in the dark look, dark) body under the usual title and icon.
class VLRoundedLeftButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLRoundedLeftButton(QWidget *parent = nullptr);
    explicit VLRoundedLeftButton(const QString &title, QWidget *parent = nullptr);

    // The outline of the body: the bounds less 1 at the sides and 2 at the top and bottom.
    QPainterPath bodyPath() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
