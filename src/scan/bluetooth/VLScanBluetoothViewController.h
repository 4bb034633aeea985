#pragma once

#include <QWidget>
#include <chrono>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;

// The scan window's Bluetooth scanner panel. Page 0 of its two tab views offers the choice of a
// scanner; page 1 shows the scanner in use, with a glow that fades in and out. The scan window's
// watch decides which page shows and when the glow starts; the panel only draws.
class VLScanBluetoothViewController : public QWidget
{
    Q_OBJECT

public:
    enum Page { noScannerPage = 0, scannerPage = 1 };

    explicit VLScanBluetoothViewController(QWidget *parent = nullptr);

    QStackedWidget *bluetoothTabView() const { return m_bluetoothTabView; }
    QStackedWidget *bluetoothButtonTabView() const { return m_bluetoothButtonTabView; }
    QPushButton *bluetoothSelectButton() const { return m_bluetoothSelectButton; }
    QLabel *bluetoothStatusField() const { return m_bluetoothStatusField; }
    QLabel *onGlowView() const { return m_onGlowView; }
    QPropertyAnimation *onInGlowAnimation() const { return m_onInGlowAnimation; }
    QPropertyAnimation *onOutGlowAnimation() const { return m_onOutGlowAnimation; }

    void showPage(Page page);
    void showButtonPage(Page page);
    // One pulse: the glow fades in, then out; glowEnded() follows the fade-out.
    void startBluetoothAnimation();
    void stopBluetoothAnimation();
    bool isGlowing() const;

    // The length of each fade of the glow; the screenshots hold it still.
    static void setGlowDuration(std::chrono::milliseconds duration);
    static std::chrono::milliseconds glowDuration();

Q_SIGNALS:
    // The select button: the person wants to choose a scanner.
    void clickSelectBluetoothScannerButton();
    void glowEnded();

private:
    QStackedWidget *m_bluetoothTabView;
    QStackedWidget *m_bluetoothButtonTabView;
    QPushButton *m_bluetoothSelectButton;
    QLabel *m_bluetoothStatusField;
    QLabel *m_onGlowView;
    QGraphicsOpacityEffect *m_glowOpacity;
    QPropertyAnimation *m_onInGlowAnimation;
    QPropertyAnimation *m_onOutGlowAnimation;
};
