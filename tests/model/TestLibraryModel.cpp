/*
 * Pins down the library's object model, the bundled code tables and the contents of a newly
 * created store. The model tests look entities up by name and compare their attributes and links
 * with tables written out here, so a change to one of those has to be repeated here deliberately.
 * The store tests bring the parts together: a new store must hold one record for each code, in the
 * order of the code tables, with the default codes at fixed rows. They work in temporary folders
 * and share no files.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "model/VLLibraryModel.h"
#include "model/VLManagedObject.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLBundle.h"
#include "platform/store/VLObjectModel.h"

namespace {

using Type = VLAttributeType;

const VLObjectModel &model()
{
    return VLLibraryModel::objectModel();
}

// Concrete entities that store an "oid" and whose objects derive from VLManagedObject. The first
// test requires both to hold together, so an entity added to the model belongs either here or in
// the list below, not in both.
const QStringList entitiesWithOid = {
    QStringLiteral("VLBook"),
    QStringLiteral("VLAlbum"),
    QStringLiteral("VLMovie"),
    QStringLiteral("VLComic"),
    QStringLiteral("VLKeyword"),
    QStringLiteral("VLAuthor"),
    QStringLiteral("VLSubject"),
    QStringLiteral("VLMusicalArtist"),
    QStringLiteral("VLTrack"),
    QStringLiteral("VLDirector"),
    QStringLiteral("VLActor"),
    QStringLiteral("VLStory"),
    QStringLiteral("VLGraphicalArtist"),
    QStringLiteral("VLCharacter"),
    QStringLiteral("VLAuthorRole"),
    QStringLiteral("VLActorRole"),
    QStringLiteral("VLGraphicalArtistRole"),
    QStringLiteral("VLCharacterRole"),
};
// Concrete entities with no stored "oid". VLList does answer oid(), but with a value made anew on
// each opening, so there is no attribute for it.
const QStringList plainEntities = {
    QStringLiteral("VLList"),
    QStringLiteral("VLSmartList"),
    QStringLiteral("VLLocale"),
    QStringLiteral("VLPriceLocale"),
    QStringLiteral("VLImage"),
    QStringLiteral("VLLendingContext"),
};

// Keeps the order of the JSON array, which the store test relies on. A resource that yields no
// array gives an empty list instead of an error, so callers have to check for that.
QStringList codesOf(const QString &resource)
{
    QStringList codes;
    for (const QVariant &code : VLBundle::jsonForResource(resource).toList())
        codes << code.toString();
    return codes;
}

TEST(LibraryModel, IsSoundAndHasEveryEntity)
{
    // An unsound model ends the test here with its problems printed, before the lookups below
    // depend on it.
    ASSERT_TRUE(model().isValid()) << model().problems().join(QLatin1Char('\n')).toStdString();
    for (const QString &name : entitiesWithOid + plainEntities) {
        SCOPED_TRACE(name.toStdString());
        const VLEntityDescription *entity = model().entity(name);
        ASSERT_NE(entity, nullptr);
        EXPECT_FALSE(entity->isAbstract());
        const bool hasOid = entitiesWithOid.contains(name);
        EXPECT_EQ(entity->attribute(QStringLiteral("oid")) != nullptr, hasOid);
        // The cast looks at the class of the object actually made, not at its description. The
        // temporary lives until the end of the expression, long enough for the cast.
        EXPECT_EQ(dynamic_cast<VLManagedObject *>(entity->makeObject().get()) != nullptr, hasOid);
    }
    EXPECT_TRUE(model().entity(QStringLiteral("VLItem"))->isAbstract());
    // An abstract entity does not count itself, so VLItem gives just its four kinds. VLList is
    // concrete and counts along with VLSmartList, which makes two.
    EXPECT_EQ(model().concreteEntities(QStringLiteral("VLItem")).size(), 4);
    EXPECT_EQ(model().concreteEntities(QStringLiteral("VLList")).size(), 2);
}

TEST(LibraryModel, AttributesHaveTheirTypes)
{
    struct Case
    {
        const char *entity;
        const char *attribute;
        Type type;
    };
    // This is a sample, not the full model: an attribute left out here is not checked. Some
    // entries, such as "order" of VLSmartList, are ones the entity has in common with VLList, so
    // the lookup has to find those too.
    const Case cases[] = {
        {"VLBook", "title", Type::Text},
        {"VLAlbum", "copies", Type::Integer},
        {"VLMovie", "price", Type::Decimal},
        {"VLComic", "pricePaid", Type::Decimal},
        {"VLBook", "ownedFlag", Type::Boolean},
        {"VLBook", "dateAdded", Type::Date},
        {"VLMovie", "originalDatePublishedBitFlag", Type::Integer},
        {"VLAlbum", "toKeywordData", Type::Data},
        {"VLBook", "toAuthorData", Type::Data},
        {"VLBook", "pages", Type::Integer},
        {"VLAlbum", "numberOfMedia", Type::Integer},
        {"VLMovie", "duration", Type::Integer},
        {"VLMovie", "toActorRoleData", Type::Data},
        {"VLComic", "issueCount", Type::Integer},
        {"VLComic", "toCharacterData", Type::Data},
        {"VLImage", "filename", Type::Text},
        {"VLImage", "size", Type::Integer},
        {"VLImage", "userFlag", Type::Boolean},
        {"VLLendingContext", "dateDue", Type::Date},
        {"VLList", "libraryFlag", Type::Boolean},
        {"VLList", "toItemData", Type::Data},
        {"VLSmartList", "order", Type::Integer},
        {"VLSmartList", "expirationDate", Type::Date},
        {"VLSmartList", "qualifierData", Type::Data},
        {"VLPriceLocale", "code", Type::Text},
        {"VLActorRole", "role", Type::Text},
        {"VLTrack", "name", Type::Text},
    };
    for (const Case &example : cases) {
        // One operand has to be a std::string, since two character pointers cannot be added.
        SCOPED_TRACE(std::string(example.entity) + "." + example.attribute);
        const VLEntityDescription *entity = model().entity(QString::fromLatin1(example.entity));
        ASSERT_NE(entity, nullptr);
        const VLAttributeDescription *attribute = entity->attribute(QString::fromLatin1(example.attribute));
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->type, example.type);
    }
    // Each kind keeps only its own attributes.
    EXPECT_EQ(model().entity(QStringLiteral("VLAlbum"))->attribute(QStringLiteral("isbn")), nullptr);
    EXPECT_EQ(model().entity(QStringLiteral("VLList"))->attribute(QStringLiteral("andOrFlag")), nullptr);
}

TEST(LibraryModel, LinksLeadToTheirEntities)
{
    struct Case
    {
        const char *entity;
        const char *relationship;
        const char *destination;
        const char *inverse;
    };
    // An empty inverse marks a link that leads one way only; the relationship must then name no
    // inverse either.
    const Case cases[] = {
        {"VLAuthorRole", "toAuthor", "VLAuthor", "toAuthorRoles"},
        {"VLActorRole", "toActor", "VLActor", "toActorRoles"},
        {"VLGraphicalArtistRole", "toArtist", "VLGraphicalArtist", "toArtistRoles"},
        {"VLCharacterRole", "toCharacter", "VLCharacter", "toCharacterRoles"},
        {"VLBook", "toLocale", "VLLocale", ""},
        {"VLAlbum", "toPriceLocale", "VLPriceLocale", ""},
        {"VLMovie", "toPricePaidLocale", "VLPriceLocale", ""},
        {"VLComic", "toCoverImage", "VLImage", ""},
        {"VLBook", "toLendingContext", "VLLendingContext", ""},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(std::string(example.entity) + "." + example.relationship);
        const VLRelationshipDescription *relationship = model()
                                                            .entity(QString::fromLatin1(example.entity))
                                                            ->relationship(QString::fromLatin1(example.relationship));
        ASSERT_NE(relationship, nullptr);
        EXPECT_EQ(relationship->destination, QString::fromLatin1(example.destination));
        EXPECT_EQ(relationship->inverse, QString::fromLatin1(example.inverse));
        // Two-way links are followed back as well: "toAuthor" leads from VLAuthorRole to VLAuthor,
        // whose "toAuthorRoles" must name VLAuthorRole as its source.
        if (*example.inverse) {
            const VLInverseDescription *inverse
                = model().entity(relationship->destination)->inverse(QString::fromLatin1(example.inverse));
            ASSERT_NE(inverse, nullptr);
            EXPECT_EQ(inverse->source, QString::fromLatin1(example.entity));
        }
    }
}

TEST(LibraryModel, CodeTablesHoldDistinctCodes)
{
    struct Case
    {
        const char *resource;
        const char *pattern;
        QStringList required;
    };
    const Case cases[] = {
        {"locales", "^[A-Z]{2}$",
            {"US", "GB", "CA", "DE", "FR", "IT", "ES", "NL", "JP", "AU", "BR", "DK", "NO", "PL", "SE"}},
        {"priceLocales", "^[A-Z]{3}$",
            {"USD", "EUR", "GBP", "JPY", "CAD", "HKD", "BRL", "AUD", "DKK", "NOK", "PLN", "SEK"}},
    };
    for (const Case &example : cases) {
        SCOPED_TRACE(example.resource);
        const QStringList codes = codesOf(QString::fromLatin1(example.resource));
        // An empty table would pass the distinctness and pattern checks below without testing
        // anything.
        ASSERT_FALSE(codes.isEmpty());
        // A set drops repeats, so equal sizes mean that no code occurs twice.
        EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
        const QRegularExpression form(QString::fromLatin1(example.pattern));
        for (const QString &code : codes)
            EXPECT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        // These codes are a minimum; the table may hold others.
        for (const QString &code : example.required)
            EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    }
    EXPECT_FALSE(codesOf(QStringLiteral("locales")).contains(QStringLiteral("UK"))) << "the country code is GB";
}

TEST(LibraryModel, EmptyStoreHoldsTheMainListAndTheCodeRecords)
{
    // Declared before the context, so it is destroyed after it and the folder is not removed while
    // the store is still open.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.sql"));
    QString error;
    ASSERT_TRUE(VLLibraryModel::createEmptyStore(path, &error)) << error.toStdString();
    // Hidden files are listed too, so a journal or temporary file left beside the store fails the
    // test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("data.sql")});

    VLManagedObjectContext context;
    ASSERT_TRUE(context.openStore(path, &error)) << error.toStdString();
    const QList<VLStoredObject *> mains
        = context.fetch({QStringLiteral("VLList"), VLFetchRequest::keyEquals(QStringLiteral("libraryFlag"), 1)});
    ASSERT_EQ(mains.size(), 1);
    EXPECT_EQ(mains.first()->value(QStringLiteral("order")), 0LL);
    // The main list starts with no data at all, not with an encoded empty array.
    EXPECT_FALSE(mains.first()->value(QStringLiteral("toItemData")).isValid());
    // Fetching VLList also finds smart lists, so a single result means that a new store has none
    // of those.
    EXPECT_EQ(context.fetch({QStringLiteral("VLList")}).size(), 1);
    EXPECT_TRUE(context.fetch({QStringLiteral("VLItem")}).isEmpty());

    // Ties an entity to its code table and to the row its default code must get.
    struct Table
    {
        const char *entity;
        const char *resource;
        const char *defaultCode;
        qint64 defaultRow;
    };
    // Every new library gives the default country and currency the same permanent ids; the code
    // tables may only grow at their ends.
    const Table tables[] = {{"VLLocale", "locales", "US", 233}, {"VLPriceLocale", "priceLocales", "USD", 144}};
    for (const Table &table : tables) {
        SCOPED_TRACE(table.entity);
        QStringList stored;
        for (const VLStoredObject *record : context.fetch({QString::fromLatin1(table.entity)})) {
            stored << record->value(QStringLiteral("code")).toString();
            // A store without the default code would never reach the row check; the comparison
            // after the loop and the required codes in the test of the code tables cover that
            // case.
            if (stored.last() == QLatin1String(table.defaultCode)) {
                EXPECT_EQ(record->objectId().row, table.defaultRow);
            }
        }
        // Comparing whole lists checks number and order too: a code that is missing, repeated or
        // moved fails here.
        EXPECT_EQ(stored, codesOf(QString::fromLatin1(table.resource)));
    }
}

TEST(LibraryModel, EmptyStoreNeverReplacesAFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.sql"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's library");
    // Closing writes out the buffered text before the store is attempted, and lets the same QFile
    // be opened again for reading.
    existing.close();

    QString error;
    EXPECT_FALSE(VLLibraryModel::createEmptyStore(path, &error));
    EXPECT_FALSE(error.isEmpty());
    // The bytes are read back because a refusal alone would not show that the file was left
    // untouched.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("the user's library"));

    // The parent folder does not exist here, and creation has to fail instead of making it. No
    // error string is passed, so the call must also manage without one.
    EXPECT_FALSE(VLLibraryModel::createEmptyStore(folder.filePath(QStringLiteral("missing/data.sql"))));
    // Folders are listed along with hidden files, so a "missing" folder or a leftover from either
    // failed call would show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("data.sql")});
}

} // namespace
