#include "VLOidArray.h"

#include <QVariantList>

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/VLPropertyList.h"

QStringList VLOidArray::fromData(const QVariant &data)
{
    const QByteArray bytes = data.toByteArray();
    if (bytes.isEmpty())
        return {};
    const QVariant root = VLPropertyList::fromData(bytes);
    if (root.typeId() != QMetaType::QVariantList)
        return {};
    QStringList oids;
    for (const QVariant &element : root.toList()) {
        if (element.typeId() == QMetaType::QString)
            oids.append(element.toString());
    }
    return oids;
}

QByteArray VLOidArray::toData(const QStringList &oids)
{
    // Every list save, sort and drag writes this; a writer of its own keeps it fast.
    return VLBinaryPropertyListWriter::textArray(oids);
}
