#include "VLMovie.h"

#include "VLItemXMLWriter.h"
#include "VLShopLinks.h"
#include "foundation/ArrayCategory.h"

namespace {

const QString directorEntity = QStringLiteral("VLDirector");
const QString actorRoleEntity = QStringLiteral("VLActorRole");
const QString directorDataKey = QStringLiteral("toDirectorData");
const QString actorRoleDataKey = QStringLiteral("toActorRoleData");
const QString directorsKey = QStringLiteral("directors");
const QString actorRoleDictsKey = QStringLiteral("actorRoleDicts");
const QString actorRolesKey = QStringLiteral("actorRoles");
const QString numberOfMediaKey = QStringLiteral("numberOfMedia");
const QString nameKey = QStringLiteral("name");
const QString roleKey = QStringLiteral("role");

// The attributes that the attribute dictionary carries as they are stored, in its order.
const QStringList dictionaryKeys
    = {"upc", "asin", "studio", "audienceRating", "aspectRatio", "regionCode", "duration", "numberOfMedia"};
// The attributes that clearing empties (the running time and the number of media are not among them).
const QStringList clearableKeys = {"upc", "asin", "studio", "audienceRating", "aspectRatio", "regionCode"};

const QList<VLItem::ColumnTitle> displayColumns = {
    {"UPC", "upc"},
    {"ASIN", "asin"},
    {"Studio", "studio"},
    {"Directors", "directors"},
    {"Actors", "actors"},
    {"Roles", "roles"},
    {"Audience Rating", "audienceRating"},
    {"Aspect Ratio", "aspectRatio"},
    {"Region Code", "regionCode"},
    {"Duration", "duration"},
    {"Number of Media", "numberOfMedia"},
    {"Viewed", "usedFlag"},
    {"Date Viewed", "dateUsed"},
    {"Date Released", "datePublished"},
    {"Original Date Released", "originalDatePublished"},
};

} // namespace

const VLKeyTable &VLMovie::keyTable() const
{
    using Table = VLKeyTable;
    static const VLKeyTable table(VLItem::keyTable(),
        {
            Table::readWrite("directors", &VLMovie::directors, &VLMovie::setDirectorsValue),
            Table::readOnly("directorOids", &VLMovie::directorOids),
            Table::readWrite("actorRoleDicts", &VLMovie::actorRoleDicts, &VLMovie::setActorRoleDictsValue),
            Table::readWrite("actorRoles", &VLMovie::actorRoles, &VLMovie::setActorRoleDictsValue),
            Table::readOnly("actorRoleOids", &VLMovie::actorRoleOids),
            Table::readOnly("actors", &VLMovie::actors),
            Table::readOnly("roles", &VLMovie::roles),
            Table::readOnly("actorOids", &VLMovie::actorOids),
            Table::readOnly("directorsByLastNameFirstName", &VLMovie::directorsByLastNameFirstName),
            Table::readOnly("actorsByLastNameFirstName", &VLMovie::actorsByLastNameFirstName),
            Table::readOnly("rolesByLastNameFirstName", &VLMovie::rolesByLastNameFirstName),
            Table::readOnly("firstDirector", &VLMovie::firstDirector),
            Table::readOnly("firstDirectorByLastNameFirstname", &VLMovie::firstDirectorByLastNameFirstname),
            Table::readOnly("firstActor", &VLMovie::firstActor),
            Table::readOnly("firstActorByLastNameFirstname", &VLMovie::firstActorByLastNameFirstname),
            Table::readOnly("firstRole", &VLMovie::firstRole),
            Table::readOnly("firstRoleByLastNameFirstname", &VLMovie::firstRoleByLastNameFirstname),
        });
    return table;
}

void VLMovie::awakeFromInsert()
{
    VLItem::awakeFromInsert();
    setStoredValue(numberOfMediaKey, 1);
    m_directorOids = {};
    m_actorRoleOids = {};
    updateAttributes();
}

void VLMovie::awakeFromFetch()
{
    VLItem::awakeFromFetch();
    m_directorOids = oidArrayForDataKey(directorDataKey);
    m_actorRoleOids = oidArrayForDataKey(actorRoleDataKey);
    updateAttributes();
}

void VLMovie::updateAttributes()
{
    VLItem::updateAttributes();
    updateDirectorArrays();
    updateActorRoleArrays();
}

QStringList VLMovie::itemCodeTypes() const
{
    return {QStringLiteral("upc"), QStringLiteral("asin")};
}

QString VLMovie::xmlTagNameSingular() const
{
    return QStringLiteral("movie");
}

QString VLMovie::xmlData() const
{
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(QStringLiteral("upc"), storedValue(QStringLiteral("upc")));
    xml.addText(QStringLiteral("asin"), storedValue(QStringLiteral("asin")));
    xml.addList(QStringLiteral("directors"), QStringLiteral("director"), directors());
    // Two lists of their own: the n-th role need not be the n-th actor's.
    xml.addList(QStringLiteral("actors"), QStringLiteral("actor"), actors());
    xml.addList(QStringLiteral("roles"), QStringLiteral("role"), roles());
    for (const char *key : {"studio", "audienceRating", "aspectRatio", "regionCode"})
        xml.addText(QString::fromLatin1(key), storedValue(QString::fromLatin1(key)));
    xml.addInteger(QStringLiteral("duration"), storedValue(QStringLiteral("duration")));
    xml.addInteger(QStringLiteral("numberOfMedia"), storedValue(QStringLiteral("numberOfMedia")));
    addUseAndDates(xml,
        {QStringLiteral("viewed"), QStringLiteral("dateViewed"), QStringLiteral("dateReleased"),
            QStringLiteral("originalDateReleased")});
    return xml.body();
}

QString VLMovie::exportToIPodStringForKey(const QString &key) const
{
    if (key == QLatin1String("directors"))
        return joinedForNotes(directors());
    if (key == QLatin1String("actors"))
        return joinedForNotes(actors());
    return VLItem::exportToIPodStringForKey(key);
}

bool VLMovie::containsString(const QString &text) const
{
    static const QList<SearchedKey> keys
        = {{QStringLiteral("studio")}, {QStringLiteral("directors"), true}, {QStringLiteral("actors"), true},
            {QStringLiteral("roles"), true}, {QStringLiteral("upc")}, {QStringLiteral("asin")}};
    return VLItem::containsString(text) || valuesContainString(keys, text);
}

QStringList VLMovie::indexKeysSingle() const
{
    static const QStringList added = {QStringLiteral("studio"), QStringLiteral("upc"), QStringLiteral("asin")};
    return VLItem::indexKeysSingle() + added;
}

QStringList VLMovie::indexKeysMultiple() const
{
    static const QStringList added = {QStringLiteral("directors"), QStringLiteral("actors"), QStringLiteral("roles")};
    return VLItem::indexKeysMultiple() + added;
}

QVariantList VLMovie::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    return {VLShopLinks::asinStoreLink(storedValue(QStringLiteral("asin")).toString(), locale(), associateTag)};
}

QVariantMap VLMovie::dictionary() const
{
    QVariantMap dictionary = VLItem::dictionary();
    addStoredValues(dictionary, dictionaryKeys);
    dictionary.insert(directorsKey, VLCategory::arrayValue(directors()));
    dictionary.insert(actorRoleDictsKey, actorRoleDicts());
    return dictionary;
}

void VLMovie::handleDictionary(const QVariantMap &dictionary)
{
    VLItem::handleDictionary(dictionary);
    takeStoredValues(dictionary, dictionaryKeys);
    setDirectors(VLCategory::arrayValue(dictionary.value(directorsKey)));
    updateDirectorArrays();
    // A cast handed over as the movie sites deliver it is the cast too.
    const QString castKey = dictionary.contains(actorRoleDictsKey) ? actorRoleDictsKey : actorRolesKey;
    setActorRoleDicts(VLCategory::arrayValue(dictionary.value(castKey)));
    updateActorRoleArrays();
}

QVariantMap VLMovie::dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const
{
    QVariantMap dictionary = VLItem::dictionaryFromDisplayDictionary(displayDictionary);
    takeDisplayColumns(dictionary, displayDictionary, displayColumns);
    return dictionary;
}

void VLMovie::clearAttributes(const QStringList &names)
{
    if (names.isEmpty())
        return;
    VLItem::clearAttributes(names);
    for (const QString &name : names) {
        if (clearableKeys.contains(name)) {
            setStoredValue(name, {});
        } else if (name == directorsKey) {
            setDirectors({});
            updateDirectorArrays();
        } else if (name == actorRolesKey) {
            setActorRoleDicts({});
            updateActorRoleArrays();
        }
    }
}

// --- Directors --------------------------------------------------------------------------------------------

QStringList VLMovie::directors() const
{
    return namesForOids(m_directorOids, directorEntity);
}

void VLMovie::setDirectors(const QVariantList &names)
{
    m_directorOids = oidArrayForIncomingArray(names, directorEntity);
    updateDirectorData();
}

void VLMovie::setDirectorsValue(const QVariant &names)
{
    setDirectors(VLCategory::arrayValue(names));
}

void VLMovie::updateDirectorData()
{
    writeOidArray(m_directorOids, directorDataKey);
}

// --- Cast -------------------------------------------------------------------------------------------------

QVariantList VLMovie::actorRoleDicts() const
{
    return roleDictionariesForOids(m_actorRoleOids, actorRoleEntity);
}

void VLMovie::setActorRoleDicts(const QVariantList &roleDictionaries)
{
    m_actorRoleOids = roleOidArrayForIncomingArray(roleDictionaries, actorRoleEntity, MissingRole::NoRole);
    updateActorRoleData();
}

void VLMovie::setActorRoleDictsValue(const QVariant &roleDictionaries)
{
    setActorRoleDicts(VLCategory::arrayValue(roleDictionaries));
}

QStringList VLMovie::actors() const
{
    return stringsForArray(actorRoleDicts(), nameKey);
}

QStringList VLMovie::roles() const
{
    return stringsForArray(actorRoleDicts(), roleKey);
}

QStringList VLMovie::actorOids() const
{
    return namedEntityOidsForRoleOids(m_actorRoleOids, actorRoleEntity);
}

void VLMovie::updateActorRoleData()
{
    writeOidArray(m_actorRoleOids, actorRoleDataKey);
}

// --- Derived values ---------------------------------------------------------------------------------------

QString VLMovie::firstDirector() const
{
    return firstOf(directors());
}

QString VLMovie::firstDirectorByLastNameFirstname() const
{
    return firstOf(m_directorsByLastNameFirstName);
}

QString VLMovie::firstActor() const
{
    return firstOf(actors());
}

QString VLMovie::firstActorByLastNameFirstname() const
{
    return firstOf(m_actorsByLastNameFirstName);
}

QString VLMovie::firstRole() const
{
    return firstOf(roles());
}

QString VLMovie::firstRoleByLastNameFirstname() const
{
    return firstOf(m_rolesByLastNameFirstName);
}

void VLMovie::updateDirectorArrays()
{
    m_directorsByLastNameFirstName = namesLastNameFirst(directors());
}

void VLMovie::updateActorRoleArrays()
{
    m_actorsByLastNameFirstName = namesLastNameFirst(actors());
    m_rolesByLastNameFirstName = namesLastNameFirst(roles());
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLMovie *VLMovie::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    return dynamic_cast<VLMovie *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLMovie")));
}

void VLMovie::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    static const QStringList keys
        = {QStringLiteral("studio"), QStringLiteral("directors"), QStringLiteral("actorRoles"), QStringLiteral("upc"),
            QStringLiteral("asin"), QStringLiteral("audienceRating"), QStringLiteral("aspectRatio"),
            QStringLiteral("regionCode"), QStringLiteral("duration"), QStringLiteral("numberOfMedia")};
    VLItem::transferDataFromSourceDictionary(source, destination, orderDictionary, order);
    transferKeys(keys, source, destination, orderDictionary, order);
}
