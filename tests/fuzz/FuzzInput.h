#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every harness shares. A harness is one function, LLVMFuzzerTestOneInput, that answers 0;
// it calls the reader under test and stops the process (abort) where the reader answers something
// its own contract rules out, so the fuzzer reports that input too.
namespace VLFuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace VLFuzz
