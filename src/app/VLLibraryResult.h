#pragma once

#include <QDateTime>
#include <QString>

// One library package that a search for libraries found.
struct VLLibraryResult
{
    // The package's folder name without its extension.
    QString displayName;
    QString path;
    // What kind of library it is, as VLDocumentKind::libraryKindText names it.
    QString kind;
    // When the user last worked in it, or when its store last changed when the program never
    // noted it.
    QDateTime lastUsed;

    bool operator==(const VLLibraryResult &other) const = default;
};
