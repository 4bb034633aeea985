#pragma once

#include <QByteArray>
#include <QVariant>

// Reads a binary property list ("bplist00") into the values VLPropertyList describes. Every offset,
// length and reference is checked against the data, so a truncated or crafted file gives nothing
// instead of a crash, a hang or a partial value.
class VLBinaryPropertyListReader
{
public:
    static QVariant read(const QByteArray &data);
};
