#pragma once

#include <QImage>
#include <QWidget>

// A floating tool window in the dark look, white text on a near-black translucent background, with
// the window manager's title bar. It takes keyboard input like any window.
class VLHUDWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VLHUDWindow(QWidget *parent = nullptr);

    // The dark palette the window and its controls draw with.
    static QPalette hudPalette();

    // The drawn look of such a panel for a window of the size: a body with square top and rounded
    // bottom corners under a lighter 19-pixel title band with rounded top corners. The window itself
    // leaves the title bar to the window manager and does not paint it.
    static QImage sizedHUDBackground(const QSize &size);

    static constexpr int titleBandHeight = 19;
};
