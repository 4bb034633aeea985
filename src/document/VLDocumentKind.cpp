/*
 * Holds the fixed facts of the four library kinds as one constant row each and finds a row by
 * package extension or library kind text. Each kind function builds its row on the first call and
 * returns the same object from then on, so a kind is known by its address, and VLDocumentKindIndex
 * relies on that. The list of all kinds gathers those addresses, and both lookups walk it, so a
 * kind left out of the list is never found by them.
 */
#include "document/VLDocumentKind.h"

// A plain join with no check: "Album" gives "VLAlbum". The prunedEntities texts are written out in
// full with the same prefix, so changing the prefix here does not change them.
QString VLDocumentKind::itemEntityName() const
{
    return QStringLiteral("VL") + itemType;
}

// The function-local static is built once, on first use, even when several threads ask together.
// Callers may keep its address for the run, but a copy of the row has another address and is not
// found by VLDocumentKindIndex.
const VLDocumentKind &VLDocumentKind::book()
{
    // Designated initializers must follow the order in which the struct declares its fields, so
    // moving a field in the header means moving it in all four rows.
    static const VLDocumentKind kind {
        .itemType = QStringLiteral("Book"),
        .mediaDragType = QStringLiteral("VELLUMO_BOOK"),
        .localeArrayKey = QStringLiteral("Locale Books Array"),
        .itemCodeTypes = {QStringLiteral("isbn"), QStringLiteral("lccn")},
        .duplicateKeys = {QStringLiteral("isbn"), QStringLiteral("lccn")},
        .itemNameSingular = QStringLiteral("book"),
        .itemNamePlural = QStringLiteral("books"),
        .intCountSingular = QStringLiteral("page"),
        .intCountPlural = QStringLiteral("pages"),
        .mediaTypeDisplayName = QStringLiteral("Books"),
        .intCountKeyPath = QStringLiteral("pages"),
        .spotlightFileExtension = QStringLiteral("vlbook"),
        .spotlightMediaType = QStringLiteral("com.kestrova.vellumo.book"),
        .xmlTagNameSingular = QStringLiteral("book"),
        .xmlTagNamePlural = QStringLiteral("books"),
        .packageExtension = QStringLiteral("vlbooklib"),
        .libraryKindText = QStringLiteral("Vellumo 2 Book Library"),
        .prunedEntities = {QStringLiteral("VLAuthor"), QStringLiteral("VLAuthorRole"), QStringLiteral("VLSubject")},
    };
    return kind;
}

// The item word is "Album" while the drag type, package extension and display name say music, so
// none of these texts can be derived from itemType.
const VLDocumentKind &VLDocumentKind::album()
{
    // The count path "tracks.@count" counts the album's tracks, where the other three kinds name
    // an attribute that holds the number itself.
    static const VLDocumentKind kind {
        .itemType = QStringLiteral("Album"),
        .mediaDragType = QStringLiteral("VELLUMO_MUSIC"),
        .localeArrayKey = QStringLiteral("Locale Music Array"),
        .itemCodeTypes = {QStringLiteral("upc"), QStringLiteral("asin")},
        .duplicateKeys = {QStringLiteral("upc"), QStringLiteral("asin")},
        .itemNameSingular = QStringLiteral("album"),
        .itemNamePlural = QStringLiteral("albums"),
        .intCountSingular = QStringLiteral("track"),
        .intCountPlural = QStringLiteral("tracks"),
        .mediaTypeDisplayName = QStringLiteral("Music"),
        .intCountKeyPath = QStringLiteral("tracks.@count"),
        .spotlightFileExtension = QStringLiteral("vlmusic"),
        .spotlightMediaType = QStringLiteral("com.kestrova.vellumo.music"),
        .xmlTagNameSingular = QStringLiteral("album"),
        .xmlTagNamePlural = QStringLiteral("albums"),
        .packageExtension = QStringLiteral("vlmusiclib"),
        .libraryKindText = QStringLiteral("Vellumo 2 Music Library"),
        .prunedEntities = {QStringLiteral("VLMusicalArtist"), QStringLiteral("VLTrack")},
    };
    return kind;
}

// The counted unit is the minute, read from "duration". Item codes and duplicate keys are the same
// as for albums, so a code type alone does not tell the two kinds apart.
const VLDocumentKind &VLDocumentKind::movie()
{
    static const VLDocumentKind kind {
        .itemType = QStringLiteral("Movie"),
        .mediaDragType = QStringLiteral("VELLUMO_MOVIE"),
        .localeArrayKey = QStringLiteral("Locale Movies Array"),
        .itemCodeTypes = {QStringLiteral("upc"), QStringLiteral("asin")},
        .duplicateKeys = {QStringLiteral("upc"), QStringLiteral("asin")},
        .itemNameSingular = QStringLiteral("movie"),
        .itemNamePlural = QStringLiteral("movies"),
        .intCountSingular = QStringLiteral("minute"),
        .intCountPlural = QStringLiteral("minutes"),
        .mediaTypeDisplayName = QStringLiteral("Movies"),
        .intCountKeyPath = QStringLiteral("duration"),
        .spotlightFileExtension = QStringLiteral("vlmovie"),
        .spotlightMediaType = QStringLiteral("com.kestrova.vellumo.movie"),
        .xmlTagNameSingular = QStringLiteral("movie"),
        .xmlTagNamePlural = QStringLiteral("movies"),
        .packageExtension = QStringLiteral("vlmovielib"),
        .libraryKindText = QStringLiteral("Vellumo 2 Movie Library"),
        .prunedEntities = {QStringLiteral("VLDirector"), QStringLiteral("VLActor"), QStringLiteral("VLActorRole")},
    };
    return kind;
}

// The one kind whose duplicate keys differ from its item codes: "upc" and "isbn" are duplicate
// keys as well, but only "gcdn" and "cbdbn" are item code types.
const VLDocumentKind &VLDocumentKind::comic()
{
    static const VLDocumentKind kind {
        .itemType = QStringLiteral("Comic"),
        .mediaDragType = QStringLiteral("VELLUMO_COMIC"),
        .localeArrayKey = QStringLiteral("Locale Comics Array"),
        .itemCodeTypes = {QStringLiteral("gcdn"), QStringLiteral("cbdbn")},
        .duplicateKeys
        = {QStringLiteral("upc"), QStringLiteral("isbn"), QStringLiteral("gcdn"), QStringLiteral("cbdbn")},
        .itemNameSingular = QStringLiteral("comic"),
        .itemNamePlural = QStringLiteral("comics"),
        .intCountSingular = QStringLiteral("page"),
        .intCountPlural = QStringLiteral("pages"),
        .mediaTypeDisplayName = QStringLiteral("Comics"),
        .intCountKeyPath = QStringLiteral("pages"),
        .spotlightFileExtension = QStringLiteral("vlcomic"),
        .spotlightMediaType = QStringLiteral("com.kestrova.vellumo.comic"),
        .xmlTagNameSingular = QStringLiteral("comic"),
        .xmlTagNamePlural = QStringLiteral("comics"),
        .packageExtension = QStringLiteral("vlcomiclib"),
        .libraryKindText = QStringLiteral("Vellumo 2 Comic Library"),
        .prunedEntities = {QStringLiteral("VLStory"), QStringLiteral("VLGraphicalArtist"),
            QStringLiteral("VLGraphicalArtistRole"), QStringLiteral("VLCharacter"), QStringLiteral("VLCharacterRole")},
    };
    return kind;
}

// Calling the four functions builds any row that does not exist yet, so no set-up call is needed.
// Tables indexed by VLDocumentKindIndex depend on this order: a new kind goes at the end and needs
// a fifth row in them.
const QList<const VLDocumentKind *> &VLDocumentKind::all()
{
    static const QList<const VLDocumentKind *> kinds = {&book(), &album(), &movie(), &comic()};
    return kinds;
}

// The four extensions are distinct, so at most one row matches. "VLBookLib" finds the book kind,
// while ".vlbooklib" finds none because the dot counts as text. The caller must test for null and
// must not delete the result.
const VLDocumentKind *VLDocumentKind::forPackageExtension(const QString &extension)
{
    for (const VLDocumentKind *kind : all()) {
        if (kind->packageExtension.compare(extension, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return nullptr;
}

// Unlike the extension lookup this one is exact, letter case included: "Vellumo 2 Music Library"
// finds the album kind, "vellumo 2 music library" gives null.
const VLDocumentKind *VLDocumentKind::forLibraryKindText(const QString &text)
{
    for (const VLDocumentKind *kind : all()) {
        if (kind->libraryKindText == text)
            return kind;
    }
    return nullptr;
}
