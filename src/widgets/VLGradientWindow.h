#pragma once

#include <QWidget>

// A window with a bar of fixed height along its bottom edge, under buttons placed there.
class VLGradientWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VLGradientWindow(QWidget *parent = nullptr);

    // Sets the smallest size the user can give the window, each side at least 150.
    void setMinSize(const QSize &size);

    // Where the bottom bar is drawn.
    QRect bottomBarRect() const;

    static constexpr int bottomBarHeight = 26;

protected:
    void paintEvent(QPaintEvent *event) override;
};
