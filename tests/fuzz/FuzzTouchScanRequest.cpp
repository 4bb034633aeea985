#include "FuzzInput.h"
#include "scan/VLTouchScanRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray target = VLFuzz::bytes(data, size);
    const std::optional<QString> code = VLTouchScanRequest::code(target);
    if (!code)
        return 0;
    // Only a scan request gives a code, and never a blank one.
    if (!target.contains(VLTouchScanRequest::pathMarker) || code->trimmed().isEmpty())
        abort();
    return 0;
}
