/*
 * Checks the tables that steer HTML templates, imports and exports for the four kinds of document,
 * and what a plain VLDocument answers in their place. The tests walk kinds() by index beside a
 * local array of expected numbers and titles, so both must name the kinds in the same order: book,
 * album, movie, comic. The sizes are exact, so an attribute added to a table needs its count
 * raised here. Tables are also compared by address, as two documents of one kind must answer the
 * same shared table.
 */
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "KindTableCases.h"

using namespace VLKindTableTest;

namespace {

// Drops the order and the repeats of a list, so that two lists compare by what they hold. A key
// listed twice goes unnoticed in such a comparison and needs a check of the size.
QSet<QString> setOf(const QStringList &keys)
{
    return QSet<QString>(keys.cbegin(), keys.cend());
}

} // namespace

TEST(HTMLExportTemplate, SizesKeysAndTheKindsTitles)
{
    struct Row
    {
        const char *name;
        qsizetype size;
        const char *usedTitle;
    };
    // The index into kinds() picks the row too: a kind added there without a row here would read
    // past the end of this array.
    const Row rows[]
        = {{"book", 45, "Read"}, {"album", 40, "Listened"}, {"movie", 45, "Viewed"}, {"comic", 46, "Read"}};
    const QMap<QString, VLHTMLExportTemplate::Entry> common = VLHTMLExportTemplate::common();
    EXPECT_EQ(common.size(), 30);
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.name);
        // The document made here is gone at the end of the statement, so the reference stays good
        // only because the table does not belong to it.
        const QMap<QString, VLHTMLExportTemplate::Entry> &table
            = kinds()[index].make()->exportToHTMLTemplateDictionary();
        EXPECT_EQ(table.size(), row.size);
        for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
            EXPECT_EQ(entry.key(), entry.key().toLower());
            EXPECT_FALSE(entry->displayName.isEmpty()) << entry.key().toStdString();
            // The key is the key path in lower case, but for the money texts, the cover and the
            // book's authors with their roles.
            static const QSet<QString> renamed = {"price", "pricepaid", "cover", "authors"};
            if (!renamed.contains(entry.key())) {
                EXPECT_EQ(entry.key(), entry->keypath.toLower());
            }
            // A common entry may be missing from a kind's table as far as this loop goes, but one
            // that is present must equal the common one.
            if (common.contains(entry.key())) {
                EXPECT_EQ(*entry, common.value(entry.key())) << entry.key().toStdString();
            }
        }
        EXPECT_EQ(table.value("usedflag").displayName, QLatin1String(row.usedTitle));
        // A second document of the kind answers the very same table, not an equal copy.
        EXPECT_EQ(&table, &kinds()[index].make()->exportToHTMLTemplateDictionary());
    }
    EXPECT_TRUE(VLDocument().exportToHTMLTemplateDictionary().isEmpty());
}

TEST(HTMLExportTemplate, EntriesThatReadOtherwise)
{
    const QMap<QString, VLHTMLExportTemplate::Entry> &book = VLBookDocument().exportToHTMLTemplateDictionary();
    EXPECT_EQ(book.value("price").keypath, QStringLiteral("priceString"));
    EXPECT_EQ(book.value("rating").type, VLValueType::Integer);
    EXPECT_EQ(book.value("cover").type, VLValueType::Image);
    EXPECT_EQ(book.value("authors").keypath, QStringLiteral("authorsWithTypes"));
    EXPECT_TRUE(book.value("authors").multiple);
    EXPECT_TRUE(book.contains("lockedflag") && book.contains("overdueflag"));
    // The flag is written as yes or no and is there in both cases, unlike toMany in the transfer
    // tables.
    EXPECT_EQ(book.value("keywords").dictionary(),
        (QVariantMap {{"displayName", "Keywords"}, {"keypath", "keywords"}, {"multiple", "yes"}, {"type", "text"}}));
    EXPECT_EQ(book.value("copies").dictionary().value("multiple"), QStringLiteral("no"));
    EXPECT_EQ(VLComicDocument().exportToHTMLTemplateDictionary().value("gcdn").displayName, QStringLiteral("GCDN"));
}

TEST(TransferAttributes, SizesPerKindAndTheCommonParts)
{
    struct Row
    {
        const char *name;
        qsizetype importable;
        qsizetype exportable;
        qsizetype toFile;
        qsizetype toNotes;
        const char *usedTitle;
        const char *publishedTitle;
    };
    // The notes get what the file gets and the cover: 42 + 1 = 43 for the book. The movie's notes
    // lack the actors and roles as well, which gives 42 + 1 - 2 = 41.
    const Row rows[] = {
        {"book", 42, 42, 42, 43, "Read", "Date Published"},
        {"album", 37, 37, 37, 38, "Listened", "Date Released"},
        {"movie", 40, 42, 42, 41, "Viewed", "Date Released"},
        {"comic", 44, 43, 43, 44, "Read", "Date Published"},
    };
    EXPECT_EQ(VLTransferAttributes::commonImportableAttributes().size(), 27);
    EXPECT_EQ(VLTransferAttributes::commonExportableAttributes().size(), 31);
    const QStringList commonFile = VLDocument().exportableAttributesToFile();
    EXPECT_EQ(setOf(commonFile), setOf(VLTransferAttributes::commonExportableAttributes().keys()));
    EXPECT_EQ(setOf(VLDocument().exportableAttributesToIPod()), setOf(commonFile) + QSet<QString> {"cover"});
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.name);
        const std::unique_ptr<VLDocument> document = kinds()[index].make();
        const auto &importable = document->importableAttributesDictionary();
        const auto &exportable = document->exportableAttributesDictionary();
        EXPECT_EQ(importable.size(), row.importable);
        EXPECT_EQ(exportable.size(), row.exportable);
        const QStringList toFile = document->exportableAttributesToFile();
        const QStringList toNotes = document->exportableAttributesToIPod();
        EXPECT_EQ(toFile.size(), row.toFile);
        // The set is as large as the list only when no key is listed twice, which the comparison
        // of sets below would not show.
        EXPECT_EQ(setOf(toFile).size(), toFile.size());
        EXPECT_EQ(toNotes.size(), row.toNotes);
        // The text export offers exactly what may be exported; "cover" goes to the notes only.
        EXPECT_EQ(setOf(toFile), setOf(exportable.keys()));
        EXPECT_TRUE(toNotes.contains("cover"));
        EXPECT_FALSE(exportable.contains("cover"));
        // Import tables are looked up by titles such as Read, export tables by keys such as title.
        EXPECT_EQ(importable.value(row.usedTitle).type, VLValueType::Boolean);
        EXPECT_EQ(importable.value(row.publishedTitle).type, VLValueType::Date);
        // The toMany key is left out for single values instead of being written as 0.
        for (const auto &entry : importable)
            EXPECT_EQ(entry.dictionary().contains("toMany"), entry.toMany);
        EXPECT_EQ(&importable, &kinds()[index].make()->importableAttributesDictionary());
        EXPECT_EQ(&exportable, &kinds()[index].make()->exportableAttributesDictionary());
    }
}

TEST(TransferAttributes, EntriesThatTheEdgeCasesName)
{
    const auto &book = VLBookDocument().exportableAttributesDictionary();
    EXPECT_EQ(book.value("authors").dictionary(), (QVariantMap {{"type", "string"}, {"toMany", 1}}));
    EXPECT_EQ(book.value("title").dictionary(), (QVariantMap {{"type", "string"}}));
    // Price and rating read otherwise here than in the HTML table, where the rating is an Integer
    // and the price comes from priceString, so one table cannot stand in for the other.
    EXPECT_EQ(book.value("price").type, VLValueType::Float);
    EXPECT_EQ(book.value("rating").type, VLValueType::Rating);

    VLMovieDocument movie;
    // The cast goes to a text file but not to the notes, which is why the movie's count for the
    // notes is below its count for the file.
    for (const char *cast : {"actors", "roles"}) {
        EXPECT_TRUE(movie.exportableAttributesToFile().contains(cast)) << cast;
        EXPECT_FALSE(movie.exportableAttributesToIPod().contains(cast)) << cast;
        EXPECT_TRUE(movie.exportableAttributesDictionary().value(cast).toMany) << cast;
    }
    EXPECT_FALSE(movie.importableAttributesDictionary().contains("Actors"));
    EXPECT_TRUE(VLComicDocument().importableAttributesDictionary().contains("CBDBN"));
    EXPECT_TRUE(VLComicDocument().importableAttributesDictionary().contains("Volume"));
}

TEST(TransferAttributes, ExportFormatsAndImportSourcesPerKind)
{
    const QStringList five = {"VLExportController", "VLExportCoverImagesController", "VLExportToXMLController",
        "VLExportToHTMLController", "VLExportToHTMLiPhoneController"};
    const QStringList bibliographies = {"VLExportToBibtexController", "VLExportToMLAController"};
    // Lists compare with their order, so the two bibliography formats must follow the five common
    // ones.
    EXPECT_EQ(VLBookDocument().exportConfigurationArray(), five + bibliographies);
    struct Row
    {
        const char *name;
        QStringList operations;
    };
    const Row rows[] = {
        {"book",
            {"importItemsFromFile", "importItemsFromV1", "importItemsFromPD", "importItemsFromBK",
                "importItemsFromLM"}},
        {"album", {"importItemsFromFile", "importItemsFromV1", "importItemsFromPD", "importItemsFromLM"}},
        {"movie", {"importItemsFromFile", "importItemsFromV1", "importItemsFromPD", "importItemsFromLM"}},
        {"comic", {"importItemsFromFile", "importItemsFromV1"}},
    };
    for (size_t index = 0; index < kinds().size(); ++index) {
        SCOPED_TRACE(rows[index].name);
        const std::unique_ptr<VLDocument> document = kinds()[index].make();
        // Index 0 is the book, whose longer list is checked above.
        if (index > 0) {
            EXPECT_EQ(document->exportConfigurationArray(), five);
        }
        QStringList operations;
        // Gathers the operations in the order they are offered, which the comparison after the
        // loop holds them to.
        for (const VLTransferAttributes::ImportSource &source : document->importConfigurationArray()) {
            EXPECT_FALSE(source.label.isEmpty());
            operations += source.operation;
        }
        EXPECT_EQ(operations, rows[index].operations);
    }
    EXPECT_EQ(VLBookDocument().importConfigurationArray().first().label, QStringLiteral("Text file"));
    EXPECT_TRUE(VLDocument().exportConfigurationArray().isEmpty());
    EXPECT_TRUE(VLDocument().importConfigurationArray().isEmpty());
}
