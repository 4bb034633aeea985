#pragma once

#include <QVariant>

class VLKeyedUnarchiver;

// The reader of an archived window layout of the first version, which nothing reads: always a placeholder.
class VLOLDLayout
{
public:
    static QVariant initWithCoder(VLKeyedUnarchiver &coder);
};
