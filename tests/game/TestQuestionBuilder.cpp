/*
 * Checks how quiz questions are built from hand-made books: which templates count as valid, which
 * wrong answers are allowed, and when a subject is given up. builderFor() prepares a seeded
 * builder with a fixed current year, and each test asks it for questions from one template or from
 * whichever comes next. Rules about random draws are tried over many seeds, with a flag showing
 * that the interesting case did come up. Validity marks, blacklists and asked books are kept in
 * the builder, so the order of calls on one builder matters.
 */
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

#include "QuizItems.h"
#include "game/VLQuizQuestionBuilder.h"

namespace {

using namespace QuizItems;

// Number of seeds tried by the tests of random draws. Something that may happen has to show up in
// at least one of them, something forbidden in none.
constexpr int seeds = 200;

// A builder over the items with the book templates, seeded.
VLQuizQuestionBuilder builderFor(const QList<VLQuizItem> &items, unsigned seed = 1, int currentYear = 2024)
{
    // The year is fixed so that year questions do not depend on the clock. reset() comes before
    // validateLists() because the templates must be in place before they can be marked against the
    // items.
    VLQuizQuestionBuilder builder(seed);
    builder.setCurrentYear(currentYear);
    builder.reset(items, bookTemplates());
    builder.validateLists();
    return builder;
}

// Returns a pointer into the given list, so the list must outlive it unchanged. Null when no title
// matches, and the first match when titles repeat.
const VLQuizItem *itemTitled(const QList<VLQuizItem> &items, const QString &title)
{
    const auto found
        = std::find_if(items.cbegin(), items.cend(), [&](const VLQuizItem &item) { return item.title == title; });
    return found == items.cend() ? nullptr : &*found;
}

// The value a reverse question asks about, among the candidates.
QString askedValue(const VLQuizQuestion &question, BookTemplate index, const QStringList &candidates)
{
    // Puts each candidate into the template's text and compares the whole question, so the result
    // is empty unless the asked value is among the candidates.
    for (const QString &value : candidates) {
        if (question.question == QString(bookTemplates().at(index).question).replace(QStringLiteral("%@"), value))
            return value;
    }
    return {};
}

TEST(QuestionBuilder, ValidationCountsTheElementsOfListsAndDistinctYears)
{
    struct Case
    {
        const char *name;
        QList<VLQuizItem> items;
        QList<bool> valid;
    };
    // The flags follow the order of BookTemplate. Author templates need four different names: five
    // books over three authors fail, while lists of two names with four in all pass. Year
    // templates need two different years, so two books of 1990 fail but 1990 and 1991 pass.
    const QList<Case> cases {
        {"five books over three authors", booksBy({{"A"}, {"B"}, {"C"}, {"A"}, {"B"}}),
            {false, false, false, false, false, false}},
        {"two authors each, four names in all", booksBy({{"A", "B"}, {"C", "D"}, {"A", "C"}, {"B", "D"}, {"A", "D"}}),
            {true, false, true, false, false, false}},
        {"one year only", {book("1", "One", {}, 1990), book("2", "Two", {}, 1990)},
            {false, false, false, false, false, false}},
        {"two years", {book("1", "One", {}, 1990), book("2", "Two", {}, 1991)},
            {false, false, false, false, true, true}},
        // Titles are not looked at when validating.
        {"blank titles", {book("1", " ", {"A", "B"}), book("2", "", {"C", "D"})},
            {true, false, true, false, false, false}},
        {"no items", {}, {false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        VLQuizQuestionBuilder builder = builderFor(c.items);
        // The marks are collected before isListValid() is asked, since they are expected to be
        // cleared afterwards.
        QList<bool> valid;
        for (const VLQuizQuestionTemplate &question : builder.questionTemplates())
            valid << question.isValid;
        EXPECT_EQ(valid, c.valid) << c.name;
        EXPECT_EQ(builder.isListValid(), c.valid.contains(true)) << c.name;
        // The answer leaves no marks behind.
        for (const VLQuizQuestionTemplate &question : builder.questionTemplates())
            EXPECT_FALSE(question.isValid) << c.name;
    }
}

TEST(QuestionBuilder, ForwardTextTakesWrongAnswersOnlyFromItemsWithoutTheRightOne)
{
    // "Z" is only held beside "A", so it is never wrong when "A" is right; "B", the subject's second
    // author, is also held by a book without "A" and may be offered.
    const QList<VLQuizItem> items = booksBy({{"A", "B"}, {"A", "Z"}, {"B", "C"}, {"D"}, {"E"}, {"F"}});
    bool secondAuthorOffered = false;
    for (unsigned seed = 0; seed < seeds; ++seed) {
        VLQuizQuestionBuilder builder = builderFor(items, seed);
        const std::optional<VLQuizQuestion> question = builder.questionFromTemplate(ForwardAuthors);
        // Seeds that give no question are passed over; the flag checked at the end keeps the test
        // from passing without having seen any.
        if (!question)
            continue;
        ASSERT_EQ(question->answers.size(), 5);
        const QString right = question->answers.at(question->correctAnswer);
        EXPECT_EQ(QSet<QString>(question->answers.cbegin(), question->answers.cend()).size(), 5);
        for (int place = 0; place < 5; ++place) {
            if (place == question->correctAnswer)
                continue;
            const QString &wrong = question->answers.at(place);
            // Looks for a source of the wrong answer other than the subject. With "A" right, "B"
            // passes because b2 holds it without "A", while "Z" fails because its only book, b1,
            // holds "A" too.
            const bool fromAnItemWithoutTheRightOne
                = std::any_of(items.cbegin(), items.cend(), [&](const VLQuizItem &item) {
                      const QStringList authors = item.valuesFor(VLAttributeKey::authors);
                      return item.oid != question->correctOid && authors.contains(wrong) && !authors.contains(right);
                  });
            EXPECT_TRUE(fromAnItemWithoutTheRightOne) << "seed " << seed << ": " << wrong.toStdString();
            if (question->correctOid == "b0" && right == "A" && wrong == "B")
                secondAuthorOffered = true;
        }
    }
    EXPECT_TRUE(secondAuthorOffered);
}

TEST(QuestionBuilder, ReverseTextOffersItemsWithoutTheAttributeAndNeverItemsHoldingTheValue)
{
    // When "A" is asked, only "C" and "D" among the authored books lack it, so at least two of the
    // four wrong answers must be books without an author.
    QList<VLQuizItem> items = booksBy({{"A"}, {"A", "B"}, {"C"}, {"D"}});
    items << book("n1", "No Author 1") << book("n2", "No Author 2") << book("n3", "No Author 3");
    const QStringList names {"A", "B", "C", "D"};
    bool withoutAuthorOffered = false;
    for (unsigned seed = 0; seed < seeds; ++seed) {
        VLQuizQuestionBuilder builder = builderFor(items, seed);
        const std::optional<VLQuizQuestion> question = builder.questionFromTemplate(ReverseAuthors);
        if (!question)
            continue;
        const QString value = askedValue(*question, ReverseAuthors, names);
        ASSERT_FALSE(value.isEmpty()) << question->question.toStdString();
        const VLQuizItem *subject = itemTitled(items, question->answers.at(question->correctAnswer));
        ASSERT_NE(subject, nullptr);
        // The answer shown as right, the reported oid and the asked value must all point to the
        // same book.
        EXPECT_EQ(subject->oid, question->correctOid);
        EXPECT_TRUE(subject->valuesFor(VLAttributeKey::authors).contains(value));
        for (int place = 0; place < 5; ++place) {
            if (place == question->correctAnswer)
                continue;
            const VLQuizItem *wrong = itemTitled(items, question->answers.at(place));
            ASSERT_NE(wrong, nullptr);
            EXPECT_FALSE(wrong->valuesFor(VLAttributeKey::authors).contains(value)) << "seed " << seed;
            withoutAuthorOffered = withoutAuthorOffered || !wrong->holdsValues(VLAttributeKey::authors);
        }
    }
    EXPECT_TRUE(withoutAuthorOffered);
}

TEST(QuestionBuilder, ForwardYearsAreFiveDistinctSortedYearsNearTheRightOneAndNoneAfterThisYear)
{
    struct Case
    {
        int year;
        int earliest;
        int latest;
    };
    // Answers lie within 25 years of the right one and not after 2024: 1990 allows 1965 to 2015,
    // while 2010 allows 1985 to 2024 instead of 2035.
    const Case cases[] = {{1990, 1965, 2015}, {2024, 1999, 2024}, {2010, 1985, 2024}};
    for (const Case &c : cases) {
        // The second book supplies the second year that the template needs to be valid.
        QList<VLQuizItem> items {book("s", "Subject", {}, c.year), book("o", "Other", {}, 1800)};
        for (unsigned seed = 0; seed < seeds; ++seed) {
            VLQuizQuestionBuilder builder = builderFor({items.at(0), items.at(1)}, seed);
            std::optional<VLQuizQuestion> question;
            // The other book may be drawn first; the subject comes once it is asked.
            for (int attempt = 0; attempt < 2 && (!question || question->correctOid != "s"); ++attempt)
                question = builder.questionFromTemplate(ForwardYear);
            ASSERT_TRUE(question && question->correctOid == "s") << c.year;
            QList<int> years;
            for (const QString &answer : question->answers)
                years << answer.toInt();
            EXPECT_TRUE(std::is_sorted(years.cbegin(), years.cend())) << c.year;
            EXPECT_EQ(QSet<int>(years.cbegin(), years.cend()).size(), 5) << c.year;
            // The answers are sorted, so the right one may stand at any place and is found through
            // correctAnswer.
            EXPECT_EQ(years.at(question->correctAnswer), c.year);
            EXPECT_GE(years.first(), c.earliest) << c.year;
            EXPECT_LE(years.last(), c.latest) << c.year;
        }
    }
}

TEST(QuestionBuilder, AForwardYearTooFarAheadIsKnownImpossibleAtOnce)
{
    struct Case
    {
        int yearsAhead;
        bool possible;
    };
    // Four wrong years are needed between the right year less 25 and 2024. For 2046 these are 2021
    // to 2024, just enough; for 2047 only 2022 to 2024 remain.
    for (const Case c : {Case {22, true}, Case {23, false}, Case {40, false}}) {
        // The untitled book gives the second year for validation but cannot be a subject itself,
        // which leaves "s" as the only one.
        VLQuizQuestionBuilder builder
            = builderFor({book("s", "Subject", {}, 2024 + c.yearsAhead), book("o", "", {}, 1990)});
        const std::optional<VLQuizQuestion> question = builder.questionFromTemplate(ForwardYear);
        EXPECT_EQ(question.has_value(), c.possible) << c.yearsAhead;
        EXPECT_EQ(builder.questionTemplates().at(ForwardYear).blacklist.contains("s"), !c.possible) << c.yearsAhead;
        // With its only subject given up the template is out of the game.
        if (!c.possible) {
            EXPECT_FALSE(builder.questionFromTemplate(ForwardYear));
            EXPECT_TRUE(builder.isExhausted(ForwardYear));
        }
    }
}

TEST(QuestionBuilder, BlankTitlesAreNeverSubjectsButMayBeWrongItems)
{
    QList<VLQuizItem> items = booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
    // Three kinds of blank title: spaces, nothing and a tab. Their authors differ from all others,
    // so these books can serve as wrong answers.
    items << book("blank1", "  ", {"F"}) << book("blank2", "", {"G"}) << book("blank3", "\t", {"H"});
    bool blankOffered = false;
    for (unsigned seed = 0; seed < seeds; ++seed) {
        VLQuizQuestionBuilder builder = builderFor(items, seed);
        for (BookTemplate index : {ForwardAuthors, ReverseAuthors}) {
            const std::optional<VLQuizQuestion> question = builder.questionFromTemplate(index);
            ASSERT_TRUE(question);
            EXPECT_FALSE(question->correctOid.startsWith("blank")) << "seed " << seed;
            // Only the reverse question has titles as its answers, so only there can a blank title
            // appear.
            if (index == ReverseAuthors)
                blankOffered = blankOffered || question->answers.contains("") || question->answers.contains("  ");
        }
    }
    EXPECT_TRUE(blankOffered);
}

TEST(QuestionBuilder, FiveBooksOverExactlyFourAuthorsAreKnownImpossibleAtOnce)
{
    // Four names pass validation, but each right author leaves only three others, so no forward
    // question can be made.
    const QList<VLQuizItem> items = booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"A"}});
    VLQuizQuestionBuilder builder = builderFor(items);
    ASSERT_TRUE(builder.questionTemplates().at(ForwardAuthors).isValid);
    // Each try gives one book up without waiting, and the next finds none left.
    for (int attempt = 0; attempt <= items.size(); ++attempt)
        EXPECT_FALSE(builder.questionFromTemplate(ForwardAuthors));
    EXPECT_TRUE(builder.isExhausted(ForwardAuthors));
    // Works on a copy, since the books are given up in the order they were drawn and have to be
    // sorted for comparison.
    QStringList givenUp = builder.questionTemplates().at(ForwardAuthors).blacklist;
    givenUp.sort();
    EXPECT_EQ(givenUp, (QStringList {"b0", "b1", "b2", "b3", "b4"}));
    // "A" has only three books without it; the others have four.
    int given = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const std::optional<VLQuizQuestion> question = builder.questionFromTemplate(ReverseAuthors)) {
            EXPECT_NE(askedValue(*question, ReverseAuthors, {"A", "B", "C", "D"}), "A");
            ++given;
        }
    }
    // At most one of the twenty tries is lost, the one that draws "A" and gives it up.
    EXPECT_GE(given, 19);
    // A reverse template lists the values it has given up, where the forward one above lists oids.
    EXPECT_EQ(builder.questionTemplates().at(ReverseAuthors).blacklist, QStringList {"A"});
}

TEST(QuestionBuilder, WhenNoTemplateCanYieldThereIsNoNextQuestion)
{
    // The four names make the author templates valid, but as every book holds all of them, there
    // is neither a wrong author nor a wrong book for any question.
    const QStringList everyone {"A", "B", "C", "D"};
    VLQuizQuestionBuilder builder = builderFor(booksBy({everyone, everyone, everyone, everyone, everyone}));
    EXPECT_TRUE(builder.isListValid());
    EXPECT_FALSE(builder.nextQuestion());
    // Values held only by books with blank titles give no subject either.
    VLQuizQuestionBuilder untitled = builderFor({book("1", "", {"A"}, 1990), book("2", " ", {"B"}, 1991),
        book("3", "", {"C"}), book("4", "", {"D"}), book("5", "", {"E"})});
    // Five authors and two years would be enough for validation; only the blank titles stand in
    // the way.
    EXPECT_FALSE(untitled.nextQuestion());
}

TEST(QuestionBuilder, OnceEverySubjectIsAskedTheAskingStartsAgainAtOnce)
{
    QList<VLQuizItem> items = booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
    VLQuizQuestionBuilder builder = builderFor(items, 3);
    QStringList asked;
    // Five rounds over five books must ask each book exactly once; the sorted comparison ignores
    // the order of the draws.
    for (int round = 0; round < 5; ++round)
        asked << builder.questionFromTemplate(ForwardAuthors)->correctOid;
    asked.sort();
    EXPECT_EQ(asked, (QStringList {"b0", "b1", "b2", "b3", "b4"}));
    EXPECT_TRUE(builder.questionFromTemplate(ForwardAuthors));
    // The sixth question found every book asked, so the list was emptied and now holds only the
    // newly asked one.
    EXPECT_EQ(builder.askedOids().size(), 1);
    // A new game keeps the asked list.
    builder.reset(items, bookTemplates());
    EXPECT_EQ(builder.askedOids().size(), 1);
}

TEST(QuestionBuilder, TheSameSeedGivesTheSameQuestions)
{
    QList<VLQuizItem> items;
    // The first author runs from 0 to 8 and the second from 20 to 24, so the two groups never
    // overlap and there are 14 names in all. The years run from 1950 to 1979, which gives the year
    // templates material too.
    for (int index = 0; index < 30; ++index) {
        items << book(QStringLiteral("b%1").arg(index), QStringLiteral("Book %1").arg(index),
            {QStringLiteral("Author %1").arg(index % 9), QStringLiteral("Author %1").arg(index % 5 + 20)},
            1950 + index);
    }
    // Each call builds a new builder and joins the text, the answers in order and the right place,
    // so a difference in any of them shows.
    auto questions = [&](unsigned seed) {
        VLQuizQuestionBuilder builder = builderFor(items, seed);
        QStringList asked;
        for (int round = 0; round < 20; ++round) {
            const std::optional<VLQuizQuestion> question = builder.nextQuestion();
            EXPECT_TRUE(question);
            if (question)
                asked << question->question + '|' + question->answers.join('|') + '|'
                        + QString::number(question->correctAnswer);
        }
        return asked;
    };
    EXPECT_EQ(questions(11), questions(11));
    EXPECT_NE(questions(11), questions(12));
}

TEST(QuestionBuilder, TwoGamesOfOneKindKeepTheirOwnMarks)
{
    VLQuizQuestionBuilder poor = builderFor(booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"A"}}));
    VLQuizQuestionBuilder rich = builderFor(booksBy({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}));
    // A failed try gives up one book, not the template, so the loop goes on until nothing is left.
    // "A" to "D" are too few names for any question, so it ends once all five books are given up.
    while (poor.questionFromTemplate(ForwardAuthors) || !poor.isExhausted(ForwardAuthors)) { }
    EXPECT_EQ(poor.questionTemplates().at(ForwardAuthors).blacklist.size(), 5);
    EXPECT_TRUE(rich.questionTemplates().at(ForwardAuthors).blacklist.isEmpty());
    // Twelve rounds go twice through the six books, so no mark of the poor builder may reach this
    // one.
    for (int round = 0; round < 12; ++round)
        EXPECT_TRUE(rich.questionFromTemplate(ForwardAuthors));
    // The kind's kept templates carry no marks at all.
    for (const VLQuizQuestionTemplate &question : bookTemplates()) {
        // The marks belong to each builder's own templates; the list kept for the kind has to stay
        // as it was for the next game.
        EXPECT_FALSE(question.isValid);
        EXPECT_TRUE(question.blacklist.isEmpty());
    }
}

TEST(QuestionBuilder, NoDrawIsMadeFromAnEmptyRange)
{
    VLQuizQuestionBuilder builder(5);
    // Zero and negative limits hold no number to draw, so they give 0, the same as a limit of 1,
    // whose only possible result is 0.
    EXPECT_EQ(builder.randomBelow(0), 0);
    EXPECT_EQ(builder.randomBelow(-3), 0);
    EXPECT_EQ(builder.randomBelow(1), 0);
    builder.reset({}, bookTemplates());
    EXPECT_FALSE(builder.nextQuestion());
    // Runs from one below to one above the six templates. The indexes -1 and 6 must be refused
    // without reading outside the list, and 0 to 5 have no items to ask about.
    for (qsizetype index = -1; index <= 6; ++index)
        EXPECT_FALSE(builder.questionFromTemplate(index)) << index;
}

} // namespace
