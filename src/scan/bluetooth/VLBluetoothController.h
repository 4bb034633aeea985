#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "net/VLBluetoothChannel.h"
#include "scan/bluetooth/VLBluetoothFrameReader.h"

class QMessageBox;
class QWidget;
class VLBluetoothHost;
class VLBluetoothScannerChooser;

// The program's one connection to a Bluetooth barcode scanner that offers a serial service. The
// person chooses the scanner's service; while anyone listens (the scan window's Bluetooth panel,
// multiple add) the channel to it is kept open, and reopened every few seconds after the scanner
// closed it. Each frame the scanner sends is posted as "VLBluetoothScanComplete" with the
// controller as object and {"code", "validationCode"}; whoever takes the code acknowledges it with
// codeWasReceivedSuccessfully(), which the scanner waits for.
//
// Everything runs on the main thread; opening the channel never waits for the scanner.
class VLBluetoothController : public QObject
{
    Q_OBJECT

public:
    enum class State { noScanner, chosen, connected, reconnecting };

    static const QString scanCompleteNotification;

    // The program's controller over the machine's Bluetooth, made on first use.
    static VLBluetoothController &sharedInstance();
    // A controller over the host, which must outlive it (tests give fakes).
    explicit VLBluetoothController(VLBluetoothHost &host, QObject *parent = nullptr);
    ~VLBluetoothController() override;

    // --- Choosing the scanner ---------------------------------------------------------------------
    // The machine has a Bluetooth host controller.
    bool isBluetoothScanningAllowed() const;
    // Opens the chooser over the window; a failed or cancelled choice ends in a warning alert.
    void selectBluetoothDevice(QWidget *parent = nullptr);
    // Takes the service as the scanner: true when it can be opened as a serial line. A service
    // without an RFCOMM channel clears the choice and answers false.
    bool chooseService(const VLBluetoothService &service);
    const std::optional<VLBluetoothService> &device() const { return m_device; }
    // The chooser or the alert while one is open, for tests to answer.
    VLBluetoothScannerChooser *chooser() const;
    QMessageBox *alert() const;

    // --- The connection ---------------------------------------------------------------------------
    State state() const;
    bool isConnected() const { return m_connected; }
    // An open of the channel was asked and has not answered yet.
    bool isOpening() const { return m_channel && !m_connected; }
    // The reconnection timer runs: the scanner closed the line and it is being reopened.
    bool isReconnecting() const { return m_reconnectTimer.isActive(); }
    bool shouldReconnect() const { return m_shouldReconnect; }
    // Whether a channel the scanner closes is opened again.
    void setShouldReconnect(bool reconnect);
    // Opens the channel to the chosen scanner unless it is open or opening; nothing without a choice.
    // A failed open is silent: a running reconnection simply tries again.
    void startConnection();
    // Stops the reconnection and closes the channel; the choice stays.
    void endConnection();

    // Counted use: the first begin turns reconnection on and opens the channel, the last end turns
    // it off and closes it.
    void beginUse();
    void endUse();
    int users() const { return m_users; }

    // --- Frames and acknowledgements --------------------------------------------------------------
    void handleData(const QByteArray &chunk);
    // Sends the validation code and ACK to the scanner; a failed write is neither told nor repeated.
    void codeWasReceivedSuccessfully(const QString &validationCode);
    bool sendThisBuffer(const QByteArray &bytes);
    QString validationCode() const { return m_validationCode; }
    const VLBluetoothFrameReader &frameReader() const { return m_reader; }

    // The pause between attempts to reopen a closed channel; tests shorten it.
    static void setReconnectInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds reconnectInterval();

Q_SIGNALS:
    // The chosen scanner changed (chosen, replaced or cleared).
    void deviceChanged();
    void stateChanged();

private:
    void chooserFinished(int result);
    void showUnavailableAlert(QWidget *parent);
    void channelOpened();
    void channelFailed();
    void channelClosed();
    void dropChannel();

    VLBluetoothHost &m_host;
    std::optional<VLBluetoothService> m_device;
    VLBluetoothChannel *m_channel = nullptr;
    bool m_connected = false;
    bool m_shouldReconnect = false;
    int m_users = 0;
    QTimer m_reconnectTimer;
    VLBluetoothFrameReader m_reader;
    QString m_validationCode;
    QPointer<VLBluetoothScannerChooser> m_chooser;
    QPointer<QMessageBox> m_alert;
};
