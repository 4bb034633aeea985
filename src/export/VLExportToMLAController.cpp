/*
 * Gives the kind its localized title and makes a new VLMLAWriter, without arguments, for each
 * request.
 */
#include "export/VLExportToMLAController.h"

#include "export/writers/VLMLAWriter.h"
#include "platform/VLLocalizedString.h"

QString VLExportToMLAController::title() const
{
    return VLLocalizedString(QStringLiteral("MLA"), QStringLiteral("ConfigExport"));
}

std::unique_ptr<VLExportWriter> VLExportToMLAController::writer() const
{
    return std::make_unique<VLMLAWriter>();
}
