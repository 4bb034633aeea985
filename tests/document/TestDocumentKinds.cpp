#include <QStringList>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLMovieDocument.h"

namespace {

struct KindAnswers
{
    const char *name;
    std::function<std::unique_ptr<VLDocument>()> make;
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

template <class Document> std::function<std::unique_ptr<VLDocument>()> maker()
{
    return [] { return std::make_unique<Document>(); };
}

TEST(DocumentKinds, EachKindAnswersItsRowAndTheBaseAnswersNothing)
{
    const QString none;
    const QString empty = QStringLiteral("");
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
        const QString itemType = document ? document->itemType() : QStringLiteral("(none)");
        EXPECT_EQ(itemType, test.itemType ? QString::fromLatin1(test.itemType) : QStringLiteral("(none)")) << test.path;
        // The kind's own class, so that what only one kind offers is there.
        if (document) {
            EXPECT_STREQ(document->metaObject()->className(), test.className) << test.path;
        }
    }
}

// Every prune entry names an entity of the store and a key that the kind's items answer with a
// list of oids.
TEST(DocumentKinds, PruneEntriesNameStoredEntitiesAndItemOidLists)
{
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        LibraryFixture library;
        VLItem *item = library.insertItem(kind->itemEntityName());
        ASSERT_NE(item, nullptr) << kind->itemType.toStdString();
        for (const VLDocumentKind::PruneEntry &entry : kind->pruneEntries) {
            EXPECT_NE(library.context->insertNewObject(entry.entityName), nullptr) << entry.entityName.toStdString();
            EXPECT_EQ(item->value(entry.itemKey).typeId(), QMetaType::QStringList) << entry.itemKey.toStdString();
        }
        EXPECT_EQ(item->value(QStringLiteral("keywordOids")).typeId(), QMetaType::QStringList);
    }
}

} // namespace
