/*
 * Checks what the kinds of document answer about themselves, which kind a package path leads to,
 * and which objects an item reports as used. The first tests compare documents with literal
 * answers, with a plain VLDocument as the row that has no kind. The last test sets lists on an
 * item in a fresh library, saves it and reads it back, then compares the objects reported by
 * addListedObjects() with those the item's oid keys name. It does so once per context, since an
 * object pointer can be compared only within the context that holds it.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLMovieDocument.h"

namespace {

// One row of expected answers. The rows fill it by position, and long runs of fields are of type
// QString, so a field moved here without the rows following still compiles and compares the wrong
// texts.
struct KindAnswers
{
    const char *name;
    std::function<std::unique_ptr<VLDocument>()> make;
    // What the class itself answers without an object; the rows call it, and the loop compares it
    // with the same literal noun as the document's own answer.
    QString singularOfClass;
    QString pluralOfClass;
    QString itemType;
    QString mediaDragType;
    QString localeArrayKey;
    QStringList itemCodeTypes;
    QStringList duplicateKeys;
    QString itemNameSingular;
    QString itemNamePlural;
    QString mediaTypeDisplayName;
    QString intCountKeyPath;
    QString intCountSingularString;
    QString intCountPluralString;
    QString spotlightFileExtension;
    QString spotlightMediaType;
    QString xmlTagNameSingular;
    QString xmlTagNamePlural;
    QString packageExtension;
};

// Answers a function that makes a new document at each call. The std::function type hides the
// concrete class, so rows of different kinds fit one array.
template <class Document> std::function<std::unique_ptr<VLDocument>()> maker()
{
    return [] { return std::make_unique<Document>(); };
}

TEST(DocumentKinds, EachKindAnswersItsRowAndTheBaseAnswersNothing)
{
    const QString none;
    const QString empty = QStringLiteral("");
    // The nouns do not follow one pattern: albums are shown as Music and count their tracks
    // through tracks.@count, and comics look for duplicates under four keys although they have two
    // item codes.
    const KindAnswers rows[] = {
        {"book", maker<VLBookDocument>(), VLBookDocument::itemNameSingular(), VLBookDocument::itemNamePlural(), "Book",
            "VELLUMO_BOOK", "Locale Books Array", {"isbn", "lccn"}, {"isbn", "lccn"}, "book", "books", "Books", "pages",
            "page", "pages", "vlbook", "com.kestrova.vellumo.book", "book", "books", "vlbooklib"},
        {"album", maker<VLAlbumDocument>(), VLAlbumDocument::itemNameSingular(), VLAlbumDocument::itemNamePlural(),
            "Album", "VELLUMO_MUSIC", "Locale Music Array", {"upc", "asin"}, {"upc", "asin"}, "album", "albums",
            "Music", "tracks.@count", "track", "tracks", "vlmusic", "com.kestrova.vellumo.music", "album", "albums",
            "vlmusiclib"},
        {"movie", maker<VLMovieDocument>(), VLMovieDocument::itemNameSingular(), VLMovieDocument::itemNamePlural(),
            "Movie", "VELLUMO_MOVIE", "Locale Movies Array", {"upc", "asin"}, {"upc", "asin"}, "movie", "movies",
            "Movies", "duration", "minute", "minutes", "vlmovie", "com.kestrova.vellumo.movie", "movie", "movies",
            "vlmovielib"},
        {"comic", maker<VLComicDocument>(), VLComicDocument::itemNameSingular(), VLComicDocument::itemNamePlural(),
            "Comic", "VELLUMO_COMIC", "Locale Comics Array", {"gcdn", "cbdbn"}, {"upc", "isbn", "gcdn", "cbdbn"},
            "comic", "comics", "Comics", "pages", "page", "pages", "vlcomic", "com.kestrova.vellumo.comic", "comic",
            "comics", "vlcomiclib"},
        // The base answers nothing, but the empty text for the sub-item nouns.
        {"no kind", maker<VLDocument>(), none, none, none, none, none, {}, {}, none, none, none, none, empty, empty,
            none, none, none, none, none},
    };
    for (const KindAnswers &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<VLDocument> document = row.make();
        // QString holds a null and an empty text equal, so isNull() is compared too; without it an
        // empty answer would pass where no answer is expected.
        const auto same = [](const QString &answer, const QString &expected) {
            return answer == expected && answer.isNull() == expected.isNull();
        };
        EXPECT_TRUE(same(document->itemNameSingular(), row.itemNameSingular));
        EXPECT_TRUE(same(document->itemNamePlural(), row.itemNamePlural));
        EXPECT_TRUE(same(row.singularOfClass, row.itemNameSingular));
        EXPECT_TRUE(same(row.pluralOfClass, row.itemNamePlural));
        EXPECT_TRUE(same(document->itemType(), row.itemType));
        EXPECT_TRUE(same(document->mediaDragType(), row.mediaDragType));
        EXPECT_TRUE(same(document->localeArrayKey(), row.localeArrayKey));
        EXPECT_EQ(document->itemCodeTypes(), row.itemCodeTypes);
        EXPECT_EQ(document->duplicateKeys(), row.duplicateKeys);
        EXPECT_TRUE(same(document->mediaTypeDisplayName(), row.mediaTypeDisplayName));
        EXPECT_TRUE(same(document->intCountKeyPath(), row.intCountKeyPath));
        EXPECT_TRUE(same(document->intCountSingularString(), row.intCountSingularString));
        EXPECT_TRUE(same(document->intCountPluralString(), row.intCountPluralString));
        EXPECT_TRUE(same(document->spotlightFileExtension(), row.spotlightFileExtension));
        EXPECT_TRUE(same(document->spotlightMediaType(), row.spotlightMediaType));
        EXPECT_TRUE(same(document->xmlTagNameSingular(), row.xmlTagNameSingular));
        EXPECT_TRUE(same(document->xmlTagNamePlural(), row.xmlTagNamePlural));
        EXPECT_TRUE(same(document->packageExtension(), row.packageExtension));
        // Book gives VLBook. The base has no item type, and without the special case VL alone
        // would be expected of it.
        EXPECT_EQ(document->itemEntityName(), row.itemType.isNull() ? QString() : "VL" + row.itemType);
    }
}

TEST(DocumentKinds, MediaTypeDisplayNamesInKindOrder)
{
    EXPECT_EQ(VLDocument::mediaTypeDisplayNames(), QStringList({"Books", "Music", "Movies", "Comics"}));
}

TEST(DocumentKinds, ThePackageExtensionChoosesTheKind)
{
    struct Case
    {
        const char *path;
        const char *itemType;
        const char *className;
    };
    // The extension is read without regard to case, as VLMUSICLIB shows, and it needs its dot: a
    // package named vlbooklib has none and finds no kind.
    const Case cases[] = {
        {"/x/Reading.vlbooklib", "Book", "VLBookDocument"},
        {"/x/Records.VLMUSICLIB", "Album", "VLAlbumDocument"},
        {"/x/Films.vlmovielib", "Movie", "VLMovieDocument"},
        {"/x/Strips.vlcomiclib", "Comic", "VLComicDocument"},
        {"/x/Notes.txt", nullptr, nullptr},
        {"/x/vlbooklib", nullptr, nullptr},
    };
    for (const Case &test : cases) {
        const auto document = VLDocument::documentForPackage(QString::fromLatin1(test.path));
        // No document reads as (none), so one comparison covers both a wrong kind and a kind where
        // none was due.
        const QString itemType = document ? document->itemType() : QStringLiteral("(none)");
        EXPECT_EQ(itemType, test.itemType ? QString::fromLatin1(test.itemType) : QStringLiteral("(none)")) << test.path;
        // The kind's own class, so that what only one kind offers is there.
        if (document) {
            // metaObject() names the class the object was made as, which a matching item type
            // alone would not prove.
            EXPECT_STREQ(document->metaObject()->className(), test.className) << test.path;
        }
    }
}

// Every pruned entity is one that the kind's items list, and the objects of it that an item is
// found to use are those whose oids it answers under the entity's oid key, both as the item was
// made (its lists held as texts) and as the saved library reads it again (held as their data).
TEST(DocumentKinds, PrunedEntitiesAreTheObjectsThatItemsListByOid)
{
    // One name with one role, so that a single list makes one object of the person's entity and
    // one of the role's.
    const auto roles = [](const char *name, const char *role) {
        return QVariantList {QVariantMap {{"name", QString::fromUtf8(name)}, {"role", QString::fromUtf8(role)}}};
    };
    struct Case
    {
        const VLDocumentKind *kind;
        // Values set on the item by key. Each list holds one entry, so that every entity below has
        // exactly one object to find.
        QVariantMap lists;
        // Each pruned entity (the keywords first) and the item key that answers the oids it uses.
        QList<std::pair<QString, QString>> oidKeys;
    };
    const Case cases[] = {
        {&VLDocumentKind::book(),
            {{"keywords", QStringList {"kept"}}, {"authorRoleDicts", roles("Ann", "Editor")},
                {"locSubjects", QStringList {"History"}}},
            {{"VLKeyword", "keywordOids"}, {"VLAuthor", "authorOids"}, {"VLAuthorRole", "authorRoleOids"},
                {"VLSubject", "subjectOids"}}},
        {&VLDocumentKind::album(),
            {{"keywords", QStringList {"kept"}}, {"artists", QStringList {"Band"}},
                {"tracks", QStringList {"Opening"}}},
            {{"VLKeyword", "keywordOids"}, {"VLMusicalArtist", "artistOids"}, {"VLTrack", "trackOids"}}},
        {&VLDocumentKind::movie(),
            {{"keywords", QStringList {"kept"}}, {"directors", QStringList {"Dee"}},
                {"actorRoleDicts", roles("Ash", "Lead")}},
            {{"VLKeyword", "keywordOids"}, {"VLDirector", "directorOids"}, {"VLActor", "actorOids"},
                {"VLActorRole", "actorRoleOids"}}},
        {&VLDocumentKind::comic(),
            {{"keywords", QStringList {"kept"}}, {"stories", QStringList {"Origins"}},
                {"artistRoleDicts", roles("Ink", "Inker")}, {"characterRoleDicts", roles("Hero", "Lead")}},
            {{"VLKeyword", "keywordOids"}, {"VLStory", "storyOids"}, {"VLGraphicalArtist", "artistOids"},
                {"VLGraphicalArtistRole", "artistRoleOids"}, {"VLCharacter", "characterOids"},
                {"VLCharacterRole", "characterRoleOids"}}},
    };
    for (const Case &test : cases) {
        const QString itemEntity = test.kind->itemEntityName();
        // The cases must name the pruned entities in the order of prunedEntities, with the
        // keywords in front. An entity added to a kind without a case here fails at the comparison
        // below.
        QStringList pruned {QStringLiteral("VLKeyword")};
        pruned += test.kind->prunedEntities;
        QStringList covered;
        for (const auto &[entity, key] : test.oidKeys)
            covered.append(entity);
        EXPECT_EQ(covered, pruned) << itemEntity.toStdString();

        LibraryFixture library;
        VLItem *made = library.insertItem(itemEntity);
        ASSERT_NE(made, nullptr) << itemEntity.toStdString();
        for (auto list = test.lists.cbegin(); list != test.lists.cend(); ++list)
            made->setValue(list.key(), list.value());
        const QString oid = made->oid();
        ASSERT_TRUE(library.save());
        const auto reopened = library.reopened();
        // Pairs each item with the context that holds it: the made one in the library's own
        // context, and the same oid read again in the other. A failed lookup or cast gives null
        // and stops the test in the loop.
        for (const auto &[context, item] : {std::pair {library.context.get(), made},
                 std::pair {reopened.get(), dynamic_cast<VLItem *>(reopened->objectForEntity(itemEntity, oid))}}) {
            ASSERT_NE(item, nullptr) << itemEntity.toStdString();
            // Asked first, so that no oid's text is read before it.
            QSet<const VLManagedObject *> used;
            item->addListedObjects(used);
            for (const auto &[entity, key] : test.oidKeys) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(itemEntity, entity, context == reopened.get() ? "reopened" : "made")
                                 .toStdString());
                // A copy, since removeIf() cuts it down to one entity and the next round needs the
                // whole set again.
                QSet<const VLManagedObject *> found = used;
                found.removeIf([&entity](const VLManagedObject *object) { return object->entityName() != entity; });
                QSet<const VLManagedObject *> listed;
                // Oids become objects of the same context, so the sets compare by pointer. An oid
                // that found nothing would put a null in the set, which is ruled out below.
                for (const QString &listedOid : item->value(key).toStringList())
                    listed.insert(context->objectForEntity(entity, listedOid));
                // The size is checked because two empty sets would be equal as well and prove
                // nothing.
                EXPECT_EQ(listed.size(), 1);
                EXPECT_FALSE(listed.contains(nullptr));
                EXPECT_EQ(found, listed);
            }
        }
    }
}

} // namespace
