#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class VLKeyedUnarchiver;

// The reader of an archived list of the first version: its name and its books' old oids, in list order, with "type"
// "VLList".
class VLOLDBookList
{
public:
    static const QString nameKey;
    static const QString oidsKey;
    static const QString typeKey;

    static QVariant initWithCoder(VLKeyedUnarchiver &coder);
    // The keys every archived list has, smart or not, with the type given.
    static QVariantMap readListKeys(VLKeyedUnarchiver &coder, const QString &type);
};
