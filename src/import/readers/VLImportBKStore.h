#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "import/readers/VLImportReading.h"

// The catalogue of the BK program: its store "Books.books-data" (books, their copies, the reader's
// feedback, loans and lists) and the covers in "Images" beside it. Each copy of a book is one
// record: the book's description, the copy's own details, the feedback and the book's latest loan.
class VLImportBKStore
{
public:
    // A list of the store and the records (by index) of the copies that name it.
    struct List
    {
        QString name;
        QList<qsizetype> records;
    };

    struct Reading
    {
        VLImportReading records;
        // Ordered by name; empty when no copy belongs to any list.
        QList<List> lists;
    };

    // The store in the BK folder.
    static QString storePath(const QString &folder);
    // The number of books; nothing (and a reason) when the store cannot be read.
    static std::optional<qint64> countBooks(const QString &folder, QString *failure = nullptr);
    // Every copy's record and the lists, read in full before anything lands.
    static Reading read(const QString &folder);
};
