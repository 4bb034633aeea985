/*
 * Passes the comic kind to the general document and translates that kind's singular and plural
 * nouns for callers without a document object.
 */
#include "document/VLComicDocument.h"

#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"

VLComicDocument::VLComicDocument(QObject *parent)
    : VLDocument(VLDocumentKind::comic(), parent)
{
}

QString VLComicDocument::itemNameSingular()
{
    return VLLocalizedString(VLDocumentKind::comic().itemNameSingular);
}

QString VLComicDocument::itemNamePlural()
{
    return VLLocalizedString(VLDocumentKind::comic().itemNamePlural);
}
