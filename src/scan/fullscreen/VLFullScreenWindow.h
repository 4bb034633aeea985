#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class VLFullScreenDetailView;
class VLFullScreenFetchGridView;
class VLFullScreenHistoryView;

// The full-screen scanning mode's window: frameless, black and above other windows, and able to
// take the keyboard so that its code field gets typing. It holds the mode's widgets and lays them
// out; VLFullScreenWindowController fills and drives them.
//
// Top row: the status line, and the close button at the right. Below it the pane of the scan mode
// (camera, Bluetooth scanner or code field) at the left, at the width the controller gives it, with
// the fetch grid beside it; then the cover and title of the item just added, and the strip of the
// covers added so far.
class VLFullScreenWindow : public QWidget
{
    Q_OBJECT

public:
    enum Pane { videoPane = 0, bluetoothPane = 1, codePane = 2 };

    explicit VLFullScreenWindow(QWidget *parent = nullptr);

    QStackedWidget *tabView() const { return m_tabView; }
    QWidget *videoMirrorView() const { return m_videoMirrorView; }
    QLabel *bluetoothImageView() const { return m_bluetoothImageView; }
    QLabel *codeLabel() const { return m_codeLabel; }
    QLineEdit *codeTextField() const { return m_codeTextField; }
    VLFullScreenFetchGridView *fetchGridView() const { return m_fetchGridView; }
    VLFullScreenDetailView *detailView() const { return m_detailView; }
    VLFullScreenHistoryView *historyView() const { return m_historyView; }
    QLabel *statusField() const { return m_statusField; }
    QToolButton *closeFullScreenButton() const { return m_closeFullScreenButton; }
    int tabViewWidth() const { return m_tabViewWidth; }

    void setTabViewWidth(int width);
    void layOut();

Q_SIGNALS:
    // Escape: the person leaves the mode, as with the close button.
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStackedWidget *m_tabView;
    QWidget *m_videoMirrorView;
    QLabel *m_bluetoothImageView;
    QWidget *m_codePane;
    QLabel *m_codeLabel;
    QLineEdit *m_codeTextField;
    VLFullScreenFetchGridView *m_fetchGridView;
    VLFullScreenDetailView *m_detailView;
    VLFullScreenHistoryView *m_historyView;
    QLabel *m_statusField;
    QToolButton *m_closeFullScreenButton;
    int m_tabViewWidth = 0;
};
