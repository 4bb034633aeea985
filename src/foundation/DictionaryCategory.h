#pragma once

#include <QVariantMap>

namespace VLCategory {

// A copy in which every value that is an array or a dictionary is a copy of its own, all the way
// down; the keys are kept as they are.
QVariantMap deepMutableCopy(const QVariantMap &dictionary);

// The order of two keys in a dictionary (below, equal to or above zero, as QString::compare). Walks
// that step through several dictionaries side by side compare a key at every step, and the keys
// of the attributes nearly always differ in their first letter: told apart there in place, without
// the call of a whole comparison.
inline int compareKeys(const QString &left, const QString &right)
{
    if (!left.isEmpty() && !right.isEmpty() && left.front() != right.front())
        return left.front().unicode() < right.front().unicode() ? -1 : 1;
    return left.compare(right);
}

} // namespace VLCategory
