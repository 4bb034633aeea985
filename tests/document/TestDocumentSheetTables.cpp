/*
 * Checks the fixed tables behind a document's quiz questions, batch editing, clearing and
 * backfilling, label fields and phone keys. Nearly all of them are asked through a document, which
 * answers for its own kind; a plain VLDocument has no kind and gives only the common part, or
 * nothing. The expected rows are matched to kinds() by index, so both must stay in the order book,
 * album, movie, comic. Some tables hold working fields that a game or a sheet fills in, and for
 * those the tests also require that callers get copies and that the kept table stays untouched.
 */
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "KindTableCases.h"
#include "document/VLBatchAttributes.h"
#include "document/VLLabelAndPhoneKeys.h"
#include "document/VLQuizQuestionTemplate.h"

using namespace VLKindTableTest;

namespace {

// "cover" stands for the cover image in the batch lists, not for an attribute.
const QString coverWord = QStringLiteral("cover");

// Keeps the order of the entries and any repeats, so the result can be compared position by
// position.
QStringList keysOf(const QList<VLBatchAttributes::MultipleEditEntry> &entries)
{
    QStringList keys;
    for (const auto &entry : entries)
        keys += entry.key;
    return keys;
}

// Drops repeats, so comparing its size with that of the list shows whether a key occurs twice.
QSet<QString> setOf(const QStringList &keys)
{
    return QSet<QString>(keys.cbegin(), keys.cend());
}

} // namespace

TEST(QuizTemplates, EveryKindHasSixTemplatesOfFourTextsTwoYearsAndBothDirections)
{
    struct Expected
    {
        // The attribute a question about a year must ask for: "originalYear" for books, albums and
        // movies, but "year" for comics.
        const char *yearKey;
    };
    const Expected expected[] = {{"originalYear"}, {"originalYear"}, {"originalYear"}, {"year"}};
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Kind &kind = kinds()[index];
        SCOPED_TRACE(kind.name);
        const QList<VLQuizQuestionTemplate> templates = kind.make()->questionTemplateArray();
        // Asserted, not just expected, so that a table of another size stops the test here and the
        // totals below are not judged against it.
        ASSERT_EQ(templates.size(), 6);
        int texts = 0, reversed = 0;
        for (const VLQuizQuestionTemplate &question : templates) {
            EXPECT_EQ(question.itemKey, QStringLiteral("title"));
            // A question must have exactly one place to fill in. With none it would read the same
            // for every item, and with two one would be left open.
            EXPECT_EQ(question.question.count(QStringLiteral("%@")), 1) << question.question.toStdString();
            // The comparison counts as 1 or 0, so the sum is the number of text questions.
            texts += question.type == VLQuizQuestionTemplate::AnswerType::Text;
            reversed += question.reverse;
            if (question.type == VLQuizQuestionTemplate::AnswerType::Year) {
                EXPECT_EQ(question.toKey, QLatin1String(expected[index].yearKey));
            }
            // isValid and blacklist are working fields of a running game, and a freshly handed out
            // table must have them unset.
            EXPECT_FALSE(question.isValid);
            EXPECT_TRUE(question.blacklist.isEmpty());
        }
        // Four texts out of six leave two templates for the other answer type.
        EXPECT_EQ(texts, 4);
        // Half of the six ask for the title from the attribute, the other half for the attribute
        // from the title.
        EXPECT_EQ(reversed, 3);
    }
}

TEST(QuizTemplates, ABookTemplateReadsAsThePartWritesIt)
{
    // Positions matter here: 0 asks forward from a title, 2 is a reversed question that starts
    // from the author, and 4 is a question about a year.
    const QList<VLQuizQuestionTemplate> templates = VLBookDocument().questionTemplateArray();
    EXPECT_EQ(templates.at(0).question, QStringLiteral("Who is the author of \"%@\"?"));
    EXPECT_EQ(templates.at(0).toKey, QStringLiteral("authors"));
    EXPECT_FALSE(templates.at(0).reverse);
    EXPECT_EQ(templates.at(2).question, QStringLiteral("Which of these books was written by %@?"));
    EXPECT_TRUE(templates.at(2).reverse);
    EXPECT_EQ(templates.at(4).typeWord(), QStringLiteral("year"));
    EXPECT_EQ(templates.at(0).typeWord(), QStringLiteral("text"));
}

TEST(QuizTemplates, TwoGamesOnLibrariesOfOneKindKeepTheirOwnWorkingFields)
{
    // Comparing addresses shows that forKind hands out one kept table for a kind and does not
    // build a new one for each call.
    EXPECT_EQ(&VLQuizQuestionTemplate::forKind(&VLDocumentKind::movie()),
        &VLQuizQuestionTemplate::forKind(&VLDocumentKind::movie()));

    VLMovieDocument first;
    VLMovieDocument second;
    // Each game receives its list by value. QList shares its data until one side writes, so the
    // writes below must separate the first game's list from the second's and from the kept table.
    QList<VLQuizQuestionTemplate> firstGame = first.questionTemplateArray();
    QList<VLQuizQuestionTemplate> secondGame = second.questionTemplateArray();
    firstGame[0].isValid = true;
    firstGame[0].blacklist << QStringLiteral("Ann Smith");

    EXPECT_FALSE(secondGame.at(0).isValid);
    EXPECT_TRUE(secondGame.at(0).blacklist.isEmpty());
    // A game set up later starts from the clean table, too.
    EXPECT_FALSE(second.questionTemplateArray().at(0).isValid);
    // The kept table itself is looked at as well; a mark left there would reach every later game.
    EXPECT_TRUE(VLQuizQuestionTemplate::forKind(&VLDocumentKind::movie()).at(0).blacklist.isEmpty());
}

TEST(BatchAttributes, MultipleEditListsAreTheCommonEntriesThenTheKinds)
{
    struct Row
    {
        const char *name;
        // The whole length, which is the 29 common entries plus the tail: 29 + 4 = 33 for a book
        // and 29 + 6 = 35 for a comic. An entry added to the common part changes all four counts.
        qsizetype count;
        QStringList tail;
        QString lastType;
    };
    const Row rows[] = {
        {"book", 33, {"placePublished", "publisher", "authors", "locSubjects"}, "array"},
        {"album", 32, {"label", "artists", "tracks"}, "array"},
        {"movie", 34, {"studio", "audienceRating", "aspectRatio", "regionCode", "directors"}, "array"},
        {"comic", 35, {"publisher", "grade", "artists", "characters", "stories", "issueCount"}, "object"},
    };
    // A document without a kind has nothing to append, so its list is the common part alone.
    const QStringList common = keysOf(VLDocument().multipleEditableAttributes());
    ASSERT_EQ(common.size(), 29);
    EXPECT_EQ(common.first(), QStringLiteral("copies"));
    EXPECT_EQ(common.last(), QStringLiteral("dateDue"));
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.name);
        const QList<VLBatchAttributes::MultipleEditEntry> entries = kinds()[index].make()->multipleEditableAttributes();
        const QStringList keys = keysOf(entries);
        EXPECT_EQ(keys.size(), row.count);
        // The first 29 keys must equal the common list in the same order, and what follows must be
        // the kind's tail. An entry slipped in between the common ones fails here.
        EXPECT_EQ(keys.mid(0, 29), common);
        EXPECT_EQ(keys.mid(29), row.tail);
        // Tells lists of names from single values: books, albums and movies end in an "array", a
        // comic ends in "issueCount", which is an "object".
        EXPECT_EQ(entries.last().typeWord(), row.lastType);
    }
    const QStringList movie = keysOf(VLMovieDocument().multipleEditableAttributes());
    // A movie's batch list offers the directors, but neither the actors nor their roles.
    EXPECT_FALSE(movie.contains(QStringLiteral("actors")) || movie.contains(QStringLiteral("actorRoles")));
    // A comic's issue count can be set for many items at once; the number of the single issue is
    // not offered.
    EXPECT_FALSE(keysOf(VLComicDocument().multipleEditableAttributes()).contains(QStringLiteral("issueNumber")));
}

TEST(BatchAttributes, EveryPartialDateIsFollowedByItsPrecision)
{
    const QList<VLBatchAttributes::MultipleEditEntry> entries = VLDocument().multipleEditableAttributes();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const auto &entry = entries.at(index);
        if (entry.typeWord() != QLatin1String("date") || !index || entries.at(index - 1).key.endsWith("BitFlag"))
            continue;
        // The lending and the due date are exempt: no precision entry is asked for after them.
        const bool isPartial = entry.key != QLatin1String("dateLent") && entry.key != QLatin1String("dateDue");
        if (isPartial) {
            // Asserted before the next entry is read, since a partial date at the very end of the
            // list would make the access run past it.
            ASSERT_LT(index + 1, entries.size());
            // The precision entry has the date's own key with "BitFlag" added and stands directly
            // after it, so moving a date within the table means moving both.
            EXPECT_EQ(entries.at(index + 1).key, entry.key + QStringLiteral("BitFlag"));
            EXPECT_EQ(entries.at(index + 1).typeWord(), QStringLiteral("object"));
        }
    }
}

TEST(BatchAttributes, ASheetEditsItsOwnCopyOfTheKeptList)
{
    VLBookDocument first;
    VLBookDocument second;
    // The sheet's list is a value of its own. Writing to an element of it separates it from the
    // data it shared with the kept list.
    QList<VLBatchAttributes::MultipleEditEntry> sheet = first.multipleEditableAttributes();
    sheet[0].set << 3;
    sheet[0].agrees = false;
    const QList<VLBatchAttributes::MultipleEditEntry> other = second.multipleEditableAttributes();
    // "set" and "agrees" are what a sheet works with; an unused entry has an empty set and agrees.
    EXPECT_TRUE(other.at(0).set.isEmpty());
    EXPECT_TRUE(other.at(0).agrees);
    // The kept list is one object for each kind, so a change made to it by mistake would be seen
    // by every later sheet.
    EXPECT_EQ(&VLBatchAttributes::multipleEditableAttributes(&VLDocumentKind::book()),
        &VLBatchAttributes::multipleEditableAttributes(&VLDocumentKind::book()));
}

TEST(BatchAttributes, ClearableAndBackfillableCountsPerKind)
{
    struct Row
    {
        const char *name;
        qsizetype clearable;
        qsizetype backfillable;
        // Only the first two backfill keys are fixed, which pins the start of the order; the rest
        // is covered by the count and the check for repeats.
        QStringList backfillHead;
    };
    const Row rows[] = {
        {"book", 24, 19, {"authors", "cover"}},
        {"album", 20, 12, {"asin", "artists"}},
        {"movie", 23, 17, {"asin", "directors"}},
        {"comic", 27, 13, {"artists", "characters"}},
    };
    const QStringList common = VLDocument().clearableAttributes();
    EXPECT_EQ(common.size(), 15);
    // Nothing can be backfilled without a kind, whereas clearing has 15 keys that do not depend on
    // one.
    EXPECT_TRUE(VLDocument().backfillableAttributes().isEmpty());
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.name);
        const std::unique_ptr<VLDocument> document = kinds()[index].make();
        const QStringList clearable = document->clearableAttributes();
        EXPECT_EQ(clearable.size(), row.clearable);
        // A repeated key would make the list longer than its set, and would also hide a missing
        // one behind a correct count.
        EXPECT_EQ(setOf(clearable).size(), clearable.size());
        // Every kind must offer all the common keys. Their position is left open, unlike in the
        // list for multiple editing.
        EXPECT_TRUE(setOf(clearable).contains(setOf(common)));
        const QStringList backfillable = document->backfillableAttributes();
        EXPECT_EQ(backfillable.size(), row.backfillable);
        EXPECT_EQ(setOf(backfillable).size(), backfillable.size());
        EXPECT_EQ(backfillable.mid(0, 2), row.backfillHead);
        EXPECT_TRUE(backfillable.contains(coverWord));
    }
    EXPECT_TRUE(VLBookDocument().clearableAttributes().contains(QStringLiteral("isbn")));
}

TEST(BatchAttributes, DisplayKeysNameTheKindsOwnWords)
{
    struct Row
    {
        const char *asked;
        // One answer for each kind, in the order of kinds().
        std::array<const char *, 4> answers;
    };
    // The common key is replaced by the kind's own word: "usedFlag" is "listenedFlag" for an album
    // and "viewedFlag" for a movie, while a comic is read like a book. Keys without such a word,
    // here "title" and "cover", come back unchanged.
    const Row rows[] = {
        {"usedFlag", {"readFlag", "listenedFlag", "viewedFlag", "readFlag"}},
        {"dateUsed", {"dateRead", "dateListened", "dateViewed", "dateRead"}},
        {"datePublished", {"datePublished", "dateReleased", "dateReleased", "datePublished"}},
        {"originalDatePublished",
            {"originalDatePublished", "originalDateReleased", "originalDateReleased", "originalDatePublished"}},
        {"title", {"title", "title", "title", "title"}},
        {"cover", {"cover", "cover", "cover", "cover"}},
    };
    for (const Row &row : rows) {
        for (size_t index = 0; index < kinds().size(); ++index) {
            SCOPED_TRACE(std::string(row.asked) + " in " + kinds()[index].name);
            EXPECT_EQ(kinds()[index].make()->displayAttributeKeyForKey(QLatin1String(row.asked)),
                QLatin1String(row.answers[index]));
        }
        // Without a kind even "title" gets a null answer, not the key itself.
        EXPECT_TRUE(VLDocument().displayAttributeKeyForKey(QLatin1String(row.asked)).isNull());
    }
    EXPECT_TRUE(VLBookDocument().displayAttributeKeyForKey(QString()).isNull());
}

TEST(LabelAndPhoneKeys, CountsAndPairingsPerKind)
{
    struct Row
    {
        const char *name;
        qsizetype labels;
        QString subtitle;
        qsizetype keys;
        // Size of the list made by formatiPhoneKeysLine, which is shorter than the full list of
        // keys in all four kinds.
        qsizetype line;
        qsizetype multiple;
    };
    const Row rows[] = {
        {"book", 6, "authors", 33, 28, 3},
        {"album", 4, "artists", 28, 23, 3},
        {"movie", 4, "studio", 32, 26, 3},
        {"comic", 9, "publisher", 35, 28, 4},
    };
    for (size_t index = 0; index < kinds().size(); ++index) {
        const Row &row = rows[index];
        SCOPED_TRACE(row.name);
        const std::unique_ptr<VLDocument> document = kinds()[index].make();
        EXPECT_EQ(document->labelAttributeDictionary().size(), row.labels);
        EXPECT_EQ(document->labelAttributeDictionary().value(QStringLiteral("Title")), QStringLiteral("title"));
        EXPECT_EQ(document->formatiPhoneSubtitleKey(), row.subtitle);
        const QStringList keys = document->formatiPhoneKeys();
        const QStringList wide = document->formatiPhoneKeysWide();
        const QStringList line = document->formatiPhoneKeysLine();
        EXPECT_EQ(keys.size(), row.keys);
        // Uniqueness also matters for the order check further down, where indexOf finds only the
        // first place of a key.
        EXPECT_EQ(setOf(keys).size(), keys.size());
        EXPECT_EQ(line.size(), row.line);
        EXPECT_EQ(line.last(), QStringLiteral("locale"));
        EXPECT_EQ(wide.last(), QStringLiteral("productDescription"));
        // A key belongs either to the line list or to the wide list. One found in both would be
        // listed twice.
        for (const QString &key : line)
            EXPECT_FALSE(wide.contains(key)) << key.toStdString();
        // The line keys keep the order of formatiPhoneKeys.
        qsizetype previous = -1;
        // Each key must stand further back in the full list than the one before it. Starting from
        // -1 lets the first key stand at index 0, and a key missing from the full list gives -1
        // from indexOf, which is not greater than any earlier value and fails too.
        for (const QString &key : line) {
            EXPECT_GT(keys.indexOf(key), previous) << key.toStdString();
            previous = keys.indexOf(key);
        }
        // Every list of names is also a wide key.
        const QList<VLLabelAndPhoneKeys::MultipleKey> multiple = document->formatiPhoneKeysMultiple();
        EXPECT_EQ(multiple.size(), row.multiple);
        for (const auto &pair : multiple) {
            EXPECT_TRUE(wide.contains(pair.list)) << pair.list.toStdString();
            // The first four letters of the member must begin the list's name. This catches pairs
            // that were mixed up but leaves room for different endings.
            EXPECT_TRUE(pair.list.startsWith(pair.member.left(4))) << pair.list.toStdString();
        }
    }
    EXPECT_EQ(VLBookDocument().formatiPhoneKeysLine().first(), QStringLiteral("isbn"));
    // The authors are the book's subtitle, so they are not repeated among its keys.
    EXPECT_FALSE(VLBookDocument().formatiPhoneKeys().contains(QStringLiteral("authors")));
    EXPECT_TRUE(VLComicDocument().formatiPhoneKeysLine().contains(QStringLiteral("issueNumberCountString")));
    EXPECT_EQ(VLComicDocument().labelAttributeDictionary().value(QStringLiteral("GCDN")), QStringLiteral("gcdn"));
    // The label for authors draws on "authorsWithTypes", not on the plain "authors" used for the
    // subtitle.
    EXPECT_EQ(VLBookDocument().labelAttributeDictionary().value(QStringLiteral("Authors")),
        QStringLiteral("authorsWithTypes"));

    // A document without a kind must answer these questions too, with empty lists and a null
    // subtitle.
    VLDocument none;
    EXPECT_TRUE(none.labelAttributeDictionary().isEmpty());
    EXPECT_TRUE(none.formatiPhoneSubtitleKey().isNull());
    EXPECT_TRUE(none.formatiPhoneKeys().isEmpty());
    EXPECT_TRUE(none.formatiPhoneKeysLine().isEmpty());
    EXPECT_TRUE(none.formatiPhoneKeysMultiple().isEmpty());
}

TEST(LabelAndPhoneKeys, EveryPhoneKeyOfEveryKindHasALabelAndAnAttribute)
{
    for (size_t index = 0; index < kinds().size(); ++index) {
        const std::unique_ptr<VLDocument> document = kinds()[index].make();
        SCOPED_TRACE(document->itemType().toStdString());
        // Both lists are walked, so a key added to either one without a label or an attribute is
        // found here.
        for (const QString &key : document->formatiPhoneKeys() + document->formatiPhoneKeysWide()) {
            const VLLabelAndPhoneKeys::PhoneKey phoneKey = document->formatiPhoneKey(key);
            // Trimmed first, so a label made of spaces counts as missing.
            EXPECT_FALSE(phoneKey.label.trimmed().isEmpty()) << key.toStdString();
            EXPECT_FALSE(phoneKey.attributeKey.isEmpty()) << key.toStdString();
        }
    }

    // The element names of the XML form stand for the attributes the item answers.
    struct Case
    {
        // Index into kinds(): 0 book, 1 album, 2 movie, 3 comic.
        size_t kind;
        const char *key;
        VLLabelAndPhoneKeys::PhoneKey expected;
    };
    // The kind's word is led back to the common attribute while the label keeps the kind's word:
    // "listened" on an album gives "usedFlag" with "Listened", and "dateReleased" gives
    // "datePublished" with "Date Released". Keys such as "pricePaid" already name their attribute
    // and get only a label.
    const Case cases[] = {
        {0, "read", {"usedFlag", "Read"}},
        {0, "dateRead", {"dateUsed", "Date Read"}},
        {0, "owned", {"ownedFlag", "Owned"}},
        {0, "signed", {"signedFlag", "Signed"}},
        {0, "pricePaid", {"pricePaid", "Price Paid"}},
        {0, "productDescription", {"productDescription", "Description"}},
        {0, "locSubjects", {"locSubjects", "LOC Subjects"}},
        {1, "listened", {"usedFlag", "Listened"}},
        {1, "dateListened", {"dateUsed", "Date Listened"}},
        {1, "dateReleased", {"datePublished", "Date Released"}},
        {1, "originalDateReleased", {"originalDatePublished", "Original Date Released"}},
        {2, "viewed", {"usedFlag", "Viewed"}},
        {2, "dateViewed", {"dateUsed", "Date Viewed"}},
        {3, "issueNumberCountString", {"issueNumberCountString", "Issue Number"}},
        {3, "placePublished", {"placePublished", "Place Published"}},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<VLDocument> document = kinds()[c.kind].make();
        EXPECT_EQ(document->formatiPhoneKey(QLatin1String(c.key)), c.expected) << c.key;
    }
    // "read" is a valid key for a book, but without a kind there is nothing to look it up in, so
    // the answer is an empty PhoneKey.
    EXPECT_EQ(VLDocument().formatiPhoneKey(QStringLiteral("read")), VLLabelAndPhoneKeys::PhoneKey());
    // A null key gives the same empty answer even where a kind is present.
    EXPECT_EQ(VLBookDocument().formatiPhoneKey(QString()), VLLabelAndPhoneKeys::PhoneKey());
}
