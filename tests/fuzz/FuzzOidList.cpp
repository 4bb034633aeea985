#include "FuzzInput.h"
#include "model/VLOidArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList oids = VLOidArray::fromData(VLFuzz::bytes(data, size));
    // What was read is written again the way a save writes it, and must read back the same.
    if (VLOidArray::fromData(VLOidArray::toData(oids)) != oids)
        abort();
    return 0;
}
