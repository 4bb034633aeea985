/*
 * Reads an archived list into a dictionary. readListKeys() serves both kinds of list: the smart
 * list's reader calls it with its own type and then adds further keys.
 */
#include "import/readers/VLOLDBookList.h"

#include <QVariantMap>

#include "import/readers/VLKeyedUnarchiver.h"

const QString VLOLDBookList::nameKey = QStringLiteral("name");
const QString VLOLDBookList::oidsKey = QStringLiteral("oids");
const QString VLOLDBookList::typeKey = QStringLiteral("type");

QVariantMap VLOLDBookList::readListKeys(VLKeyedUnarchiver &coder, const QString &type)
{
    QVariantMap list {{typeKey, type}};
    // A list archived without a name gets no name key.
    if (const QVariant name = coder.decodeTextForKey(QStringLiteral("VellListNameKey")); name.isValid())
        list.insert(nameKey, name);
    // Set in any case; an absent array becomes an empty list.
    list.insert(oidsKey, coder.decodeTextArrayForKey(QStringLiteral("VellListBookOidsKey")).toStringList());
    return list;
}

QVariant VLOLDBookList::initWithCoder(VLKeyedUnarchiver &coder)
{
    if (!coder.shouldUnarchiveFully())
        return QVariant::fromValue(VLKeyedArchivePlaceholder {QStringLiteral("VLBookList")});
    return readListKeys(coder, QStringLiteral("VLList"));
}
