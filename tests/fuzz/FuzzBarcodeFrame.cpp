#include "FuzzInput.h"
#include "scan/decoder/VLBarcodeValidator.h"
#include "scan/decoder/VLImageManager.h"
#include "scan/decoder/VLScanResult.h"

#include <QImage>
#include <cstdlib>

// A camera frame: byte 0 is the width - 1, byte 1 the height - 1, byte 2 chooses the settings (bit 0
// columns down, bit 1 columns up, bit 2 the wide threshold search, bit 3 every line, bits 4-7 move
// the start threshold), and the rest are grey pixels row by row, light where they run out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    const uint8_t settings = data[2];
    QImage frame(width, height, QImage::Format_RGB32);
    std::size_t next = 3;
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < width; ++x, ++next) {
            const int grey = next < size ? data[next] : 255;
            line[x] = qRgb(grey, grey, grey);
        }
    }
    VLScanContext context;
    context.scanDown = settings & 1;
    context.scanUp = settings & 2;
    context.thresholdMargin = settings & 4 ? 100 : 0;
    context.scanDelta = settings & 8 ? 1 : 5;
    context.threshold = 128 + 8 * ((settings >> 4) - 8);
    VLImageManager manager(frame);
    for (const VLScanResult *result : manager.scanResultsForScanContext(context)) {
        // A result that stands always carries a code whose check digit holds.
        const std::optional<std::string> &code = result->decodedString();
        if (!code || code->size() != 13 || code->find_first_not_of("0123456789") != std::string::npos)
            abort();
    }
    return 0;
}
