#pragma once

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <utility>

// One field of a MARC record as a catalogue shows it: its subfields, each a key (a subfield code,
// or a name such as an indicator's) and a text, in the order of their keys, a key at most once.
// The fields read from one page share one store: the page's own text, which most subfields are
// cut from, the few texts that differ from it, and the subfields of every field. A record of
// many fields so costs a few large allocations, not several small ones a field, and a field is
// a small value that may outlive the table and the page it came from.
class VLMarcField
{
public:
    class const_iterator;
    using iterator = const_iterator;

    VLMarcField() = default;
    // The subfields in any order; of two with one key, the later holds.
    VLMarcField(std::initializer_list<std::pair<QString, QString>> subfields);

    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    bool contains(const QString &key) const;
    // The text of the subfield, or the default for a key the field lacks.
    QString value(const QString &key, const QString &defaultValue = QString()) const;

    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const;
    const_iterator cend() const;

    bool operator==(const VLMarcField &other) const;

private:
    friend class VLMarcFieldTable;

    struct Subfield
    {
        qsizetype start;
        qsizetype size;
        int key;
        // In the store's own text instead of the page.
        bool own;
    };

    class Store : public QSharedData
    {
    public:
        QStringView text(const Subfield &subfield) const
        {
            return QStringView(subfield.own ? ownText : page).sliced(subfield.start, subfield.size);
        }

        QString page;
        QString ownText;
        QStringList keys;
        QList<Subfield> subfields;
    };

    VLMarcField(const QExplicitlySharedDataPointer<Store> &store, qsizetype first, qsizetype size)
        : m_store(store)
        , m_first(first)
        , m_size(size)
    {
    }

    const Subfield *find(const QString &key) const;
    const Subfield *subfields() const { return m_size == 0 ? nullptr : m_store->subfields.constData() + m_first; }

    QExplicitlySharedDataPointer<Store> m_store;
    qsizetype m_first = 0;
    qsizetype m_size = 0;
};

Q_DECLARE_TYPEINFO(VLMarcField, Q_RELOCATABLE_TYPE);

// The subfields in key order, each read as its key and its text.
class VLMarcField::const_iterator
{
public:
    const QString &key() const { return m_store->keys.at(m_subfield->key); }
    QString value() const { return m_store->text(*m_subfield).toString(); }
    QString operator*() const { return value(); }

    const_iterator &operator++()
    {
        ++m_subfield;
        return *this;
    }
    bool operator==(const const_iterator &other) const { return m_subfield == other.m_subfield; }

private:
    friend class VLMarcField;

    const_iterator(const Store *store, const Subfield *subfield)
        : m_store(store)
        , m_subfield(subfield)
    {
    }

    const Store *m_store;
    const Subfield *m_subfield;
};
