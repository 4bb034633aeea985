#pragma once

#include <QByteArray>
#include <QStringList>

// Writes the one shape of binary property list ("bplist00") that stored lists of oids use, an
// array of texts, without building a property-list tree first. The bytes are those libplist
// writes for the same array (equal texts stored once, references and offsets as narrow as the
// counts allow), so old and new files read alike everywhere.
class VLBinaryPropertyListWriter
{
public:
    static QByteArray textArray(const QStringList &texts);
};
