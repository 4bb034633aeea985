/*
 * Holds one socket and the state that decides which of its signals are passed on.
 */
#pragma once

#include "net/VLBluetoothChannel.h"

class QBluetoothSocket;

// A serial line over an RFCOMM socket.
class VLRfcommChannel : public VLBluetoothChannel
{
    Q_OBJECT

public:
    explicit VLRfcommChannel(QObject *parent = nullptr);
    ~VLRfcommChannel() override;

    void open(const VLBluetoothService &service) override;
    bool write(const QByteArray &bytes) override;
    void close() override;

private:
    // Never goes back to idle, so a channel that failed or was closed cannot be opened again.
    enum class State { idle, opening, open, ended };

    void fail();

    QBluetoothSocket *m_socket = nullptr;
    State m_state = State::idle;
};
