#include "FuzzInput.h"
#include "platform/VLPropertyList.h"
#include "platform/VLXmlText.h"

// The sharing list file as the phone reads it: whatever names the libraries have, the list is
// written, and reads back with each name as XML can carry it and a carriage return kept. Any
// property list read from outside is written back as XML without harm as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = VLFuzz::bytes(data, size);
    VLPropertyList::toData(VLPropertyList::fromData(bytes), VLPropertyList::Format::Xml);

    // The input as the name of a shared library beside a well-named one.
    const QString name = VLFuzz::text(data, size);
    const QVariantList list {
        QVariantMap {{QStringLiteral("id"), qlonglong(7)}, {QStringLiteral("name"), name},
            {QStringLiteral("filename"), name + QStringLiteral(".shelf")}},
        QVariantMap {{QStringLiteral("id"), qlonglong(8)}, {QStringLiteral("name"), QStringLiteral("Books")},
            {QStringLiteral("status"), qlonglong(1)}},
    };
    const QVariantList read
        = VLPropertyList::fromData(VLPropertyList::toData(list, VLPropertyList::Format::Xml)).toList();
    if (read.size() != 2
        || read.at(0).toMap().value(QStringLiteral("name")).toString()
            != VLXmlText::strippedOfForbiddenCharacters(name)
        || read.at(1).toMap().value(QStringLiteral("status")) != QVariant(qlonglong(1)))
        abort();
    return 0;
}
