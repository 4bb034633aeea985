#pragma once

#include <QStringList>

#include "editor/VLItemController.h"

// The item editor of movie libraries: the common sheet with the movie's UPC and ASIN, studio,
// ratings, region, running time and media, its directors and its actors each with the part played.
class VLMovieController : public VLItemController
{
    Q_OBJECT

public:
    VLMovieController(VLDocument &document, QWidget *parent);

    // The regions the region pop-up offers, as stored: the disc regions 0 to 8, the other disc
    // format's A to C, and "ALL".
    static const QStringList &regionCodes();

    // A new movie has no region until one is chosen.
    void clearFields() override;

    VLTableView *directorsTableView() const;
    VLTableView *actorRolesTableView() const;

    void addDirector();
    void removeDirector();
    void addActorRole();
    void removeActorRole();

};
