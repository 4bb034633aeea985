#include "VLStoredObject.h"

#include "VLObjectContext.h"

VLStoredObject::VLStoredObject() = default;

VLStoredObject::~VLStoredObject() = default;

QString VLStoredObject::entityName() const
{
    return m_entity ? m_entity->name() : QString();
}

VLObjectId VLStoredObject::objectId() const
{
    return {entityName(), m_row};
}

bool VLStoredObject::hasPermanentId() const
{
    return m_row > 0;
}

bool VLStoredObject::isInserted() const
{
    return m_state == State::Inserted;
}

bool VLStoredObject::isUpdated() const
{
    return m_state == State::Saved && !m_changedKeys.isEmpty();
}

bool VLStoredObject::isDeleted() const
{
    return m_state == State::Deleted || m_state == State::Gone;
}

bool VLStoredObject::hasChanges() const
{
    return isInserted() || isUpdated() || m_state == State::Deleted;
}

QStringList VLStoredObject::changedKeys() const
{
    return m_changedKeys.values();
}

QVariant VLStoredObject::value(const QString &key) const
{
    if (const VLKeyTable::Entry *entry = keyTable().find(key); entry && entry->get)
        return entry->get(*this);
    return storedValue(key);
}

void VLStoredObject::setValue(const QString &key, const QVariant &value)
{
    if (const VLKeyTable::Entry *entry = keyTable().find(key); entry && entry->set) {
        entry->set(*this, value);
        return;
    }
    setStoredValue(key, value);
}

QVariant VLStoredObject::valueForKeyPath(const QString &keyPath) const
{
    const QMetaType objectType = QMetaType::fromType<VLStoredObject *>();
    const QMetaType objectListType = QMetaType::fromType<QList<VLStoredObject *>>();
    QVariant current = QVariant::fromValue(const_cast<VLStoredObject *>(this));
    for (const QString &key : keyPath.split(QLatin1Char('.'))) {
        if (key == QLatin1String("@count")) {
            if (current.metaType() == objectListType)
                current = qlonglong(current.value<QList<VLStoredObject *>>().size());
            else if (current.canConvert<QVariantList>())
                current = qlonglong(current.toList().size());
            else
                return {};
        } else if (current.metaType() == objectType) {
            const VLStoredObject *object = current.value<VLStoredObject *>();
            if (!object)
                return {};
            current = object->value(key);
        } else if (current.metaType() == objectListType) {
            QVariantList values;
            for (const VLStoredObject *object : current.value<QList<VLStoredObject *>>())
                values << object->value(key);
            current = values;
        } else {
            return {};
        }
    }
    return current;
}

QVariant VLStoredObject::storedValue(const QString &key) const
{
    if (!m_entity)
        return {};
    if (m_entity->attribute(key))
        return m_values.value(key);
    if (m_entity->relationship(key)) {
        VLStoredObject *linked = object(key);
        return linked ? QVariant::fromValue(linked) : QVariant();
    }
    if (m_entity->inverse(key))
        return QVariant::fromValue(objects(key));
    return {};
}

bool VLStoredObject::setStoredValue(const QString &key, const QVariant &value)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return false;
    if (const VLAttributeDescription *attribute = m_entity->attribute(key)) {
        const std::optional<QVariant> converted = attribute->converted(value);
        if (!converted)
            return false;
        const QVariant current = m_values.value(key);
        if (current.isValid() == converted->isValid() && current == *converted)
            return true;
        if (converted->isValid())
            m_values.insert(key, *converted);
        else
            m_values.remove(key);
        markChanged(key);
        return true;
    }
    if (m_entity->relationship(key)) {
        if (!value.isValid() || value.isNull())
            return setObject(key, nullptr);
        if (value.metaType() != QMetaType::fromType<VLStoredObject *>())
            return false;
        return setObject(key, value.value<VLStoredObject *>());
    }
    return false;
}

VLStoredObject *VLStoredObject::object(const QString &relationship) const
{
    const auto found = m_references.find(relationship);
    if (found == m_references.end())
        return nullptr;
    if (!found->object && found->row > 0 && m_context) {
        const VLRelationshipDescription *description = m_entity->relationship(relationship);
        found->object = m_context->existingObject({description->destination, found->row});
        if (!found->object) {
            // The row is gone; the link reads as nothing from now on.
            m_references.erase(found);
            return nullptr;
        }
        found->row = 0;
    }
    // An object removed by a save is no longer linked; one pending deletion still is.
    if (found->object && found->object->m_state == State::Gone)
        return nullptr;
    return found->object;
}

bool VLStoredObject::setObject(const QString &relationship, VLStoredObject *object)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return false;
    const VLRelationshipDescription *description = m_entity->relationship(relationship);
    if (!description)
        return false;
    if (object) {
        if (object->m_context != m_context || !object->m_entity || !object->m_entity->isKindOf(description->destination)
            || object->m_state == State::Gone)
            return false;
    }
    if (this->object(relationship) == object)
        return true;
    if (object)
        m_references.insert(relationship, Reference {object, 0});
    else
        m_references.remove(relationship);
    markChanged(relationship);
    return true;
}

QList<VLStoredObject *> VLStoredObject::objects(const QString &inverse) const
{
    if (!m_entity || !m_context)
        return {};
    const VLInverseDescription *description = m_entity->inverse(inverse);
    if (!description)
        return {};
    return m_context->objectsLinkedTo(this, *description);
}

const VLKeyTable &VLStoredObject::keyTable() const
{
    static const VLKeyTable table;
    return table;
}

void VLStoredObject::awakeFromInsert() { }

void VLStoredObject::awakeFromFetch() { }

void VLStoredObject::markChanged(const QString &key)
{
    const bool wasUnchanged = m_changedKeys.isEmpty();
    m_changedKeys.insert(key);
    if (wasUnchanged && m_state == State::Saved && m_context)
        m_context->objectDidChange(this);
}
