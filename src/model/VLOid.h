#pragma once

#include <QString>

// The identifiers by which stored objects refer to each other: lower-case UUID texts.
class VLOid
{
public:
    // A new identifier, 36 characters ("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"), no upper case.
    static QString uuid();
};
