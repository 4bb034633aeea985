#include "VLAlbum.h"

#include "VLItemXMLWriter.h"
#include "VLShopLinks.h"
#include "foundation/ArrayCategory.h"

namespace {

const QString artistEntity = QStringLiteral("VLMusicalArtist");
const QString trackEntity = QStringLiteral("VLTrack");
const QString artistDataKey = QStringLiteral("toArtistData");
const QString trackDataKey = QStringLiteral("toTrackData");
const QString artistsKey = QStringLiteral("artists");
const QString tracksKey = QStringLiteral("tracks");
const QString numberOfMediaKey = QStringLiteral("numberOfMedia");

// The attributes that the attribute dictionary carries as they are stored, in its order.
const QStringList dictionaryKeys = {"upc", "asin", "label", "numberOfMedia"};
// The attributes that clearing empties (the number of media is not among them).
const QStringList clearableKeys = {"upc", "asin", "label"};

const QList<VLItem::ColumnTitle> displayColumns = {
    {"UPC", "upc"},
    {"ASIN", "asin"},
    {"Label", "label"},
    {"Number of Media", "numberOfMedia"},
    {"Artists", "artists"},
    {"Tracks", "tracks"},
    {"Listened", "usedFlag"},
    {"Date Listened", "dateUsed"},
    {"Date Released", "datePublished"},
    {"Original Date Released", "originalDatePublished"},
};

} // namespace

const VLKeyTable &VLAlbum::keyTable() const
{
    using Table = VLKeyTable;
    static const VLKeyTable table(VLItem::keyTable(),
        {
            Table::readWrite("artists", &VLAlbum::artists, &VLAlbum::setArtistsValue),
            Table::readWrite("tracks", &VLAlbum::tracks, &VLAlbum::setTracksValue),
            Table::readOnly("artistOids", &VLAlbum::artistOids),
            Table::readOnly("trackOids", &VLAlbum::trackOids),
            Table::readOnly("firstArtist", &VLAlbum::firstArtist),
            Table::readOnly("firstTrack", &VLAlbum::firstTrack),
        });
    return table;
}

void VLAlbum::awakeFromInsert()
{
    VLItem::awakeFromInsert();
    setStoredValue(numberOfMediaKey, 1);
    m_artistOids = {};
    m_trackOids = {};
    updateAttributes();
}

void VLAlbum::awakeFromFetch()
{
    VLItem::awakeFromFetch();
    m_artistOids = oidArrayForDataKey(artistDataKey);
    m_trackOids = oidArrayForDataKey(trackDataKey);
    updateAttributes();
}

QStringList VLAlbum::itemCodeTypes() const
{
    return {QStringLiteral("upc"), QStringLiteral("asin")};
}

QString VLAlbum::xmlTagNameSingular() const
{
    return QStringLiteral("album");
}

QString VLAlbum::xmlData() const
{
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(QStringLiteral("upc"), storedValue(QStringLiteral("upc")));
    xml.addText(QStringLiteral("asin"), storedValue(QStringLiteral("asin")));
    xml.addList(QStringLiteral("artists"), QStringLiteral("artist"), artists());
    xml.addList(QStringLiteral("tracks"), QStringLiteral("track"), tracks());
    xml.addText(QStringLiteral("label"), storedValue(QStringLiteral("label")));
    xml.addInteger(QStringLiteral("numberOfMedia"), storedValue(QStringLiteral("numberOfMedia")));
    addUseAndDates(xml,
        {QStringLiteral("listened"), QStringLiteral("dateListened"), QStringLiteral("dateReleased"),
            QStringLiteral("originalDateReleased")});
    return xml.body();
}

QString VLAlbum::exportToIPodStringForKey(const QString &key) const
{
    if (key == QLatin1String("artists"))
        return joinedForNotes(artists());
    if (key == QLatin1String("tracks"))
        return joinedForNotes(tracks());
    return VLItem::exportToIPodStringForKey(key);
}

bool VLAlbum::containsString(const QString &text) const
{
    static const QList<SearchedKey> keys = {{QStringLiteral("label")}, {QStringLiteral("artists"), true},
        {QStringLiteral("tracks"), true}, {QStringLiteral("upc")}, {QStringLiteral("asin")}};
    return VLItem::containsString(text) || valuesContainString(keys, text);
}

QStringList VLAlbum::indexKeysSingle() const
{
    static const QStringList added = {QStringLiteral("label"), QStringLiteral("upc"), QStringLiteral("asin")};
    return VLItem::indexKeysSingle() + added;
}

QStringList VLAlbum::indexKeysMultiple() const
{
    static const QStringList added = {QStringLiteral("artists"), QStringLiteral("tracks")};
    return VLItem::indexKeysMultiple() + added;
}

QVariantList VLAlbum::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    return {VLShopLinks::asinStoreLink(storedValue(QStringLiteral("asin")).toString(), locale(), associateTag)};
}

QVariantMap VLAlbum::dictionary() const
{
    QVariantMap dictionary = VLItem::dictionary();
    addStoredValues(dictionary, dictionaryKeys);
    dictionary.insert(artistsKey, VLCategory::arrayValue(artists()));
    dictionary.insert(tracksKey, VLCategory::arrayValue(tracks()));
    return dictionary;
}

void VLAlbum::handleDictionary(const QVariantMap &dictionary)
{
    VLItem::handleDictionary(dictionary);
    takeStoredValues(dictionary, dictionaryKeys);
    setArtists(VLCategory::arrayValue(dictionary.value(artistsKey)));
    setTracks(VLCategory::arrayValue(dictionary.value(tracksKey)));
}

QVariantMap VLAlbum::dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const
{
    QVariantMap dictionary = VLItem::dictionaryFromDisplayDictionary(displayDictionary);
    takeDisplayColumns(dictionary, displayDictionary, displayColumns);
    return dictionary;
}

void VLAlbum::clearAttributes(const QStringList &names)
{
    if (names.isEmpty())
        return;
    VLItem::clearAttributes(names);
    for (const QString &name : names) {
        if (clearableKeys.contains(name))
            setStoredValue(name, {});
        else if (name == artistsKey)
            setArtists({});
        else if (name == tracksKey)
            setTracks({});
    }
}

QStringList VLAlbum::artists() const
{
    return namesForOids(m_artistOids, artistEntity);
}

QStringList VLAlbum::tracks() const
{
    return namesForOids(m_trackOids, trackEntity);
}

void VLAlbum::setArtists(const QVariantList &names)
{
    m_artistOids = oidArrayForIncomingArray(names, artistEntity);
    updateArtistData();
}

void VLAlbum::setTracks(const QVariantList &names)
{
    m_trackOids = oidArrayForIncomingArray(names, trackEntity);
    updateTrackData();
}

void VLAlbum::setArtistsValue(const QVariant &names)
{
    setArtists(VLCategory::arrayValue(names));
}

void VLAlbum::setTracksValue(const QVariant &names)
{
    setTracks(VLCategory::arrayValue(names));
}

void VLAlbum::updateArtistData()
{
    writeOidArray(m_artistOids, artistDataKey);
}

void VLAlbum::updateTrackData()
{
    writeOidArray(m_trackOids, trackDataKey);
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
    return dynamic_cast<VLAlbum *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLAlbum")));
}

void VLAlbum::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    static const QStringList keys = {QStringLiteral("label"), QStringLiteral("artists"), QStringLiteral("upc"),
        QStringLiteral("asin"), QStringLiteral("numberOfMedia"), QStringLiteral("tracks")};
    VLItem::transferDataFromSourceDictionary(source, destination, orderDictionary, order);
    transferKeys(keys, source, destination, orderDictionary, order);
}
