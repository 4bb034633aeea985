#pragma once

#include <QList>
#include <QVariant>
#include <optional>
#include <type_traits>
#include <utility>

#include "foundation/VLRange.h"

// Operations on arrays: property-list arrays (QVariantList) and typed lists alike. "Nothing" is an
// invalid QVariant, a null pointer or an empty std::optional, whichever the element type uses.
namespace VLCategory {

namespace detail {

template <typename T> struct Nullable
{
    using Value = T;
    static bool isNothing(const T &) { return false; }
    static const T &value(const T &object) { return object; }
};

template <> struct Nullable<QVariant>
{
    using Value = QVariant;
    static bool isNothing(const QVariant &object) { return !object.isValid(); }
    static const QVariant &value(const QVariant &object) { return object; }
};

template <typename T> struct Nullable<T *>
{
    using Value = T *;
    static bool isNothing(T *object) { return object == nullptr; }
    static T *value(T *object) { return object; }
};

template <typename T> struct Nullable<std::optional<T>>
{
    using Value = T;
    static bool isNothing(const std::optional<T> &object) { return !object.has_value(); }
    static const T &value(const std::optional<T> &object) { return *object; }
};

template <typename T> struct IsList : std::false_type
{
};

template <typename T> struct IsList<QList<T>> : std::true_type
{
};

template <typename T> using Result = std::remove_cvref_t<T>;

} // namespace detail

// Whether a QVariant holds an array (a QVariantList or a QStringList).
bool isArray(const QVariant &value);

// The elements of an array value; empty for anything else.
QVariantList arrayValue(const QVariant &value);

template <typename T> bool isFull(const QList<T> &array)
{
    return !array.isEmpty();
}

// Appends the object unless it is nothing.
template <typename T, typename U> void addSafeObject(QList<T> &array, const U &object)
{
    if (!detail::Nullable<U>::isNothing(object))
        array.append(detail::Nullable<U>::value(object));
}

// A copy in which every nested array and dictionary is a copy of its own, all the way down, so that
// changing any part of the copy leaves the receiver as it was.
QVariantList deepMutableCopy(const QVariantList &array);

// The rule by which both array and dictionary copies copy one of their values.
QVariant deepMutableCopyOfValue(const QVariant &value);

// The elements of the array with every nested array, of any depth, opened up into one level.
QVariantList flatten(const QVariantList &array);

// For each element of the array, the index of the first equal element of the other array, or
// VLNotFound.
template <typename T> QList<qsizetype> findPositionsInUnsortedArray(const QList<T> &array, const QList<T> &other)
{
    QList<qsizetype> positions;
    positions.reserve(array.size());
    for (const T &element : array) {
        const qsizetype index = other.indexOf(element);
        positions.append(index < 0 ? VLNotFound : index);
    }
    return positions;
}

// The block's result for each element, in order, leaving out the elements for which it is nothing.
template <typename T, typename Block> auto map(const QList<T> &array, Block block)
{
    using Answer = detail::Result<decltype(block(std::declval<const T &>()))>;
    QList<typename detail::Nullable<Answer>::Value> result;
    result.reserve(array.size());
    for (const T &element : array)
        addSafeObject(result, block(element));
    return result;
}

// As map(), except that a result that is an array adds its elements one by one (one level only).
template <typename T, typename Block> auto flatMap(const QList<T> &array, Block block)
{
    using Answer = detail::Result<decltype(block(std::declval<const T &>()))>;
    if constexpr (detail::IsList<Answer>::value) {
        Answer result;
        for (const T &element : array)
            result.append(block(element));
        return result;
    } else if constexpr (std::is_same_v<Answer, QVariant>) {
        QVariantList result;
        for (const T &element : array) {
            const QVariant answer = block(element);
            if (isArray(answer))
                result.append(arrayValue(answer));
            else
                addSafeObject(result, answer);
        }
        return result;
    } else {
        return map(array, block);
    }
}

template <typename T, typename Block> QList<T> filter(const QList<T> &array, Block block)
{
    QList<T> result;
    for (const T &element : array) {
        if (block(element))
            result.append(element);
    }
    return result;
}

// The running value after the block has seen every element in order; the initial value for an empty
// array.
template <typename T, typename V, typename Block> V reduce(const QList<T> &array, V initial, Block block)
{
    V running = std::move(initial);
    for (const T &element : array)
        running = block(std::move(running), element);
    return running;
}

} // namespace VLCategory
