#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "DocumentDefaultsFixture.h"
#include "LibraryPackage.h"
#include "ValueItem.h"
#include "document/VLDocument.h"
#include "document/VLItemStatistics.h"
#include "foundation/VLNumberFormatter.h"
#include "foundation/VLSharedTexts.h"
#include "model/VLAlbum.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"

namespace {

using Runs = QList<VLItemStatistics::Run>;

const VLItemStatistics::Words words = {"book", "books", "pages", "page", "pages", "total value", "amount paid"};

QString money(const char *code, double amount)
{
    const VLNumberFormatter *formatter = VLDocument::formatterForLocale(QString::fromLatin1(code));
    EXPECT_NE(formatter, nullptr) << code;
    return formatter ? formatter->stringFromNumber(amount) : QString();
}

Runs runsOver(const QList<QVariantMap> &values, const VLItemStatistics::Switches &switches = {})
{
    std::vector<std::unique_ptr<ValueItem>> items;
    QList<const VLStoredObject *> pointers;
    for (const QVariantMap &item : values) {
        items.push_back(std::make_unique<ValueItem>(item));
        pointers << items.back().get();
    }
    return VLItemStatistics::runs(pointers, switches, words);
}

TEST(DocumentStatistics, CountsTakeTheSingularOnlyForOne)
{
    struct Case
    {
        qint64 count;
        const char *text;
    };
    for (const Case &test : {Case {0, "0 books"}, Case {1, "1 book"}, Case {2, "2 books"}, Case {2031, "2,031 books"}})
        EXPECT_EQ(VLDocument::displayTextForInt(test.count, "book", "books"), test.text) << test.count;
}

TEST(DocumentStatistics, EveryPartOfOnePricedBook)
{
    const Runs runs = runsOver(
        {{{"pages", 320}, {"price", 12.5}, {"priceLocale", "USD"}, {"pricePaid", 10}, {"pricePaidLocale", "EUR"}}});
    const Runs expected = {{"1 book"}, {", "}, {"320 pages"}, {", "}, {"total value: " + money("USD", 12.5)}, {", "},
        {"amount paid: " + money("EUR", 10)}};
    EXPECT_EQ(runs, expected);
}

TEST(DocumentStatistics, WithoutPricesTheMoneyPartsAreDim)
{
    const Runs runs = runsOver({{}, {{"pages", 1}}});
    const Runs expected
        = {{"2 books"}, {", "}, {"1 page"}, {", "}, {"total value: ", true}, {", ", true}, {"amount paid: ", true}};
    EXPECT_EQ(runs, expected);
}

TEST(DocumentStatistics, SwitchedOffPartsAreLeftOut)
{
    VLItemStatistics::Switches switches;
    switches.itemCount = false;
    switches.totalValue = false;
    EXPECT_EQ(runsOver({{{"pages", 2}}}, switches), (Runs {{"2 pages"}, {", "}, {"amount paid: ", true}}));
    EXPECT_TRUE(runsOver({{}}, VLItemStatistics::Switches::fromDictionary({})).isEmpty());
}

TEST(DocumentStatistics, CurrenciesLargestFirstThenByCode)
{
    struct Case
    {
        const char *name;
        QMap<QString, double> totals;
        QStringList texts;
    };
    const Case cases[] = {
        {"larger first", {{"USD", 5}, {"EUR", 20}}, {money("EUR", 20), money("USD", 5)}},
        {"equal by code", {{"USD", 5}, {"EUR", 5}}, {money("EUR", 5), money("USD", 5)}},
        // Beyond ten integer digits, where an order of zero-padded texts would go wrong.
        {"large totals", {{"USD", 2e10}, {"EUR", 9e9}}, {money("USD", 2e10), money("EUR", 9e9)}},
        {"zero and negative left out", {{"USD", 0}, {"EUR", -3}, {"GBP", 1}}, {money("GBP", 1)}},
        {"no formatter", {{"ZZZ", 1234.5}}, {"1234.50 ZZZ"}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(VLItemStatistics::currencyTexts(test.totals), test.texts) << test.name;
}

TEST(DocumentStatistics, TotalsAddUpPerCurrency)
{
    const Runs runs = runsOver({{{"price", 5}, {"priceLocale", "USD"}}, {{"price", 2.5}, {"priceLocale", "USD"}},
                                   {{"price", 20}, {"priceLocale", "EUR"}}},
        VLItemStatistics::Switches {false, false, true, false});
    EXPECT_EQ(runs, (Runs {{"total value: " + money("EUR", 20) + " + " + money("USD", 7.5)}}));
}

class DocumentStatisticsLine : public DocumentDefaultsFixture
{
protected:
    // A book library whose line shows the count and the total value.
    std::unique_ptr<VLDocument> openPricedBooks()
    {
        set(VLDocumentSettings::statisticsDisplayKey,
            QVariantMap {{"itemCount", 1}, {"subItemCount", 0}, {"totalValue", 1}, {"totalPaid", 0}});
        auto document = m_package.emplace(VLDocumentKind::book()).open();
        EXPECT_NE(document->mainList(), nullptr);
        return document;
    }

    static VLItem *book(VLDocument &document, const char *title, double price)
    {
        return document.itemFromAttributeDictionary({{"title", title}, {"price", price}, {"priceLocale", "USD"}});
    }

    static Runs line(VLDocument &document) { return document.itemStatisticsRuns(document.mainList()->itemOids()); }

    static Runs rebuilt(VLDocument &document)
    {
        document.updateMainCaches();
        return line(document);
    }

private:
    std::optional<LibraryPackage> m_package;
};

// The library row's count follows the main list's own array only.
TEST_F(DocumentStatisticsLine, SubItemsOfAKindAndTheLibraryCount)
{
    set(VLDocumentSettings::statisticsDisplayKey,
        QVariantMap {{"itemCount", 1}, {"subItemCount", 1}, {"totalValue", 0}, {"totalPaid", 0}});
    LibraryPackage package(VLDocumentKind::album());
    auto document = package.open();
    ASSERT_NE(document->mainList(), nullptr);
    auto *album = document->managedObjectContext()->insertNewObject<VLAlbum>(document->itemEntityName());
    album->setTracks({"One", "Two"});
    document->managedObjectContext()->registerObject(document->itemEntityName(), album);
    auto *empty = document->managedObjectContext()->insertNewObject<VLAlbum>(document->itemEntityName());
    document->managedObjectContext()->registerObject(document->itemEntityName(), empty);
    document->mainList()->setItemOids({album->oid(), empty->oid()});

    const QStringList copy = {album->oid(), empty->oid()};
    const Runs expected
        = {{document->itemDescriptionStringForCount(2)}, {", "}, {document->displayTextForInt(2, "track", "tracks")}};
    EXPECT_EQ(document->itemStatisticsRuns(copy), expected);
    EXPECT_EQ(document->totalItemCount(), 0);
    document->itemStatisticsRuns(document->mainList()->itemOids());
    EXPECT_EQ(document->totalItemCount(), 2);
    EXPECT_EQ(document->itemDescriptionStringForCount(1), "1 " + document->itemNameSingular());
}

// Items entered or changed one by one are taken into the line's figures, which then read as a
// rebuild of the caches gives them.
TEST_F(DocumentStatisticsLine, ItemsTakenInOneByOneReadAsARebuild)
{
    auto document = openPricedBooks();
    VLItem *dune = book(*document, "Dune", 10);
    document->enterNewItems({dune});
    const Runs first = line(*document);
    EXPECT_EQ(first, rebuilt(*document));

    document->enterNewItems({book(*document, "Emma", 2.5), book(*document, "Persuasion", 4)});
    const Runs entered = line(*document);
    EXPECT_NE(entered, first);
    EXPECT_EQ(entered, rebuilt(*document));
    EXPECT_EQ(document->totalItemCount(), 3);

    dune->setValue("price", 1);
    document->updateMainCachesWithItems({dune->oid()});
    const Runs changed = line(*document);
    EXPECT_NE(changed, entered);
    EXPECT_EQ(changed, rebuilt(*document));
    // A copy of the list with an item more at its front, as a search's scope can be.
    VLItem *loose = book(*document, "Loose", 7);
    const QStringList wider = QStringList {loose->oid()} + document->mainList()->itemOids();
    const Runs widerLine = document->itemStatisticsRuns(wider);
    document->updateMainCaches();
    EXPECT_EQ(widerLine, document->itemStatisticsRuns(wider));
}

// The caches and figures read ahead for the first window in slices, whole or stopped part way,
// give the line read at once; the first window alone takes them, and only while nothing changed.
TEST_F(DocumentStatisticsLine, WhatIsReadAheadForTheFirstWindowGivesTheSameLine)
{
    auto document = openPricedBooks();
    // Enough for three slices.
    QList<VLItem *> books;
    for (int index = 0; index < 4500; ++index)
        books << book(*document, "Book", index % 7 + 0.5);
    document->enterNewItems(books);
    const Runs whole = rebuilt(*document);

    int asked = 0;
    EXPECT_FALSE(document->readAheadForFirstWindow([&asked] { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(line(*document), whole) << "read again whole";
    asked = 0;
    EXPECT_TRUE(document->readAheadForFirstWindow([&asked] { return ++asked > 0; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(line(*document), whole);

    quint64 generation = document->valueCachesGeneration();
    document->updateMainCachesForNewWindow();
    EXPECT_EQ(document->valueCachesGeneration(), generation) << "the first window takes what was read ahead";
    document->updateMainCachesForNewWindow();
    EXPECT_GT(document->valueCachesGeneration(), generation) << "the next one builds the caches";
    EXPECT_TRUE(document->readAheadForFirstWindow());
    books.first()->setValue("price", 100);
    document->updateMainCachesWithItems({books.first()->oid()});
    generation = document->valueCachesGeneration();
    document->updateMainCachesForNewWindow();
    EXPECT_GT(document->valueCachesGeneration(), generation) << "built again after a change";
    EXPECT_EQ(line(*document), rebuilt(*document));
}

// The line lets go of the main list's oids while items are entered and follows them by the list's
// stamps; once the list is set anew, its oids are looked up again, even when their number is what
// the items entered would give.
TEST_F(DocumentStatisticsLine, AListSetAnewAfterItemsWereEnteredIsLookedUpAgain)
{
    auto document = openPricedBooks();
    // Items of the library that the main list does not name yet.
    const auto unlisted = [&](const char *title, double price) {
        VLItem *item = book(*document, title, price);
        document->managedObjectContext()->registerObject(document->itemEntityName(), item);
        return item->oid();
    };
    document->enterNewItems({book(*document, "Dune", 10), book(*document, "Emma", 20)});
    line(*document);
    const QStringList others = {unlisted("Ulysses", 1000), unlisted("Walden", 300)};

    document->enterNewItems({book(*document, "Persuasion", 4)});
    const Runs entered = line(*document);
    EXPECT_EQ(entered, rebuilt(*document));

    document->enterNewItems({book(*document, "Middlemarch", 5)});
    document->mainList()->setItemOids(document->mainList()->itemOids().mid(0, 2) + others);
    const Runs setAnew = line(*document);
    EXPECT_NE(setAnew, entered);
    EXPECT_EQ(setAnew, rebuilt(*document));
}

// Copies put in among the main list's oids are followed by the list's stamps, the line letting go
// of the oids meanwhile: it reads as a rebuild gives it, whether the copies' items were taken into
// the figures or are read from the items, and wherever the copies stand.
TEST_F(DocumentStatisticsLine, CopiesPutInAmongTheItemsReadAsARebuild)
{
    auto document = openPricedBooks();
    document->enterNewItems({book(*document, "Dune", 10), book(*document, "Emma", 20), book(*document, "Walden", 3)});
    line(*document);
    VLManagedObjectContext &context = *document->managedObjectContext();
    const auto copied = [&](const char *title, double price) {
        VLItem *item = book(*document, title, price);
        context.registerObject(document->itemEntityName(), item);
        return item->oid();
    };
    const QList<QList<VLSharedTexts::Insertion>> copies = {
        {{1, copied("Emma", 20)}},
        {{3, copied("Walden", 3)}, {0, copied("Dune", 10)}},
        {{9, copied("Loose", 7)}},
    };
    for (const QList<VLSharedTexts::Insertion> &insertions : copies) {
        document->mainList()->insertItemOids(insertions);
        const Runs followed = line(*document);
        EXPECT_EQ(followed, rebuilt(*document)) << insertions.size() << " copies";
    }
    EXPECT_EQ(document->totalItemCount(), 7);
}

// Copies put in near either end of the list, or several at once, leave every other entry's
// figures at its entry: the line over each entry, and the line once an entry is taken out,
// read as after a rebuild.
TEST_F(DocumentStatisticsLine, CopiesPutInNearEitherEndLeaveEachEntrysFiguresInPlace)
{
    auto document = openPricedBooks();
    QList<VLItem *> books;
    for (int index = 0; index < 12; ++index)
        books << book(*document, "Book", index + 1);
    document->enterNewItems(books);
    VLManagedObjectContext &context = *document->managedObjectContext();
    double price = 0;
    const auto copied = [&] {
        VLItem *item = book(*document, "Copy", price += 100);
        context.registerObject(document->itemEntityName(), item);
        return item->oid();
    };
    // The line over each entry alone: an entry given another's figures reads as that one.
    const auto eachEntry = [&] {
        const QStringList oids = document->mainList()->itemOids();
        QList<Runs> lines;
        for (int position = 0; position < oids.size(); ++position) {
            const std::vector<int> positions = {position};
            lines << document->itemStatisticsRuns(oids, &positions);
        }
        return lines;
    };
    const struct
    {
        const char *where;
        QList<qsizetype> after;
    } cases[] = {
        {"near the front", {0}},
        {"first of all", {-1}},
        {"near the back", {10}},
        {"last of all", {99}},
        {"several, from the highest place down", {11, 6, 2}},
    };
    for (const auto &copies : cases) {
        line(*document);
        eachEntry();
        QList<VLSharedTexts::Insertion> insertions;
        for (const qsizetype after : copies.after)
            insertions << VLSharedTexts::Insertion {after, copied()};
        document->mainList()->insertItemOids(insertions);
        const Runs followedLine = line(*document);
        const QList<Runs> followedEntries = eachEntry();
        // Taking an entry out walks the kept figures beside the list.
        const QStringList withCopies = document->mainList()->itemOids();
        QStringList withoutOne = withCopies;
        withoutOne.removeAt(withoutOne.size() / 3);
        document->mainList()->setItemOids(withoutOne);
        const Runs followedWithoutOne = line(*document);
        EXPECT_EQ(followedWithoutOne, rebuilt(*document)) << copies.where;
        document->mainList()->setItemOids(withCopies);
        EXPECT_EQ(followedLine, rebuilt(*document)) << copies.where;
        EXPECT_EQ(followedEntries, eachEntry()) << copies.where;
    }
}

} // namespace
