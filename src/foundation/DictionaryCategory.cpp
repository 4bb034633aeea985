/*
 * Rebuilds a dictionary under the same keys, passing each value through deepMutableCopyOfValue on
 * its way into the new map.
 */
#include "foundation/DictionaryCategory.h"

#include "foundation/ArrayCategory.h"

namespace VLCategory {

QVariantMap deepMutableCopy(const QVariantMap &dictionary)
{
    QVariantMap copy;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        copy.insert(entry.key(), deepMutableCopyOfValue(entry.value()));
    return copy;
}

} // namespace VLCategory
