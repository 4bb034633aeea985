#include "export/VLExportToBibtexController.h"

#include "platform/VLLocalizedString.h"

QString VLExportToBibtexController::title() const
{
    return VLLocalizedString(QStringLiteral("BibTeX"), QStringLiteral("ConfigExport"));
}
