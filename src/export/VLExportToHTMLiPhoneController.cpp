/*
 * Keeps a choice between the whole library and a set of lists, and passes it to a new
 * VLPhoneSiteWriter on each writer() call.
 */
#include "export/VLExportToHTMLiPhoneController.h"

#include "export/writers/VLPhoneSiteWriter.h"
#include "platform/VLLocalizedString.h"

VLExportToHTMLiPhoneController::VLExportToHTMLiPhoneController(VLDocument &document)
    : VLExportFormatController(document)
{
}

QString VLExportToHTMLiPhoneController::title() const
{
    return VLLocalizedString(QStringLiteral("HTML (iPhone/iPod touch)"), QStringLiteral("ConfigExport"));
}

void VLExportToHTMLiPhoneController::reset()
{
    m_exportAll = true;
    m_lists.clear();
}

void VLExportToHTMLiPhoneController::setChosenItems(
    const QStringList &oids, bool exportAll, const QList<VLList *> &lists)
{
    // The oids go to the base class; the writer below is given only the flag and the lists.
    setOids(oids);
    m_exportAll = exportAll;
    m_lists = lists;
}

std::unique_ptr<VLExportWriter> VLExportToHTMLiPhoneController::writer() const
{
    return std::make_unique<VLPhoneSiteWriter>(m_exportAll, m_lists);
}
