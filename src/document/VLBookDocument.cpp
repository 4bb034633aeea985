/*
 * Binds the general document to the book kind and gives the translated item nouns to callers
 * without a document object.
 */
#include "document/VLBookDocument.h"

#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"

VLBookDocument::VLBookDocument(QObject *parent)
    : VLDocument(VLDocumentKind::book(), parent)
{
}

QString VLBookDocument::itemNameSingular()
{
    return VLLocalizedString(VLDocumentKind::book().itemNameSingular);
}

QString VLBookDocument::itemNamePlural()
{
    return VLLocalizedString(VLDocumentKind::book().itemNamePlural);
}
