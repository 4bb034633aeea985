/*
 * Feeds the fuzzer's bytes to the vCard reader, whose result is dropped.
 */
#include "FuzzInput.h"
#include "platform/VLVCardReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VLVCardReader::read(VLFuzz::bytes(data, size));
    return 0;
}
