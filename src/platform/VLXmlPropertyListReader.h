#pragma once

#include <QByteArray>
#include <QVariant>

// Reads an XML property list into the values VLPropertyList describes; a document that is not one
// whole, well-formed property list gives nothing.
class VLXmlPropertyListReader
{
public:
    static QVariant read(const QByteArray &data);
};
