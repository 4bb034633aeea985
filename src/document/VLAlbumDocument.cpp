#include "VLAlbumDocument.h"

#include "VLDocumentKind.h"
#include "platform/VLLocalizedString.h"

VLAlbumDocument::VLAlbumDocument(QObject *parent)
    : VLDocument(VLDocumentKind::album(), parent)
{
}

QString VLAlbumDocument::itemNameSingular()
{
    return VLLocalizedString(VLDocumentKind::album().itemNameSingular);
}

QString VLAlbumDocument::itemNamePlural()
{
    return VLLocalizedString(VLDocumentKind::album().itemNamePlural);
}
