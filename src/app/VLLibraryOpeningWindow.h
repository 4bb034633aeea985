#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;

// What stands on the screen while a large library opens, from the moment it is asked for until the
// library's own window is up: a window named after the library whose bar fills as the library is
// read. At each step the window draws itself at once; between them, and within the long ones, the
// event loop runs, so that the window can be moved, or closed to cancel the open. Meanwhile it is
// the only window that takes input, so nothing else starts while the library is half read.
class VLLibraryOpeningWindow : public QWidget
{
    Q_OBJECT

public:
    explicit VLLibraryOpeningWindow(const QString &packagePath, QWidget *parent = nullptr);

    // Shows the window and waits, a short while at most, until the desktop has put it on the screen,
    // so that it is drawn before the open goes on.
    void showNow();
    // Step `done` of `steps` is done, or under way: the bar shows it at once, and as answer() does.
    bool showProgress(int done, int steps);
    // The step under way goes on: the event loop runs when it has not for a while. False once the
    // window was closed: the open is to be cancelled.
    bool answer();
    // Every step is done.
    void showDone();

    QProgressBar *progressBar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QProgressBar *m_bar;
    QElapsedTimer m_sinceEvents;
    bool m_closed = false;
};
