/*
 * Holds one object of an entity: its attribute values, its to-one links, its state and a bit for
 * each changed key. value() and setValue() try the key table's accessors first and fall back to
 * the stored values, where texts and data may be held in a compact form that is expanded on
 * reading. Links are held as references that may know only a row until object() has the context
 * find the target; inverse links are not held here but asked of the context. The attribute and
 * link setters skip a value that is already there and otherwise end in markChanged(), which sets
 * the key's bit and tells the context.
 */
#include "platform/store/VLStoredObject.h"

#include "platform/VLBinaryPropertyListWriter.h"
#include "platform/store/VLCompactData.h"
#include "platform/store/VLCompactText.h"
#include "platform/store/VLLocalTime.h"
#include "platform/store/VLObjectContext.h"

#include <QDateTime>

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
    // The array of change bits exists only once something was marked, so its presence is the whole
    // test. An inserted object may have it too, but counts as inserted, not updated.
    return m_state == State::Saved && m_changedKeys;
}

bool VLStoredObject::isDeleted() const
{
    return m_state == State::Deleted || m_state == State::Gone;
}

bool VLStoredObject::hasChanges() const
{
    // A pending deletion is a change still to be saved; an object already gone has none.
    return isInserted() || isUpdated() || m_state == State::Deleted;
}

QStringList VLStoredObject::changedKeys() const
{
    QStringList keys;
    const qsizetype count = m_entity ? m_entity->attributes().size() + m_entity->relationships().size() : 0;
    for (qsizetype key = 0; key < count; ++key) {
        if (isChanged(key))
            keys << keyName(key);
    }
    return keys;
}

QVariant VLStoredObject::value(const QString &key) const
{
    // An entry without a getter falls through to the stored value, just as setValue() stores
    // directly when the entry has no setter.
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
    // The walk starts from the object itself, in the same pointer type that links are given in, so
    // the first key takes the same branch as later ones.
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
            // One value for each object, missing ones included, so the length stays that of the
            // list. The result is a plain list, on which only “@count” still works: for three
            // linked objects “links.name.@count” gives 3, while “links.name.other” gives nothing.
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

// Goes past the key table, so a getter can read the stored value of its own key through this
// without calling itself.
QVariant VLStoredObject::storedValue(const QString &key) const
{
    if (!m_entity)
        return {};
    if (const qsizetype index = m_entity->attributeIndex(key); index >= 0) {
        const VLAttributeType type = m_entity->attributes().at(index).type;
        QVariant value = m_values.value(index, type);
        // Dates are held in UTC and are given in local time, as they are set.
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime date = value.toDateTime();
            if (date.timeSpec() == Qt::UTC)
                return VLLocalTime::toLocalTime(date);
        }
        // The compact forms stay inside: the caller gets an ordinary text or data, whichever form
        // is held.
        if (type == VLAttributeType::Text && VLCompactText::isCompact(value))
            return VLCompactText::expanded(value);
        if (type == VLAttributeType::Data && VLCompactData::isCompact(value))
            return VLCompactData::expanded(value);
        return value;
    }
    if (const qsizetype index = m_entity->relationshipIndex(key); index >= 0) {
        VLStoredObject *linked = object(index);
        return linked ? QVariant::fromValue(linked) : QVariant();
    }
    if (m_entity->inverse(key))
        return QVariant::fromValue(objects(key));
    return {};
}

// False for an unknown key, a refused value, or an object that is gone or detached. An inverse is
// refused as well: it is read from the links that point here, and changes when those are set.
bool VLStoredObject::setStoredValue(const QString &key, const QVariant &value)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return false;
    if (const qsizetype index = m_entity->attributeIndex(key); index >= 0)
        return setAttributeValue(index, value);
    if (m_entity->relationship(key)) {
        if (!value.isValid() || value.isNull())
            return setObject(key, nullptr);
        if (value.metaType() != QMetaType::fromType<VLStoredObject *>())
            return false;
        return setObject(key, value.value<VLStoredObject *>());
    }
    return false;
}

bool VLStoredObject::setAttributeValue(qsizetype index, const QVariant &value)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return false;
    // Clearing what is not there is the most frequent call of all: a dictionary taken in names
    // every key, and most of them have no value.
    if (!value.isValid() && !m_values.contains(index))
        return true;
    const VLAttributeDescription &attribute = m_entity->attributes().at(index);
    // No result means the value was refused and the old one stays; a result holding an invalid
    // QVariant clears the attribute in setHeldValue().
    std::optional<QVariant> converted = attribute.converted(value);
    if (!converted)
        return false;
    // In the form the value is held in, so that an unchanged text or data compares equal.
    if (attribute.type == VLAttributeType::Text)
        VLCompactText::compact(*converted);
    else if (attribute.type == VLAttributeType::Data)
        VLCompactData::compact(*converted);
    return setHeldValue(index, attribute.type, *std::move(converted));
}

bool VLStoredObject::setStoredTextArray(const QString &key, const QStringList &texts)
{
    const qsizetype index = m_entity ? m_entity->attributeIndex(key) : -1;
    // Checked here because setHeldValue() checks neither the state nor the attribute's type. When
    // the compact form is not to be had, the texts are stored as property list bytes instead.
    if (index >= 0 && m_state != State::Gone && m_state != State::Detached
        && m_entity->attributes().at(index).type == VLAttributeType::Data) {
        if (std::optional<QVariant> held = VLCompactData::ofTextArray(texts))
            return setHeldValue(index, VLAttributeType::Data, *std::move(held));
    }
    return setStoredValue(key, VLBinaryPropertyListWriter::textArray(texts));
}

bool VLStoredObject::setHeldValue(qsizetype index, VLAttributeType type, QVariant held)
{
    // The value must already be converted and in its held form, or an unchanged one would differ
    // here and mark the object as changed.
    if (m_values.isEqual(index, type, held))
        return true;
    if (!held.isValid())
        m_values.erase(index);
    else
        m_values.set(index, type, std::move(held));
    markChanged(index);
    return true;
}

void VLStoredObject::reserveStoredValues()
{
    // Few objects hold more than half their entity's attributes; room for all of them would be a
    // block large enough to be slow to find among the heap's holes while thousands are taken in.
    // The numbers take eight bytes each, and room for all of them spares the block moving as
    // they come one by one (a dictionary sets most of them, if only to zero).
    if (m_entity) {
        // With 40 attributes, 12 of them numbers, this asks for 40 / 2 + 12 = 32 values, 12 of
        // them numbers.
        const qsizetype numbers = m_entity->numberAttributeCount();
        m_values.reserve(m_entity->attributes().size() / 2 + numbers, numbers);
    }
}

void VLStoredObject::fitStoredValues()
{
    m_values.shrinkToFit();
}

void VLStoredObject::reserveStoredValues(qsizetype count)
{
    m_values.reserve(count);
}

QVariant VLStoredObject::heldValue(const QString &key, VLAttributeType type) const
{
    if (!m_entity)
        return {};
    // Where a getter makes the key's value, the stored one may differ from what value() gives, so
    // it is not offered.
    if (const VLKeyTable::Entry *entry = keyTable().find(key); entry && entry->get)
        return {};
    const qsizetype index = m_entity->attributeIndex(key);
    if (index < 0 || m_entity->attributes().at(index).type != type)
        return {};
    return m_values.value(index, type);
}

// An empty result says only that no compact text is held; the key may still have a value, which
// value() gives.
QByteArray VLStoredObject::heldAsciiText(const QString &key) const
{
    const QVariant held = heldValue(key, VLAttributeType::Text);
    return VLCompactText::isCompact(held) ? held.toByteArray() : QByteArray();
}

std::optional<QByteArray> VLStoredObject::heldUuids(const QString &key) const
{
    const QVariant held = heldValue(key, VLAttributeType::Data);
    if (!VLCompactData::isCompact(held))
        return std::nullopt;
    // constData() has no type, so the cast depends on the isCompact() test above.
    return static_cast<const VLCompactData::Uuids *>(held.constData())->halves;
}

VLStoredObject *VLStoredObject::object(const QString &relationship) const
{
    return m_entity ? object(m_entity->relationshipIndex(relationship)) : nullptr;
}

VLStoredObject *VLStoredObject::object(qsizetype relationshipIndex) const
{
    if (relationshipIndex < 0 || relationshipIndex >= referenceCount())
        return nullptr;
    // Taken by value, since existingObject() below may read other objects before the reference is
    // written back.
    const Reference found = m_references[relationshipIndex];
    VLStoredObject *target = found.object();
    if (!target && found.row() > 0 && m_context) {
        const VLRelationshipDescription &description = m_entity->relationships().at(relationshipIndex);
        target = m_context->existingObject({description.destination, found.row()});
        // Reading the target may have read other objects; the reference is looked up afresh. A row
        // that is gone reads as nothing from now on.
        m_references[relationshipIndex] = Reference::to(target);
    }
    // An object removed by a save is no longer linked; one pending deletion still is.
    if (target && target->m_state == State::Gone)
        return nullptr;
    return target;
}

bool VLStoredObject::setObject(const QString &relationship, VLStoredObject *object)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return false;
    const qsizetype index = m_entity->relationshipIndex(relationship);
    if (index < 0)
        return false;
    if (object) {
        if (object->m_context != m_context || !object->m_entity
            || !object->m_entity->isKindOf(m_entity->relationships().at(index).destination)
            || object->m_state == State::Gone)
            return false;
    }
    // Compares resolved objects, so a link known only by its row may first be looked up. Clearing
    // a link that is not there ends here too, before any array is made.
    if (this->object(index) == object)
        return true;
    if (!m_references)
        m_references = std::make_unique<Reference[]>(std::size_t(m_entity->relationships().size()));
    m_references[index] = Reference::to(object);
    markChanged(m_entity->attributes().size() + index);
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
    // Nothing is added to this table, so with it every key goes to the stored values.
    static const VLKeyTable table;
    return table;
}

void VLStoredObject::awakeFromInsert() { }

void VLStoredObject::awakeFromFetch() { }

void VLStoredObject::willSave() { }

// Marks the key without comparing or setting a value; names that are neither an attribute nor a
// to-one relationship are ignored.
void VLStoredObject::markKeyChanged(const QString &key)
{
    if (!m_entity || m_state == State::Gone || m_state == State::Detached)
        return;
    if (const qsizetype index = m_entity->attributeIndex(key); index >= 0)
        markChanged(index);
    else if (const qsizetype link = m_entity->relationshipIndex(key); link >= 0)
        markChanged(m_entity->attributes().size() + link);
}

QVariant VLStoredObject::attributeValue(qsizetype index) const
{
    return m_values.value(index, m_entity->attributes().at(index).type);
}

void VLStoredObject::markChanged(qsizetype key)
{
    // Noted before the array is made, as its presence is what tells a changed object from an
    // unchanged one. The context hears objectDidChange() only at the first change of a saved
    // object, but objectDidChangeValue() at each one.
    const bool wasUnchanged = !m_changedKeys;
    if (wasUnchanged)
        m_changedKeys = std::make_unique<quint64[]>(changedKeyWords());
    // Key 70 is bit 6 of word 1.
    m_changedKeys[key / 64] |= quint64(1) << (key % 64);
    if (!m_context)
        return;
    if (wasUnchanged && m_state == State::Saved)
        m_context->objectDidChange(this);
    m_context->objectDidChangeValue(this, keyName(key));
}

bool VLStoredObject::isChanged(qsizetype key) const
{
    return m_changedKeys && key / 64 < changedKeyWords() && (m_changedKeys[key / 64] >> (key % 64)) & 1;
}

void VLStoredObject::clearChanges()
{
    // Dropped rather than zeroed, because isUpdated() and markChanged() go by whether the array
    // exists.
    m_changedKeys.reset();
}

const QString &VLStoredObject::keyName(qsizetype key) const
{
    // Keys number the attributes first and the relationships after them: with 10 attributes, key
    // 12 is the relationship at 2. setObject() and markKeyChanged() count the same way.
    const qsizetype attributes = m_entity->attributes().size();
    return key < attributes ? m_entity->attributes().at(key).name : m_entity->relationships().at(key - attributes).name;
}
