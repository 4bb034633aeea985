#include "VLBookDocument.h"

#include "VLDocumentKind.h"
#include "platform/VLLocalizedString.h"

VLBookDocument::VLBookDocument(QObject *parent)
    : VLDocument(VLDocumentKind::book(), parent)
{
}

VLBibliographyExport::Outcome VLBookDocument::exportItemsToBibtex(
    const QStringList &oids, const QString &path, QString *error) const
{
    return VLBibliographyExport::writeBibtex(*this, oids, path, error);
}

VLBibliographyExport::Outcome VLBookDocument::exportItemsToMLA(
    const QStringList &oids, const QString &path, QString *error) const
{
    return VLBibliographyExport::writeMLA(*this, oids, path, error);
}

QString VLBookDocument::itemNameSingular()
{
    return VLLocalizedString(VLDocumentKind::book().itemNameSingular);
}

QString VLBookDocument::itemNamePlural()
{
    return VLLocalizedString(VLDocumentKind::book().itemNamePlural);
}
