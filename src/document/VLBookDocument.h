#pragma once

#include "document/VLDocument.h"

// A library of books: a document whose answers are the book row of the kinds' table.
class VLBookDocument : public VLDocument
{
    Q_OBJECT

public:
    explicit VLBookDocument(QObject *parent = nullptr);

    // The translated nouns of one and of several books.
    static QString itemNameSingular();
    static QString itemNamePlural();
};
