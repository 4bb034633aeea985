/*
 * Sorts texts by the localized, case-blind comparison; the sort is stable, so texts comparing
 * equal keep their given order.
 */
#include "document/VLKindTables.h"

#include <algorithm>

#include "foundation/StringCategory.h"

namespace VLKindTables {

QStringList sortedLocalized(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
        [](const QString &a, const QString &b) { return VLCategory::localizedCaseInsensitiveCompare(a, b) < 0; });
    return texts;
}

} // namespace VLKindTables
