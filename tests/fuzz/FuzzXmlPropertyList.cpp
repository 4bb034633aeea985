/*
 * Feeds the fuzzer's bytes to the XML property list reader, whose result is dropped.
 */
#include "FuzzInput.h"
#include "platform/VLXmlPropertyListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VLXmlPropertyListReader::read(VLFuzz::bytes(data, size));
    return 0;
}
