/*
 * Describes a comic to the shared item code and adds the few values that code cannot work out. Two
 * static tables, one for attributes and lists and one for access by key, are built once and serve
 * every comic; the inherited list, merge and index functions are called with the same attribute
 * keys. Stored values and role records are the source for the XML body, the shop links and the
 * issue text, which are put together at each call. The artist names for sorting are kept in memory
 * instead and have to be rebuilt after the artists change.
 */
#include "model/VLComic.h"

#include "foundation/ArrayCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItemXMLWriter.h"
#include "model/VLRoleRecord.h"
#include "model/VLShopLinks.h"
#include "platform/VLLocalizedString.h"

namespace Key = VLAttributeKey;

// --- Class values -----------------------------------------------------------------------------------------

const QStringList &VLComic::grades()
{
    // The order carries the ranking, so a new grade must go in at its rank. A grade with a slash
    // stands between the two it names: "VF/NM" comes after "NM-" and before "VF+".
    static const QStringList scale = {"GM", "MT", "NM/MT", "NM+", "NM", "NM-", "VF/NM", "VF+", "VF", "VF-", "FN/VF",
        "FN+", "FN", "FN-", "VG/FN", "VG+", "VG", "VG-", "GD/VG", "GD+", "GD", "GD-", "FR/GD", "FR", "PR"};
    return scale;
}

QStringList VLComic::keyPathsForValuesAffectingValueForKey(const QString &key)
{
    // This list must name each stored value that issueNumberCountString() reads; a value left out
    // would change the text without the dependency being known. Any other key gives an empty list.
    if (key == QLatin1String("issueNumberCountString"))
        return {Key::issueCount, Key::issueNumber};
    return {};
}

// --- Item overrides ---------------------------------------------------------------------------------------

const VLItem::KindTable &VLComic::kindTable() const
{
    // Every attribute the dictionary carries is clearable.
    static const QStringList dictionaryKeys = {Key::gcdn, Key::cbdbn, Key::upc, Key::isbn, Key::publisher, Key::pages,
        Key::grade, Key::issueNumber, Key::issueCount};
    // One table serves all comics, so the refresh callback is handed its comic as an argument and
    // captures nothing; its cast holds because this table belongs to VLComic. The artists are the
    // one list with a refresh, as they alone have a derived list. Stories name an entity directly,
    // while artists and characters go through role records, where a missing role stays "no role"
    // rather than an empty one. Designated initializers must follow the order in which the fields
    // are declared.
    static const KindTable table = {
        .xmlTagNameSingular = QStringLiteral("comic"),
        .itemCodeTypes = {Key::gcdn, Key::cbdbn},
        .dictionaryKeys = dictionaryKeys,
        .clearableKeys = dictionaryKeys,
        .indexKeysSingle = {Key::publisher, Key::gcdn, Key::cbdbn, Key::isbn, Key::upc},
        .indexKeysMultiple = {Key::artists, Key::characters, Key::stories},
        .displayColumns = {
            {"GCDN", Key::gcdn},
            {"CBDBN", Key::cbdbn},
            {"UPC", Key::upc},
            {"ISBN", Key::isbn},
            {"Publisher", Key::publisher},
            {"Pages", Key::pages},
            {"Grade", Key::grade},
            {"Issue Number", Key::issueNumber},
            {"Issue Count", Key::issueCount},
            {"Stories", Key::stories},
            {"Artists", Key::artists},
            {"Characters", Key::characters},
            {"Read", Key::usedFlag},
            {"Date Read", Key::dateUsed},
            {"Date Published", Key::datePublished},
            {"Original Date Published", Key::originalDatePublished},
        },
        .lists = {
            {.key = Key::stories, .dataKey = QStringLiteral("toStoryData"), .entity = QStringLiteral("VLStory"),
                .clearedName = Key::stories},
            {.key = Key::artistRoleDicts, .dataKey = QStringLiteral("toArtistData"),
                .roleEntity = QStringLiteral("VLGraphicalArtistRole"), .missingRole = MissingRole::NoRole,
                .namesKey = Key::artists, .clearedName = Key::artists,
                // A delimited-text row names artists and characters without credits.
                .alternateKey = Key::artists,
                .refresh = [](VLItem &comic) { static_cast<VLComic &>(comic).updateArtists(); }},
            {.key = Key::characterRoleDicts, .dataKey = QStringLiteral("toCharacterData"),
                .roleEntity = QStringLiteral("VLCharacterRole"), .missingRole = MissingRole::NoRole,
                .namesKey = Key::characters, .clearedName = Key::characters, .alternateKey = Key::characters},
        },
    };
    return table;
}

const VLKeyTable &VLComic::keyTable() const
{
    using Table = VLKeyTable;
    // The base table has to be asked for by its qualified name: a plain keyTable() call is virtual
    // and would come back into this function while the table is still being initialized. "artists"
    // and "characters" are plain-name views of the two role lists, not lists of their own.
    static const VLKeyTable table(VLItem::keyTable(),
        {
            listEntry(Key::stories),
            Table::readOnly("storyOids", &VLComic::storyOids),
            listEntry(Key::artistRoleDicts),
            listEntry(Key::characterRoleDicts),
            listNamesEntry(Key::artists, Key::artistRoleDicts),
            listNamesEntry(Key::characters, Key::characterRoleDicts),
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

void VLComic::updateAttributes()
{
    // The shared part runs first, then the comic's own list. After setArtists() or
    // setArtistRoleDicts() the sort names stay as they were until this function or updateArtists()
    // runs.
    VLItem::updateAttributes();
    updateArtists();
}

QString VLComic::xmlData() const
{
    // The writer starts from the body the base class made, and the comic's elements follow in the
    // order of the calls below, so moving a call moves its element.
    VLItemXMLWriter xml(VLItem::xmlData());
    for (const QString &key : {Key::upc, Key::isbn, Key::gcdn, Key::cbdbn})
        xml.addText(key, storedValue(key));
    for (const QString &key : {Key::pages, Key::issueNumber, Key::issueCount})
        xml.addInteger(key, storedValue(key));
    xml.addText(Key::publisher, storedValue(Key::publisher));
    xml.addText(Key::grade, storedValue(Key::grade));
    xml.addNonBlankList(Key::stories, QStringLiteral("story"), stories());
    // Credits and character notes are free text: written as they are.
    xml.addRoleList(Key::artists, QStringLiteral("artist"), artistRoleDicts());
    xml.addRoleList(Key::characters, QStringLiteral("character"), characterRoleDicts());
    // The use flag and dates that items share get a comic's names here: "read" and "dateRead", in
    // line with the "Read" and "Date Read" columns.
    addUseAndDates(xml,
        {QStringLiteral("read"), QStringLiteral("dateRead"), QStringLiteral("datePublished"),
            QStringLiteral("originalDatePublished")});
    return xml.body();
}

QVariantList VLComic::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    // A number that is not stored arrives as an empty text, since an invalid QVariant converts to
    // one. The UPC takes no part in the links.
    return VLShopLinks::comicLinks(storedValue(Key::gcdn).toString(), storedValue(Key::cbdbn).toString(),
        storedValue(Key::isbn).toString(), locale(), associateTag);
}

// --- Stories ----------------------------------------------------------------------------------------------

// --- Artists and characters -------------------------------------------------------------------------------

// --- Derived values ---------------------------------------------------------------------------------------

QString VLComic::firstCharacter() const
{
    // Read from the role records at each call, so it follows a change of the characters at once.
    return firstOf(characters());
}

QString VLComic::firstArtistByLastNameFirstname() const
{
    // Read from the kept list, so it shows the artists as of the last updateArtists(), and a null
    // text before the first.
    return firstOf(m_artistsByLastNameFirstName);
}

QString VLComic::issueNumberCountString() const
{
    const QVariant number = storedValue(Key::issueNumber);
    const QVariant count = storedValue(Key::issueCount);
    const QString of = VLLocalizedString(QStringLiteral("of"));
    // The tests ask whether a value is stored, not whether it is above zero: number 0 with count
    // 12 gives "0 of 12". The three-argument arg() fills the places in one pass, so a percent sign
    // in the localized word is not mistaken for a place.
    if (number.isValid() && count.isValid())
        return QStringLiteral("%1 %2 %3")
            .arg(QString::number(number.toLongLong()), of, QString::number(count.toLongLong()));
    if (number.isValid())
        return QString::number(number.toLongLong());
    // The dash stands in for the unknown number, so a count of 12 alone reads "- of 12" and cannot
    // be confused with issue 12.
    if (count.isValid())
        return QStringLiteral("- %1 %2").arg(of, QString::number(count.toLongLong()));
    return {};
}

// Rebuilds the sort names from the artist role records, one per record: an artist credited as both
// "Writer" and "Inker" appears twice. As the texts of a record are shared between comics, the
// maker may depend on nothing but the record.
void VLComic::updateArtists()
{
    // Made once for every comic that names the record, not from a dictionary per artist.
    const VLRoleRecord::TextsMaker lastNameFirst
        = [](const VLRoleRecord &record) { return VLRoleRecord::Texts {nameLastNameFirst(roleListName(record))}; };
    m_artistsByLastNameFirstName.clear();
    const RoleTexts artists = roleTexts(Key::artistRoleDicts, lastNameFirst);
    m_artistsByLastNameFirstName.reserve(artists.size());
    // The maker gives each record exactly one text, hence index 0. It is copied into the list,
    // which therefore does not rely on the pointers afterwards.
    for (const VLRoleRecord::Texts *texts : artists)
        m_artistsByLastNameFirstName.append(texts->at(0));
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLComic *VLComic::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    // The entity name must match the class: the cast gives null when the created item is not a
    // VLComic or there is no item, so callers have to allow for null.
    return dynamic_cast<VLComic *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLComic")));
}

const VLMergedKeys &VLComic::mergedKeys()
{
    // The comic's own keys, joined to those that items share. Grade, issue count and ISBN are not
    // among the comic's own, and a new attribute has to be added here as well as in kindTable() if
    // fetched results are to fill it.
    static const VLMergedKeys keys = withTransferredKeys({Key::publisher, Key::pages, Key::issueNumber, Key::stories,
        Key::artistRoles, Key::artistRoleDicts, Key::characterRoles, Key::characterRoleDicts, Key::upc});
    return keys;
}

void VLComic::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    // Uses the same key set that mergedKeys() hands out, so what is announced and what is merged
    // cannot drift apart.
    transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}
