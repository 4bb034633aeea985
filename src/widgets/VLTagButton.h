#pragma once

#include <QPushButton>

// A tag of the tag cloud as a pill-shaped push button; checkable when its owner makes it so, and then
// drawn inverted while checked.
class VLTagButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLTagButton(QWidget *parent = nullptr);
    explicit VLTagButton(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
