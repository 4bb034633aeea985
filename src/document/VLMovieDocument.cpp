/*
 * Ties the generic document to the movie row of the kinds' table, which feeds the constructor and
 * both nouns, translated on each call.
 */
#include "document/VLMovieDocument.h"

#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"

VLMovieDocument::VLMovieDocument(QObject *parent)
    : VLDocument(VLDocumentKind::movie(), parent)
{
}

QString VLMovieDocument::itemNameSingular()
{
    return VLLocalizedString(VLDocumentKind::movie().itemNameSingular);
}

QString VLMovieDocument::itemNamePlural()
{
    return VLLocalizedString(VLDocumentKind::movie().itemNamePlural);
}
