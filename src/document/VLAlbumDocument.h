#pragma once

#include "document/VLDocument.h"

// A library of albums: a document whose answers are the music album row of the kinds' table.
class VLAlbumDocument : public VLDocument
{
    Q_OBJECT

public:
    explicit VLAlbumDocument(QObject *parent = nullptr);

    // The translated nouns of one and of several albums.
    static QString itemNameSingular();
    static QString itemNamePlural();
};
