/*
 * Collects bytes from STX to an end byte and splits each finished frame into code and validation
 * code. The buffer and the collecting flag live on between read() calls, so a frame may span
 * chunks.
 */
#include "scan/bluetooth/VLBluetoothFrameReader.h"

#include "foundation/StringCategory.h"

namespace {

constexpr qsizetype validationCodeLength = 4;

bool endsFrame(char byte)
{
    return byte == '\r' || byte == '\n' || byte == VLBluetoothFrameReader::endOfText;
}

} // namespace

QList<VLBluetoothFrameReader::Frame> VLBluetoothFrameReader::read(QByteArrayView chunk)
{
    QList<Frame> frames;
    for (const char byte : chunk) {
        // A new start drops what an unfinished frame held: the scanner has begun again.
        if (byte == startOfText) {
            m_buffer.clear();
            m_buffer.append(byte);
            m_collecting = true;
        } else if (!m_collecting) {
            continue;
        } else if (endsFrame(byte)) {
            // Collecting stops here, so the LF of a CR LF pair is skipped as a byte outside a
            // frame.
            endFrame(frames);
        } else if (m_buffer.size() >= maximumFrameLength) {
            // The size counts STX, so 255 bytes may follow it; one more drops the frame, and the
            // rest is skipped until the next STX.
            clear();
        } else {
            m_buffer.append(byte);
        }
    }
    return frames;
}

void VLBluetoothFrameReader::endFrame(QList<Frame> &frames)
{
    const QString frame = VLCategory::stringByTrimmingWhitespace(QString::fromLatin1(m_buffer));
    clear();
    // STX and the validation code at least.
    if (frame.size() < 1 + validationCodeLength)
        return;
    // STX followed by "12345ABCD" has size 10: the code is the 5 characters from index 1, "12345",
    // and the validation code is "ABCD".
    frames.append({frame.mid(1, frame.size() - 1 - validationCodeLength), frame.right(validationCodeLength)});
}

void VLBluetoothFrameReader::clear()
{
    m_buffer.clear();
    m_collecting = false;
}
