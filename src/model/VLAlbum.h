#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "VLItem.h"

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

    // --- Item overrides -----------------------------------------------------------------------------
    const VLKeyTable &keyTable() const override;
    // One medium, no artists, no tracks.
    void awakeFromInsert() override;
    void awakeFromFetch() override;
    QStringList itemCodeTypes() const override;
    QString xmlTagNameSingular() const override;
    QString xmlData() const override;
    QString exportToIPodStringForKey(const QString &key) const override;
    bool containsString(const QString &text) const override;
    QStringList indexKeysSingle() const override;
    QStringList indexKeysMultiple() const override;
    QVariantList urlDictionariesWithAssociateTag(const QString &associateTag) const override;
    QVariantMap dictionary() const override;
    void handleDictionary(const QVariantMap &dictionary) override;
    QVariantMap dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const override;
    void clearAttributes(const QStringList &names) override;

    // --- Artists and tracks -------------------------------------------------------------------------
    QStringList artistOids() const { return m_artistOids; }
    QStringList trackOids() const { return m_trackOids; }
    // The names in stored order, repeats kept.
    QStringList artists() const;
    QStringList tracks() const;
    // Blank names are skipped; the others are kept as given, in order.
    void setArtists(const QVariantList &names);
    void setTracks(const QVariantList &names);
    void updateArtistData();
    void updateTrackData();
    // Null texts when there is none.
    QString firstArtist() const;
    QString firstTrack() const;

private:
    void setArtistsValue(const QVariant &names);
    void setTracksValue(const QVariant &names);

    QStringList m_artistOids;
    QStringList m_trackOids;
};
