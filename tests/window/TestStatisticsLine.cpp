#include <QMessageBox>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

#include "EveryKind.h"
#include "TableRows.h"
#include "WindowLibrary.h"
#include "document/VLItemStatistics.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLLocalizedString.h"

namespace {

using Runs = QList<VLItemStatistics::Run>;

// The line read from the items themselves, hit by hit, with the document's words and switches.
Runs readFromTheItems(VLDocument &document, const QStringList &oids)
{
    QList<const VLStoredObject *> items;
    for (const QString &oid : oids)
        items.append(document.itemForOid(oid));
    const VLItemStatistics::Words words = {document.itemNameSingular(), document.itemNamePlural(),
        document.intCountKeyPath(), document.intCountSingularString(), document.intCountPluralString(),
        VLLocalizedString(QStringLiteral("total value")), VLLocalizedString(QStringLiteral("amount paid"))};
    return VLItemStatistics::runs(
        items, VLItemStatistics::Switches::fromDictionary(document.settings().statisticsDisplayDictionary), words);
}

// The oid sets a window shows: the whole library, a search's hits, a list with an item twice, one
// oid no item has, and nothing.
QList<QStringList> shownOidSets(const VLDocument &document)
{
    const QStringList all = document.mainList()->itemOids();
    QStringList everyOther;
    for (qsizetype index = 0; index < all.size(); index += 2)
        everyOther.append(all.at(index));
    return {all, everyOther, {all.first(), all.at(1), all.first()}, {all.first(), QStringLiteral("x-nothing")}, {}};
}

class StatisticsLine : public ::testing::TestWithParam<const VLDocumentKind *>
{
protected:
    void expectSameAsReadFromTheItems(const char *when)
    {
        for (const QStringList &oids : shownOidSets(*library.document))
            EXPECT_EQ(library.document->itemStatisticsRuns(oids), readFromTheItems(*library.document, oids))
                << when << ": " << oids.join(QLatin1Char(' ')).toStdString();
    }

    WindowLibrary library {*GetParam()};
};

TEST_P(StatisticsLine, KeptFiguresAddUpAsTheItemsRead)
{
    ASSERT_NE(library.open(), nullptr);
    expectSameAsReadFromTheItems("opened");
    // Twice: the second line is made from what the first kept.
    expectSameAsReadFromTheItems("again");
}

TEST_P(StatisticsLine, AnEditedItemCountsWithItsNewValues)
{
    ASSERT_NE(library.open(), nullptr);
    VLDocument &document = *library.document;
    const QStringList all = document.mainList()->itemOids();
    const Runs before = document.itemStatisticsRuns(all);
    VLItem *edited = document.itemForOid(all.last());
    ASSERT_NE(edited, nullptr);
    edited->setValue(QStringLiteral("price"), 1000.0);
    edited->setValue(QStringLiteral("priceLocale"), QStringLiteral("USD"));
    edited->setValue(QStringLiteral("pricePaid"), 3.5);
    edited->setValue(QStringLiteral("pricePaidLocale"), QStringLiteral("GBP"));
    document.updateOid(edited->oid());
    EXPECT_NE(document.itemStatisticsRuns(all), before);
    expectSameAsReadFromTheItems("edited");

    VLItem *removed = document.itemForOid(all.first());
    ASSERT_NE(removed, nullptr);
    removed->setValue(QStringLiteral("price"), QVariant());
    document.updateOid(removed->oid());
    expectSameAsReadFromTheItems("price removed");

    // Reported before it goes, as the window removes items; the lists still name it here.
    document.deleteOid(edited->oid());
    VLManagedObjectContext &context = *document.managedObjectContext();
    context.deleteObject(context.unregisterObject(document.itemEntityName(), edited->oid()));
    expectSameAsReadFromTheItems("deleted");
}

TEST_P(StatisticsLine, TheLineOverPlacesOfAnArrayIsTheLineOverTheOidsThere)
{
    ASSERT_NE(library.open(), nullptr);
    VLDocument &document = *library.document;
    // A searched list with an item twice and an oid no item has.
    QStringList scope = document.mainList()->itemOids();
    scope << scope.first() << QStringLiteral("x-nothing");
    const int last = int(scope.size()) - 1;
    std::vector<int> everyOther;
    for (int position = 0; position <= last; position += 2)
        everyOther.push_back(position);
    std::vector<int> all(scope.size());
    std::iota(all.begin(), all.end(), 0);
    const std::vector<std::vector<int>> placesSets {all, everyOther, {0, 1, 0}, {last - 1, 0}, {last, 3}, {}};
    const auto check = [&](const char *when) {
        for (const std::vector<int> &places : placesSets) {
            QStringList oids;
            for (const int place : places)
                oids.append(scope.at(place));
            EXPECT_EQ(document.itemStatisticsRuns(scope, &places), readFromTheItems(document, oids))
                << when << ": " << oids.join(QLatin1Char(' ')).toStdString();
        }
        // The whole array, as the places were kept for.
        EXPECT_EQ(document.itemStatisticsRuns(scope), readFromTheItems(document, scope)) << when;
    };
    check("opened");
    check("again");
    VLItem *edited = document.itemForOid(scope.first());
    ASSERT_NE(edited, nullptr);
    edited->setValue(QStringLiteral("price"), 77.0);
    edited->setValue(QStringLiteral("priceLocale"), QStringLiteral("CHF"));
    document.updateOid(edited->oid());
    check("edited");
}

// The line over the library follows the items entered, changed and removed one at a time, as
// adding up every item gives it, also once a currency's last amount has gone; the other lists'
// lines too, and the library's again after them.
TEST_P(StatisticsLine, FollowsItemsEnteredChangedAndRemovedOneByOne)
{
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    VLDocument &document = *library.document;
    const auto expectLibraryLineAsRecounted = [&](const QString &when) {
        const QStringList all = document.mainList()->itemOids();
        EXPECT_EQ(document.itemStatisticsRuns(all), readFromTheItems(document, all)) << when.toStdString();
    };
    expectLibraryLineAsRecounted(QStringLiteral("opened"));
    const Runs opened = document.itemStatisticsRuns(document.mainList()->itemOids());
    // Amounts no binary fraction holds, in a currency no other item has, whose sum a running total
    // kept in floating point would not take back to nothing.
    const double prices[] = {0.1, 0.2, 0.7, 1e-3, 3.3};
    QStringList entered;
    for (const double price : prices) {
        VLItem *item = document.itemFromAttributeDictionary({{QStringLiteral("title"), QStringLiteral("Entered")},
            {QStringLiteral("price"), price}, {QStringLiteral("priceLocale"), QStringLiteral("CHF")},
            {QStringLiteral("pricePaid"), price * 3}, {QStringLiteral("pricePaidLocale"), QStringLiteral("USD")}});
        ASSERT_NE(item, nullptr);
        document.enterNewItems({item});
        entered.prepend(item->oid());
        expectLibraryLineAsRecounted(QStringLiteral("entered %1").arg(price));
    }
    for (const QString &name : {QStringLiteral("price"), QStringLiteral("pricePaid")}) {
        VLItem *edited = document.itemForOid(entered.at(1));
        edited->setValue(name, 1234.56);
        document.updateOid(edited->oid());
        expectLibraryLineAsRecounted(QStringLiteral("edited ") + name);
    }
    for (VLList *list : document.itemLists()) {
        const QStringList oids = list->itemOids();
        EXPECT_EQ(document.itemStatisticsRuns(oids), readFromTheItems(document, oids))
            << list->value(VLList::nameKey).toString().toStdString();
    }
    expectLibraryLineAsRecounted(QStringLiteral("after the lists"));

    // The entered items stand first in the library's list view; the last row goes first.
    for (qsizetype left = entered.size(); left > 0; --left) {
        selectTableRows(window->itemsTableView(), {int(left) - 1});
        window->removeItem();
        ASSERT_NE(window->removeItemQuestion(), nullptr);
        window->removeItemQuestion()->done(QMessageBox::Yes);
        ASSERT_FALSE(document.mainList()->itemOids().contains(entered.at(left - 1)));
        expectLibraryLineAsRecounted(QStringLiteral("removed, %1 left").arg(left - 1));
    }
    // The francs are gone from the line with the last of them.
    EXPECT_EQ(document.itemStatisticsRuns(document.mainList()->itemOids()), opened);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatisticsLine, EveryKind::values(), EveryKind::name);

} // namespace
