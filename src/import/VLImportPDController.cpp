/*
 * Finds a PD catalogue, counts its entries and reads them for the shared import sheet. Counting
 * also stores where the catalogue lies, and reading and the ownership answer work from that stored
 * location, so countItems() has to run before readRecords().
 */
#include "import/VLImportPDController.h"

#include <QFileInfo>

#include "document/VLDocument.h"
#include "import/VLImportSourceLocations.h"
#include "window/VLSheetRegistry.h"

VLImportPDController::VLImportPDController(VLDocument &document, QWidget *parent)
    : VLImportSourceController(document, parent, VLSheetRegistry::importPDControllerName,
        VLImportSourceLocations::pdKind(document.itemType()).value(QStringLiteral("label")).toString())
{
    // The button is placed relative to the progress bar, which the base constructor has already
    // built.
    addFolderChoice();
}

QString VLImportPDController::itemType() const
{
    return document() ? document()->itemType() : QString();
}

void VLImportPDController::folderChosen(const QString &path)
{
    m_chosenFolder = path;
}

qint64 VLImportPDController::countItems()
{
    // A folder chosen by hand stays the sheet's source; a search that finds nothing keeps the
    // catalogue found before.
    std::optional<VLImportPDCatalogue::Location> found = m_chosenFolder.isEmpty()
        ? VLImportPDCatalogue::find(itemType())
        : VLImportPDCatalogue::findIn(m_chosenFolder);
    if (found)
        m_location = std::move(found);
    // The location may come from an earlier count, so the file is checked again.
    if (!m_location || !QFileInfo(m_location->filePath).isFile())
        return 0;
    return VLImportPDCatalogue::count(*m_location).value_or(0);
}

VLImportSourceController::Reading VLImportPDController::readRecords()
{
    if (!m_location || !QFileInfo(m_location->filePath).isFile())
        return {};
    return VLImportPDCatalogue::read(*m_location, itemType());
}

// With no location yet the answer is true, the same as the base class gives.
bool VLImportPDController::ownsEveryItem() const
{
    // The property list tells which entries were bought.
    return !m_location || !VLImportPDCatalogue::isPropertyList(*m_location);
}
