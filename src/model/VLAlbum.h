#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

// A music album: its UPC and ASIN, record label and number of discs, and its artists and tracks
// (tracks in playing order). Artists and tracks are names shared by every album of the library that
// uses them, so two albums with a track of the same title point to one track record.
class VLAlbum : public VLItem
{
public:
    // --- Attribute dictionary -----------------------------------------------------------------------
    // A new album in the context, with the insert defaults, that has taken the dictionary's values.
    static VLAlbum *itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context);
    // Merges one fetched result: the keys every item merges, then the album's own (see VLItem).
    static void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order);
    // The keys that merge takes.
    static const VLMergedKeys &mergedKeys();

    // --- Item overrides -----------------------------------------------------------------------------
    // The artists and the tracks, two plain lists.
    const KindTable &kindTable() const override;
    const VLKeyTable &keyTable() const override;
    QString xmlData() const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QStringList indexKeysSingle() const override { return indexKeysSingleOfKind(); }
    QStringList indexKeysMultiple() const override { return indexKeysMultipleOfKind(); }

    // --- Artists and tracks -------------------------------------------------------------------------
    QStringList artistOids() const { return listOids(VLAttributeKey::artists); }
    QStringList trackOids() const { return listOids(VLAttributeKey::tracks); }
    // The names in stored order, repeats kept.
    QStringList artists() const { return listNames(VLAttributeKey::artists); }
    QStringList tracks() const { return listNames(VLAttributeKey::tracks); }
    // Blank names are skipped; the others are kept as given, in order.
    void setArtists(const QVariantList &names) { setList(VLAttributeKey::artists, names); }
    void setTracks(const QVariantList &names) { setList(VLAttributeKey::tracks, names); }
    void updateArtistData() { updateListData(VLAttributeKey::artists); }
    void updateTrackData() { updateListData(VLAttributeKey::tracks); }
    // Null texts when there is none.
    QString firstArtist() const;
    QString firstTrack() const;
};
