#include "VLComic.h"

#include "VLItemXMLWriter.h"
#include "VLShopLinks.h"
#include "foundation/ArrayCategory.h"
#include "platform/VLLocalizedString.h"

namespace {

const QString storyEntity = QStringLiteral("VLStory");
const QString artistRoleEntity = QStringLiteral("VLGraphicalArtistRole");
const QString characterRoleEntity = QStringLiteral("VLCharacterRole");
const QString storyDataKey = QStringLiteral("toStoryData");
const QString artistDataKey = QStringLiteral("toArtistData");
const QString characterDataKey = QStringLiteral("toCharacterData");
const QString storiesKey = QStringLiteral("stories");
const QString artistRoleDictsKey = QStringLiteral("artistRoleDicts");
const QString characterRoleDictsKey = QStringLiteral("characterRoleDicts");
const QString artistsKey = QStringLiteral("artists");
const QString charactersKey = QStringLiteral("characters");
const QString issueNumberKey = QStringLiteral("issueNumber");
const QString issueCountKey = QStringLiteral("issueCount");
const QString nameKey = QStringLiteral("name");

// The attributes that the attribute dictionary carries as they are stored, in its order; all of
// them are clearable.
const QStringList dictionaryKeys
    = {"gcdn", "cbdbn", "upc", "isbn", "publisher", "pages", "grade", "issueNumber", "issueCount"};

const QList<VLItem::ColumnTitle> displayColumns = {
    {"GCDN", "gcdn"},
    {"CBDBN", "cbdbn"},
    {"UPC", "upc"},
    {"ISBN", "isbn"},
    {"Publisher", "publisher"},
    {"Pages", "pages"},
    {"Grade", "grade"},
    {"Issue Number", "issueNumber"},
    {"Issue Count", "issueCount"},
    {"Stories", "stories"},
    {"Artists", "artists"},
    {"Characters", "characters"},
    {"Read", "usedFlag"},
    {"Date Read", "dateUsed"},
    {"Date Published", "datePublished"},
    {"Original Date Published", "originalDatePublished"},
};

} // namespace

// --- Class values -----------------------------------------------------------------------------------------

const QStringList &VLComic::grades()
{
    static const QStringList scale = {"GM", "MT", "NM/MT", "NM+", "NM", "NM-", "VF/NM", "VF+", "VF", "VF-", "FN/VF",
        "FN+", "FN", "FN-", "VG/FN", "VG+", "VG", "VG-", "GD/VG", "GD+", "GD", "GD-", "FR/GD", "FR", "PR"};
    return scale;
}

QStringList VLComic::keyPathsForValuesAffectingValueForKey(const QString &key)
{
    if (key == QLatin1String("issueNumberCountString"))
        return {issueCountKey, issueNumberKey};
    return {};
}

// --- Item overrides ---------------------------------------------------------------------------------------

const VLKeyTable &VLComic::keyTable() const
{
    using Table = VLKeyTable;
    static const VLKeyTable table(VLItem::keyTable(),
        {
            Table::readWrite("stories", &VLComic::stories, &VLComic::setStoriesValue),
            Table::readOnly("storyOids", &VLComic::storyOids),
            Table::readWrite("artistRoleDicts", &VLComic::artistRoleDicts, &VLComic::setArtistRoleDictsValue),
            Table::readWrite("characterRoleDicts", &VLComic::characterRoleDicts, &VLComic::setCharacterRoleDictsValue),
            Table::readWrite("artists", &VLComic::artists, &VLComic::setArtistsValue),
            Table::readWrite("characters", &VLComic::characters, &VLComic::setCharactersValue),
            Table::readOnly("artistRoleOids", &VLComic::artistRoleOids),
            Table::readOnly("characterRoleOids", &VLComic::characterRoleOids),
            Table::readOnly("artistOids", &VLComic::artistOids),
            Table::readOnly("characterOids", &VLComic::characterOids),
            Table::readOnly("artistsByLastNameFirstName", &VLComic::artistsByLastNameFirstName),
            Table::readOnly("firstCharacter", &VLComic::firstCharacter),
            Table::readOnly("firstArtistByLastNameFirstname", &VLComic::firstArtistByLastNameFirstname),
            Table::readOnly("issueNumberCountString", &VLComic::issueNumberCountString),
        });
    return table;
}

void VLComic::awakeFromInsert()
{
    VLItem::awakeFromInsert();
    m_storyOids = {};
    m_artistRoleOids = {};
    m_characterRoleOids = {};
    updateAttributes();
}

void VLComic::awakeFromFetch()
{
    VLItem::awakeFromFetch();
    m_storyOids = oidArrayForDataKey(storyDataKey);
    m_artistRoleOids = oidArrayForDataKey(artistDataKey);
    m_characterRoleOids = oidArrayForDataKey(characterDataKey);
    updateAttributes();
}

void VLComic::updateAttributes()
{
    VLItem::updateAttributes();
    updateArtists();
}

QStringList VLComic::itemCodeTypes() const
{
    return {QStringLiteral("gcdn"), QStringLiteral("cbdbn")};
}

QString VLComic::xmlTagNameSingular() const
{
    return QStringLiteral("comic");
}

QString VLComic::xmlData() const
{
    VLItemXMLWriter xml(VLItem::xmlData());
    for (const char *key : {"upc", "isbn", "gcdn", "cbdbn"})
        xml.addText(QString::fromLatin1(key), storedValue(QString::fromLatin1(key)));
    for (const char *key : {"pages", "issueNumber", "issueCount"})
        xml.addInteger(QString::fromLatin1(key), storedValue(QString::fromLatin1(key)));
    xml.addText(QStringLiteral("publisher"), storedValue(QStringLiteral("publisher")));
    xml.addText(QStringLiteral("grade"), storedValue(QStringLiteral("grade")));
    xml.addNonBlankList(QStringLiteral("stories"), QStringLiteral("story"), stories());
    // Credits and character notes are free text: written as they are.
    xml.addRoleList(QStringLiteral("artists"), QStringLiteral("artist"), artistRoleDicts());
    xml.addRoleList(QStringLiteral("characters"), QStringLiteral("character"), characterRoleDicts());
    addUseAndDates(xml,
        {QStringLiteral("read"), QStringLiteral("dateRead"), QStringLiteral("datePublished"),
            QStringLiteral("originalDatePublished")});
    return xml.body();
}

QString VLComic::exportToIPodStringForKey(const QString &key) const
{
    if (key == QLatin1String("artists"))
        return joinedForNotes(artists());
    if (key == QLatin1String("characters"))
        return joinedForNotes(characters());
    if (key == QLatin1String("stories"))
        return joinedForNotes(stories());
    return VLItem::exportToIPodStringForKey(key);
}

bool VLComic::containsString(const QString &text) const
{
    static const QList<SearchedKey> keys = {{QStringLiteral("gcdn")}, {QStringLiteral("cbdbn")},
        {QStringLiteral("isbn")}, {QStringLiteral("upc")}, {QStringLiteral("publisher")},
        {QStringLiteral("artists"), true}, {QStringLiteral("characters"), true}, {QStringLiteral("stories"), true}};
    return VLItem::containsString(text) || valuesContainString(keys, text);
}

QStringList VLComic::indexKeysSingle() const
{
    static const QStringList added = {QStringLiteral("publisher"), QStringLiteral("gcdn"), QStringLiteral("cbdbn"),
        QStringLiteral("isbn"), QStringLiteral("upc")};
    return VLItem::indexKeysSingle() + added;
}

QStringList VLComic::indexKeysMultiple() const
{
    static const QStringList added
        = {QStringLiteral("artists"), QStringLiteral("characters"), QStringLiteral("stories")};
    return VLItem::indexKeysMultiple() + added;
}

QVariantList VLComic::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    return VLShopLinks::comicLinks(storedValue(QStringLiteral("gcdn")).toString(),
        storedValue(QStringLiteral("cbdbn")).toString(), storedValue(QStringLiteral("isbn")).toString(), locale(),
        associateTag);
}

QVariantMap VLComic::dictionary() const
{
    QVariantMap dictionary = VLItem::dictionary();
    addStoredValues(dictionary, dictionaryKeys);
    dictionary.insert(storiesKey, VLCategory::arrayValue(stories()));
    dictionary.insert(artistRoleDictsKey, artistRoleDicts());
    dictionary.insert(characterRoleDictsKey, characterRoleDicts());
    return dictionary;
}

void VLComic::handleDictionary(const QVariantMap &dictionary)
{
    VLItem::handleDictionary(dictionary);
    takeStoredValues(dictionary, dictionaryKeys);
    setStories(VLCategory::arrayValue(dictionary.value(storiesKey)));
    takeRoleList(dictionary, artistRoleDictsKey, artistsKey, &VLComic::setArtistRoleDicts, &VLComic::setArtists);
    updateArtists();
    takeRoleList(
        dictionary, characterRoleDictsKey, charactersKey, &VLComic::setCharacterRoleDicts, &VLComic::setCharacters);
    updateCharacters();
}

void VLComic::takeRoleList(const QVariantMap &dictionary, const QString &roleDictsKey, const QString &namesKey,
    void (VLComic::*setRoleDicts)(const QVariantList &), void (VLComic::*setNames)(const QVariantList &))
{
    // A delimited-text row names artists and characters without credits; they are kept, not lost.
    if (!dictionary.contains(roleDictsKey) && dictionary.contains(namesKey))
        (this->*setNames)(VLCategory::arrayValue(dictionary.value(namesKey)));
    else
        (this->*setRoleDicts)(VLCategory::arrayValue(dictionary.value(roleDictsKey)));
}

QVariantMap VLComic::dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const
{
    QVariantMap dictionary = VLItem::dictionaryFromDisplayDictionary(displayDictionary);
    takeDisplayColumns(dictionary, displayDictionary, displayColumns);
    return dictionary;
}

void VLComic::clearAttributes(const QStringList &names)
{
    if (names.isEmpty())
        return;
    VLItem::clearAttributes(names);
    for (const QString &name : names) {
        if (dictionaryKeys.contains(name)) {
            setStoredValue(name, {});
        } else if (name == storiesKey) {
            setStories({});
        } else if (name == artistsKey) {
            setArtistRoleDicts({});
            updateArtists();
        } else if (name == charactersKey) {
            setCharacterRoleDicts({});
            updateCharacters();
        }
    }
}

// --- Stories ----------------------------------------------------------------------------------------------

QStringList VLComic::stories() const
{
    return namesForOids(m_storyOids, storyEntity);
}

void VLComic::setStories(const QVariantList &titles)
{
    m_storyOids = oidArrayForIncomingArray(titles, storyEntity);
    updateStoryData();
}

void VLComic::setStoriesValue(const QVariant &titles)
{
    setStories(VLCategory::arrayValue(titles));
}

void VLComic::updateStoryData()
{
    writeOidArray(m_storyOids, storyDataKey);
}

// --- Artists and characters -------------------------------------------------------------------------------

QVariantList VLComic::artistRoleDicts() const
{
    return roleDictionariesForOids(m_artistRoleOids, artistRoleEntity);
}

QVariantList VLComic::characterRoleDicts() const
{
    return roleDictionariesForOids(m_characterRoleOids, characterRoleEntity);
}

void VLComic::setArtistRoleDicts(const QVariantList &roleDictionaries)
{
    m_artistRoleOids = roleOidArrayForIncomingArray(roleDictionaries, artistRoleEntity, MissingRole::NoRole);
    updateArtistData();
}

void VLComic::setCharacterRoleDicts(const QVariantList &roleDictionaries)
{
    m_characterRoleOids = roleOidArrayForIncomingArray(roleDictionaries, characterRoleEntity, MissingRole::NoRole);
    updateCharacterData();
}

void VLComic::setArtists(const QVariantList &names)
{
    m_artistRoleOids = roleOidArrayForNames(names, artistRoleEntity);
    updateArtistData();
}

void VLComic::setCharacters(const QVariantList &names)
{
    m_characterRoleOids = roleOidArrayForNames(names, characterRoleEntity);
    updateCharacterData();
}

void VLComic::setArtistRoleDictsValue(const QVariant &roleDictionaries)
{
    setArtistRoleDicts(VLCategory::arrayValue(roleDictionaries));
}

void VLComic::setCharacterRoleDictsValue(const QVariant &roleDictionaries)
{
    setCharacterRoleDicts(VLCategory::arrayValue(roleDictionaries));
}

void VLComic::setArtistsValue(const QVariant &names)
{
    setArtists(VLCategory::arrayValue(names));
}

void VLComic::setCharactersValue(const QVariant &names)
{
    setCharacters(VLCategory::arrayValue(names));
}

QStringList VLComic::artists() const
{
    return stringsForArray(artistRoleDicts(), nameKey);
}

QStringList VLComic::characters() const
{
    return stringsForArray(characterRoleDicts(), nameKey);
}

QStringList VLComic::artistOids() const
{
    return namedEntityOidsForRoleOids(m_artistRoleOids, artistRoleEntity);
}

QStringList VLComic::characterOids() const
{
    return namedEntityOidsForRoleOids(m_characterRoleOids, characterRoleEntity);
}

void VLComic::updateArtistData()
{
    writeOidArray(m_artistRoleOids, artistDataKey);
}

void VLComic::updateCharacterData()
{
    writeOidArray(m_characterRoleOids, characterDataKey);
}

// --- Derived values ---------------------------------------------------------------------------------------

QString VLComic::firstCharacter() const
{
    return firstOf(characters());
}

QString VLComic::firstArtistByLastNameFirstname() const
{
    return firstOf(m_artistsByLastNameFirstName);
}

QString VLComic::issueNumberCountString() const
{
    const QVariant number = storedValue(issueNumberKey);
    const QVariant count = storedValue(issueCountKey);
    const QString of = VLLocalizedString(QStringLiteral("of"));
    if (number.isValid() && count.isValid())
        return QStringLiteral("%1 %2 %3")
            .arg(QString::number(number.toLongLong()), of, QString::number(count.toLongLong()));
    if (number.isValid())
        return QString::number(number.toLongLong());
    if (count.isValid())
        return QStringLiteral("- %1 %2").arg(of, QString::number(count.toLongLong()));
    return {};
}

void VLComic::updateArtists()
{
    QStringList names;
    for (const QVariant &artist : artistRoleDicts())
        names.append(artist.toMap().value(nameKey).toString());
    m_artistsByLastNameFirstName = namesLastNameFirst(names);
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLComic *VLComic::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    return dynamic_cast<VLComic *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLComic")));
}

void VLComic::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    static const QStringList keys
        = {QStringLiteral("publisher"), QStringLiteral("pages"), QStringLiteral("issueNumber"),
            QStringLiteral("stories"), QStringLiteral("artistRoles"), QStringLiteral("artistRoleDicts"),
            QStringLiteral("characterRoles"), QStringLiteral("characterRoleDicts"), QStringLiteral("upc")};
    VLItem::transferDataFromSourceDictionary(source, destination, orderDictionary, order);
    transferKeys(keys, source, destination, orderDictionary, order);
}
