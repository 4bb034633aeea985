/*
 * Builds a field from listed subfields and reads any field through the store it shares. A field is
 * only a start and a size into the store's list of subfields; the store cuts each text from the
 * page or from its own text. Lookups by key go through find, while iteration and comparison walk
 * the same stretch of the list.
 */
#include "fetch/catalogues/VLMarcField.h"

#include <QMap>

VLMarcField::VLMarcField(std::initializer_list<std::pair<QString, QString>> subfields)
{
    // The map gives both promises of a field at once: keys in order, and a later text replacing an
    // earlier one under the same key.
    QMap<QString, QString> ordered;
    for (const auto &[key, text] : subfields)
        ordered.insert(key, text);
    // An empty field keeps a null store, so the reading methods must not touch the store when the
    // size is 0.
    if (ordered.isEmpty())
        return;
    m_store = new Store;
    for (auto subfield = ordered.cbegin(); subfield != ordered.cend(); ++subfield) {
        // Start and key index are the sizes before the appends below, so this line has to come
        // first.
        m_store->subfields.append({m_store->ownText.size(), subfield.value().size(), int(m_store->keys.size()), true});
        m_store->keys.append(subfield.key());
        m_store->ownText += subfield.value();
    }
    m_size = m_store->subfields.size();
}

bool VLMarcField::contains(const QString &key) const
{
    return find(key) != nullptr;
}

QString VLMarcField::value(const QString &key, const QString &defaultValue) const
{
    const Subfield *subfield = find(key);
    return subfield ? m_store->text(*subfield).toString() : defaultValue;
}

VLMarcField::const_iterator VLMarcField::begin() const
{
    return const_iterator(m_store.data(), subfields());
}

VLMarcField::const_iterator VLMarcField::end() const
{
    return const_iterator(m_store.data(), subfields() + m_size);
}

VLMarcField::const_iterator VLMarcField::cbegin() const
{
    return begin();
}

VLMarcField::const_iterator VLMarcField::cend() const
{
    return end();
}

bool VLMarcField::operator==(const VLMarcField &other) const
{
    if (m_size != other.m_size)
        return false;
    // The sizes are equal here, so the other iterator cannot pass its end. Keys are compared as
    // texts because two stores may number them differently.
    for (auto mine = begin(), theirs = other.begin(); mine != end(); ++mine, ++theirs) {
        if (mine.key() != theirs.key() || m_store->text(*mine.m_subfield) != other.m_store->text(*theirs.m_subfield))
            return false;
    }
    return true;
}

const VLMarcField::Subfield *VLMarcField::find(const QString &key) const
{
    for (const Subfield *subfield = subfields(), *last = subfield + m_size; subfield != last; ++subfield) {
        if (m_store->keys.at(subfield->key) == key)
            return subfield;
    }
    return nullptr;
}
