#pragma once

#include <QWidget>

class QProgressBar;

// What stands on the screen while a large library opens, from the moment it is asked for until the
// library's own window is up: a window named after the library whose bar fills as the library is
// read. At each step the window draws itself at once, without running the event loop.
class VLLibraryOpeningWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VLLibraryOpeningWindow(const QString &packagePath, QWidget *parent = nullptr);

    // Shows the window and waits, a short while at most, until the desktop has put it on the screen,
    // so that it is drawn before the open goes on.
    void showNow();
    // Step `done` of `steps` is done: the bar shows it at once.
    void showProgress(int done, int steps);
    // Every step is done.
    void showDone();

    QProgressBar *progressBar() const { return m_bar; }

private:
    QProgressBar *m_bar;
};
