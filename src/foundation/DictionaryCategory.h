#pragma once

#include <QVariantMap>

namespace VLCategory {

// A copy in which every value that is an array or a dictionary is a copy of its own, all the way
// down; the keys are kept as they are.
QVariantMap deepMutableCopy(const QVariantMap &dictionary);

} // namespace VLCategory
