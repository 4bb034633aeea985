/*
 * Offers the export as a writer or directly as text, both through VLXMLWriter; with no document
 * set the text is an empty string.
 */
#include "export/VLExportToXMLController.h"

#include "document/VLDocument.h"
#include "export/writers/VLXMLWriter.h"
#include "platform/VLLocalizedString.h"

QString VLExportToXMLController::title() const
{
    return VLLocalizedString(QStringLiteral("XML"), QStringLiteral("ConfigExport"));
}

QString VLExportToXMLController::exportString() const
{
    return vlDocument() ? VLXMLWriter::exportString(*vlDocument(), oids()) : QString();
}

std::unique_ptr<VLExportWriter> VLExportToXMLController::writer() const
{
    return std::make_unique<VLXMLWriter>();
}
