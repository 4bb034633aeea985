#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "import/readers/VLImportReading.h"

// The XML export of the LM program ("Library Media Data.xml" in its export folder): under the root,
// the first "items" element holds one element per item ("book", "music" or "movie") whose
// attributes are the item's fields, with its description in RTF and its notes as children; the
// first "borrowers" element holds the loans, by borrower. Covers are "<uuid>.jpg" files in
// "Images/Plain Covers". A document that declares a document type is refused, so no entity of its
// own is ever expanded.
class VLImportLMExport
{
public:
    struct Loan
    {
        QString mediaId; // the "uuid" of the item lent
        QDateTime dueDate; // invalid when the loan has none
    };

    // A person of the user's address book and what was lent to them.
    struct Borrower
    {
        std::optional<QString> id;
        QList<Loan> loans;
    };

    struct Reading
    {
        // Each record holds its element's "uuid" under uuidKey, for the loans.
        VLImportReading records;
        QList<Borrower> borrowers;
    };

    // The key of a record's "uuid"; it never reaches the item.
    static const QString uuidKey;

    static QString exportPath(const QString &exportFolder);

    // The number of item elements of the item type; nothing (and a reason) when the export cannot be
    // read or parsed.
    static std::optional<qint64> count(const QString &path, const QString &itemType, QString *failure = nullptr);
    // Every item element's record and cover, and the borrowers, read in full before anything lands.
    static Reading read(const QString &exportFolder, const QString &itemType);
};
