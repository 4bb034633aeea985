/*
 * Checks the four item kinds, book, album, movie and comic, against tables of expected values
 * written out by hand. Each test builds its own library, inserts items by entity name and compares
 * what they answer with a row of those tables or with a second way of reading the same data. One
 * pair of tests covers types, codes and display columns, the next follows lists and role records
 * through dictionaries, renaming and a saved and reopened store. The last two hold the kind tables
 * against the object model and read their keys by name from a filled item. Failure messages carry
 * the entity and usually the key, since one loop serves several kinds.
 */
#include <gtest/gtest.h>
#include <typeinfo>

#include "LibraryFixture.h"
#include "ScopedTranslation.h"
#include "model/VLAlbum.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLMovie.h"
#include "model/VLNamedEntity.h"
#include "model/VLRoleRecord.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLValue.h"
#include "platform/store/VLEntityDescription.h"
#include "platform/store/VLObjectModel.h"

namespace {

// What one kind is expected to answer, kept apart from the kind's own tables so that a slip there
// shows up as a mismatch instead of being compared with itself.
struct Kind
{
    const char *entity;
    // A reference is enough because type_info objects live until the program ends.
    const std::type_info &type;
    // Compared as a list, so order counts: {"isbn", "lccn"} does not match {"lccn", "isbn"}.
    QStringList codeTypes;
    QString tagName;
    // Column title -> key of the kind's delimited-text columns.
    QMap<QString, QString> columns;
};

// Adding a row puts the new kind through every test that loops over this table. It also needs its
// own values in filledItemValues and its own keys in readByKindLibrary, or the last test reads its
// keys from an item filled only with the shared values.
const Kind kinds[] = {
    {"VLBook", typeid(VLBook), {"isbn", "lccn"}, "book",
        {{"ISBN", "isbn"}, {"LCCN", "lccn"}, {"Pages", "pages"}, {"Publisher", "publisher"},
            {"LOC Subjects", "locSubjects"}, {"LOC Classification", "locClassification"}, {"Authors", "authors"},
            {"Dewey Class", "deweyClassNumber"}, {"Volume", "volumeNumber"}, {"Edition", "editionNumber"},
            {"Place Published", "placePublished"}, {"Read", "usedFlag"}, {"Date Read", "dateUsed"},
            {"Date Published", "datePublished"}, {"Original Date Published", "originalDatePublished"}}},
    {"VLAlbum", typeid(VLAlbum), {"upc", "asin"}, "album",
        {{"UPC", "upc"}, {"ASIN", "asin"}, {"Label", "label"}, {"Number of Media", "numberOfMedia"},
            {"Artists", "artists"}, {"Tracks", "tracks"}, {"Listened", "usedFlag"}, {"Date Listened", "dateUsed"},
            {"Date Released", "datePublished"}, {"Original Date Released", "originalDatePublished"}}},
    {"VLMovie", typeid(VLMovie), {"upc", "asin"}, "movie",
        {{"UPC", "upc"}, {"ASIN", "asin"}, {"Studio", "studio"}, {"Directors", "directors"}, {"Actors", "actors"},
            {"Roles", "roles"}, {"Audience Rating", "audienceRating"}, {"Aspect Ratio", "aspectRatio"},
            {"Region Code", "regionCode"}, {"Duration", "duration"}, {"Number of Media", "numberOfMedia"},
            {"Viewed", "usedFlag"}, {"Date Viewed", "dateUsed"}, {"Date Released", "datePublished"},
            {"Original Date Released", "originalDatePublished"}}},
    {"VLComic", typeid(VLComic), {"gcdn", "cbdbn"}, "comic",
        {{"GCDN", "gcdn"}, {"CBDBN", "cbdbn"}, {"UPC", "upc"}, {"ISBN", "isbn"}, {"Publisher", "publisher"},
            {"Pages", "pages"}, {"Grade", "grade"}, {"Issue Number", "issueNumber"}, {"Issue Count", "issueCount"},
            {"Stories", "stories"}, {"Artists", "artists"}, {"Characters", "characters"}, {"Read", "usedFlag"},
            {"Date Read", "dateUsed"}, {"Date Published", "datePublished"},
            {"Original Date Published", "originalDatePublished"}}},
};

TEST(Kinds, EachEntityIsItsKindWithItsCodesAndElementName)
{
    LibraryFixture library;
    for (const Kind &kind : kinds) {
        // Only the entity name is given, so the class of the returned item is the library's own
        // choice, and that choice is what the next checks examine.
        VLItem *item = library.insertItem(QString::fromLatin1(kind.entity));
        // An assertion ends the whole test here, because the lines below dereference the item. The
        // expectations after it let the loop go on to the other kinds.
        ASSERT_NE(item, nullptr) << kind.entity;
        // VLItem is polymorphic, so typeid on the dereferenced pointer gives the dynamic class.
        // The match is exact: a subclass of the expected class would fail, where a dynamic_cast
        // would let it pass.
        EXPECT_EQ(typeid(*item), kind.type) << kind.entity;
        EXPECT_EQ(item->itemCodeTypes(), kind.codeTypes) << kind.entity;
        EXPECT_EQ(item->xmlTagNameSingular(), kind.tagName) << kind.entity;
        // Every code type is a stored text attribute of the kind.
        for (const QString &code : item->itemCodeTypes()) {
            // The leading zero matters: an attribute kept as a number would give back 123, not the
            // text "0123".
            item->setValue(code, QStringLiteral("0123"));
            EXPECT_EQ(item->value(code), QVariant(QStringLiteral("0123"))) << kind.entity << " " << code.toStdString();
        }
    }
}

TEST(Kinds, DisplayColumnsByTranslatedTitle)
{
    // Has to stay in scope for the whole test, since titles are looked up both while the row is
    // built and while it is read. Only three titles are translated, so the other columns cover
    // titles that have no translation.
    const ScopedTranslation german(
        {{QStringLiteral("Pages"), QStringLiteral("Seiten")}, {QStringLiteral("Label"), QStringLiteral("Plattenfirma")},
            {QStringLiteral("Studio"), QStringLiteral("Filmstudio")}});
    LibraryFixture library;
    for (const Kind &kind : kinds) {
        VLItem *item = library.insertItem(QString::fromLatin1(kind.entity));
        QVariantMap row;
        // Numbers the values so that each column holds a different one and a swap of two columns
        // is noticed.
        int n = 0;
        // The map runs in title order, so for VLBook "Authors" gets "value 1" and "Pages", the
        // eleventh title, gets "value 11" under the key "Seiten". The line after the loop adds
        // "Pages" with "untranslated", and the dictionary must still give "value 11" for "pages".
        for (auto column = kind.columns.cbegin(); column != kind.columns.cend(); ++column)
            row.insert(VLLocalizedString(column.key()), QStringLiteral("value %1").arg(++n));
        // An untranslated title of a translated column is not the column.
        row.insert(QStringLiteral("Pages"), QStringLiteral("untranslated"));

        // The texts must come through as they are, even for date and number columns: "Date Read"
        // is expected to hold its "value 3", with no parsing at this stage.
        const QVariantMap dictionary = item->dictionaryFromDisplayDictionary(row);
        for (auto column = kind.columns.cbegin(); column != kind.columns.cend(); ++column)
            EXPECT_EQ(dictionary.value(column.value()), row.value(VLLocalizedString(column.key())))
                << kind.entity << " " << column.key().toStdString();
        // An empty row must leave the keys out altogether. A key present with an empty value would
        // fail, as contains() looks at presence and not at content.
        const QVariantMap without = item->dictionaryFromDisplayDictionary({});
        // A range-for over a QMap visits its values, which here are the attribute keys and not the
        // column titles.
        for (const QString &key : kind.columns)
            EXPECT_FALSE(without.contains(key)) << kind.entity << " " << key.toStdString();
    }
}

// Lists with repeats, as each kind's dictionary writes them.
const struct
{
    const char *entity;
    // Given to the item and then compared with what it writes, so each entry has to be in the form
    // the item writes: a credit without a role still spells out an empty "role".
    QVariantMap lists;
    // The oid arrays behind the lists, and the entity whose records they name.
    QMap<QString, QString> oidArrays;
} repeatedLists[] = {
    {"VLBook",
        {{"locSubjects", QVariantList({"Fiction", "History", "Fiction"})},
            {"authorRoleDicts",
                QVariantList({QVariantMap {{"name", "Ann Lee"}, {"role", "ed."}},
                    QVariantMap {{"name", "Ann Lee"}, {"role", ""}},
                    QVariantMap {{"name", "Ann Lee"}, {"role", "ed."}}})}},
        {{"subjectOids", "VLSubject"}, {"authorRoleOids", "VLAuthorRole"}}},
    {"VLAlbum", {{"artists", QVariantList({"Nina", "Nina"})}, {"tracks", QVariantList({"Intro", "Song", "Intro"})}},
        {{"artistOids", "VLMusicalArtist"}, {"trackOids", "VLTrack"}}},
    {"VLMovie",
        {{"directors", QVariantList({"Agnès Varda", "Agnès Varda"})},
            {"actorRoleDicts",
                QVariantList(
                    {QVariantMap {{"name", "Bo Yin"}, {"role", ""}}, QVariantMap {{"name", "Bo Yin"}, {"role", "Al"}},
                        QVariantMap {{"name", "Bo Yin"}, {"role", ""}}})}},
        {{"directorOids", "VLDirector"}, {"actorRoleOids", "VLActorRole"}}},
    {"VLComic",
        {{"stories", QVariantList({"Origins", "Origins"})},
            {"artistRoleDicts",
                QVariantList({QVariantMap {{"name", "Jack Kirby"}, {"role", "Writer"}},
                    QVariantMap {{"name", "Jack Kirby"}, {"role", ""}},
                    QVariantMap {{"name", "Jack Kirby"}, {"role", "Writer"}}})},
            {"characterRoleDicts",
                QVariantList({QVariantMap {{"name", "The Thing"}, {"role", ""}},
                    QVariantMap {{"name", "The Thing"}, {"role", ""}}})}},
        {{"storyOids", "VLStory"}, {"artistRoleOids", "VLGraphicalArtistRole"},
            {"characterRoleOids", "VLCharacterRole"}}},
};

// Reads a dictionary into one item, writes it out, and feeds the result to a second item. Lists
// must keep repeats and their order, while the records behind them are found again by content.
TEST(Kinds, RepeatsInListsSurviveTheDictionaryAndShareTheirRecords)
{
    LibraryFixture library;
    for (const auto &kind : repeatedLists) {
        const QString entity = QString::fromLatin1(kind.entity);
        // Creates the item and fills it in one call, so the list's records exist in the context
        // before they are counted below.
        VLItem *item = VLItem::itemFromAttributeDictionary(kind.lists, library.context.get(), entity);
        ASSERT_NE(item, nullptr) << kind.entity;
        const QVariantMap written = item->dictionary();
        for (auto list = kind.lists.cbegin(); list != kind.lists.cend(); ++list)
            EXPECT_EQ(written.value(list.key()), list.value()) << kind.entity << " " << list.key().toStdString();

        // Record counts by entity, taken after the first item is filled and before the copy is.
        // They are taken anew for each kind because all kinds share one library.
        QHash<QString, qsizetype> records;
        for (auto array = kind.oidArrays.cbegin(); array != kind.oidArrays.cend(); ++array)
            records.insert(array.value(), library.context->oidObjectDictionary().value(array.value()).size());

        // Another item taking the written dictionary finds the same records instead of making new
        // ones, and taking it again changes nothing.
        VLItem *copy = library.insertItem(entity);
        // The return value tells whether anything changed: true when the empty copy is filled,
        // false when the same dictionary comes again. The two calls must stay in this order.
        EXPECT_TRUE(copy->takeAttributesFromDictionary(written)) << kind.entity;
        EXPECT_FALSE(copy->takeAttributesFromDictionary(written)) << kind.entity;
        for (auto array = kind.oidArrays.cbegin(); array != kind.oidArrays.cend(); ++array) {
            // Equal oid arrays mean the same records in the same order with the same repeats,
            // which is stricter than equal names: two separate records with one name would fail
            // here.
            EXPECT_EQ(copy->value(array.key()), item->value(array.key())) << kind.entity;
            EXPECT_EQ(library.context->oidObjectDictionary().value(array.value()).size(), records.value(array.value()))
                << kind.entity << " " << array.value().toStdString();
        }
    }
}

// A role list's names, and a movie's roles, are read from the role records themselves: they are
// what the role dictionaries give, for every kind's role lists, in memory and read back from the
// store, after a record is renamed and with a record missing.
TEST(Kinds, RoleListNamesAreTheDistinctTextsOfTheRoleDictionaries)
{
    struct List
    {
        const char *entity;
        QString key;
    };
    // The order is relied on further down, where an entry's position in this array gives the
    // position of its item in the saved list. VLComic appears twice because it has two role lists.
    const List lists[] = {{"VLBook", "authorRoleDicts"}, {"VLMovie", "actorRoleDicts"}, {"VLComic", "artistRoleDicts"},
        {"VLComic", "characterRoleDicts"}};
    // Builds one role dictionary. An omitted role is an invalid QVariant and leaves the key out,
    // while an empty string is valid and is stored, so the credits below cover both a missing and
    // an empty role.
    const auto credit = [](const QString &name, const QVariant &role = {}) {
        QVariantMap dictionary {{QStringLiteral("name"), name}};
        if (role.isValid())
            dictionary.insert(QStringLiteral("role"), role);
        return QVariant(dictionary);
    };
    // Eight credits give five names. The second "Ann Lee" and the second "Bo Yin" are repeats, and
    // the name made of two spaces is blank and drops out. " Ann Lee " stays as a name of its own
    // because names are compared untrimmed.
    const QVariantList credits
        = {credit("Ann Lee", "ed."), credit("Bo Yin"), credit("Ann Lee", "Foreword"), credit(" Ann Lee ", "ed."),
            credit("\u00C9mile Zola", " "), credit("Bo Yin"), credit("  ", "ed."), credit("Cy Ng", "")};
    const QStringList names = {"Ann Lee", "Bo Yin", " Ann Lee ", "\u00C9mile Zola", "Cy Ng"};
    // Compares two routes to the same texts: the names read directly from the list, and those
    // collected from the role dictionaries. The pointer dynamic_cast gives null for other kinds,
    // so the roles are compared for movies alone.
    const auto expectBothPaths = [](const VLItem &item, const QString &key, const std::string &label) {
        EXPECT_EQ(item.listNames(key), VLItem::stringsForArray(item.roleList(key), QStringLiteral("name"))) << label;
        if (const auto *movie = dynamic_cast<const VLMovie *>(&item)) {
            EXPECT_EQ(movie->roles(), VLItem::stringsForArray(movie->actorRoleDicts(), QStringLiteral("role")))
                << label;
        }
    };

    LibraryFixture library;
    QList<std::pair<QString, QString>> saved; // oid of the item, its list's key
    for (const List &list : lists) {
        const std::string label = std::string(list.entity) + " " + list.key.toStdString();
        VLItem *item = library.insertItem(QString::fromLatin1(list.entity));
        ASSERT_NE(item, nullptr) << label;
        item->setValue(list.key, credits);
        EXPECT_EQ(item->listNames(list.key), names) << label;
        expectBothPaths(*item, list.key, label);
        // Another item of the kind whose stored list names a record that is not there.
        VLItem *missing = library.insertItem(QString::fromLatin1(list.entity));
        // A copy of the complete item's oids, so the second item names the same records and
        // changing the list leaves the first item as it was.
        QStringList oids = item->listOids(list.key);
        // Placed second instead of last, so reading has to go on past the gap: "Bo Yin" and the
        // names after it must still be found.
        oids.insert(1, QStringLiteral("no-such-record"));
        // Writing the raw array needs the attribute that stores it, not the list's key, and the
        // kind table links the two. Setting the list through its key would take dictionaries and
        // could not name an absent record.
        for (const VLItem::ListRow &row : missing->kindTable().lists) {
            if (row.key == list.key)
                missing->writeOidArray(oids, row.dataKey);
        }
        // Two entries for each list, the complete item first and the one with the gap second. The
        // index arithmetic after reopening depends on this order.
        saved << std::pair(item->oid(), list.key) << std::pair(missing->oid(), list.key);
    }
    // Has to succeed before the library is reopened, since the reader finds the items by the oids
    // saved here.
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    for (const auto &[oid, key] : std::as_const(saved)) {
        const std::string label = oid.toStdString() + " " + key.toStdString();
        VLItem *item = nullptr;
        // The saved pair holds no entity, so each entity is tried until one yields the oid. Trying
        // VLComic twice does no harm.
        for (const List &list : lists) {
            if (!item)
                item = dynamic_cast<VLItem *>(reader->objectForEntity(QString::fromLatin1(list.entity), oid));
        }
        ASSERT_NE(item, nullptr) << label;
        // The items with the gap are held to the same five names as the complete ones, so an
        // absent record must be skipped without leaving an empty name.
        EXPECT_EQ(item->listNames(key), names) << label;
        expectBothPaths(*item, key, label);
    }
    // A name made blank leaves the names; a name made like a later one stands first for both.
    for (const List &list : lists) {
        const std::string label = std::string(list.entity) + " " + list.key.toStdString();
        // The pointer difference is the list's index, doubled because two items were saved for
        // each list: VLMovie has index 1 and finds its complete item at 2. The loop variable must
        // stay a reference, since the address of a copy would not lie in the array.
        const auto [oid, key] = saved.at((&list - lists) * 2);
        auto *item = dynamic_cast<VLItem *>(reader->objectForEntity(QString::fromLatin1(list.entity), oid));
        ASSERT_NE(item, nullptr) << label;
        const QStringList oids = item->listOids(key);
        // Called on the spot to look up which role entity the list's records belong to, which is
        // needed to fetch them by oid. An unknown key gives an empty name, and the record lookups
        // are then checked for null.
        const QString roleEntity = [&] {
            for (const VLItem::ListRow &row : item->kindTable().lists) {
                if (row.key == key)
                    return row.roleEntity;
            }
            return QString();
        }();
        // The first two oids belong to the credits "Ann Lee" as "ed." and "Bo Yin" without a role.
        auto *first = dynamic_cast<VLRoleRecord *>(reader->objectForEntity(roleEntity, oids.at(0)));
        auto *second = dynamic_cast<VLRoleRecord *>(reader->objectForEntity(roleEntity, oids.at(1)));
        ASSERT_NE(first, nullptr) << label;
        ASSERT_NE(second, nullptr) << label;
        // The name sits in the named entity, which several role records can share. Blanking it
        // must therefore also remove the later "Ann Lee" credit with the role "Foreword", though
        // that is a different role record.
        first->namedEntity()->setName(QStringLiteral(" "));
        second->namedEntity()->setName(QStringLiteral("Cy Ng"));
        expectBothPaths(*item, key, label);
        // After the renaming, credits one and three are blank, and two and six read "Cy Ng". That
        // name now comes first, and the last credit, already called "Cy Ng", becomes a repeat, so
        // five names shrink to three. A list of names kept from before the renaming would fail
        // here.
        EXPECT_EQ(item->listNames(key), QStringList({"Cy Ng", " Ann Lee ", "\u00C9mile Zola"})) << label;
    }
}

} // namespace

namespace {

// The kind tables are data: each names stored attributes of its entity, and each list row one
// stored oid array and one entity of the library's model.
TEST(Kinds, TablesNameStoredAttributesAndEntitiesOfTheModel)
{
    LibraryFixture library;
    const VLObjectModel &model = library.context->model();
    for (const Kind &kind : kinds) {
        const QString entityName = QString::fromLatin1(kind.entity);
        const VLEntityDescription *entity = model.entity(entityName);
        ASSERT_NE(entity, nullptr) << kind.entity;
        // The table is reached through an item, so one is inserted although none of its values are
        // used.
        const VLItem::KindTable &table = library.insertItem(entityName)->kindTable();

        // Joins three groups of names that must each be attributes of the entity. Only the keys of
        // the insert defaults are looked at, not their values.
        for (const QString &key : table.itemCodeTypes + table.dictionaryKeys + table.insertDefaults.keys())
            EXPECT_NE(entity->attribute(key), nullptr) << kind.entity << " " << key.toStdString();
        // Clearable keys have to be a subset of the dictionary keys, which also means they have
        // passed the attribute check above.
        for (const QString &key : table.clearableKeys)
            EXPECT_TRUE(table.dictionaryKeys.contains(key)) << kind.entity << " " << key.toStdString();

        // Collected over all list rows of the kind, so that uniqueness can be checked once the
        // loop is done.
        QStringList listKeys;
        QStringList clearedNames;
        for (const VLItem::ListRow &list : table.lists) {
            const std::string row = std::string(kind.entity) + " " + list.key.toStdString();
            listKeys.append(list.key);
            clearedNames.append(list.clearedName);
            const VLAttributeDescription *data = entity->attribute(list.dataKey);
            // Asserted because the next line reads the attribute's type through this pointer.
            ASSERT_NE(data, nullptr) << row;
            EXPECT_EQ(data->type, VLAttributeType::Data) << row;
            // A plain list names its entity, a role list its role entity, never both.
            EXPECT_NE(list.entity.isEmpty(), list.roleEntity.isEmpty()) << row;
            if (list.roleEntity.isEmpty()) {
                EXPECT_NE(model.entity(list.entity), nullptr) << row;
            } else {
                EXPECT_NE(model.entity(list.roleEntity), nullptr) << row;
                // A role entity must also lead to the entity that holds the names, or its records
                // could not be tied to a named entity.
                EXPECT_FALSE(VLRoleRecord::namedEntityName(list.roleEntity).isEmpty()) << row;
            }
        }
        // removeDuplicates returns how many entries it removed, so zero means no two lists of the
        // kind share a key. A shared key would make lookups by key, like those in the role list
        // test, ambiguous.
        EXPECT_EQ(listKeys.removeDuplicates(), 0) << kind.entity;
        EXPECT_EQ(clearedNames.removeDuplicates(), 0) << kind.entity;
    }
}

} // namespace

namespace {

// An item of the kind with every value the keys below need: a loan, dates, codes and lists.
QVariantMap filledItemValues(const QString &entity)
{
    // A fixed date in mid-March, so a year taken from it is 1999 in any time zone. As the due date
    // of the loan it lies in the past.
    const QDateTime date(QDate(1999, 3, 14), QTime(12, 0), Qt::UTC);
    QVariantMap values
        = {{"title", "The Hours"}, {"genre", "Fiction"}, {"source", "Market"}, {"copies", 2}, {"price", 12.5},
            {"pricePaid", 10.0}, {"notes", "Signed copy"}, {"condition", "Good"}, {"productDescription", "A novel"},
            {"keywords", QVariantList {"SF"}}, {"location", "Shelf 2"}, {"rating", 3}, {"series", "Modern"},
            {"language", "English"}, {"originalLanguage", "French"}, {"format", "Paperback"}, {"dateObtained", date},
            {"usedFlag", true}, {"dateUsed", date}, {"datePublished", date}, {"originalDatePublished", date},
            {"signedFlag", true}, {"lockedFlag", true}, {"locale", "US"}, {"lentToName", "Ann Lee"}, {"dateDue", date}};
    // One credit serves as author, actor, comic artist and character, as those lists take the same
    // form of dictionary.
    const QVariantMap roleDictionary = {{"name", "Ann Lee"}, {"role", "ed."}};
    // Inserting a map merges it into the shared values and would replace a shared value of the
    // same key. An entity that matches none of these branches gets the shared values alone.
    if (entity == QLatin1String("VLBook"))
        values.insert({{"isbn", "0140449132"}, {"lccn", "2001012345"}, {"pages", 320}, {"publisher", "Penguin"},
            {"placePublished", "London"}, {"editionNumber", "2nd"}, {"volumeNumber", "Vol. 2"},
            {"deweyClassNumber", "823.8"}, {"locClassification", "PR4034 .P7"},
            {"authorRoleDicts", QVariantList {roleDictionary}}, {"locSubjects", QVariantList {"Courtship"}}});
    if (entity == QLatin1String("VLAlbum"))
        values.insert({{"upc", "075678317729"}, {"asin", "B000002J0Q"}, {"label", "Philips"}, {"numberOfMedia", 2},
            {"artists", QVariantList {"Nina Simone"}}, {"tracks", QVariantList {"Sinnerman"}}});
    if (entity == QLatin1String("VLMovie"))
        values.insert({{"upc", "027616066627"}, {"asin", "B00005JKZY"}, {"studio", "Orion"}, {"audienceRating", "PG"},
            {"aspectRatio", "1.85:1"}, {"regionCode", "2"}, {"duration", 96}, {"numberOfMedia", 1},
            {"directors", QVariantList {"Sidney Lumet"}}, {"actorRoleDicts", QVariantList {roleDictionary}}});
    if (entity == QLatin1String("VLComic"))
        values.insert({{"gcdn", "12345"}, {"cbdbn", "678"}, {"upc", "759606085017"}, {"isbn", "0785111999"},
            {"publisher", "Marvel"}, {"pages", 32}, {"grade", "VF"}, {"issueNumber", 3}, {"issueCount", 12},
            {"stories", QVariantList {"Origin"}}, {"artistRoleDicts", QVariantList {roleDictionary}},
            {"characterRoleDicts", QVariantList {roleDictionary}}});
    return values;
}

// The keys by which the library reads items of every kind: its sort keys, its filter and cache
// groups, its flag columns, and the names the notes export takes the flags by.
const QStringList readByEveryLibrary
    = {"titleWithoutLeadingArticle", "lentToNameLastNameFirst", "firstKeyword", "genre", "source", "location", "locale",
        "format", "series", "language", "originalLanguage", "keywords", "year", "originalYear", "rating", "copies",
        "isLentOut", "isLocked", "isOverdue", "isOwned", "isUsed", "isSigned", "owned", "signed"};

// Further keys for single kinds, added to the shared ones above. A kind without a row here gets an
// empty list from value(), so its own keys would go unread without any failure.
const QMap<QString, QStringList> readByKindLibrary = {
    {"VLBook",
        {"placePublished", "publisher", "deweyClassNumberDisplayString", "authorsWithTypesByLastNameFirstName",
            "authorsWithTypes", "locSubjects", "firstAuthorByLastNameFirstname", "firstLocSubject",
            "locClassificationSortable", "volumeNumberSortable"}},
    {"VLAlbum", {"label", "artists", "tracks", "firstArtist", "firstTrack"}},
    {"VLMovie",
        {"studio", "audienceRating", "aspectRatio", "regionCode", "directors", "actors", "roles",
            "directorsByLastNameFirstName", "actorsByLastNameFirstName", "rolesByLastNameFirstName",
            "firstDirectorByLastNameFirstname", "firstActorByLastNameFirstname", "firstRoleByLastNameFirstname"}},
    {"VLComic",
        {"publisher", "grade", "artists", "characters", "stories", "artistsByLastNameFirstName", "firstCharacter",
            "firstArtistByLastNameFirstname"}},
};

// Values are read by string, so a misspelt or dropped key would not be caught by the compiler.
// This test gathers the names from the kind tables and the lists above and requires an answer to
// each.
TEST(Kinds, EveryKeyOfTheKindsKeyListsAnswersByName)
{
    LibraryFixture library;
    for (const Kind &kind : kinds) {
        const QString entity = QString::fromLatin1(kind.entity);
        VLItem *item = library.insertItem(entity);
        ASSERT_NE(item, nullptr) << kind.entity;
        // The item is filled first because an empty value could not be told from a key that nobody
        // answers.
        item->takeAttributesFromDictionary(filledItemValues(entity));

        const VLItem::KindTable &table = item->kindTable();
        // The index and code keys come from the item's methods, the next two groups from its kind
        // table, and the last two are written out above.
        QStringList keys = item->indexKeysSingle() + item->indexKeysMultiple() + item->itemCodeTypes()
            + table.dictionaryKeys + table.clearableKeys + readByEveryLibrary + readByKindLibrary.value(entity);
        for (const VLItem::ColumnTitle &column : table.displayColumns)
            keys.append(column.key);
        // Each list is read under both of its names, the key and the cleared name.
        for (const VLItem::ListRow &list : table.lists)
            keys << list.key << list.clearedName;
        // The sources may overlap, and without this one bad key could be reported several times.
        keys.removeDuplicates();

        for (const QString &key : std::as_const(keys))
            EXPECT_FALSE(VLValue::isNothing(item->value(key))) << kind.entity << " " << key.toStdString();
    }
}

} // namespace
