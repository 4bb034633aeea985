/*
 * Supplies what sets albums apart from other items: static tables of keys, columns and lists, the
 * XML body, the shop link and the merging of fetched results. Plain values come from storedValue()
 * and the names of artists and tracks from the list methods of VLItem, since the class has no
 * fields of its own. The tables are built at first use and then shared by all albums, so they must
 * not depend on the album that happens to ask first.
 */
#include "model/VLAlbum.h"

#include "foundation/ArrayCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItemXMLWriter.h"
#include "model/VLShopLinks.h"

namespace Key = VLAttributeKey;

const VLItem::KindTable &VLAlbum::kindTable() const
{
    static const KindTable table = {
        .xmlTagNameSingular = QStringLiteral("album"),
        .itemCodeTypes = {Key::upc, Key::asin},
        // One medium.
        .insertDefaults = {{Key::numberOfMedia, 1}},
        .dictionaryKeys = {Key::upc, Key::asin, Key::label, Key::numberOfMedia},
        // The number of media is not clearable.
        .clearableKeys = {Key::upc, Key::asin, Key::label},
        .indexKeysSingle = {Key::label, Key::upc, Key::asin},
        .indexKeysMultiple = {Key::artists, Key::tracks},
        .displayColumns = {
            {"UPC", Key::upc},
            {"ASIN", Key::asin},
            {"Label", Key::label},
            {"Number of Media", Key::numberOfMedia},
            {"Artists", Key::artists},
            {"Tracks", Key::tracks},
            {"Listened", Key::usedFlag},
            {"Date Listened", Key::dateUsed},
            {"Date Released", Key::datePublished},
            {"Original Date Released", Key::originalDatePublished},
        },
        .lists = {
            {.key = Key::artists, .dataKey = QStringLiteral("toArtistData"),
                .entity = QStringLiteral("VLMusicalArtist"), .clearedName = Key::artists},
            {.key = Key::tracks, .dataKey = QStringLiteral("toTrackData"), .entity = QStringLiteral("VLTrack"),
                .clearedName = Key::tracks},
        },
    };
    return table;
}

const VLKeyTable &VLAlbum::keyTable() const
{
    using Table = VLKeyTable;
    // Starts from the item's own table and adds the album's keys. The ids and the first names are
    // derived from the lists, hence read-only; changes go through the two list entries.
    static const VLKeyTable table(VLItem::keyTable(),
        {
            listEntry(Key::artists),
            listEntry(Key::tracks),
            Table::readOnly("artistOids", &VLAlbum::artistOids),
            Table::readOnly("trackOids", &VLAlbum::trackOids),
            Table::readOnly("firstArtist", &VLAlbum::firstArtist),
            Table::readOnly("firstTrack", &VLAlbum::firstTrack),
        });
    return table;
}

QString VLAlbum::xmlData() const
{
    // The writer starts with the XML of the base item, so the album's elements follow it in the
    // order of the calls below.
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(Key::upc, storedValue(Key::upc));
    xml.addText(Key::asin, storedValue(Key::asin));
    xml.addList(Key::artists, QStringLiteral("artist"), artists());
    xml.addList(Key::tracks, QStringLiteral("track"), tracks());
    xml.addText(Key::label, storedValue(Key::label));
    xml.addInteger(Key::numberOfMedia, storedValue(Key::numberOfMedia));
    addUseAndDates(xml,
        {QStringLiteral("listened"), QStringLiteral("dateListened"), QStringLiteral("dateReleased"),
            QStringLiteral("originalDateReleased")});
    return xml.body();
}

QVariantList VLAlbum::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    // The list has one link even for an album without an ASIN; the missing value then reaches
    // asinStoreLink() as empty text.
    return {VLShopLinks::asinStoreLink(storedValue(Key::asin).toString(), locale(), associateTag)};
}

QString VLAlbum::firstArtist() const
{
    return firstOf(artists());
}

QString VLAlbum::firstTrack() const
{
    return firstOf(tracks());
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLAlbum *VLAlbum::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    // The entity name decides what is made; the cast gives null if the base class returns null or
    // an object of another type.
    return dynamic_cast<VLAlbum *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLAlbum")));
}

const VLMergedKeys &VLAlbum::mergedKeys()
{
    // A key left out of this list is not among those the album adds to a merge, so a new album
    // attribute that sites deliver belongs here too.
    static const VLMergedKeys keys
        = withTransferredKeys({Key::label, Key::artists, Key::upc, Key::asin, Key::numberOfMedia, Key::tracks});
    return keys;
}

void VLAlbum::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}
