/*
 * Answers for an archived layout without reading its keys, whatever the coder's mode.
 */
#include "import/readers/VLOLDLayout.h"

#include "import/readers/VLKeyedUnarchiver.h"

QVariant VLOLDLayout::initWithCoder(VLKeyedUnarchiver &coder)
{
    Q_UNUSED(coder);
    return QVariant::fromValue(VLKeyedArchivePlaceholder {QStringLiteral("VLLayout")});
}
