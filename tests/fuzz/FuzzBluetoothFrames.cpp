#include "FuzzInput.h"
#include "scan/bluetooth/VLBluetoothFrameReader.h"

// The first byte chooses how the rest is cut into chunks, as a serial line might deliver it; the
// frames must not depend on the cuts, and nothing may grow without bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned cutSeed = data[0];
    const QByteArray stream = VLFuzz::bytes(data + 1, size - 1);

    VLBluetoothFrameReader whole;
    const QList<VLBluetoothFrameReader::Frame> expected = whole.read(stream);

    VLBluetoothFrameReader cut;
    QList<VLBluetoothFrameReader::Frame> frames;
    qsizetype at = 0;
    for (unsigned turn = 0; at < stream.size(); ++turn) {
        const qsizetype length = 1 + qsizetype((cutSeed * (turn + 1) * 7u) % 37u);
        frames += cut.read(QByteArrayView(stream).sliced(at, std::min(length, stream.size() - at)));
        at += length;
        if (cut.bufferedSize() > VLBluetoothFrameReader::maximumFrameLength)
            abort();
    }
    if (frames != expected || cut.bufferedSize() != whole.bufferedSize())
        abort();
    for (const VLBluetoothFrameReader::Frame &frame : frames) {
        if (frame.validationCode.size() != 4 || frame.code.size() > VLBluetoothFrameReader::maximumFrameLength - 5)
            abort();
    }
    return 0;
}
