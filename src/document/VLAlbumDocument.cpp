/*
 * Binds VLDocument to the album kind and translates that kind's nouns at each call, with no
 * document needed.
 */
#include "document/VLAlbumDocument.h"

#include "document/VLDocumentKind.h"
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
