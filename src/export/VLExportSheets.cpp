/*
 * Fills three tables at start-up: the export kinds by class name, the library's bibliography
 * writers by format, and the sheets by controller name. What is stored are functions that build an
 * object on demand, so no controller, writer or sheet is made during registration.
 */
#include "export/VLExportSheets.h"

#include "document/VLBibliographyFiles.h"
#include "export/VLExportConfigurationController.h"
#include "export/VLExportController.h"
#include "export/VLExportCoverImagesController.h"
#include "export/VLExportToBibtexController.h"
#include "export/VLExportToHTMLController.h"
#include "export/VLExportToHTMLiPhoneController.h"
#include "export/VLExportToMLAController.h"
#include "export/VLExportToXMLController.h"
#include "export/VLIPodExportController.h"
#include "export/writers/VLBibtexWriter.h"
#include "export/writers/VLMLAWriter.h"
#include "window/VLSheetRegistry.h"

namespace {

// Writer needs a default constructor and a write() taking these four arguments.
template <typename Writer> void registerBibliographyWriter(VLBibliographyFiles::Format format)
{
    VLBibliographyFiles::registerWriter(
        format, [](const VLDocument &document, const QStringList &oids, const QString &path, QString *error) {
            // A fresh writer serves each call, so no state passes from one export to the next.
            return Writer().write(document, oids, path, error);
        });
}

// Kind must be constructible from a VLDocument. The return type is spelled out because the factory
// has to yield a pointer to the base class, not to Kind.
template <typename Kind> void registerKind(const char *className)
{
    VLExportFormatController::registerKind(
        QString::fromLatin1(className), [](VLDocument &document) -> std::unique_ptr<VLExportFormatController> {
            return std::make_unique<Kind>(document);
        });
}

} // namespace

void VLExportSheets::registerSheets(VLSheetRegistry &registry)
{
    // Each string is the key makeKind() looks up and the value className() returns later, so it
    // must match what the callers ask for.
    registerKind<VLExportController>("VLExportController");
    registerKind<VLExportCoverImagesController>("VLExportCoverImagesController");
    registerKind<VLExportToHTMLController>("VLExportToHTMLController");
    registerKind<VLExportToHTMLiPhoneController>("VLExportToHTMLiPhoneController");
    registerKind<VLExportToXMLController>("VLExportToXMLController");
    registerKind<VLExportToBibtexController>("VLExportToBibtexController");
    registerKind<VLExportToMLAController>("VLExportToMLAController");
    // These two formats are registered twice over: as kinds of the export sheet above, and here as
    // writers the library can call without a controller.
    registerBibliographyWriter<VLBibtexWriter>(VLBibliographyFiles::Format::Bibtex);
    registerBibliographyWriter<VLMLAWriter>(VLBibliographyFiles::Format::MLA);
    registry.registerSheet(VLSheetRegistry::exportConfigurationControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLExportConfigurationController>(document, parent);
        });
    registry.registerSheet(VLSheetRegistry::iPodExportControllerName,
        [](VLDocument &document, QWidget *parent) -> std::unique_ptr<VLSheet> {
            return std::make_unique<VLIPodExportController>(document, parent);
        });
}
