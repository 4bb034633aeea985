/*
 * Connects the BibTeX kind to VLBibtexWriter; with no options to pass, it makes a default writer,
 * and the preview text is empty without a document.
 */
#include "export/VLExportToBibtexController.h"

#include "export/writers/VLBibtexWriter.h"
#include "platform/VLLocalizedString.h"

QString VLExportToBibtexController::title() const
{
    return VLLocalizedString(QStringLiteral("BibTeX"), QStringLiteral("ConfigExport"));
}

std::unique_ptr<VLExportWriter> VLExportToBibtexController::writer() const
{
    return std::make_unique<VLBibtexWriter>();
}

QString VLExportToBibtexController::exportString() const
{
    return vlDocument() ? VLBibtexWriter::bibtexText(*vlDocument(), oids()) : QString();
}
