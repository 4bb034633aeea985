#pragma once

#include "editor/VLItemController.h"

// The item editor of music libraries: the common sheet with the album's UPC and ASIN, record label
// and number of media, and its artists and numbered tracks.
class VLAlbumController : public VLItemController
{
    Q_OBJECT

public:
    VLAlbumController(VLDocument &document, QWidget *parent);

    VLTableView *artistsTableView() const;
    VLTableView *tracksTableView() const;

    void addArtist();
    void removeArtist();
    void addTrack();
    void removeTrack();
};
