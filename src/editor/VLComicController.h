#pragma once

#include <QStringList>

#include "editor/VLItemController.h"

// The item editor of comic libraries: the common sheet with the comic's four codes (the comic
// databases' numbers, UPC and ISBN), publisher, pages, issue, a grade of the collectors' scale, its
// numbered stories, and its artists and characters each with a free-text role.
class VLComicController : public VLItemController
{
    Q_OBJECT

public:
    VLComicController(VLDocument &document, QWidget *parent);

    // The grades the grade pop-up offers, best first, as stored.
    static const QStringList &grades();

    VLTableView *storiesTableView() const;
    VLTableView *artistsTableView() const;
    VLTableView *charactersTableView() const;

    void addArtist();
    void removeArtist();
    void addCharacter();
    void removeCharacter();
    void addStory();
    void removeStory();

};
