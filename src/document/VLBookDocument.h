#pragma once

#include "VLBibliographyExport.h"
#include "VLDocument.h"

// A library of books: a document whose answers are the book row of the kinds' table.
class VLBookDocument : public VLDocument
{
    Q_OBJECT

public:
    explicit VLBookDocument(QObject *parent = nullptr);

    // Writes the chosen books to the file the user chose as BibTeX entries or MLA citations (RTF).
    // An empty path is a cancelled save panel: nothing is written. A failure leaves any old file
    // as it was and gives the reason for the window to show.
    VLBibliographyExport::Outcome exportItemsToBibtex(
        const QStringList &oids, const QString &path, QString *error = nullptr) const;
    VLBibliographyExport::Outcome exportItemsToMLA(
        const QStringList &oids, const QString &path, QString *error = nullptr) const;

    // The translated nouns of one and of several books.
    static QString itemNameSingular();
    static QString itemNamePlural();
};
