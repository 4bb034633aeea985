/*
 * Keeps the name as a stored value; a null name becomes an invalid QVariant, an empty one stays
 * text.
 */
#include "model/VLNamedEntity.h"

const QString VLNamedEntity::nameKey = QStringLiteral("name");

QString VLNamedEntity::name() const
{
    return storedValue(nameKey).toString();
}

void VLNamedEntity::setName(const QString &name)
{
    setStoredValue(nameKey, name.isNull() ? QVariant() : QVariant(name));
}
