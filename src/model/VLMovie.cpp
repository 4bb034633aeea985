/*
 * Describes a movie to the general item code through two tables, one for its keys, columns and
 * lists and one for reading values by key, and adds the movie's part of the XML, the shop link and
 * the merging of fetched results. Directors and cast are read from the stored lists on demand,
 * while their last-name-first forms are kept in members. Those members change only when
 * updateDirectorArrays() or updateActorRoleArrays() runs, through updateAttributes() or a list's
 * refresh function, so they can lag behind the stored lists until then.
 */
#include "model/VLMovie.h"

#include "foundation/ArrayCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItemXMLWriter.h"
#include "model/VLShopLinks.h"

namespace Key = VLAttributeKey;

const VLItem::KindTable &VLMovie::kindTable() const
{
    // Built on the first call and shared by all movies, so nothing in it may depend on one movie.
    // The refresh functions receive the item as an argument and cast it down unchecked, which is
    // valid only as long as this table is used with VLMovie objects.
    static const KindTable table = {
        .xmlTagNameSingular = QStringLiteral("movie"),
        .itemCodeTypes = {Key::upc, Key::asin},
        // One medium.
        .insertDefaults = {{Key::numberOfMedia, 1}},
        .dictionaryKeys = {Key::upc, Key::asin, Key::studio, Key::audienceRating, Key::aspectRatio, Key::regionCode,
            Key::duration, Key::numberOfMedia},
        // The running time and the number of media are not clearable.
        .clearableKeys = {Key::upc, Key::asin, Key::studio, Key::audienceRating, Key::aspectRatio, Key::regionCode},
        .indexKeysSingle = {Key::studio, Key::upc, Key::asin},
        .indexKeysMultiple = {Key::directors, Key::actors, Key::roles},
        .displayColumns = {
            {"UPC", Key::upc},
            {"ASIN", Key::asin},
            {"Studio", Key::studio},
            {"Directors", Key::directors},
            {"Actors", Key::actors},
            {"Roles", Key::roles},
            {"Audience Rating", Key::audienceRating},
            {"Aspect Ratio", Key::aspectRatio},
            {"Region Code", Key::regionCode},
            {"Duration", Key::duration},
            {"Number of Media", Key::numberOfMedia},
            {"Viewed", Key::usedFlag},
            {"Date Viewed", Key::dateUsed},
            {"Date Released", Key::datePublished},
            {"Original Date Released", Key::originalDatePublished},
        },
        .lists = {
            {.key = Key::directors, .dataKey = QStringLiteral("toDirectorData"),
                .entity = QStringLiteral("VLDirector"), .clearedName = Key::directors,
                .refresh = [](VLItem &movie) { static_cast<VLMovie &>(movie).updateDirectorArrays(); }},
            {.key = Key::actorRoleDicts, .dataKey = QStringLiteral("toActorRoleData"),
                .roleEntity = QStringLiteral("VLActorRole"), .missingRole = MissingRole::NoRole,
                .namesKey = Key::actors, .clearedName = Key::actorRoles,
                // The cast as the movie sites deliver it is the cast too.
                .alternateKey = Key::actorRoles,
                .refresh = [](VLItem &movie) { static_cast<VLMovie &>(movie).updateActorRoleArrays(); }},
        },
    };
    return table;
}

const VLKeyTable &VLMovie::keyTable() const
{
    using Table = VLKeyTable;
    // Starts from the base item's table, named with its class because a plain keyTable() call
    // would come back here while the static is still being built. The cast is entered twice, under
    // its own key and under the name the movie sites use, so both names lead to the same list.
    static const VLKeyTable table(VLItem::keyTable(),
        {
            listEntry(Key::directors),
            Table::readOnly("directorOids", &VLMovie::directorOids),
            listEntry(Key::actorRoleDicts),
            listEntry(Key::actorRoleDicts, Key::actorRoles),
            Table::readOnly("actorRoleOids", &VLMovie::actorRoleOids),
            Table::readOnly(Key::actors, &VLMovie::actors),
            Table::readOnly(Key::roles, &VLMovie::roles),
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

void VLMovie::updateAttributes()
{
    // The base part runs first; the two rebuilds then derive the last-name-first lists from the
    // directors and cast as stored at that moment.
    VLItem::updateAttributes();
    updateDirectorArrays();
    updateActorRoleArrays();
}

QString VLMovie::xmlData() const
{
    // The writer is handed the base item's text, and the movie's elements are added after it in
    // the order of the calls below.
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(Key::upc, storedValue(Key::upc));
    xml.addText(Key::asin, storedValue(Key::asin));
    xml.addList(Key::directors, QStringLiteral("director"), directors());
    // Two lists of their own: the n-th role need not be the n-th actor's.
    xml.addList(Key::actors, QStringLiteral("actor"), actors());
    // A cast of A as X, B with no role and C as Y gives the actors A, B, C but the roles X, Y, so
    // the second role belongs to the third actor.
    xml.addList(Key::roles, QStringLiteral("role"), roles());
    for (const QString &key : {Key::studio, Key::audienceRating, Key::aspectRatio, Key::regionCode})
        xml.addText(key, storedValue(key));
    xml.addInteger(Key::duration, storedValue(Key::duration));
    xml.addInteger(Key::numberOfMedia, storedValue(Key::numberOfMedia));
    // As in the display columns, the names say viewed and released where the keys say used and
    // published. They are passed by position, so their order matters.
    addUseAndDates(xml,
        {QStringLiteral("viewed"), QStringLiteral("dateViewed"), QStringLiteral("dateReleased"),
            QStringLiteral("originalDateReleased")});
    return xml.body();
}

QVariantList VLMovie::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    // Without a stored ASIN the text passed on is empty; the call is made all the same.
    return {VLShopLinks::asinStoreLink(storedValue(Key::asin).toString(), locale(), associateTag)};
}

// --- Directors --------------------------------------------------------------------------------------------

// --- Cast -------------------------------------------------------------------------------------------------

QStringList VLMovie::roles() const
{
    // Worked out from the cast on each call, so it is current even when m_rolesByLastNameFirstName
    // is not.
    return distinctRoleListTexts(Key::actorRoleDicts, roleListRole);
}

// --- Derived values ---------------------------------------------------------------------------------------

QString VLMovie::firstDirector() const
{
    return firstOf(directors());
}

QString VLMovie::firstDirectorByLastNameFirstname() const
{
    // Reads the kept list, so after a change of directors it can disagree with firstDirector()
    // until updateDirectorArrays() has run.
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
    // The first role there is, not necessarily the first actor's: if A has no role and B plays X,
    // firstActor() gives A and this gives X.
    return firstOf(roles());
}

QString VLMovie::firstRoleByLastNameFirstname() const
{
    return firstOf(m_rolesByLastNameFirstName);
}

void VLMovie::updateDirectorArrays()
{
    // Replaces the whole list, so it has to run after the directors were changed, not before.
    m_directorsByLastNameFirstName = namesLastNameFirst(directors());
}

void VLMovie::updateActorRoleArrays()
{
    // Both lists come from the same cast and are rebuilt together, so that sorting by actor and by
    // role reflects the same state.
    m_actorsByLastNameFirstName = namesLastNameFirst(actors());
    m_rolesByLastNameFirstName = namesLastNameFirst(roles());
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLMovie *VLMovie::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    // The base function makes the item from the entity name; the cast gives null if it returned
    // null or an object of another class, so callers need to check the result.
    return dynamic_cast<VLMovie *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLMovie")));
}

const VLMergedKeys &VLMovie::mergedKeys()
{
    // Built once, so a key's slot stays the same for all results merged in a run. Slots follow key
    // length, so adding a key here can shift those of others. The cast is listed under the sites'
    // name, actorRoles, which keyTable() maps to the stored cast.
    static const VLMergedKeys keys = withTransferredKeys({Key::studio, Key::directors, Key::actorRoles, Key::upc,
        Key::asin, Key::audienceRating, Key::aspectRatio, Key::regionCode, Key::duration, Key::numberOfMedia});
    return keys;
}

void VLMovie::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    // Only the set of keys is specific to movies; the comparison of orders is left to the shared
    // transferKeys().
    transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}
