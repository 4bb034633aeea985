#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "platform/store/VLEntityDescription.h"
#include "platform/store/VLKeyTable.h"
#include "platform/store/VLObjectId.h"

class VLObjectContext;

// An object of an entity of the store, owned by the context it was inserted into or fetched by;
// pointers to it stay valid for the life of that context, even after it is deleted.
//
// Values are reached by name. value() and setValue() first ask the class's key table
// (keyTable(), for derived keys and for stored keys with their own accessors), then the entity:
// an attribute answers its value (see VLAttributeType), a to-one relationship the object it
// points to (a VLStoredObject * in the QVariant), a to-many inverse the list of objects that point
// here (a QList<VLStoredObject *>). A key the object does not know reads as nothing and writes
// nothing. storedValue() and setStoredValue() reach the entity's keys without the table. Dates read
// as local time.
//
// A subclass stands for an entity when the model names it (VLObjectModel); it must have a public
// default constructor and may not reach its context or entity before awakeFromInsert() or
// awakeFromFetch().
class VLStoredObject
{
public:
    VLStoredObject();
    virtual ~VLStoredObject();
    VLStoredObject(const VLStoredObject &) = delete;
    VLStoredObject &operator=(const VLStoredObject &) = delete;

    template <class Class> static std::unique_ptr<VLStoredObject> make() { return std::make_unique<Class>(); }

    VLObjectContext *context() const { return m_context; }
    const VLEntityDescription *entity() const { return m_entity; }
    QString entityName() const;
    VLObjectId objectId() const;
    // Whether the object has been saved: it has a row in the store and a permanent id.
    bool hasPermanentId() const;

    // Pending changes, as the next save will write them.
    bool isInserted() const;
    bool isUpdated() const;
    // Pending deletion, or deleted by a save.
    bool isDeleted() const;
    bool hasChanges() const;
    QStringList changedKeys() const;

    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    // Follows a path of keys separated by points ("toAuthor.name"); "@count" gives the number of
    // elements of a list ("tracks.@count"); a key after a list of objects gives the list of their
    // values.
    QVariant valueForKeyPath(const QString &keyPath) const;

    QVariant storedValue(const QString &key) const;
    // A text attribute's value as the object holds it when that is its ASCII bytes (see
    // VLCompactText), shared rather than copied; a null array for any other key or value. A key the
    // class's table reads has none, as its value need not be the attribute's.
    QByteArray heldAsciiText(const QString &key) const;
    // A data attribute's value as the object holds it when that is a short list of UUIDs (see
    // VLCompactData): each UUID's two 64-bit halves, high first, shared rather than copied; nothing
    // for any other key or value, as for heldAsciiText().
    std::optional<QByteArray> heldUuids(const QString &key) const;
    // Sets an attribute (converted to its type) or a to-one relationship; false when the key is
    // not one, the value has no form of the attribute's type, or the object cannot be linked.
    // A relationship takes QVariant::fromValue<VLStoredObject *>(object): a QVariant made from a
    // pointer to a subclass is another type and is refused (setObject() takes any subclass).
    bool setStoredValue(const QString &key, const QVariant &value);
    // setStoredValue() of the bytes VLBinaryPropertyListWriter::textArray() writes for the texts.
    // A list of UUIDs (an item's oids) is held as their bits straight from the texts, without the
    // bytes being written only to be read back.
    bool setStoredTextArray(const QString &key, const QStringList &texts);

    // The object a to-one relationship points to, or nothing.
    VLStoredObject *object(const QString &relationship) const;
    // Links a to-one relationship to an object of the destination entity in the same context, or
    // unlinks it with nothing. The destination's inverse follows by itself.
    bool setObject(const QString &relationship, VLStoredObject *object);
    // The objects of a to-many inverse: every object, saved or not, whose to-one relationship
    // points here, apart from those pending deletion.
    QList<VLStoredObject *> objects(const QString &inverse) const;

    // The class's derived keys; see VLKeyTable for how a subclass extends its base's table.
    virtual const VLKeyTable &keyTable() const;

    // Runs once when the object is inserted into a context; subclasses call the base first.
    virtual void awakeFromInsert();
    // Runs when a saved object is read from the store; subclasses call the base first.
    virtual void awakeFromFetch();
    // Runs at the start of every save of a context while the object has changes to write, before
    // anything is written: the place to encode a value that changes often but is stored rarely.
    virtual void willSave();

protected:
    // Marks a stored key as changed before its value is set, so that the next save writes the
    // object; willSave() sets the value.
    void markKeyChanged(const QString &key);
    // Around a run that sets many values at once, such as taking in a whole dictionary: room for
    // the values first, so they are not moved once per growth, then no more room than they take,
    // since an object keeps them for the life of its library.
    void reserveStoredValues();
    void fitStoredValues();
    // Room for `count` values in all, for an object about to be given that many one by one.
    void reserveStoredValues(qsizetype count);
    // setStoredValue() for the entity's attribute at `index`, by a caller that has found it.
    bool setAttributeValue(qsizetype index, const QVariant &value);

private:
    friend class VLObjectContext;

    enum class State : quint8 { Detached, Inserted, Saved, Deleted, Gone };

    // A to-one link: an object in memory, or the row of one not read yet, or nothing. Held in eight
    // bytes, as an item of a large library has several: an object's address is even, so a row is
    // kept doubled and made odd.
    class Reference
    {
    public:
        Reference() = default;
        static Reference to(VLStoredObject *object) { return Reference(quintptr(object)); }
        static Reference toRow(qint64 row) { return Reference(row > 0 ? (quint64(row) << 1) | 1 : 0); }
        VLStoredObject *object() const { return m_bits & 1 ? nullptr : reinterpret_cast<VLStoredObject *>(m_bits); }
        qint64 row() const { return m_bits & 1 ? qint64(m_bits >> 1) : 0; }

    private:
        explicit Reference(quint64 bits)
            : m_bits(bits)
        {
        }
        quint64 m_bits = 0;
    };
    static_assert(sizeof(quintptr) <= sizeof(quint64));

    // How many links the object holds room for: none, or one for each of its entity's relationships.
    qsizetype referenceCount() const { return m_references ? m_entity->relationships().size() : 0; }
    qsizetype changedKeyWords() const
    {
        return (m_entity->attributes().size() + m_entity->relationships().size() + 63) / 64;
    }

    // As held: texts in their compact form, dates in UTC; an invalid value for none.
    QVariant attributeValue(qsizetype index) const;
    // The held value of the attribute at the key when it is of the type; nothing for a key the
    // class's table reads, as its value need not be the attribute's.
    QVariant heldValue(const QString &key, VLAttributeType type) const;
    VLStoredObject *object(qsizetype relationshipIndex) const;
    // Sets the attribute at `index` to a value already in its held form.
    bool setHeldValue(qsizetype index, VLAttributeType type, QVariant held);
    // Changed keys are numbered as the entity's attributes, then its relationships.
    void markChanged(qsizetype key);
    bool isChanged(qsizetype key) const;
    void clearChanges();
    const QString &keyName(qsizetype key) const;

    VLObjectContext *m_context = nullptr;
    const VLEntityDescription *m_entity = nullptr;
    qint64 m_row = 0;
    VLAttributeValues m_values;
    // By relationship index, one for each of the entity's; none while the object has no link. Arrays
    // sized by the entity rather than vectors: a large library holds an object for every item.
    mutable std::unique_ptr<Reference[]> m_references;
    // One bit per changed key, in words enough for all of the entity's; none while nothing changed.
    std::unique_ptr<quint64[]> m_changedKeys;
    // Last, so that a subclass's first small members take the room after it rather than a word of
    // their own.
    State m_state = State::Detached;
};

Q_DECLARE_METATYPE(VLStoredObject *)
Q_DECLARE_METATYPE(QList<VLStoredObject *>)
