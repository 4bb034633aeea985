#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTextBrowser;
class VLUserDefaults;

// The About panel: the credits and "v" with the version. It fades in when shown and fades out
// when the person closes it, hiding once it is transparent; its place is kept in the settings under
// "AboutBox".
class VLAboutBoxController : public QWidget
{
    Q_OBJECT

public:
    static const QString frameAutosaveName;
    static constexpr int defaultFadeTickMilliseconds = 30;
    // A fade moves the opacity by this much per tick.
    static constexpr double fadeStep = 0.1;

    static VLAboutBoxController &sharedInstance();
    // The time between two steps of a fade, for every panel made from now on.
    static void setFadeTickInterval(int milliseconds);
    static int fadeTickInterval();

    explicit VLAboutBoxController(VLUserDefaults &defaults, QWidget *parent = nullptr);
    ~VLAboutBoxController() override;

    QTextBrowser *aboutBoxTextView() const { return m_aboutBoxTextView; }
    QLabel *versionNumberField() const { return m_versionNumberField; }

    // Closes the panel when it is shown, else brings it to the front fading in.
    void togglePanel();
    void beginFadingInWindow();
    // Fades the panel out, then hides it; returns at once.
    void beginFadingOutWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs the fade from the current opacity to the target, one step per tick.
    void fadeTo(double target);
    void saveFrame();

    VLUserDefaults &m_defaults;
    QTextBrowser *m_aboutBoxTextView = nullptr;
    QLabel *m_versionNumberField = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    bool m_fadingOut = false;
    bool m_frameRestored = false;
};
