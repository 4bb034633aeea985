#include "export/VLExportToMLAController.h"

#include "platform/VLLocalizedString.h"

QString VLExportToMLAController::title() const
{
    return VLLocalizedString(QStringLiteral("MLA"), QStringLiteral("ConfigExport"));
}
