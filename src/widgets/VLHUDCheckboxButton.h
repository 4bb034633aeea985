#pragma once

#include <QPushButton>

// A check box on the dark floating panels: the state picture of VLHUDCheckboxButtonCell in a square
// at the left, the title in white beside it. It is a checkable push button.
class VLHUDCheckboxButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VLHUDCheckboxButton(QWidget *parent = nullptr);
    explicit VLHUDCheckboxButton(const QString &title, QWidget *parent = nullptr);

    // Whether the picture shows the state; without it the style's check box is drawn.
    bool showsState() const { return m_showsState; }
    void setShowsState(bool shows);

    // The square of the state picture: the button's height, at its left edge.
    QRect imageRect() const;
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_showsState = true;
};
