/*
 * Tests the whole name: "..a" passes, while ".." and "a/b" do not.
 */
#include "platform/VLPathComponent.h"

bool VLPathComponent::isPlain(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
