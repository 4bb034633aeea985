#pragma once

#include <QString>
#include <QVariant>

#include "platform/store/VLKeyTable.h"

class VLStoredObject;

// Reads one key from many stored objects, giving what VLStoredObject::value() gives, with the key's
// accessor found once per class of object instead of by name for every object: what a pass over
// every item of a library reads.
//
//     VLKeyReader reader(QStringLiteral("genre"));
//     for (const VLStoredObject *item : items)
//         use(reader.valueOf(*item));
class VLKeyReader
{
public:
    explicit VLKeyReader(QString key);

    const QString &key() const { return m_key; }
    QVariant valueOf(const VLStoredObject &object);
    // The key's getter in the object's class table, or nothing when the class reads it as stored;
    // for a reader that takes a getter's text form where there is one.
    const VLKeyTable::Entry *entryFor(const VLStoredObject &object);

private:
    QString m_key;
    // The key table of the class last read and the key's getter in it, if it has one.
    const VLKeyTable *m_table = nullptr;
    const VLKeyTable::Entry *m_entry = nullptr;
};
