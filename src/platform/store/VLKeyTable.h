#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <type_traits>

class VLStoredObject;

// The keys a class answers by name beyond its entity's stored attributes and relationships: one
// getter and/or setter per key. An entry may also name a stored key to change how it is read or
// written (a setter that drops a cache, then stores the value with setStoredValue()).
//
// A class gives its table by overriding VLStoredObject::keyTable(), extending its base class's
// table; the table is made once, on first use:
//
//     const VLKeyTable &VLBook::keyTable() const
//     {
//         static const VLKeyTable table(VLItem::keyTable(), {
//             VLKeyTable::readWrite("authors", &VLBook::authors, &VLBook::setAuthors),
//             VLKeyTable::readOnly("firstAuthor", &VLBook::firstAuthor),
//         });
//         return table;
//     }
//
// Getters may return any type a QVariant holds; setters may take any such type (the value is
// converted with QVariant::value) or a QVariant.
class VLKeyTable
{
public:
    using Getter = std::function<QVariant(const VLStoredObject &)>;
    using Setter = std::function<void(VLStoredObject &, const QVariant &)>;
    // The text a getter answers, read where the object keeps it, without copying it into a
    // QVariant: for getters that answer a reference to a text. Valid while the object is unchanged.
    using TextView = std::function<QStringView(const VLStoredObject &)>;

    struct Entry
    {
        QString key;
        Getter get;
        Setter set;
        TextView text = {};
    };

    VLKeyTable() = default;
    VLKeyTable(std::initializer_list<Entry> entries);
    // The base's entries and these; an entry here replaces the base's entry of the same key.
    VLKeyTable(const VLKeyTable &base, std::initializer_list<Entry> entries);

    // The entry of a key, or nothing.
    const Entry *find(const QString &key) const;
    QStringList keys() const;

    template <class Class, class Result> static Entry readOnly(const QString &key, Result (Class::*getter)() const)
    {
        return {key, getterOf(getter), {}, textViewOf(getter)};
    }

    template <class Class, class Argument> static Entry writeOnly(const QString &key, void (Class::*setter)(Argument))
    {
        return {key, {}, setterOf(setter)};
    }

    template <class Class, class Result, class Argument>
    static Entry readWrite(const QString &key, Result (Class::*getter)() const, void (Class::*setter)(Argument))
    {
        return {key, getterOf(getter), setterOf(setter), textViewOf(getter)};
    }

private:
    template <class Class, class Result> static Getter getterOf(Result (Class::*getter)() const)
    {
        static_assert(std::is_base_of_v<VLStoredObject, Class>, "key tables serve stored objects");
        return [getter](const VLStoredObject &object) -> QVariant {
            const auto &receiver = static_cast<const Class &>(object);
            if constexpr (std::is_same_v<std::remove_cvref_t<Result>, QVariant>)
                return (receiver.*getter)();
            else
                return QVariant::fromValue((receiver.*getter)());
        };
    }

    template <class Class, class Result> static TextView textViewOf(Result (Class::*getter)() const)
    {
        if constexpr (std::is_same_v<Result, const QString &>) {
            return [getter](const VLStoredObject &object) -> QStringView {
                return (static_cast<const Class &>(object).*getter)();
            };
        } else {
            return {};
        }
    }

    template <class Class, class Argument> static Setter setterOf(void (Class::*setter)(Argument))
    {
        static_assert(std::is_base_of_v<VLStoredObject, Class>, "key tables serve stored objects");
        using Value = std::remove_cvref_t<Argument>;
        return [setter](VLStoredObject &object, const QVariant &value) {
            auto &receiver = static_cast<Class &>(object);
            if constexpr (std::is_same_v<Value, QVariant>)
                (receiver.*setter)(value);
            else
                (receiver.*setter)(value.value<Value>());
        };
    }

    QHash<QString, Entry> m_entries;
};
