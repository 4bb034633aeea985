#pragma once

#include "document/VLDocument.h"

// A library of comics: a document whose answers are the comic row of the kinds' table.
class VLComicDocument : public VLDocument
{
    Q_OBJECT

public:
    explicit VLComicDocument(QObject *parent = nullptr);

    // The translated nouns of one and of several comics.
    static QString itemNameSingular();
    static QString itemNamePlural();
};
