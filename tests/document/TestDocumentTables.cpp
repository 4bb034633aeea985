/*
 * Checks the tables that give each kind of document (book, album, movie, comic) its columns, sort
 * keys, cell rules, colours, smart-list criteria, filters and start state. Most tests loop over
 * the rows of kinds(), fetch a kind's tables with forKind() and hold them against the sizes and
 * titles in the row, and against one another. forKind() keeps the object of its first use, titles
 * included, so the tests on translated titles build separate tables with make() while a
 * translation is installed. The last test collects the keys named by the tables and asks an
 * inserted item of the kind whether it answers them.
 */
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "ScopedTranslation.h"
#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLDocumentCellRules.h"
#include "document/VLDocumentColumns.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentListColors.h"
#include "document/VLDocumentSmartListCriteria.h"
#include "document/VLDocumentSortKeys.h"
#include "document/VLDocumentStartState.h"
#include "document/VLMovieDocument.h"
#include "platform/store/VLEntityDescription.h"

namespace {

// What the tables of each kind are stated to hold.
struct KindTables
{
    // Goes only into SCOPED_TRACE, so that a failure inside a loop says which kind it belongs to.
    const char *name;
    // Points at the object the kind's static accessor returns; the row does not own it.
    const VLDocumentKind *kind;
    // Makes a new document at each call, so no test sees changes another one made to its document.
    std::function<std::unique_ptr<VLDocument>()> make;
    // Counts the export table, which holds the description on top of the columns a user can show:
    // 45 for books means 44 in columns().
    qsizetype exportColumns;
    qsizetype sortKeys;
    qsizetype typeAheadRules;
    qsizetype cellRules;
    // Includes the 30 common criteria at the front of the list, so 45 for books leaves 15 of the
    // kind's own.
    qsizetype criteria;
    // The same number is expected of the filter entries, of the cacheable attributes and of a new
    // document's filter titles, so a filter added to a kind must reach all three.
    qsizetype filters;
    // In display order, as the start-state test compares the two lists position by position.
    QStringList defaultColumns;
    QString listsTitle;
    // The kind's word for "usedFlag" and its title of "datePublished".
    QString usedTitle;
    QString datePublishedTitle;
    // The criteria that hold lists of names.
    QStringList toManyCriteria;
};

// The lambda returns a unique_ptr to the derived class, and std::function converts it to a pointer
// to VLDocument. That lets one field of KindTables hold the makers of all four kinds.
template <class Document> std::function<std::unique_ptr<VLDocument>()> maker()
{
    return [] { return std::make_unique<Document>(); };
}

const QList<KindTables> &kinds()
{
    // Built at the first call and shared from then on. The values in a row follow the order of the
    // struct's members, and the book row must stay first because the start-state test takes
    // kinds().first() for the book library.
    static const QList<KindTables> rows = {
        {"book", &VLDocumentKind::book(), maker<VLBookDocument>(), 45, 7, 12, 11, 45, 25,
            {"cover", "title", "authors", "isbn", "pages", "datePublished", "locSubjects", "genre"}, "Book Lists",
            "Read", "Date Published", {"Keyword", "LOC Subject", "Author"}},
        {"music", &VLDocumentKind::album(), maker<VLAlbumDocument>(), 40, 5, 12, 11, 40, 22,
            {"cover", "title", "artists", "upc", "datePublished", "tracks", "genre"}, "Album Lists", "Listened",
            "Date Released", {"Keyword", "Artist", "Track"}},
        {"movie", &VLDocumentKind::movie(), maker<VLMovieDocument>(), 45, 6, 13, 12, 45, 27,
            {"cover", "title", "directors", "upc", "datePublished", "genre"}, "Movie Lists", "Viewed", "Date Released",
            {"Keyword", "Director", "Actor", "Role"}},
        {"comic", &VLDocumentKind::comic(), maker<VLComicDocument>(), 46, 5, 10, 12, 46, 25,
            {"cover", "title", "artists", "upc", "datePublished", "genre"}, "Comic Lists", "Read", "Date Published",
            {"Keyword", "Artist", "Character", "Story"}},
    };
    return rows;
}

// Keeps the order and any repeats, which is what lets the caller count duplicate titles
// afterwards.
QStringList titlesOf(const QList<VLSmartListCriterion> &criteria)
{
    QStringList titles;
    for (const VLSmartListCriterion &criterion : criteria)
        titles << criterion.title;
    return titles;
}

// --- Value types ------------------------------------------------------------------------------------------

// The words are stored in smart-list rules, so each must read back as its type.
TEST(DocumentTables, ValueTypeWordsReadBackAndUnknownWordsAreNone)
{
    const QStringList words = {"text", "string", "integer", "float", "date", "boolean", "rating", "image"};
    for (const QString &word : words) {
        const std::optional<VLValueType> type = VLValueTypeWord::fromWord(word);
        // An assertion that ends the test, since the next line dereferences the optional.
        ASSERT_TRUE(type.has_value()) << word.toStdString();
        EXPECT_EQ(VLValueTypeWord::word(*type), word);
    }
    // The match is by exact case: "text" is a word and "Text" is not.
    EXPECT_FALSE(VLValueTypeWord::fromWord("Text").has_value());
    EXPECT_FALSE(VLValueTypeWord::fromWord("").has_value());
}

// --- Columns ------------------------------------------------------------------------------------------------

TEST(DocumentTables, ColumnTablesHoldTheStatedColumnsAndPairOptionsTitlesWithIds)
{
    const QString description = QStringLiteral("productDescription");
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLDocumentColumns &tables = VLDocumentColumns::forKind(*row.kind);
        EXPECT_EQ(tables.exportColumns().size(), row.exportColumns);
        // For books 45 export columns leave 44 here, the one missing being the description checked
        // below.
        EXPECT_EQ(tables.columns().size(), row.exportColumns - 1);
        // The description is the export's only.
        ASSERT_TRUE(tables.exportColumns().contains(description));
        EXPECT_EQ(tables.exportColumns().value(description).title, QStringLiteral("Description"));
        EXPECT_FALSE(tables.columns().contains(description));
        EXPECT_EQ(tables.column(description), nullptr);
        EXPECT_FALSE(tables.columnKeys().contains(description));

        // The map runs from options title to column id, so two columns with the same title would
        // share one entry. Equal sizes show that no title hides another.
        EXPECT_EQ(tables.optionsTitles().size(), tables.columns().size());
        // Both size checks must hold before the loop below, which reads the two lists with at() at
        // the same index.
        ASSERT_EQ(tables.displayColumnKeys().size(), tables.columns().size());
        ASSERT_EQ(tables.columnKeys().size(), tables.columns().size());
        // The two lists run in parallel: the title at a position leads, through the options
        // titles, to the id at that same position. Sorting one list without the other would break
        // this.
        for (qsizetype i = 0; i < tables.columnKeys().size(); ++i)
            EXPECT_EQ(tables.optionsTitles().value(tables.displayColumnKeys().at(i)), tables.columnKeys().at(i)) << i;
        const QStringList ids = tables.columnKeys();
        // A set drops repeats, so it is as large as the list only when each id occurs once.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        for (const QString &id : ids)
            EXPECT_NE(tables.column(id), nullptr) << id.toStdString();

        // Only the cover and the rating are pictures; every column starts 100 points wide.
        for (const VLColumnDescription &column : tables.exportColumns()) {
            // This is the type of the column, not of the cell rule: the rating is an Image here,
            // while its cell rule has the type Rating.
            const bool picture
                = column.identifier == QLatin1String("cover") || column.identifier == QLatin1String("rating");
            EXPECT_EQ(column.type, picture ? VLValueType::Image : VLValueType::Text) << column.identifier.toStdString();
            EXPECT_EQ(column.width, 100.0) << column.identifier.toStdString();
            // Looks the key up from the value, which shows that the description is stored under
            // its own identifier.
            EXPECT_EQ(tables.exportColumns().key(column), column.identifier);
        }
        EXPECT_EQ(tables.column(QStringLiteral("usedFlag"))->title, row.usedTitle);
        EXPECT_EQ(tables.column(QStringLiteral("datePublished"))->title, row.datePublishedTitle);
    }
}

TEST(DocumentTables, OptionsTitlesDifferFromHeadersInFourRowsOnly)
{
    // Maps a column id to its options title, for the columns where that title need not equal the
    // header. A kind without one of these columns never looks its entry up.
    const QMap<QString, QString> differing = {{"cover", "Cover Image"}, {"lentToName", "Lent To Name"},
        {"originalLanguage", "Orig. Language"}, {"locClassification", "LOC Class"}};
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLDocumentColumns &tables = VLDocumentColumns::forKind(*row.kind);
        for (auto title = tables.optionsTitles().cbegin(); title != tables.optionsTitles().cend(); ++title) {
            const QString header = tables.column(title.value())->title;
            // Here key() is the options title and value() the column id. For "title" there is no
            // entry in the map, so the header itself is expected; for "cover" the expected text is
            // "Cover Image", whatever the header says.
            EXPECT_EQ(title.key(), differing.value(title.value(), header)) << title.value().toStdString();
        }
    }
}

TEST(DocumentTables, DisplayColumnKeysSortWithoutRegardToCase)
{
    const struct
    {
        const VLDocumentKind &kind;
        QStringList first;
    } cases[] = {
        {VLDocumentKind::movie(), {"Actors", "ASIN", "Aspect Ratio", "Audience Rating"}},
        {VLDocumentKind::comic(), {"Artists", "CBDBN", "Characters"}},
    };
    // The movie case is the telling one: by character code "ASIN" would come before "Actors",
    // since capital S is below small c. Without regard to case c comes before s, so "Actors"
    // leads.
    for (const auto &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        EXPECT_EQ(VLDocumentColumns::forKind(test.kind).displayColumnKeys().mid(0, test.first.size()), test.first);
    }
}

TEST(DocumentTables, TitlesAreTranslatedWithTheirStringsTablesWhenATableIsMade)
{
    // Must be fetched before the translations below are installed. If this is the first use of the
    // comic columns, a later fetch would keep the German titles for the rest of the run.
    const VLDocumentColumns &kept = VLDocumentColumns::forKind(VLDocumentKind::comic());
    // "GCDN" is given a wrong text here on purpose: should its header be looked up in this table
    // instead of the Options one, "wrong table" would show up in the comparison below.
    const ScopedTranslation headers({{"Title", "Titel"}, {"Cover", "Umschlag"}, {"GCDN", "wrong table"}});
    const ScopedTranslation options(
        {{"Cover Image", "Umschlagbild"}, {"GCDN", "GCD-Nummer"}, {"Title", "Titel"}}, QByteArrayLiteral("Options"));
    // make() builds a new object with the translations now in force and leaves the kept one alone,
    // which the end of the test relies on.
    const VLDocumentColumns made = VLDocumentColumns::make(VLDocumentKind::comic());
    EXPECT_EQ(made.column(QStringLiteral("title"))->title, QStringLiteral("Titel"));
    EXPECT_EQ(made.column(QStringLiteral("cover"))->title, QStringLiteral("Umschlag"));
    // The comic database numbers are named in the Options table, headers too.
    EXPECT_EQ(made.column(QStringLiteral("gcdn"))->title, QStringLiteral("GCD-Nummer"));
    // The options titles are keyed by the translated text, so a lookup needs the title in the
    // language the table was made in.
    EXPECT_EQ(made.optionsTitles().value(QStringLiteral("Umschlagbild")), QStringLiteral("cover"));
    EXPECT_EQ(made.optionsTitles().value(QStringLiteral("GCD-Nummer")), QStringLiteral("gcdn"));
    // A title without a translation is its key.
    EXPECT_EQ(made.optionsTitles().value(QStringLiteral("Issue Count")), QStringLiteral("issueCount"));
    // The kept table keeps the language of its first use.
    EXPECT_EQ(kept.column(QStringLiteral("title"))->title, QStringLiteral("Title"));
    // Asking again while the translations are installed must give the same object, not one made
    // anew.
    EXPECT_EQ(&VLDocumentColumns::forKind(VLDocumentKind::comic()), &kept);
}

TEST(DocumentTables, AKindKeepsItsTablesAndTheCommonOnesAreMadeAfresh)
{
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        // These lines compare addresses, not contents: two equal tables made separately would
        // fail. Code may therefore hold on to a reference that forKind() returned.
        EXPECT_EQ(&VLDocumentColumns::forKind(*row.kind), &VLDocumentColumns::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentSortKeys::forKind(*row.kind), &VLDocumentSortKeys::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentCellRules::forKind(*row.kind), &VLDocumentCellRules::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentListColors::forKind(*row.kind), &VLDocumentListColors::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentSmartListCriteria::forKind(*row.kind), &VLDocumentSmartListCriteria::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentFilters::forKind(*row.kind), &VLDocumentFilters::forKind(*row.kind));
        EXPECT_EQ(&VLDocumentStartState::forKind(*row.kind), &VLDocumentStartState::forKind(*row.kind));
        // A document answers its kind's kept tables.
        const std::unique_ptr<VLDocument> document = row.make();
        EXPECT_EQ(document->columnTables(), &VLDocumentColumns::forKind(*row.kind));
        EXPECT_EQ(document->sortKeyTables(), &VLDocumentSortKeys::forKind(*row.kind));
        EXPECT_EQ(document->cellRules(), &VLDocumentCellRules::forKind(*row.kind));
        EXPECT_EQ(document->listColors(), &VLDocumentListColors::forKind(*row.kind));
        EXPECT_EQ(document->smartListCriteria(), &VLDocumentSmartListCriteria::forKind(*row.kind));
        EXPECT_EQ(document->filterTables(), &VLDocumentFilters::forKind(*row.kind));
        EXPECT_EQ(document->startState(), &VLDocumentStartState::forKind(*row.kind));
    }
    // The common parts without any kind's additions. There are 30 export columns but 29 options
    // titles, the same difference of one that the description makes in the tables of a kind.
    EXPECT_EQ(VLDocumentColumns::commonExportColumns().size(), 30);
    EXPECT_EQ(VLDocumentColumns::commonOptionsTitles().size(), 29);
    EXPECT_EQ(VLDocumentSortKeys::commonSortKeys().size(), 3);
    EXPECT_EQ(VLDocumentSortKeys::commonTypeAheadRules().size(), 10);
    EXPECT_EQ(VLDocumentCellRules::commonRules().size(), 9);
    EXPECT_EQ(VLDocumentSmartListCriteria::commonCriteria().size(), 30);
    EXPECT_EQ(VLDocumentFilters::commonEntries().size(), 19);
    // The list of all attributes is left empty in the common part and is filled only in a kind's
    // own table, where it joins the four groups.
    EXPECT_TRUE(VLDocumentFilters::commonCacheableAttributes().all.isEmpty());
}

TEST(DocumentTables, ADocumentOfNoKindAnswersNoTables)
{
    // The base class itself stands for a document without a kind, so a caller holding a VLDocument
    // has to expect null from these seven accessors.
    const VLDocument document;
    EXPECT_EQ(document.columnTables(), nullptr);
    EXPECT_EQ(document.sortKeyTables(), nullptr);
    EXPECT_EQ(document.cellRules(), nullptr);
    EXPECT_EQ(document.listColors(), nullptr);
    EXPECT_EQ(document.smartListCriteria(), nullptr);
    EXPECT_EQ(document.filterTables(), nullptr);
    EXPECT_EQ(document.startState(), nullptr);
    // These two build their answer from the kind's tables, and must give empty lists rather than
    // reach through a null table.
    EXPECT_TRUE(document.columns().isEmpty());
    EXPECT_TRUE(document.filterKeys().isEmpty());
}

// --- Sort keys and type-ahead -----------------------------------------------------------------------------

TEST(DocumentTables, SortKeysAndTheirInverseMatch)
{
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLDocumentSortKeys &tables = VLDocumentSortKeys::forKind(*row.kind);
        EXPECT_EQ(tables.sortKeys().size(), row.sortKeys);
        // Inverting a map merges entries with equal values. Equal sizes show that no two columns
        // share a sort key, without which a sort key could not be traced back to one column.
        EXPECT_EQ(tables.columnsBySortKey().size(), tables.sortKeys().size());
        EXPECT_EQ(VLDocumentSortKeys::inverseOf(tables.sortKeys()), tables.columnsBySortKey());
        for (auto entry = tables.sortKeys().cbegin(); entry != tables.sortKeys().cend(); ++entry)
            EXPECT_EQ(tables.columnForSortKey(entry.value()), entry.key());
        // Every sort key names a column of the kind.
        for (const QString &column : tables.sortKeys().keys())
            EXPECT_NE(VLDocumentColumns::forKind(*row.kind).column(column), nullptr) << column.toStdString();

        // Shows both directions for one pair: the column "title" sorts by
        // "titleWithoutLeadingArticle", and that sort key leads back to "title".
        EXPECT_EQ(tables.sortKeyForColumn("title"), QStringLiteral("titleWithoutLeadingArticle"));
        EXPECT_EQ(tables.columnForSortKey("titleWithoutLeadingArticle"), QStringLiteral("title"));
        // A column without an entry sorts by its own id and is found by it.
        EXPECT_EQ(tables.sortKeyForColumn("dateAdded"), QStringLiteral("dateAdded"));
        EXPECT_EQ(tables.columnForSortKey("dateAdded"), QStringLiteral("dateAdded"));

        EXPECT_EQ(tables.typeAheadRules().size(), row.typeAheadRules);
        // The cover is a picture and has nothing to match typed letters against, so its rule alone
        // has an empty key. The key test at the end leaves out rules of type Image for this
        // reason.
        for (auto rule = tables.typeAheadRules().cbegin(); rule != tables.typeAheadRules().cend(); ++rule)
            EXPECT_EQ(rule->key.isEmpty(), rule.key() == QLatin1String("cover")) << rule.key().toStdString();
    }
    // Comics add no rules of their own, which agrees with the 10 in their row and the 10 common
    // ones.
    EXPECT_EQ(VLDocumentSortKeys::forKind(VLDocumentKind::comic()).typeAheadRules(),
        VLDocumentSortKeys::commonTypeAheadRules());
}

// --- Cells and colours ---------------------------------------------------------------------------------------

TEST(DocumentTables, KindListsStandOneNameToALineAndKeywordsAreSeparatedByCommas)
{
    const QMap<QString, VLCellRule> common = VLDocumentCellRules::commonRules();
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLDocumentCellRules &tables = VLDocumentCellRules::forKind(*row.kind);
        EXPECT_EQ(tables.rules().size(), row.cellRules);
        for (auto rule = tables.rules().cbegin(); rule != tables.rules().cend(); ++rule) {
            // A kind must not change a common rule it carries. Such a rule is compared as a whole
            // and then skipped, because the checks after it hold only for the lists a kind adds.
            if (common.contains(rule.key())) {
                EXPECT_EQ(rule.value(), common.value(rule.key()));
                continue;
            }
            EXPECT_EQ(rule->type, VLValueType::Text) << rule.key().toStdString();
            EXPECT_TRUE(rule->toMany) << rule.key().toStdString();
            EXPECT_EQ(rule->delimiter, QStringLiteral("\n")) << rule.key().toStdString();
        }
        EXPECT_EQ(tables.rule("keywords")->delimiter, QStringLiteral(", "));
        // The cell draws from this type, while the column of the same id is declared as Image; the
        // two tables are allowed to differ here.
        EXPECT_EQ(tables.rule("rating")->type, VLValueType::Rating);
        EXPECT_EQ(tables.rule("cover")->type, VLValueType::Image);
        // A column without a rule gives null, and is then read by its own id, as the key test
        // below does.
        EXPECT_EQ(tables.rule("price"), nullptr);
    }
    // A rule's key may differ from the id it is stored under: the "authors" column reads
    // "authorsWithTypes".
    EXPECT_EQ(
        VLDocumentCellRules::forKind(VLDocumentKind::book()).rule("authors")->key, QStringLiteral("authorsWithTypes"));
}

TEST(DocumentTables, EachKindHasItsOwnColours)
{
    const struct
    {
        const VLDocumentKind &kind;
        // The cases fill these from red, green and blue alone, which makes a QColor fully opaque.
        QColor top, bottom, start, end, background;
    } cases[] = {
        {VLDocumentKind::album(), {239, 83, 90}, {225, 43, 24}, {233, 121, 145}, {227, 46, 31}, {249, 230, 230}},
        {VLDocumentKind::book(), {61, 123, 218}, {31, 92, 207}, {89, 153, 209}, {33, 94, 208}, {229, 237, 248}},
        {VLDocumentKind::comic(), {151, 101, 222}, {95, 63, 209}, {147, 140, 218}, {101, 65, 210}, {239, 231, 252}},
        {VLDocumentKind::movie(), {26, 26, 26}, {0, 0, 0}, {46, 46, 46}, {2, 2, 2}, {250, 250, 250}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.kind.itemType.toStdString());
        const VLDocumentListColors &colors = VLDocumentListColors::forKind(test.kind);
        EXPECT_EQ(colors.topLineColor, test.top);
        EXPECT_EQ(colors.bottomLineColor, test.bottom);
        EXPECT_EQ(colors.gradientStartColor, test.start);
        EXPECT_EQ(colors.gradientEndColor, test.end);
        EXPECT_EQ(colors.backgroundColor, test.background);
        EXPECT_EQ(colors.backgroundColor.alpha(), 255);
    }
}

// --- Smart-list criteria -------------------------------------------------------------------------------------

TEST(DocumentTables, CriteriaStartWithTheCommonOnesAndNameEachTitleAndKeyOnce)
{
    const QList<VLSmartListCriterion> common = VLDocumentSmartListCriteria::commonCriteria();
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const QList<VLSmartListCriterion> &criteria = VLDocumentSmartListCriteria::forKind(*row.kind).criteria();
        // Ends the test on a wrong size, because positions 29 and 30 are read below.
        ASSERT_EQ(criteria.size(), row.criteria);
        EXPECT_EQ(criteria.mid(0, 30), common);
        // Position 29 is the last of the 30 common criteria and position 30 the first of the
        // kind's own, so these two lines pin the seam between the parts.
        EXPECT_EQ(criteria.at(29).title, QStringLiteral("Title"));
        EXPECT_EQ(criteria.at(30).title, row.kind->itemType == QLatin1String("Book") ? "ISBN" : "UPC");

        // A copy that can be changed: removeDuplicates() takes the repeats out of the list and
        // returns how many there were, so 0 means that each title is unique.
        QStringList titles = titlesOf(criteria);
        QStringList keys;
        QStringList toMany;
        for (const VLSmartListCriterion &criterion : criteria) {
            keys << criterion.key;
            if (criterion.toMany)
                toMany << criterion.title;
            if (criterion.key == QLatin1String("usedFlag")) {
                EXPECT_EQ(criterion.title, row.usedTitle);
            }
        }
        // The order counts as well: "Keyword" comes first as a common criterion, followed by the
        // kind's own in the order of the table.
        EXPECT_EQ(toMany, row.toManyCriteria);
        EXPECT_EQ(titles.removeDuplicates(), 0);
        EXPECT_EQ(keys.removeDuplicates(), 0);
    }
    // A stored rule names its criterion by title: a music library's word is no book library's.
    EXPECT_EQ(VLDocumentSmartListCriteria::forKind(VLDocumentKind::book()).criterionForTitle("Listened"), nullptr);
    const VLSmartListCriterion *listened
        = VLDocumentSmartListCriteria::forKind(VLDocumentKind::album()).criterionForTitle("Listened");
    // Guards the two reads through the pointer that follow.
    ASSERT_NE(listened, nullptr);
    EXPECT_EQ(listened->key, QStringLiteral("usedFlag"));
    EXPECT_EQ(listened->type, VLValueType::Boolean);
}

// --- Filters and cacheable attributes -------------------------------------------------------------------

TEST(DocumentTables, FilterKeysAreTheCacheableAttributesOneToOne)
{
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLDocumentFilters &tables = VLDocumentFilters::forKind(*row.kind);
        const VLCacheableAttributes &groups = tables.cacheableAttributes();
        EXPECT_EQ(tables.entries().size(), row.filters);
        ASSERT_EQ(groups.all.size(), row.filters);
        // Joined in a fixed order: texts, lists, numbers, truth values. The checks on the book
        // list at the end depend on it.
        EXPECT_EQ(groups.all, groups.string + groups.array + groups.number + groups.boolean);

        QStringList keys;
        for (auto entry = tables.entries().cbegin(); entry != tables.entries().cend(); ++entry) {
            const VLFilterEntry &filter = entry.value();
            const std::string title = filter.titleKey.toStdString();
            keys << filter.key;
            EXPECT_EQ(entry.key(), filter.titleKey) << title;
            // The second key is either blank or a repeat of the first, so filteredKey() comes to
            // the same key in both cases.
            EXPECT_TRUE(filter.key2.isEmpty() || filter.key2 == filter.key) << title;
            EXPECT_EQ(filter.filteredKey(), filter.key) << title;
            // The type follows the group.
            EXPECT_EQ(filter.toMany, groups.array.contains(filter.key)) << title;
            // Integer is what remains for the number group, with "rating" as its one exception. An
            // attribute moved to another group must have its filter's type changed with it.
            VLValueType expected = VLValueType::Integer;
            if (groups.string.contains(filter.key) || groups.array.contains(filter.key))
                expected = VLValueType::Text;
            else if (groups.boolean.contains(filter.key))
                expected = VLValueType::Boolean;
            else if (filter.key == QLatin1String("rating"))
                expected = VLValueType::Rating;
            EXPECT_EQ(filter.type, expected) << title;
            // Only these two filters go without a row for items that have no value.
            EXPECT_EQ(filter.prohibitNone,
                filter.titleKey == QLatin1String("Copies") || filter.titleKey == QLatin1String("Rating"))
                << title;
        }
        // Compared as sets, since the entries come in title order and the attributes in group
        // order. Together with the equal sizes and the check for repeats, this gives one filter
        // for each attribute.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(groups.all.begin(), groups.all.end()));
        EXPECT_EQ(keys.removeDuplicates(), 0);

        const VLFilterEntry *keyword = tables.entry("Keyword");
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(keyword->key2, QStringLiteral("keywords"));
        EXPECT_TRUE(keyword->toMany);
        const VLFilterEntry *genre = tables.entry("Genre");
        ASSERT_NE(genre, nullptr);
        EXPECT_TRUE(genre->key2.isEmpty());
        EXPECT_FALSE(genre->toMany);

        // The groups appear in the map under their own names, as lists of strings.
        const QVariantMap dictionary = groups.dictionary();
        EXPECT_EQ(dictionary.value("all").toStringList(), groups.all);
        EXPECT_EQ(dictionary.value("array").toStringList(), groups.array);
    }
    const QStringList bookAll = VLDocumentFilters::forKind(VLDocumentKind::book()).cacheableAttributes().all;
    EXPECT_EQ(bookAll.mid(0, 3), QStringList({"genre", "source", "location"}));
    // The last two of the list are truth values, because that group is joined last.
    EXPECT_EQ(bookAll.mid(bookAll.size() - 2), QStringList({"isUsed", "isSigned"}));
    EXPECT_EQ(bookAll.at(9), QStringLiteral("placePublished"));
    // An empty group is left out of the map altogether, so a reader must cope with a missing
    // "all".
    EXPECT_FALSE(VLDocumentFilters::commonCacheableAttributes().dictionary().contains("all"));
}

TEST(DocumentTables, FilterTitlesAreTranslatedAndSortedInTheUsersLanguage)
{
    // The new words are chosen to move the titles about: "Author" goes from the front to V as
    // "Verfasser", and "Genre" gets a small first letter to test the order of upper and lower
    // case.
    const ScopedTranslation german({{"Author", "Verfasser"}, {"Copies", "Exemplare"}, {"Dewey Class", "Dewey-Klasse"},
        {"Year", "Jahr"}, {"Genre", "genre (klein)"}});
    const VLDocumentFilters made = VLDocumentFilters::make(VLDocumentKind::book());
    ASSERT_NE(made.entry("Verfasser"), nullptr);
    EXPECT_EQ(made.entry("Verfasser")->titleKey, QStringLiteral("Author"));
    // Entries are found by the translated title only; the untranslated one remains available as
    // titleKey.
    EXPECT_EQ(made.entry("Author"), nullptr);
    // In English the list starts with Author, Copies, Dewey Class. With "Verfasser" moved to the
    // end part, "Dewey-Klasse" leads and "Exemplare", for Copies, follows.
    EXPECT_EQ(made.sortedTitles().mid(0, 3), QStringList({"Dewey-Klasse", "Exemplare", "Format"}));
    // Without regard to case.
    EXPECT_EQ(made.sortedTitles().indexOf("genre (klein)"), made.sortedTitles().indexOf("Format") + 1);
    EXPECT_EQ(made.sortedTitles().size(), 25);
}

// --- Start state ---------------------------------------------------------------------------------------------

TEST(DocumentTables, ANewDocumentStartsWithItsKindsColumnsAndFilterTitles)
{
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<VLDocument> document = row.make();
        QStringList identifiers;
        // Each column arrives as a QVariant holding a map, so its fields are read by name.
        for (const QVariant &column : document->columns()) {
            identifiers << column.toMap().value("identifier").toString();
            EXPECT_EQ(column.toMap().value("width").toDouble(), 100.0);
        }
        EXPECT_EQ(identifiers, row.defaultColumns);
        for (const QString &identifier : identifiers)
            EXPECT_NE(document->columnTables()->column(identifier), nullptr) << identifier.toStdString();

        const VLDocumentFilters &filters = VLDocumentFilters::forKind(*row.kind);
        const QStringList filterKeys = document->filterKeys();
        EXPECT_EQ(filterKeys, filters.sortedTitles());
        EXPECT_EQ(filterKeys.size(), row.filters);
        const QStringList titles = filters.entries().keys();
        // The order of the filter keys was checked above against the sorted titles; the keys of
        // the map may stand in another order, so here only the content is compared.
        EXPECT_EQ(QSet<QString>(filterKeys.begin(), filterKeys.end()), QSet<QString>(titles.begin(), titles.end()));

        const VLDocumentStartState &start = VLDocumentStartState::forKind(*row.kind);
        EXPECT_EQ(start.listsTitle(), row.listsTitle);
        // The table of lists names one type more than the item table, "text/uri-list", the
        // standard MIME type for a list of URIs.
        EXPECT_EQ(start.listTableDragTypes(), QStringList({"Vellumo_PBType", "text/uri-list"}));
        EXPECT_EQ(start.itemTableDragTypes(), QStringList({"Vellumo_PBType"}));
    }
    const std::unique_ptr<VLDocument> books = kinds().first().make();
    EXPECT_EQ(books->filterKeys().mid(0, 3), QStringList({"Author", "Copies", "Dewey Class"}));
}

// --- Every key a table names is one the kind's items answer --------------------------------------------

// Whether the item answers the key by name: a derived key of its class's table, or a stored
// attribute or relationship of its entity.
bool answers(const VLItem &item, const QString &key)
{
    // An entry counts only if it has a getter. A key listed without one falls through to the
    // entity, which may still hold it as a stored attribute or a relationship in either direction.
    const VLKeyTable::Entry *entry = item.keyTable().find(key);
    if (entry && entry->get)
        return true;
    const VLEntityDescription *entity = item.entity();
    return entity->attribute(key) || entity->relationship(key) || entity->inverse(key);
}

TEST(DocumentTables, EveryKeyTheTablesNameIsAnsweredByAnItemOfTheKind)
{
    // One library serves all four kinds, each adding one item of its own entity.
    LibraryFixture library;
    for (const KindTables &row : kinds()) {
        SCOPED_TRACE(row.name);
        const VLItem *item = library.insertItem(row.kind->itemEntityName());
        ASSERT_NE(item, nullptr);
        // A misspelt key is caught.
        EXPECT_FALSE(answers(*item, QStringLiteral("titel")));
        // Which table names the key, for the failure message.
        QList<std::pair<QString, QString>> keys;
        const VLDocumentCellRules &cells = VLDocumentCellRules::forKind(*row.kind);
        // A column reads its cell rule's key where it has one, else its own id.
        for (const QString &id : VLDocumentColumns::forKind(*row.kind).exportColumns().keys())
            keys.append({"column", cells.rule(id) ? cells.rule(id)->key : id});
        const VLDocumentSortKeys &sorting = VLDocumentSortKeys::forKind(*row.kind);
        for (const QString &sortKey : sorting.sortKeys())
            keys.append({"sort key", sortKey});
        for (const VLTypeAheadRule &rule : sorting.typeAheadRules()) {
            // The cover's rule has an empty key, which no item could answer.
            if (rule.type != VLValueType::Image)
                keys.append({"type-ahead", rule.key});
        }
        for (const VLCellRule &rule : cells.rules())
            keys.append({"cell rule", rule.key});
        for (const VLSmartListCriterion &criterion : VLDocumentSmartListCriteria::forKind(*row.kind).criteria())
            keys.append({"criterion", criterion.key});
        const VLDocumentFilters &filters = VLDocumentFilters::forKind(*row.kind);
        for (const VLFilterEntry &filter : filters.entries())
            keys.append({"filter", filter.filteredKey()});
        for (const QString &key : filters.cacheableAttributes().all)
            keys.append({"cacheable", key});
        // The keys are gathered first and checked here with EXPECT, so one run reports all
        // unanswered keys of a kind, each with its table. as_const keeps the loop from detaching
        // the list.
        for (const auto &[table, key] : std::as_const(keys))
            EXPECT_TRUE(answers(*item, key)) << table.toStdString() << " " << key.toStdString();
    }
}

} // namespace
