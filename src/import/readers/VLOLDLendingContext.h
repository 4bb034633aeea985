#pragma once

#include <QVariant>

class VLKeyedUnarchiver;

// The reader of an archived loan of the first version: to whom (name and e-mail) and from when to when.
class VLOLDLendingContext
{
public:
    static QVariant initWithCoder(VLKeyedUnarchiver &coder);
};
