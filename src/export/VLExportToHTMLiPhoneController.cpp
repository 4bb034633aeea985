#include "export/VLExportToHTMLiPhoneController.h"

#include "export/writers/VLExportFolder.h"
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

bool VLExportToHTMLiPhoneController::exportToFile(const QString &path, QString *error)
{
    VLDocument *document = vlDocument();
    VLExportFolder folder(path, VLExportFolder::Existing::Refuse);
    if (document && folder.isValid())
        VLPhoneSiteWriter(*document).write(m_exportAll, m_lists, folder);
    const bool written = document && folder.commit();
    if (!written && error)
        *error = folder.error();
    return written;
}
