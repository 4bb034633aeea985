#pragma once

#include "document/VLDocument.h"

// A library of movies: a document whose answers are the movie row of the kinds' table.
class VLMovieDocument : public VLDocument
{
    Q_OBJECT

public:
    explicit VLMovieDocument(QObject *parent = nullptr);

    // The translated nouns of one and of several movies.
    static QString itemNameSingular();
    static QString itemNamePlural();
};
