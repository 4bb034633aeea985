#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Everything that tells one kind of library from another and is a fixed answer: the item word,
// the nouns, the names of its search records and XML elements, the package extension, the codes
// and the named entities its saves prune. One row per kind; the library document answers from
// the row of its kind and the kinds' classes only choose their row.
struct VLDocumentKind
{
    QString itemType;
    QString mediaDragType;
    QString localeArrayKey;
    QStringList itemCodeTypes;
    QStringList duplicateKeys;
    // Strings-table keys: the document looks them up when asked.
    QString itemNameSingular;
    QString itemNamePlural;
    QString intCountSingular;
    QString intCountPlural;
    // Returned as they are.
    QString mediaTypeDisplayName;
    QString intCountKeyPath;
    QString spotlightFileExtension;
    QString spotlightMediaType;
    QString xmlTagNameSingular;
    QString xmlTagNamePlural;
    // The extension of the kind's library packages, without the dot.
    QString packageExtension;
    // What the library finder reports as the kind of such a package ("Vellumo 2 Book Library").
    QString libraryKindText;
    // The named entities and role records of the kind's lists that a save deletes when no item
    // uses them any more, pruned after the keywords that every kind prunes.
    QStringList prunedEntities;

    // "VL" and the item type: the entity of the kind's items.
    QString itemEntityName() const;

    static const VLDocumentKind &book();
    static const VLDocumentKind &album();
    static const VLDocumentKind &movie();
    static const VLDocumentKind &comic();
    // The four kinds, books first.
    static const QList<const VLDocumentKind *> &all();
    // The kind whose packages carry the extension (compared without regard to case); nothing when
    // no kind has it.
    static const VLDocumentKind *forPackageExtension(const QString &extension);
    // The kind reported as the text; nothing for any other text.
    static const VLDocumentKind *forLibraryKindText(const QString &text);
};
