#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Cuts the bytes a Bluetooth serial scanner sends into its frames. A frame begins with STX (0x02)
// and ends with CR, LF or ETX (0x03), none of which belongs to it; its last four characters are the
// validation code the scanner wants back, and what lies between STX and them is the code. Bytes
// become characters one for one (Latin-1). The bytes of one frame may come in any number of chunks,
// and one chunk may hold several frames.
class VLBluetoothFrameReader
{
public:
    struct Frame
    {
        QString code;
        QString validationCode;
        bool operator==(const Frame &other) const = default;
    };

    // The longest frame kept waiting for its end; a longer run of bytes is dropped.
    static constexpr qsizetype maximumFrameLength = 256;
    static constexpr char startOfText = 0x02;
    static constexpr char endOfText = 0x03;
    static constexpr char acknowledge = 0x06;

    // The frames that the chunk completes, in order. Bytes outside a frame are skipped; a frame too
    // short to hold a validation code is dropped.
    QList<Frame> read(QByteArrayView chunk);
    // Whether the reader holds the start of a frame whose end has not come yet.
    bool isCollecting() const { return m_collecting; }
    qsizetype bufferedSize() const { return m_buffer.size(); }
    void clear();

private:
    void endFrame(QList<Frame> &frames);

    QByteArray m_buffer;
    bool m_collecting = false;
};
