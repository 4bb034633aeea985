/*
 * Hands the raw input to the reader and ignores the result.
 */
#include "FuzzInput.h"
#include "platform/VLBinaryPropertyListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VLBinaryPropertyListReader::read(VLFuzz::bytes(data, size));
    return 0;
}
